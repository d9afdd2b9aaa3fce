// fixture_test.cpp: checks that tests/fixtures/over-budget.gbk, which the
// package's and the Windows launcher's tests compare the game's output with,
// still holds the texts of the over-budget game as tests/game_texts.h writes
// them: the four prompts and the over-budget ending, with no line break.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "transcript.h"

namespace {

TEST(Fixtures, OverBudgetFileHoldsThePromptsAndTheEnding)
{
    const char* path = CHILDHOOD_FIXTURES "/over-budget.gbk";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << path;
    const std::string held(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ(transcript::prompts + gbk::over_budget, held)
        << path << " is stale: scripts/remake-fixture writes it again";
}

}  // namespace
