// reading_record_test.cpp: the readers' record of where and why their
// reading stopped, after each kind of input, and the copy of it that
// last_reading() keeps for the web page. It runs alone in its program, so
// the bytes of text written that a record counts are those this test wrote.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console.h"
#include "file_with.h"

namespace {

struct record_case {
    std::string input;  // the bytes read; those where the reading stopped in [ ]
    std::string reads;  // w a word, n a number, q a yes/no; the one that stopped in capitals
    std::int32_t kept;  // what the read that stopped stored
    bool name;          // the last read begun is the name's
    int next_byte;      // what a read would find first after them all
};

// Where the bytes between `[` and `]` of `marked` begin and how many there
// are, in `at` and `length`, and `marked` without the brackets.
std::string without_brackets(const std::string& marked, std::size_t& at, std::size_t& length)
{
    const std::size_t open = marked.find('[');
    if (open == std::string::npos) {
        at = length = 0;
        return marked;
    }
    const std::size_t close = marked.find(']', open);
    at = open;
    length = close - open - 1;
    return marked.substr(0, open) + marked.substr(open + 1, length) + marked.substr(close + 1);
}

void expect_same(const reading_record& expected, const reading_record& record)
{
    EXPECT_EQ(expected.name, record.name);
    EXPECT_EQ(expected.stopped, record.stopped);
    EXPECT_EQ(expected.question, record.question);
    EXPECT_EQ(expected.wanted_more, record.wanted_more);
    EXPECT_EQ(expected.kept, record.kept);
    EXPECT_EQ(expected.written, record.written);
    EXPECT_EQ(expected.at, record.at);
    EXPECT_EQ(expected.length, record.length);
}

TEST(ReadingRecord, TellsWhereAndWhyTheFirstFailedReadStopped)
{
    const std::string full_width_5 = "\xA3\xB5";  // ５ in GBK
    const std::string dian = "\xB5\xE3";          // 点 in GBK
    const std::string long_word(3 * word_limit, 'x');
    const std::vector<record_case> cases = {
        // Every number there, or the input ends where one is due.
        {"Ming 6 7 7", "wnnn", 0, false, EOF},
        {"Ming 6", "wnn", 0, false, EOF},
        {"Ming 6 \n\t", "wnnq", 0, false, EOF},
        {" \n\t\n", "wnn", 0, true, EOF},
        // A word where a number is due.
        {"Ming []" + full_width_5 + " 7\n", "wNnn", 0, false, 0xA3},
        {"Li []Ming", "wNnn", 0, false, 'M'},
        {"Ming 6[]" + dian + " 7", "wnNn", 0, false, 0xB5},
        {"Ming 6[-]x 7", "wnNn", 0, false, 'x'},
        {"Ming 6 7 [+]\n", "wnnN", 0, false, '\n'},
        {"Ming 6 7 [+]", "wnnNq", 0, false, EOF},
        {" \t\r\n\v\f[]abc", "Nn", 0, false, 'a'},
        {"[]" + long_word + " 5", "N", 0, false, 'x'},
        {long_word + " []x", "wN", 0, false, 'x'},
        {"1 []x 1", "qQq", 0, false, 'x'},
        // A number out of range.
        {"Ming [99999999999] 7", "wNnn", INT32_MAX, false, ' '},
        {"Ming 5 [-2147483649]" + dian, "wnN", INT32_MIN, false, 0xB5},
        {"[+12345678901] 0", "Qq", INT32_MAX, false, ' '},
        // A fresh input read no further than the name: no stop, whatever
        // the input read before it.
        {"Ming", "w", 0, true, EOF},
    };
    std::size_t written = 0;  // bytes of text this test has written
    for (const record_case& c : cases) {
        SCOPED_TRACE("input: \"" + c.input + "\", reads: " + c.reads);
        reading_record expected;
        const std::string bytes = without_brackets(c.input, expected.at, expected.length);
        input in{file_with(bytes)};
        std::string word;
        std::int32_t value = 0;
        // Each read is prompted as the game prompts: a bare ">" for the name
        // and an attribute, a line "?" for a question.
        testing::internal::CaptureStdout();
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            const char read = c.reads[i];
            const bool question = read == 'q' || read == 'Q';
            if (question) {
                write_line("?");
                written += 2;
            } else {
                write_bare(">");
                written += 1;
            }
            if (read >= 'A' && read <= 'Z') {
                expected.stopped = true;
                expected.question = question;
                expected.written = written;
                expected.wanted_more = i + 1 < c.reads.size();
            }
            if (question)
                ask_yes_no(in, value);
            else if (read == 'w')
                read_word(in, word);
            else
                read_number(in, value);
        }
        testing::internal::GetCapturedStdout();
        expected.kept = c.kept;
        expected.name = c.name;
        {
            SCOPED_TRACE("the input's record");
            expect_same(expected, in.record);
        }
        {
            SCOPED_TRACE("the record kept for the page");
            expect_same(expected, last_reading());
        }
        EXPECT_EQ(c.next_byte, std::getc(in.file));
        std::fclose(in.file);
    }
}

}  // namespace
