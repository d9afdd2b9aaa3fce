// transcript_test.cpp: plays the real game with fixed input bytes and checks
// every byte it writes and its exit status.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "transcript.h"

#ifndef _WIN32
#include <iconv.h>
#include <sys/wait.h>
#endif

namespace {

using namespace gbk;
using transcript::line;
using transcript::prompts;
using transcript::year1;
using transcript::year2_question;
using transcript::year3_question;
using transcript::year4_question;
using transcript::year5_question;

struct game_run {
    std::string output;  // every byte the game wrote to standard output
    int exit_status;     // -1 when the game did not exit normally
};

// Runs the game once with `input` as its standard input. The input and the
// output pass through two files beside the game; the output's file is
// removed first, so that no earlier run's output is read as this one's.
game_run run_once(const std::string& input)
{
    std::string game = CHILDHOOD_GAME;
#ifdef _WIN32
    std::replace(game.begin(), game.end(), '/', '\\');
#endif
    const std::string folder = game.substr(0, game.find_last_of("/\\") + 1);
    const std::string in = folder + "transcript.in";
    const std::string out = folder + "transcript.out";
    std::ofstream(in, std::ios::binary) << input;
    std::remove(out.c_str());
    const std::string command = "\"" + game + "\" < \"" + in + "\" > \"" + out + "\"";
#ifdef _WIN32
    // cmd /c drops the first and the last quote of a command that starts with one.
    const int status = std::system(("\"" + command + "\"").c_str());
#else
    const int wait_status = std::system(command.c_str());
    const int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
#endif
    std::ifstream written(out, std::ios::binary);
    return {std::string(std::istreambuf_iterator<char>(written), {}), status};
}

// Runs the game with `input` as its standard input. The game writes its
// first prompt whatever the input, so a run that failed with no output never
// started: wine, now and then, fails a start that way. Such a run is started
// again, twice at most.
game_run run_game(const std::string& input)
{
    game_run run = run_once(input);
    for (int again = 0; again < 2 && run.exit_status != 0 && run.output.empty(); ++again) {
        run = run_once(input);
    }
    return run;
}

struct transcript_case {
    const char* what;      // the behaviour the case shows
    std::string input;     // bytes typed by the player
    std::string expected;  // every byte the game must write
    // Where a row chosen around a rule stands against it, each as
    // "rule: RULE: where"; none for a row that is not.
    std::vector<const char*> marks = {};
};

// What the message of a failing row marked with a rule adds: its marks, and
// how such a row moves when the rule has moved; nothing for a row with no
// mark. A table marked "every row" adds its own.
std::string if_a_rule_moved(const transcript_case& c)
{
    if (c.marks.empty())
        return "";
    std::string text = "\nThis row stands against a rule as its marks say:\n";
    for (const char* mark : c.marks)
        text += std::string("  ") + mark + "\n";
    return text +
           "If a rule moved, change what it types so that it stands there under the new value and "
           "still does what its name says. A total of exactly the budget keeps that total: one "
           "attribute takes up the difference, not agility in a game that reaches age 5 nor one "
           "its ending turns on, and of the others the one with the most room above the limit, "
           "intelligence on a tie. Where no input can, change its expected output and its name.";
}

// `bytes` as a reader of a failure sees them: the GBK decoded to UTF-8, and
// each byte that is no GBK as \xNN. Only the message uses it; the tests
// compare the bytes. (Where the C library has no iconv, the bytes as they
// are.)
std::string readable(const std::string& bytes)
{
#ifdef _WIN32
    return bytes;
#else
    iconv_t gbk_to_utf8 = iconv_open("UTF-8", "GBK");
    if (gbk_to_utf8 == reinterpret_cast<iconv_t>(-1))
        return bytes;
    std::string text;
    std::string in = bytes;
    char* from = in.data();
    std::size_t left = in.size();
    while (left > 0) {
        char out[256];
        char* to = out;
        std::size_t room = sizeof out;
        const std::size_t done = iconv(gbk_to_utf8, &from, &left, &to, &room);
        text.append(out, static_cast<std::size_t>(to - out));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*from));
            text += escaped;
            ++from;
            --left;
        }
    }
    iconv_close(gbk_to_utf8);
    return text;
