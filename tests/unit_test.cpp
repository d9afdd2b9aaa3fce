// unit_test.cpp: the readers' state after each kind of input and the
// survival check's verdicts, seen from inside the game. The record of where
// the reading stopped has a program of its own, reading_record_test.cpp.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character.h"
#include "console.h"
#include "file_with.h"
#include "game_texts.h"

namespace {

// `failed` and `ended` vary independently: "5" sets only `ended`, "abc" only `failed`, "+" both,
// and "5\n" neither.
struct number_case {
    std::string bytes;    // what the input holds
    std::int32_t stored;  // the value afterwards; 42 means nothing was stored
    bool failed;
    bool ended;
    // An int, as `std::getc` returns, so that EOF stays distinct from every byte value.
    int next_byte;  // what the next read finds first
};

// An out-of-range number stores the nearest limit and sets `failed`, yet all its digits are
// consumed: 2147483648 gives INT32_MAX and leaves the newline next. Text with no digits stores 0,
// and input with nothing but blanks stores nothing.
TEST(NumberReading, StoresClampsOrLeavesTheValueAndMarksTheInput)
{
    const std::vector<number_case> cases = {
        {"5", 5, false, true, EOF},
        {"5\n", 5, false, false, '\n'},
        {" \t\r\n\v\f-12x", -12, false, false, 'x'},
        {"+7 8", 7, false, false, ' '},
        {"000000000000000000000000042", 42, false, true, EOF},
        {"2147483647", INT32_MAX, false, true, EOF},
        {"-2147483648", INT32_MIN, false, true, EOF},
        {"2147483648\n", INT32_MAX, true, false, '\n'},
        {"-2147483649", INT32_MIN, true, true, EOF},
        {"123456789012345678901234567890 1", INT32_MAX, true, false, ' '},
        {"abc", 0, true, false, 'a'},
        {"+", 0, true, true, EOF},
        {"", 42, true, true, EOF},
        {" \n\n ", 42, true, true, EOF},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE("input: \"" + c.bytes + "\"");
        input in{file_with(c.bytes)};
        std::int32_t value = 42;
        read_number(in, value);
        EXPECT_EQ(c.stored, value);
        EXPECT_EQ(c.failed, in.failed);
        EXPECT_EQ(c.ended, in.ended);
        // Reading the file directly, past the reader, shows that the byte which ended the number
        // was left in place. This consumes that byte, so it comes after the reader's work is done.
        EXPECT_EQ(c.next_byte, std::getc(in.file));
        std::fclose(in.file);
    }
}

TEST(NumberReading, StoresNothingOnceTheInputFailedOrEnded)
{
    // The first read fails at 'x' and stores 0. The 5 and 6 behind it are there to be found if a
    // later read wrongly went on.
    input failed{file_with("x 5 6")};
    std::int32_t value = 42;
    read_number(failed, value);
    EXPECT_EQ(0, value);
    // Back to 42, because a second store of 0 would otherwise look the same as no store.
    value = 42;
    read_number(failed, value);
    EXPECT_EQ(42, value);
    std::string word = "kept";
    read_word(failed, word);
    EXPECT_EQ("kept", word);
    // With the input already failed nothing overwrites `answer`, so the 1 put here still counts as
    // yes.
    std::int32_t answer = 1;
    EXPECT_TRUE(ask_yes_no(failed, answer));
    std::fclose(failed.file);

    // No byte follows the digit, so the first read stores 5 and also meets the end. Later reads
    // change nothing and, as checked below, do not turn `ended` into `failed`.
    input ended{file_with("5")};
    read_number(ended, value);
    read_number(ended, value);
    EXPECT_EQ(5, value);
    read_word(ended, word);
    EXPECT_EQ("kept", word);
    EXPECT_TRUE(ask_yes_no(ended, answer));
    EXPECT_FALSE(ended.failed);
    std::fclose(ended.file);
}

TEST(WordReading, TakesOneWordAndLeavesWhatEndsIt)
{
    input in{file_with("\n\t Li Ming")};
    std::string word;
    read_word(in, word);
    EXPECT_EQ("Li", word);
    EXPECT_FALSE(in.failed || in.ended);
    // Takes the space that ended "Li", so the next read starts directly at "Ming".
    EXPECT_EQ(' ', std::getc(in.file));
    read_word(in, word);
    EXPECT_EQ("Ming", word);
    EXPECT_TRUE(in.ended);
    EXPECT_FALSE(in.failed);
    std::fclose(in.file);

    // Blanks alone are skipped up to the end of the input; finding no word there counts as a
    // failure, and the old text stays.
    input blank{file_with(" \r\n")};
    std::string untouched = "old";
    read_word(blank, untouched);
    EXPECT_EQ("old", untouched);
    EXPECT_TRUE(blank.failed && blank.ended);
    std::fclose(blank.file);
}

TEST(WordReading, KeepsTheFirstBytesOfALongWordAndDropsTheRest)
{
    // Around the limit: one byte under, at it, one over, and far over.
    for (const std::size_t length :
         {word_limit - 1, word_limit, word_limit + 1, 100 * word_limit}) {
        SCOPED_TRACE(length);
        std::string typed(length, 'a');
        // Every seventh byte becomes a digit, 0, 7, 4 and so on for positions 0, 7, 14, so keeping
        // a wrong stretch of a long word would show in the comparison.
        for (std::size_t i = 0; i < length; i += 7)
            typed[i] = static_cast<char>('0' + i % 10);
        input in{file_with(typed + " 6")};
        std::string word;
        read_word(in, word);
        // `substr` stops at the end of the string, so a word under the limit is expected whole.
        EXPECT_EQ(typed.substr(0, word_limit), word);
        EXPECT_FALSE(in.failed || in.ended);
        std::int32_t strength = 0;
        // Reading 6 proves that the excess bytes were consumed; any left over would be met before
        // it.
        read_number(in, strength);
        EXPECT_EQ(6, strength);
        std::fclose(in.file);
    }
}

TEST(YesNo, OnlyOneIsYes)
{
    // The number read decides, not its spelling: "01" and "+1" are 1, "1x" is 1 with the x left
    // unread, while "10" is ten and "x" stores 0.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true},  {"+1", true},  {"01", true},  {"1x", true}, {"0", false},
        {"2", false}, {"-1", false}, {"10", false}, {"x", false},
    };
    for (const auto& [bytes, yes] : cases) {
        SCOPED_TRACE(bytes);
        input in{file_with(bytes)};
        std::int32_t answer = 0;
        EXPECT_EQ(yes, ask_yes_no(in, answer));
        std::fclose(in.file);
    }
}

