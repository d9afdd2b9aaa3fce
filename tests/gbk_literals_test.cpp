// gbk_literals_test.cpp: Chinese literals compiled the way the game's own
// sources are (GCC converting them, any other compiler through the GBK
// copy), checked against their GBK bytes written out by hand. The hard
// cases are GBK characters whose second byte is an ASCII character: 0x5C,
// a backslash, as in 乗 (81 5C), and letters, as in 唦 (86 7E) and 坽 (88 7B).
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct literal_case {
    std::string compiled;  // a literal as the game's build compiles it
    std::string gbk;       // its bytes, by hand
};

// A line comment that ends in a character whose second byte is a backslash
// must not join the next line to it: 乗
const int line_after_the_comment = 1;

TEST(GbkLiterals, EveryCharacterKeepsItsBytes)
{
    // Each case on one line, its bytes beside it.
    // clang-format off
    const std::vector<literal_case> cases = {
        {"你", "\xC4\xE3"},
        {"乗", "\x81\x5C"},
        {"乗n", "\x81\x5C" "n"},
        {"乗x41", "\x81\x5C" "x41"},
        {"乗\"", "\x81\x5C\""},
        {"\\乗\\", "\\\x81\x5C\\"},
        {"a乗b癨c", "a\x81\x5C" "b\xB0\x5C" "c"},
        {"唦坽宂", "\x86\x7E\x88\x7B\x8C\x5D"},
        {"// 乗 /* */", "// \x81\x5C /* */"},
        {"你" "乗", "\xC4\xE3\x81\x5C"},
        {std::string(1, '"') + "乗" + '\'', "\"\x81\x5C'"},
    };
    // clang-format on
    for (const literal_case& c : cases)
        EXPECT_EQ(c.gbk, c.compiled);
}

TEST(GbkLiterals, NothingAroundTheLiteralsIsLost)
{
    EXPECT_EQ(1, line_after_the_comment);
    EXPECT_EQ(3u, sizeof("乗"));
    EXPECT_EQ(1'000, 1000);
}

}  // namespace