#endif
}

// Plays every case; a failing case's message names it, shows both outputs in
// UTF-8 and, for a case marked with a rule, says how it moves.
void expect_transcripts(const std::vector<transcript_case>& cases)
{
    for (const transcript_case& c : cases) {
        SCOPED_TRACE(c.what);
        const game_run run = run_game(c.input);
        EXPECT_EQ(c.expected, run.output) << "In UTF-8, expected:\n"
                                          << readable(c.expected) << "\nwritten:\n"
                                          << readable(run.output) << if_a_rule_moved(c);
        EXPECT_EQ(0, run.exit_status);
    }
}

// Beginnings of runs that stay alive up to the question of a given year.
const std::string up_to_year2 = prompts + year1 + year2_question;
const std::string up_to_year3 = up_to_year2 + line(did_not_eat) + year3_question;
const std::string up_to_year4 = up_to_year3 + line(kept) + year4_question;

// The over-budget game: a total one point over the budget. Other suites play
// it too, each marked as this one is.
// rule: budget: one point over
const std::string over_budget_game = "Ming\n7\n7\n7\n";

TEST(Endings, EveryEndingWritesItsLastTextAndExitsZero)
{
    expect_transcripts({
        {"over budget", over_budget_game, prompts + over_budget, {"rule: budget: one point over"}},
        {"left brain at year 1",
         "Ming\n30\n-10\n0\n",
         prompts + line(age1) + died_left_brain,
         {"rule: survival limit: intelligence and agility under the limit",
          "rule: budget: a total of exactly the budget"}},
        {"illness at year 1",
         "Ming\n4\n5\n5\n",
         prompts + line(age1) + died_ill,
         {"rule: survival limit: strength at the limit as typed, the others one above"}},
        {"slow reactions at year 1",
         "Ming\n5\n4\n5\n",
         prompts + line(age1) + died_slow,
         {"rule: survival limit: agility at the limit as typed, the others one above"}},
        {"gave the monster away",
         "Ming\n6\n7\n7\n0\n1\n",
         up_to_year3 + line(gave_away),
         {"rule: budget: a total of exactly the budget"}},
        {"rammed with agility 6",
         "Ming\n6\n6\n6\n0\n0\n0\n0\n",
         up_to_year4 + line(studied) + year5_question + rammed,
         {"rule: survival limit: strength one above the limit at year 4's check"}},
        {"grew up by dodging",
         "Ming\n6\n7\n7\n0\n0\n0\n0\n",
         transcript::all_no_dodging,
         {"rule: budget: a total of exactly the budget",
          "rule: survival limit: strength one above the limit at year 4's check"}},
        {"grew up by fighting back",
         "Ming\n6\n6\n6\n0\n0\n0\n1\n",
         up_to_year4 + line(studied) + year5_question + line(fought) + line(grew_up),
         {"rule: survival limit: strength one above the limit at year 4's check"}},
    });
}

