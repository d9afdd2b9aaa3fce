// transcript.h: pieces of what the game writes, put together from the GBK
// texts, for comparing whole runs byte for byte.
#pragma once

#include <string>

#include "game_texts.h"

namespace transcript {

// The line break as it reaches the console: on Windows, text mode turns each
// line feed into CR LF.
#ifdef _WIN32
inline const std::string eol = "\r\n";
#else
inline const std::string eol = "\n";
#endif

inline std::string line(const char* text)
{
    return text + eol;
}

// The four bare prompts of character creation, as they appear together when
// the player's typing is not echoed into the output.
inline const std::string prompts =
    std::string(gbk::ask_name) + gbk::ask_strength + gbk::ask_agility + gbk::ask_intelligence;

inline const std::string year1 = line(gbk::age1) + line(gbk::nothing_happens);
inline const std::string year2_question = line(gbk::age2) + line(gbk::ask_eat);
inline const std::string year3_question = line(gbk::age3) + line(gbk::ask_give);
inline const std::string year4_question = line(gbk::age4) + line(gbk::ask_truant);
inline const std::string year5_question = line(gbk::age5) + line(gbk::ask_fight);

// A run that answers no to every question and grows up by dodging.
inline const std::string all_no_dodging =
    prompts + year1 + year2_question + line(gbk::did_not_eat) + year3_question + line(gbk::kept) +
    year4_question + line(gbk::studied) + year5_question + line(gbk::dodged) + line(gbk::grew_up);

}  // namespace transcript
