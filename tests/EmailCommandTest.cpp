/*
 * Runs the "email" subcommand through RunCli inside a temporary directory and checks its standard
 * output against GenerateEmailScript driven by the same seed. The failure table pins exit status 1
 * with the generator's messages for refused input and exit status 2 for usage errors, with nothing
 * on standard output in either case. A run without --seed is checked only for the shape of its
 * output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EmailScript.h"
#include "core/Lines.h"
#include "core/RandomGenerator.h"
#include "support/CommandRun.h"

using namespace velorith;
using velorith::testing::CommandResult;
using velorith::testing::RunCommand;
using velorith::testing::TempDir;

namespace {

class EmailCommandTest : public ::testing::Test {
  protected:
    // Prefixes the subcommand name, so each test passes only the options and the address.
    CommandResult Run(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"email"};
        all.insert(all.end(), args.begin(), args.end());
        return velorith::testing::RunCli(all, "", scratch_.Path());
    }

    // Stops a test at once if the scratch directory could not be made, since every run happens
    // inside it.
    void SetUp() override { ASSERT_FALSE(scratch_.Path().empty()); }

  private:
    TempDir scratch_;
};

// Builds the expected text in-process. With an empty placeholder, only an empty link text or
// subject is left out; any other text counts as given.
std::string Expected(const EmailScriptRequest& request, std::uint32_t seed) {
    RandomGenerator random(seed);
    LineList lines;
    EXPECT_EQ(GenerateEmailScript(request, "", random, lines), EmailScriptFailure::None);
    return LinesToText(lines);
}

TEST_F(EmailCommandTest, SeededFragmentMatchesTheGenerator) {
    // Seed 12345 draws R1=4 first, so the first name is "eg1", and its line holds the first piece
    // of "mailto:".
    const CommandResult plain = Run({"--seed", "12345", "jo.e@mail.example.com"});
    EXPECT_EQ(plain.ExitStatus, 0) << plain.Err;
    EXPECT_EQ(plain.Out, Expected({"jo.e@mail.example.com", "", "", false}, 12345));
    EXPECT_NE(plain.Out.find("var eg1=\"mai\"\r\n"), std::string::npos);

    // Mixes the "--name value" and "--name=value" forms. The seed is above 2^31, so the option
    // must take the full unsigned 32-bit range.
    const CommandResult full = Run({"--link-text", "[optional]", "--subject=Q&A \"it's\" #1",
                                    "--noscript", "--seed=4000000000", "a_1@b-2.info"});
    EXPECT_EQ(full.ExitStatus, 0) << full.Err;
    // Without a box there is no placeholder: "[optional]" is a link text like any other.
    EXPECT_EQ(full.Out,
              Expected({"a_1@b-2.info", "[optional]", "Q&A \"it's\" #1", true}, 4000000000u));
    EXPECT_TRUE(full.Err.empty()) << full.Err;

    // Plus-addressing and a long top-level domain are valid addresses.
    const CommandResult plus = Run({"--seed", "7", "me+news@example.online"});
    EXPECT_EQ(plus.ExitStatus, 0) << plus.Err;
    EXPECT_EQ(plus.Out, Expected({"me+news@example.online", "", "", false}, 7));
}

struct FailureCase {
    std::vector<std::string> Args;
    int ExitStatus;
    const char* Message;
};

TEST_F(EmailCommandTest, FailuresAndUsageErrors) {
    // 39 letters plus "@example.com" (12 characters) make 51, one over the 50 limit, and 101 is
    // one over the 100 limit for link text and subject. 4294967296 is 2^32, one past the largest
    // seed.
    const FailureCase cases[] = {
        {{"--seed", "1", "a@b@c.de"}, 1, "Incorrect E-mail Address!"},
        {{"--seed", "1", std::string(39, 'a') + "@example.com"}, 1, "Too Long E-mail Address!"},
        {{"--link-text", std::string(101, 'l'), "a@b.cc"}, 1, "Too Long Link Text!"},
        {{"--subject", std::string(101, 's'), "a@b.cc"}, 1, "Too Long Message Subject!"},
        {{}, 2, "no ADDRESS given"},
        {{"a@b.cc", "c@d.ee"}, 2, "exactly one ADDRESS"},
        {{"--seed", "-1", "a@b.cc"}, 2, "--seed needs a whole number"},
        {{"--seed", "4294967296", "a@b.cc"}, 2, "--seed needs a whole number"},
        {{"--subject"}, 2, "needs a value"},
        {{"--bogus", "a@b.cc"}, 2, "unknown option '--bogus'"},
        {{"--link-text", "two\nlines", "a@b.cc"}, 2, "single line"},
    };
    for (const auto& c : cases) {
        const CommandResult result = Run(c.Args);
        EXPECT_EQ(result.ExitStatus, c.ExitStatus) << c.Message;
        EXPECT_NE(result.Err.find(c.Message), std::string::npos) << result.Err;
        EXPECT_TRUE(result.Out.empty()) << c.Message;
    }
    // An address of exactly 50 characters passes.
    EXPECT_EQ(Run({std::string(38, 'a') + "@example.com"}).ExitStatus, 0);
}

TEST_F(EmailCommandTest, ClockSeedsWithoutSeedOption) {
    // Without --seed the output is not reproducible, so only its shape is checked: 9 lines, the
    // count with no subject and no NOSCRIPT line.
    const CommandResult result = Run({"a@b.cc"});
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(TextToLines(result.Out).size(), 9u);
}

}  // namespace
