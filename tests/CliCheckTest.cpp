// velorith-cli check: one line per template, the exit status over all of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Lines.h"
#include "core/TemplateFile.h"
#include "core/Utf8Path.h"
#include "support/CliFixture.h"
#include "support/CommandRun.h"
#include "support/TempDir.h"

using velorith::LineList;
using velorith::LinesToText;
using velorith::testing::CliProgramFolder;
using velorith::testing::CommandResult;
using velorith::testing::RunCommand;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// A shell template as shipped, its quote pair and test lines as given (not used where test
// commands cannot run).
[[maybe_unused]] std::string ShellTemplate(const std::string& quoteFind,
                                           const std::string& testLines) {
    // Builds a sh template whose Find1/Repl1 pair turns each match of quoteFind into the shell
    // escape '\'' inside the single-quoted printf argument. An empty quoteFind leaves quotes
    // unescaped, which the check then reports as a difference.
    LineList lines{velorith::kTemplateHeader,
                   "FileExt=sh",
                   "StringBefore=printf '%s\\n' '",
                   "StringAfter=' #",
                   "BeforeComment=# ",
                   "Find1=" + quoteFind,
                   "Repl1='\\''"};
    // Padding to kTemplateMinLines is done before the test keys are appended, so those keys come
    // after the padded block.
    while (lines.size() < velorith::kTemplateMinLines)
        lines.emplace_back();
    std::string text = LinesToText(lines);
    // testLines is appended as given, carrying its own line endings.
    return text + testLines;
}

TEST(CliCheckTest, ReadsItsOptions) {
    struct Case {
        std::vector<std::string> Args;
        int Status;
        const char* Said;  // part of standard error, or of the output with 0
    };
    // Usage errors exit with status 2 and put their message on standard error; --help alone exits
    // with 0 and prints the usage on standard output.
    const Case cases[] = {
        {{"check", "--help"}, 0, "usage: velorith-cli check [options]"},
        {{"check", "JavaScript"}, 2, "check takes templates with -t, got 'JavaScript'"},
        {{"check", "-t"}, 2, "-t"},
        {{"check", "-t", ""}, 2, "-t needs a template name or file"},
        {{"check", "--time-limit", "0"}, 2, "--time-limit needs seconds above 0, got '0'"},
        {{"check", "--time-limit", "1x"}, 2, "got '1x'"},
        {{"check", "--fast"}, 2, "unknown option '--fast'"},
        {{"check", "-t", "velorith-no-such-template"}, 2, "no template named"},
    };
    for (const Case& c : cases) {
        const CommandResult result = RunCommand(VELORITH_CLI_PATH, c.Args);
        EXPECT_EQ(result.ExitStatus, c.Status) << c.Args.back() << "\n" << result.Err;
        // The expected text is looked for on the stream that matches the status, and the last
        // argument labels a failure.
        const std::string& said = c.Status == 0 ? result.Out : result.Err;
        EXPECT_NE(said.find(c.Said), std::string::npos) << said;
    }
    // The top-level help must list check among the commands, indented by two spaces.
    const CommandResult help = RunCommand(VELORITH_CLI_PATH, {"--help"});
    EXPECT_NE(help.Out.find("\n  check "), std::string::npos) << help.Out;
}

#ifndef _WIN32  // test commands do not run on Windows

TEST(CliCheckTest, ChecksEveryTemplateOfTheFolderAndFailsOnAnyDifference) {
    CliProgramFolder program;
    program.Add("Templates/Good.ini", ShellTemplate("'", "TestCommand=sh {}\r\n"));
    program.Add("Templates/Untested.ini", ShellTemplate("'", ""));
    CommandResult result = RunCommand(program.Cli(), {"check"});
    // A template without a TestCommand is reported but does not fail the run, so this first run
    // exits with 0.
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_TRUE(result.Out.starts_with("Good: passed (sh, 26 lines, ")) << result.Out;
    EXPECT_NE(result.Out.find(" s)\nUntested: no test command set\n"), std::string::npos)
        << result.Out;

    // NoQuotes has an empty Find1 and so leaves quotes unescaped, and Missing names an interpreter
    // that is not on the path. With them added the status becomes 1, and the expected text lists
    // the templates in name order.
    program.Add("Templates/NoQuotes.ini", ShellTemplate("", "TestCommand=sh {}\r\n"));
    program.Add("Templates/Missing.ini",
                ShellTemplate("'", "TestCommand=velorith-no-such-interpreter {}\r\n"));
    result = RunCommand(program.Cli(), {"check"});
    EXPECT_EQ(result.ExitStatus, 1) << result.Err;
    EXPECT_NE(result.Out.find("\nMissing: could not run: command not found: "
                              "velorith-no-such-interpreter\n"
                              "NoQuotes: differs at line 3, column 8: `'` is not escaped (sh)\n"
                              "  expected: \"single 'quoted' '' text'\"\n"),
              std::string::npos)
        << result.Out;

    // Only the templates named; a file as well as a name.
    const std::string file =
        (std::filesystem::path(program.Cli()).parent_path() / "Templates" / "NoQuotes.ini")
            .string();
    // -t may repeat and takes a file path as well as a name; a file is reported under its path, as
    // the last check shows.
    result = RunCommand(program.Cli(), {"check", "-t", "Good", "-t", "Untested"});
    EXPECT_EQ(result.ExitStatus, 0) << result.Out;
    result = RunCommand(program.Cli(), {"check", "-t", "Good", "-t", file});
    EXPECT_EQ(result.ExitStatus, 1) << result.Out;
    EXPECT_NE(result.Out.find("\n" + file + ": differs at line 3"), std::string::npos)
        << result.Out;
}

TEST(CliCheckTest, VerboseShowsTheScriptAndWhatItPrinted) {
    CliProgramFolder program;
    program.Add("Templates/Slow.ini", ShellTemplate("'",
                                                    "TestCommand=sh -c 'echo first; "
                                                    "echo oops >&2; sleep 30' {}\r\n"));
    // A time limit of half a second ends the sleeping command, so the run fails with the time
    // limit given as the reason.
    const CommandResult result =
        RunCommand(program.Cli(), {"check", "--verbose", "--time-limit", "0.5"});
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_NE(result.Out.find("Slow: could not run: time limit reached ("), std::string::npos)
        << result.Out;
    // With --verbose, the end of standard error is shown behind "  | ", then the command, then the
    // generated script with each line indented by two spaces, then the output and the end of
    // standard error.
    EXPECT_NE(result.Out.find("  | oops\n  command: sh -c 'echo first; echo oops >&2; sleep 30' "
                              "{}\n  script (lines end with CR LF):\n  # Generated By Velorith\n"
                              "  printf '%s\\n' '<p>A plain line of text.</p>' #\n"),
              std::string::npos)
        << result.Out;
    EXPECT_NE(result.Out.find("\n  output:\n  first\n  standard error (its end):\n  oops\n"),
              std::string::npos)
        << result.Out;
}

#endif

}  // namespace
