// character.h: the player's character and the check that decides whether it
// lives on.
#pragma once

#include <cstdint>
#include <string>

// The player's character. Attributes are never clamped; any value read is
// kept, negative ones included.
struct zhishu {
    std::string name;          // one word as typed; no text ever shows it
    std::int32_t strang = 0;   // strength (力量)
    std::int32_t agility = 0;  // agility (敏捷)
    std::int32_t smart = 0;    // intelligence (智力)
};

// Survival check on its own copy of the character: true when all three
// attributes are 5 or more; otherwise writes the death text of the first
// failing one (intelligence, then strength, then agility) and returns false.
bool qian(zhishu hero);
