// fake_game.cpp: stands in for the game in a launcher's tests. It says which
// code page the console shows, reads one line and writes its bytes in hex
// (so a test sees what a typed name reaches the game as), and exits with
// status 7, to show that a launcher passes the game's own status on.
#include <windows.h>

#include <cstdio>
#include <string>

int main()
{
    std::printf("code page: %u\n", GetConsoleOutputCP());
    std::printf("a line, please: ");
    std::fflush(stdout);
    std::string line;
    for (int byte = std::getchar(); byte != EOF && byte != '\n'; byte = std::getchar()) {
        if (byte != '\r')
            line.push_back(static_cast<char>(byte));
    }
    std::printf("bytes:");
    for (unsigned char byte : line)
        std::printf(" %02x", byte);
    std::printf("\n");
    return 7;
}
