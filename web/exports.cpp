// exports.cpp: what the web edition's page asks the game's reader after a
// run, one fact a call, from the record the last read left (reading_record
// in console.h). Built into the web edition alone; the build lists each
// function it exports, so a name missing here fails the link.
#include <cstddef>
#include <cstdint>

#include "console.h"

extern "C" {

int reading_name()
{
    return last_reading().name;
}

int reading_stopped()
{
    return last_reading().stopped;
}

int reading_question()
{
    return last_reading().question;
}

int reading_wanted_more()
{
    return last_reading().wanted_more;
}

std::int32_t reading_kept()
{
    return last_reading().kept;
}

std::size_t reading_written()
{
    return last_reading().written;
}

std::size_t reading_at()
{
    return last_reading().at;
}

std::size_t reading_length()
{
    return last_reading().length;
}

// Whether `byte` is a blank to the reader, which ends a word: the page asks
// it to find where a word that stopped the reading ends.
int reading_blank(int byte)
{
    return is_space(byte);
}

}  // extern "C"
