// console.cpp: writing texts and reading the player's word and numbers.
#include "console.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// Standard output's handle when it is a Windows console, else null. A C
// runtime may hand a console the bytes of a text one at a time (wine's does),
// and the console then shows each byte of a double-byte character as a
// character of its own. Given the whole text in one call of the system's own
// write, as `type` does, the console shows it in its code page. Files and
// pipes still get the C runtime's text mode.
HANDLE console_out = nullptr;
#endif

// Writes `text` to standard output as it is, with no conversion.
void put(const char* text)
{
#ifdef _WIN32
    if (console_out) {
        DWORD written = 0;
        WriteFile(console_out, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
        return;
    }
#endif
    std::fputs(text, stdout);
}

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
#ifdef _WIN32
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (out != INVALID_HANDLE_VALUE && out != nullptr && GetConsoleMode(out, &mode))
        console_out = out;
#endif
}

void write_line(const char* text)
{
    put(text);
#ifdef _WIN32
    // A console gets the line ending that text mode gives files and pipes.
    if (console_out) {
        put("\r\n");
        return;
    }
#endif
    std::putc('\n', stdout);
    std::fflush(stdout);
}

void write_bare(const char* text)
{
    put(text);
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