// Boundary games. The check after each of the years one to four reads all
// three attributes, and 4 or less dies. So for each change an answer makes
// that a later check can see, the table plays a pair of games that meet that
// check with the attribute at 5 (lives) and at 4 (dies): a change one point
// bigger or smaller, or dropped, turns one of the two. The starting values are
// worked out from this rule, not taken from runs of the game.
//
// Changes no check can see have no pair. Intelligence is at least 6 before
// age 4 (5 or more after age 2, then +1), so studying's +2 cannot decide the
// last check, and no check follows age 5's +1. Age 3 only raises
// intelligence, so its check never fails: its +1, like age 2's +1 for not
// eating, is seen only after truancy. Studying's strength -1 meets the check
// at 5 in the all-no games above, so only its 4 is here.
TEST(Answers, EachChangeIsPinnedAtTheSurvivalLimit)
{
    // rule: survival limit: every row
    SCOPED_TRACE(
        "If the survival limit moved: every value here that meets a check at the limit "
        "or one above it, as typed or after the answers, moves as far as the limit "
        "did; values far under it (0, -1) stay. Keep a pair of rows either side of the "
        "limit for each change, and work the comment above and the rows' names out "
        "again.");
    expect_transcripts({
        {"eating at 6: intelligence and strength 5 live, truancy then kills",
         "Ming\n6\n6\n6\n1\n0\n1\n",
         up_to_year2 + line(ate) + year3_question + line(kept) + year4_question + line(truant) +
             died_left_brain},
        {"eating at 5: intelligence and strength 4, intelligence reported", "Ming\n5\n5\n5\n1\n",
         up_to_year2 + line(ate) + died_left_brain},
        {"eating at strength 5, intelligence 7: strength 4 dies", "Ming\n5\n7\n7\n1\n",
         up_to_year2 + line(ate) + died_ill},
        {"intelligence 6 +1 +1 -3 for truancy: 5 lives", "Ming\n5\n5\n6\n0\n0\n1\n1\n",
         up_to_year4 + line(truant) + year5_question + line(fought) + line(grew_up)},
        {"intelligence 5 +1 +1 -3 for truancy: 4 dies", "Ming\n5\n5\n5\n0\n0\n1\n",
         up_to_year4 + line(truant) + died_left_brain},
        {"studying costs 1 strength: 5 becomes 4", "Ming\n5\n5\n5\n0\n0\n0\n",
         up_to_year4 + line(studied) + died_ill},
        {"fighting back lives whatever the agility",
         "Ming\n10\n5\n5\n0\n0\n0\n1\n",
         up_to_year4 + line(studied) + year5_question + line(fought) + line(grew_up),
         {"rule: budget: a total of exactly the budget"}},
    });
}

TEST(Answers, OnlyTheValueOneMeansYes)
{
    // The answer is typed at year 3 and the input ends there, so the later
    // questions keep that same answer.
    const std::string yes = up_to_year3 + line(gave_away);
    const std::string no = transcript::all_no_dodging;
    const std::string before = "Ming\n6\n7\n7\n0\n";
    expect_transcripts({
        {"1", before + "1\n", yes},
        {"+1", before + "+1\n", yes},
        {"01", before + "01\n", yes},
        {"0", before + "0\n", no},
        {"2", before + "2\n", no},
        {"-1", before + "-1\n", no},
        {"10", before + "10\n", no},
    });
}

TEST(Budget, ExactTotalWithinTheBudgetGoesOn)
{
    // rule: budget: every row
    SCOPED_TRACE(
        "If the budget moved: a row at exactly the budget moves its strength as far as "
        "the budget did (the game dodges, and strength has more room than "
        "intelligence); a row of the largest and smallest numbers keeps them and moves "
        "its small number as far, and a name that gives what the total wraps to changes "
        "with it. The over-budget game stays one point over: move its intelligence "
        "wherever it is marked.");
    expect_transcripts({
        {"a total of exactly the budget goes on", "Ming\n7\n7\n6\n", transcript::all_no_dodging},
        {"one point over the budget ends the game", over_budget_game, prompts + over_budget},
        {"three largest values", "Ming\n2147483647\n2147483647\n2147483647\n",
         prompts + over_budget},
        {"two largest values and 5 (wraps to 3 in 32 bits)", "Ming\n2147483647\n2147483647\n5\n",
         prompts + over_budget},
        {"two smallest values and 30 (wraps to 30 in 32 bits)",
         "Ming\n-2147483648\n-2147483648\n30\n", prompts + line(age1) + died_ill},
        {"cancelling values that total exactly the budget go on",
         "Ming\n-2147483648\n2147483647\n21\n", prompts + line(age1) + died_ill},
    });
}

