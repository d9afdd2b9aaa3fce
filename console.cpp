// console.cpp: writing texts, reading the player's word and numbers, and the
// record of where that reading stopped.
#include "console.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

std::size_t text_written = 0;  // bytes of text written so far, each line break one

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

#ifdef __EMSCRIPTEN__
// The last record of the game's input, and which read it was at, for the
// page to ask after a run, when the input in main's frame is gone.
reading_stop page_stop;
bool page_reading_name = false;
#endif

// Keeps a copy of the record of `in` for the page (web edition only).
void publish(const input& in)
{
#ifdef __EMSCRIPTEN__
    page_stop = in.stop;
    page_reading_name = in.reading_name;
#else
    static_cast<void>(in);
#endif
}

// Whether a read may take bytes: not once the input has failed or ended. A
// read refused after a stop is one the game wanted more from.
bool may_read(input& in)
{
    if (!in.failed && !in.ended)
        return true;
    if (in.stop.stopped) {
        in.stop.wanted_more = true;
        publish(in);
    }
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

// Reads a number as read_number does; `question` says it is the answer to a
// yes/no question, for the record of a stop.
void read_a_number(input& in, std::int32_t& number, bool question)
{
    if (!may_read(in))
        return;
    in.reading_name = false;
    publish(in);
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
    in.stop.stopped = true;
    in.stop.out_of_range = out_of_range;
    in.stop.question = question;
    in.stop.kept = number;
    in.stop.written = written;
    in.stop.at = start;
    in.stop.length = in.taken - start;
    publish(in);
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
    if (!may_read(in))
        return;
    in.reading_name = true;
    publish(in);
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

void read_number(input& in, std::int32_t& number)
{
    read_a_number(in, number, false);
}

bool ask_yes_no(input& in, std::int32_t& answer)
{
    read_a_number(in, answer, true);
    return answer == 1;
}

#ifdef __EMSCRIPTEN__
// What the page asks of the reader after a run, one fact a call: the record
// of the game's input as it last stood (see reading_stop and input).
extern "C" {

EMSCRIPTEN_KEEPALIVE int reading_stopped()
{
    return page_stop.stopped;
}

EMSCRIPTEN_KEEPALIVE int reading_out_of_range()
{
    return page_stop.out_of_range;
}

EMSCRIPTEN_KEEPALIVE int reading_question()
{
    return page_stop.question;
}

EMSCRIPTEN_KEEPALIVE int reading_wanted_more()
{
    return page_stop.wanted_more;
}

EMSCRIPTEN_KEEPALIVE std::int32_t reading_kept()
{
    return page_stop.kept;
}

EMSCRIPTEN_KEEPALIVE std::size_t reading_written()
{
    return page_stop.written;
}

EMSCRIPTEN_KEEPALIVE std::size_t reading_at()
{
    return page_stop.at;
}

EMSCRIPTEN_KEEPALIVE std::size_t reading_length()
{
    return page_stop.length;
}

EMSCRIPTEN_KEEPALIVE int reading_name()
{
    return page_reading_name;
}

// Whether `byte` is a blank to the reader, which ends a word: the page asks
// it to find where a word that stopped the reading ends.
EMSCRIPTEN_KEEPALIVE int reading_blank(int byte)
{
    return is_space(byte);
}

}  // extern "C"
#endif
