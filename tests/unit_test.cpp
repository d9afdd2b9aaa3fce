// unit_test.cpp: the readers' state after each kind of input, the record of
// where their reading stopped, and the survival check's verdicts, seen from
// inside the game.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "character.h"
#include "console.h"
#include "game_texts.h"

namespace {

// A temporary file holding `bytes`, read from the start.
std::FILE* file_with(const std::string& bytes)
{
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}

struct number_case {
    std::string bytes;    // what the input holds
    std::int32_t stored;  // the value afterwards; 42 means nothing was stored
    bool failed;
    bool ended;
    int next_byte;  // what the next read finds first
};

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
        EXPECT_EQ(c.next_byte, std::getc(in.file));
        std::fclose(in.file);
    }
}

TEST(NumberReading, StoresNothingOnceTheInputFailedOrEnded)
{
    input failed{file_with("x 5 6")};
    std::int32_t value = 42;
    read_number(failed, value);
    EXPECT_EQ(0, value);
    value = 42;
    read_number(failed, value);
    EXPECT_EQ(42, value);
    std::string word = "kept";
    read_word(failed, word);
    EXPECT_EQ("kept", word);
    std::int32_t answer = 1;
    EXPECT_TRUE(ask_yes_no(failed, answer));
    std::fclose(failed.file);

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
    EXPECT_EQ(' ', std::getc(in.file));
    read_word(in, word);
    EXPECT_EQ("Ming", word);
    EXPECT_TRUE(in.ended);
    EXPECT_FALSE(in.failed);
    std::fclose(in.file);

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
        for (std::size_t i = 0; i < length; i += 7)
            typed[i] = static_cast<char>('0' + i % 10);
        input in{file_with(typed + " 6")};
        std::string word;
        read_word(in, word);
        EXPECT_EQ(typed.substr(0, word_limit), word);
        EXPECT_FALSE(in.failed || in.ended);
        std::int32_t strength = 0;
        read_number(in, strength);
        EXPECT_EQ(6, strength);
        std::fclose(in.file);
    }
}

TEST(YesNo, OnlyOneIsYes)
{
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

// How many bytes of text the game has written so far, as a read records
// them: that of a read failing at once on a fresh input.
std::size_t text_written_so_far()
{
    input in{file_with("x")};
    std::int32_t value = 0;
    read_number(in, value);
    std::fclose(in.file);
    return in.stop.written;
}

struct stop_case {
    std::string bytes;  // what the input holds
    std::string reads;  // the reads made of it, in order: w a word, n a number, q a yes/no
    bool stopped;
    bool out_of_range;
    bool question;
    bool wanted_more;
    std::int32_t kept;
    std::size_t written;  // bytes of the prompts before the read that stopped
    std::size_t at;       // bytes taken before the word or number
    std::size_t length;   // the number's bytes, or the sign a word began with
    int next_byte;        // what a read would find first after that
    bool reading_name;    // the last read begun is the name's
};

TEST(ReadingStop, RecordsWhereAndWhyTheFirstFailedReadStopped)
{
    // Each read is prompted as the game prompts: a bare ">" for the name and
    // an attribute, a line "?" for a question.
    const std::string full_width_5 = "\xA3\xB5";  // ５ in GBK
    const std::string dian = "\xB5\xE3";          // 点 in GBK
    const std::string long_word(3 * word_limit, 'x');
    const std::vector<stop_case> cases = {
        {"Ming 6 7 7", "wnnn", false, false, false, false, 0, 0, 0, 0, EOF, false},
        {"Ming 6", "wnn", false, false, false, false, 0, 0, 0, 0, EOF, false},
        {" \n\t\n", "wnn", false, false, false, false, 0, 0, 0, 0, EOF, true},
        {"Ming " + full_width_5 + " 7\n", "wnnn", true, false, false, true, 0, 2, 5, 0, 0xA3,
         false},
        {"Li Ming", "wnnn", true, false, false, true, 0, 2, 3, 0, 'M', false},
        {"Ming 6" + dian + " 7", "wnnn", true, false, false, true, 0, 3, 6, 0, 0xB5, false},
        {"Ming 6-x 7", "wnnn", true, false, false, true, 0, 3, 6, 1, 'x', false},
        {"Ming 6 7 +\n", "wnnn", true, false, false, false, 0, 4, 9, 1, '\n', false},
        {" \t\r\n\v\fabc", "nn", true, false, false, true, 0, 1, 6, 0, 'a', false},
        {long_word + " 5", "n", true, false, false, false, 0, 1, 0, 0, 'x', false},
        {"Ming 99999999999 7", "wnnn", true, true, false, true, INT32_MAX, 2, 5, 11, ' ', false},
        {"Ming 5 -2147483649" + dian, "wnn", true, true, false, false, INT32_MIN, 3, 7, 11, 0xB5,
         false},
        {"1 x 1", "qqq", true, false, true, true, 0, 4, 2, 0, 'x', false},
        {"+12345678901 0", "qq", true, true, true, true, INT32_MAX, 2, 0, 12, ' ', false},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE("input: \"" + c.bytes + "\", reads: " + c.reads);
        const std::size_t before = text_written_so_far();
        input in{file_with(c.bytes)};
        std::string word;
        std::int32_t value = 0;
        testing::internal::CaptureStdout();
        for (const char read : c.reads) {
            if (read == 'q') {
                write_line("?");
                ask_yes_no(in, value);
                continue;
            }
            write_bare(">");
            if (read == 'w')
                read_word(in, word);
            else
                read_number(in, value);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.stopped, in.stop.stopped);
        EXPECT_EQ(c.out_of_range, in.stop.out_of_range);
        EXPECT_EQ(c.question, in.stop.question);
        EXPECT_EQ(c.wanted_more, in.stop.wanted_more);
        EXPECT_EQ(c.kept, in.stop.kept);
        EXPECT_EQ(c.stopped ? before + c.written : 0, in.stop.written);
        EXPECT_EQ(c.at, in.stop.at);
        EXPECT_EQ(c.length, in.stop.length);
        EXPECT_EQ(c.reading_name, in.reading_name);
        EXPECT_EQ(c.next_byte, std::getc(in.file));
        std::fclose(in.file);
    }
}

struct check_case {
    std::int32_t strang, agility, smart;
    const char* death_text;  // nullptr when the character lives
};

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
        const zhishu hero{"Ming", c.strang, c.agility, c.smart};
        zhishu after = hero;
        testing::internal::CaptureStdout();
        const bool lives = qian(after);
        std::fflush(stdout);
        const std::string written = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.death_text == nullptr, lives);
        EXPECT_EQ(c.death_text ? c.death_text : "", written);
        EXPECT_EQ(hero.name, after.name);
        EXPECT_EQ(hero.strang, after.strang);
        EXPECT_EQ(hero.agility, after.agility);
        EXPECT_EQ(hero.smart, after.smart);
    }
}

}  // namespace
