// fake_game.cpp: stands in for the game and exits with status 7, to show
// that a launcher passes the game's own status on.
int main()
{
    return 7;
}
