// console.cpp: writing texts and reading the player's word and numbers.
#include "console.h"

#include <csignal>
#include <cstdint>
#include <cstdio>

namespace {

// The six whitespace bytes of the C locale; GBK bytes are never whitespace.
bool is_space(int byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
}

bool is_digit(int byte)
{
    return byte >= '0' && byte <= '9';
}

// Flushes pending output (so a bare prompt is on screen), then skips
// whitespace and returns the first other byte, or EOF after marking the
// input as ended and failed.
int first_byte_after_space(input& in)
{
    std::fflush(stdout);
    int byte = std::getc(in.file);
    while (is_space(byte))
        byte = std::getc(in.file);
    if (byte == EOF) {
        in.ended = true;
        in.failed = true;
    }
    return byte;
}

// Puts `byte` back for the next read, or marks the input as ended at EOF.
void leave_in_input(input& in, int byte)
{
    if (byte == EOF)
        in.ended = true;
    else
        std::ungetc(byte, in.file);
}

}  // namespace

void start_console()
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void write_line(const char* text)
{
    std::fputs(text, stdout);
    std::putc('\n', stdout);
    std::fflush(stdout);
}

void write_bare(const char* text)
{
    std::fputs(text, stdout);
}

void read_word(input& in, std::string& word)
{
    if (in.failed || in.ended)
        return;
    int byte = first_byte_after_space(in);
    if (byte == EOF)
        return;
    word.clear();
    while (byte != EOF && !is_space(byte)) {
        if (word.size() < word_limit)
            word.push_back(static_cast<char>(byte));
        byte = std::getc(in.file);
    }
    leave_in_input(in, byte);
}

void read_number(input& in, std::int32_t& number)
{
    if (in.failed || in.ended)
        return;
    int byte = first_byte_after_space(in);
    if (byte == EOF)
        return;

    bool negative = false;
    if (byte == '+' || byte == '-') {
        negative = byte == '-';
        byte = std::getc(in.file);
    }

    // The magnitude is gathered in 64 bits and stops growing past the
    // largest one the range can hold, however many digits follow.
    const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
    std::int64_t magnitude = 0;
    bool any_digit = false;
    bool out_of_range = false;
    while (is_digit(byte)) {
        any_digit = true;
        if (!out_of_range) {
            magnitude = magnitude * 10 + (byte - '0');
            out_of_range = magnitude > limit;
        }
        byte = std::getc(in.file);
    }
    leave_in_input(in, byte);

    if (!any_digit) {
        number = 0;
        in.failed = true;
    } else if (out_of_range) {
        number = negative ? INT32_MIN : INT32_MAX;
        in.failed = true;
    } else {
        number = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    }
}

bool ask_yes_no(input& in, std::int32_t& answer)
{
    read_number(in, answer);
    return answer == 1;
}
