// console.cpp: writing texts, and reading the player's word and numbers by
// the game's rules.
#include "console.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

std::size_t text_written = 0;  // bytes of text written so far, each line break one
reading_record last_record;    // the record of the input last read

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

// Writes `text` as put does, and counts it.
void put_counted(const char* text)
{
    text_written += std::strlen(text);
    put(text);
}

bool is_digit(int byte)
{
    return byte >= '0' && byte <= '9';
}

// Whether a read may take bytes: not once the input has failed or ended. A
// read refused after a stop is one the game wanted more from. A read let
// through begins here, and `name` says whether it is the name's.
bool may_read(input& in, bool name)
{
    if (!in.failed && !in.ended) {
        in.record.name = name;
        return true;
    }
    if (in.record.stopped)
        in.record.wanted_more = true;
    return false;
}

// The next byte of the input, or EOF, counted as taken.
int take(input& in)
{
    const int byte = std::getc(in.file);
    if (byte != EOF)
        ++in.taken;
    return byte;
}

// Flushes pending output (so a bare prompt is on screen), then skips
// whitespace and returns the first other byte, or EOF after marking the
// input as ended and failed.
int first_byte_after_space(input& in)
{
    std::fflush(stdout);
    int byte = take(in);
    while (is_space(byte))
        byte = take(in);
    if (byte == EOF) {
        in.ended = true;
        in.failed = true;
    }
    return byte;
}

// Puts `byte` back for the next read, or marks the input as ended at EOF.
void leave_in_input(input& in, int byte)
{
    if (byte == EOF) {
        in.ended = true;
    } else {
        std::ungetc(byte, in.file);
        --in.taken;
    }
}

// Takes a word as read_word does from an input that may be read.
void take_word(input& in, std::string& word)
{
    int byte = first_byte_after_space(in);
    if (byte == EOF)
        return;
    word.clear();
    while (byte != EOF && !is_space(byte)) {
        if (word.size() < word_limit)
            word.push_back(static_cast<char>(byte));
        byte = take(in);
    }
    leave_in_input(in, byte);
}

// Takes a number as read_number does from an input that may be read;
// `question` says it is the answer to a yes/no question, for the record of
// a stop.
void take_number(input& in, std::int32_t& number, bool question)
{
    const std::size_t written = text_written;
    int byte = first_byte_after_space(in);
    if (byte == EOF)
        return;
    const std::size_t start = in.taken - 1;  // where the number, or the word, begins

    bool negative = false;
    if (byte == '+' || byte == '-') {
        negative = byte == '-';
        byte = take(in);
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
        byte = take(in);
    }
    leave_in_input(in, byte);

    if (!any_digit) {
        number = 0;
    } else if (out_of_range) {
        number = negative ? INT32_MIN : INT32_MAX;
    } else {
        number = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
        return;
    }
    in.failed = true;
    reading_record& stop = in.record;
    stop.stopped = true;
    stop.question = question;
    stop.kept = number;
    stop.written = written;
    stop.at = start;
    stop.length = in.taken - start;
}

// Reads a number as take_number does, once the input may be read, and
// keeps a copy of the record it leaves for last_reading.
void read_a_number(input& in, std::int32_t& number, bool question)
{
    if (may_read(in, false))
        take_number(in, number, question);
    last_record = in.record;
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
    put_counted(text);
    ++text_written;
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
    put_counted(text);
}

void read_word(input& in, std::string& word)
{
    if (may_read(in, true))
        take_word(in, word);
    last_record = in.record;  // for last_reading
}

void read_number(input& in, std::int32_t& number)
{
    read_a_number(in, number, false);
}

bool ask_yes_no(input& in, std::int32_t& answer)
{
    read_a_number(in, answer, true);
    return answer == 1;
}

bool is_space(int byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' ||
           byte == '\f';
}

const reading_record& last_reading()
{
    return last_record;
}
