// player_pipe_test.cpp: the game on real pipes and descriptors, as a player
// or a shell meets it. Every prompt must arrive before the game waits for the
// answer, and output that cannot be written must not change the ending.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"

namespace {

constexpr int timeout_ms = 10000;

// Starts the game with the given descriptors as standard input and output;
// -1 leaves that stream closed. SIGPIPE is set back to its default, so a
// game that does not ignore it dies of it.
pid_t start_game(int stdin_fd, int stdout_fd)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (stdin_fd < 0)
            close(0);
        else
            dup2(stdin_fd, 0);
        if (stdout_fd < 0)
            close(1);
        else
            dup2(stdout_fd, 1);
        signal(SIGPIPE, SIG_DFL);
        execl(CHILDHOOD_GAME, CHILDHOOD_GAME, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits for the game to end and gives its exit status; -1 when it was killed
// by a signal or did not end within the timeout.
int exit_status(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads from `fd` into `output` until it holds `size` bytes or the stream
// ends; false when nothing arrives within the timeout.
bool read_until(int fd, std::string& output, std::size_t size)
{
    char buffer[4096];
    while (output.size() < size) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, timeout_ms) <= 0)
            return false;
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            return true;
        output.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

TEST(PlayerOnAPipe, EachPromptArrivesBeforeTheGameWaitsForTheAnswer)
{
    using transcript::line;
    struct step {
        std::string shown;  // what must be on screen before typing
        const char* typed;  // what the player then types
    };
    const std::vector<step> steps = {
        {gbk::ask_name, "Ming\n"},      {gbk::ask_strength, "6\n"},    {gbk::ask_agility, "7\n"},
        {gbk::ask_intelligence, "7\n"}, {line(gbk::ask_eat), "0\n"},   {line(gbk::ask_give), "0\n"},
        {line(gbk::ask_truant), "0\n"}, {line(gbk::ask_fight), "0\n"},
    };
    const std::string& expected = transcript::all_no_dodging;

    int to_game[2], from_game[2];
    ASSERT_EQ(0, pipe2(to_game, O_CLOEXEC));
    ASSERT_EQ(0, pipe2(from_game, O_CLOEXEC));
    const pid_t pid = start_game(to_game[0], from_game[1]);
    close(to_game[0]);
    close(from_game[1]);

    std::string output;
    std::size_t shown = 0;
    for (const step& s : steps) {
        SCOPED_TRACE(s.typed);
        shown = expected.find(s.shown, shown) + s.shown.size();
        ASSERT_TRUE(read_until(from_game[0], output, shown)) << "the game waits unseen";
        ASSERT_EQ(expected.substr(0, shown), output);
        const std::string typed = s.typed;
        ASSERT_EQ(ssize_t(typed.size()), write(to_game[1], typed.data(), typed.size()));
    }
    close(to_game[1]);
    EXPECT_TRUE(read_until(from_game[0], output, SIZE_MAX));
    close(from_game[0]);
    EXPECT_EQ(expected, output);
    EXPECT_EQ(0, exit_status(pid));
}

TEST(UnwritableOutput, GameRunsToItsEndingAndExitsZero)
{
    struct sink_case {
        const char* what;
        int (*open_sink)();  // the descriptor for standard output, or -1
    };
    const std::vector<sink_case> cases = {
        {"a pipe nobody reads",
         [] {
             int ends[2];
             if (pipe2(ends, O_CLOEXEC) != 0)
                 return -2;
             close(ends[0]);
             return ends[1];
         }},
        {"a closed descriptor", [] { return -1; }},
        {"a full disk", [] { return open("/dev/full", O_WRONLY | O_CLOEXEC); }},
    };
    for (const sink_case& c : cases) {
        SCOPED_TRACE(c.what);
        const int sink = c.open_sink();
        ASSERT_NE(-2, sink);
        int typed[2];
        ASSERT_EQ(0, pipe2(typed, O_CLOEXEC));
        const std::string input = "Ming\n6\n7\n7\n0\n0\n0\n0\n";
        ASSERT_EQ(ssize_t(input.size()), write(typed[1], input.data(), input.size()));
        close(typed[1]);
        const pid_t pid = start_game(typed[0], sink);
        close(typed[0]);
        if (sink >= 0)
            close(sink);
        EXPECT_EQ(0, exit_status(pid));
    }
}

TEST(UnreadableInput, ClosedStandardInputIsTheEndOfInput)
{
    int from_game[2];
    ASSERT_EQ(0, pipe2(from_game, O_CLOEXEC));
    const pid_t pid = start_game(-1, from_game[1]);
    close(from_game[1]);
    std::string output;
    EXPECT_TRUE(read_until(from_game[0], output, SIZE_MAX));
    close(from_game[0]);
    EXPECT_EQ(transcript::prompts + transcript::line(gbk::age1) + gbk::died_left_brain, output);
    EXPECT_EQ(0, exit_status(pid));
}

}  // namespace