struct check_case {
    std::int32_t strang, agility, smart;
    const char* death_text;  // nullptr when the character lives
};

// 5 passes and 4 fails for each attribute. `smart` is judged first, then `strang`, then `agility`:
// 4, 4, 4 gives the `smart` text, and 4, 4, 5 the `strang` one.
TEST(SurvivalCheck, FirstFailingAttributeDecidesAndTheRecordIsUntouched)
{
    // rule: survival limit: every row but the largest values
    SCOPED_TRACE(
        "If the survival limit moved: each value at the limit or one above it moves as "
        "far as the limit did; the largest and smallest values, 0 and -1 stay.");
    const std::vector<check_case> cases = {
        {5, 5, 5, nullptr},
        {INT32_MAX, INT32_MAX, INT32_MAX, nullptr},
        {5, 5, 4, gbk::died_left_brain},
        {4, 5, 5, gbk::died_ill},
        {5, 4, 5, gbk::died_slow},
        {4, 4, 4, gbk::died_left_brain},
        {4, 4, 5, gbk::died_ill},
        {0, 5, 5, gbk::died_ill},
        {5, INT32_MIN, 5, gbk::died_slow},
        {-1, -1, -1, gbk::died_left_brain},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strang << ' ' << c.agility << ' ' << c.smart);
        // `hero` stays const as the reference, and `qian` gets the copy, so a change to any field
        // shows up below.
        const zhishu hero{"Ming", c.strang, c.agility, c.smart};
        zhishu after = hero;
        testing::internal::CaptureStdout();
        const bool lives = qian(after);
        // Pushes buffered output into the capture before it is collected. The capture ends ahead
        // of the checks, which keeps their failure messages out of it.
        std::fflush(stdout);
        const std::string written = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.death_text == nullptr, lives);
        // A null pointer cannot be compared with a std::string, so a survivor's row expects empty
        // output instead.
        EXPECT_EQ(c.death_text ? c.death_text : "", written);
        EXPECT_EQ(hero.name, after.name);
        EXPECT_EQ(hero.strang, after.strang);
        EXPECT_EQ(hero.agility, after.agility);
        EXPECT_EQ(hero.smart, after.smart);
    }
}

}  // namespace
