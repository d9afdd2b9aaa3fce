// console.h: the game's dialogue with the player over standard input and
// standard output. Texts go out as lines or bare texts; a word and whole
// numbers come in, read by fixed rules that never ask again and never wait
// once the input has failed or run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Every text of the game is GBK (code page 936) in the compiled program.
// A compiler that left the literals in UTF-8 would make a game nobody can read.
static_assert(sizeof("你") == 3 && "你"[0] == '\xC4' && "你"[1] == '\xE3',
              "the game's texts must be compiled to GBK (-fexec-charset=GBK)");

// What the reader knows of its reading: which read it is at, and, once a
// read failed on a byte (finding no number there or one out of range),
// where and why the reading stopped. The game has no use for it; the web
// edition's page tells from it which keyboard the next read wants and why a
// game ended early.
struct reading_record {
    bool name = false;         // the read going on, or last begun, is the name's
    bool stopped = false;      // a read failed on a byte; the fields below tell of it
    bool question = false;     // it read the answer to a yes/no question
    bool wanted_more = false;  // a later read found the input failed
    std::int32_t kept = 0;     // what it stored: 0 for a word, the nearest limit out of range
    std::size_t written = 0;   // bytes of text the game had written when it began
    std::size_t at = 0;        // bytes taken before the word or number
    std::size_t length = 0;    // the number's bytes, or the sign a word began with
};

// A byte stream read by the game's rules. `failed` and `ended` only ever turn
// true.
struct input {
    std::FILE* file;          // where the bytes come from
    bool failed = false;      // a read found no number, or one out of range
    bool ended = false;       // the bytes have run out
    std::size_t taken = 0;    // bytes taken, not counting one put back
    reading_record record{};  // what the reads so far tell of the reading
};

// Makes the process ready to talk: a write to a closed pipe must fail
// quietly instead of killing the game, and on Windows a console gets each
// text whole.
void start_console();

// Writes the text, a line break, and flushes standard output.
void write_line(const char* text);

// Writes the text alone; it reaches the screen before the next read waits.
void write_bare(const char* text);

// The most bytes of a word that are kept: a name without end must not take
// the machine's memory. No text shows the name, so a cut one changes nothing.
constexpr std::size_t word_limit = 256;

// Reads one whitespace-delimited word into `word`, keeping its first
// `word_limit` bytes and dropping the rest; stores nothing once the input has
// failed or ended.
void read_word(input& in, std::string& word);

// Reads one signed 32-bit decimal number into `number`, clamping to the
// range; stores nothing once the input has failed or ended.
void read_number(input& in, std::int32_t& number);

// Reads a number into `answer` and tells whether it means yes (exactly 1).
bool ask_yes_no(input& in, std::int32_t& answer);

// Whether the readers take `byte` for whitespace: the six blanks of the C
// locale. GBK bytes never are.
bool is_space(int byte);

// The record of the input last read, as its last read left it: kept after
// the input is gone, for the web edition's page to ask once a run is over.
const reading_record& last_reading();
