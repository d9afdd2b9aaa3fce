// file_with.h: an input for the readers' tests, holding the bytes given.
#pragma once

#include <cstdio>
#include <string>

// A temporary file holding `bytes`, read from the start; it has no name
// and goes when it is closed.
inline std::FILE* file_with(const std::string& bytes)
{
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    return file;
}