TEST(InputReading, WhatThePlayerTypesIsReadByFixedRules)
{
    const std::string grown_up_dodging = transcript::all_no_dodging;
    const std::string left_brain_at_1 = prompts + line(age1) + died_left_brain;
    expect_transcripts({
        {"a two-word name: the second word is a failed strength", "Li Ming\n6\n7\n7\n",
         left_brain_at_1},
        {"several numbers on one line fill the next reads", "Ming\n6 7 7\n0 0 0 0\n",
         grown_up_dodging},
        {"all six whitespace bytes separate", "\r\n\t\v\f Ming\f6\v7\r7\t0 0\n0\r\n0\n",
         grown_up_dodging},
        {"a GBK name", "\xC0\xEE\xC3\xF7\n6\n7\n7\n0\n0\n0\n0\n", grown_up_dodging},
        {"a non-number is 0 and stops all reading", "Ming\n6\n7\nseven\n1\n", left_brain_at_1},
        {"a sign alone is no number", "Ming\n6\n7\n-\n", left_brain_at_1},
        // Read as 6 or -6, the strength would let the 7s be read too, and an
        // intelligence of 7 does not die at age one
        {"a sign must touch its digits", "Ming\n+ 6\n7\n7\n", left_brain_at_1},
        {"a second sign is no digit", "Ming\n+-6\n7\n7\n", left_brain_at_1},
        // Typed Ming ５ 7 7: a full-width digit is a word, so the strength is 0
        // and the others are never read; intelligence 0 is checked first
        {"a full-width digit is no number: 0, and nothing more is read", "Ming\n\xA3\xB5\n7\n7\n",
         left_brain_at_1},
        // Typed Ming 6点 7 7: the strength is 6, the agility meets 点 and is 0,
        // and the intelligence is never read
        {"a number ends where a GBK word begins, which fails the next read",
         "Ming\n6\xB5\xE3\n7\n7\n", left_brain_at_1},
        {"2147483648 becomes the largest value", "Ming\n2147483648\n", prompts + over_budget},
        {"-2147483649 becomes the smallest value", "Ming\n-2147483649\n0\n0\n",
         prompts + line(age1) + died_left_brain},
        {"a long run of digits is clamped", "Ming\n99999999999999999999999\n",
         prompts + over_budget},
        {"many leading zeros still read a small number", "Ming\n0000000000000000000006\n7\n7\n",
         grown_up_dodging},
        {"empty input", "", left_brain_at_1},
        {"input that ends after the name", "Ming", left_brain_at_1},
        {"attributes not read before the input ends are 0: 20 is within the budget",
         "Ming\n20\n",
         left_brain_at_1,
         {"rule: budget: a total of exactly the budget"}},
        {"digits up to the end of input are kept", "Ming\n6\n7\n7", grown_up_dodging},
        {"a question after the input ended keeps the last answer, a yes",
         "Ming\n6\n7\n7\n1\n",
         up_to_year2 + line(ate) + year3_question + line(gave_away),
         {"rule: budget: a total of exactly the budget",
          "rule: survival limit: strength one above the limit at year 2's check"}},
        {"1x is yes, then x fails the next read (0, no)",
         "Ming\n6\n6\n6\n1x\n1\n1\n",
         up_to_year2 + line(ate) + year3_question + line(kept) + year4_question + line(studied) +
             died_ill,
         {"rule: survival limit: strength at the limit at year 4's check"}},
        {"an answer that cannot be read is no", "Ming\n6\n7\n7\nyes\n", grown_up_dodging},
        {"a name of a million bytes plays like a short one",
         std::string(1 << 20, 'a') + "\n6\n7\n7\n0\n0\n0\n0\n", grown_up_dodging},
        {"a NUL byte belongs to the name", std::string("Mi\0ng\n6\n7\n7\n", 13), grown_up_dodging},
        {"bytes other readers count as blanks belong to the name",
         "Mi\x1c\x1f\x85\xA0ng\n6\n7\n7\n", grown_up_dodging},
    });
}

}  // namespace
