// bytes_game.cpp: stands in for the game on the web page in its tests. It
// reads one line and writes its bytes in hex, so a test sees the bytes that
// what a player typed reaches a game as, which no screen of the game shows.
// Its page links in the game's reader, which the page asks after each run;
// these reads leave the reader's record empty.
#include <cstdio>

int main()
{
    std::printf("a line, please: ");
    std::fflush(stdout);
    std::printf("bytes:");
    for (int byte = std::getchar(); byte != EOF && byte != '\n'; byte = std::getchar())
        std::printf(" %02x", static_cast<unsigned>(byte));
    std::printf("\n");
    return 0;
}
