// The template check: the sample page, the test command's reading, and the check run on broken
// templates.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ConversionHost.h"
#include "core/TemplateCheck.h"
#include "core/TemplateFile.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ReadBytes;
using velorith::testing::TempDir;

namespace {

// SplitTestCommand is expected to split like a POSIX shell without running one. Single quotes keep
// text as is. Inside double quotes a backslash escapes only `"`, `\` and `$`, so `\n` stays two
// characters. Outside quotes a backslash escapes any character. Quoted pieces that touch join into
// one argument, and `''` or `""` alone still makes an empty argument.
TEST(TestCommandTest, SplitsLikeAShellWithoutOne) {
    struct Case {
        const char* Command;
        std::vector<std::string> Args;
    };
    const Case cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"node {}", {"node", "{}"}},
        {"  python3\t -u   {}  ", {"python3", "-u", "{}"}},
        {"sh -c 'cc -o a \"$0\" && ./a' {}", {"sh", "-c", "cc -o a \"$0\" && ./a", "{}"}},
        {"say \"a \\\"b\\\" \\\\ \\$x \\n\"", {"say", "a \"b\" \\ $x \\n"}},
        {"a\\ b c\\'d", {"a b", "c'd"}},
        {"x'y'\"z\" ''", {"xyz", ""}},
        {"'it''s' \"\"", {"its", ""}},
    };
    for (const Case& c : cases) {
        // Starts with a leftover entry so the expected lists show that the function replaces the
        // vector's contents rather than appending to them.
        std::vector<std::string> args{"stale"};
        std::string error;
        EXPECT_TRUE(SplitTestCommand(c.Command, args, error)) << c.Command << ": " << error;
        EXPECT_EQ(args, c.Args) << c.Command;
    }
    // Each of these must fail with a message: an unclosed single quote, an unclosed double quote,
    // a trailing backslash, and a double quote whose only closing quote is escaped.
    for (const char* bad : {"sh -c 'echo", "say \"hi", "end\\", "\"a\\\""}) {
        std::vector<std::string> args;
        std::string error;
        EXPECT_FALSE(SplitTestCommand(bad, args, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The folder given here itself holds `{}`, so these cases show that inserted text is not scanned
// again. For "{dir}/{}{}" the result is "/t/d{}" + "/" + the script path twice, not a second
// substitution inside "/t/d{}". Near misses such as "{ }", "{di}" and an unclosed "{dir" are left
// as written.
TEST(TestCommandTest, PutsTheScriptAndItsFolderInPlace) {
    struct Case {
        const char* Arg;
        const char* Expected;
    };
    const Case cases[] = {
        {"{}", "/t/d{}/check.c"},
        {"{dir}", "/t/d{}"},
        {"-o{dir}/a.out", "-o/t/d{}/a.out"},
        {"{dir}/{}{}", "/t/d{}//t/d{}/check.c/t/d{}/check.c"},
        {"{ }{di}{dir", "{ }{di}{dir"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SubstituteScriptPaths(c.Arg, "/t/d{}/check.c", "/t/d{}"), c.Expected) << c.Arg;
}

// Group names may be separated by commas, blanks or tabs, and empty entries between separators are
// skipped. An unknown name makes the parse fail and is reported through `unknown`.
TEST(TestLeaveOutTest, KnowsItsGroupsAndNamesAnUnknownOne) {
    std::vector<std::string> groups;
    std::string unknown;
    EXPECT_TRUE(ParseLeaveOut("", groups, unknown));
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(ParseLeaveOut(" invalid-utf8, control\tlong-line ,", groups, unknown));
    EXPECT_EQ(groups, (std::vector<std::string>{"invalid-utf8", "control", "long-line"}));
    // "control" is known but "utf8" is not; the known group name is "invalid-utf8".
    EXPECT_FALSE(ParseLeaveOut("control utf8", groups, unknown));
    EXPECT_EQ(unknown, "utf8");
    // Shipped C, C++ and Go templates say their languages cannot print a NUL.
    groups.clear();
    // Cleared first so the comparison below does not depend on what the failed parse left in the
    // vector.
    EXPECT_TRUE(ParseLeaveOut("invalid-utf8,nul", groups, unknown));
    EXPECT_EQ(groups, (std::vector<std::string>{"invalid-utf8", "nul"}));
}

// The sample must reach the characters and sequences that quoting in script languages treats
// specially. Lines without a group are always run, and they are joined with "\n" here so that "
// \n" (a line ending in blanks) and "\\\n" (a line ending in a backslash) can be found across line
// ends.
TEST(TemplateSampleTest, HoldsWhatScriptLanguagesTreatSpecially) {
    std::string always;
    std::size_t empty = 0;
    for (const SampleLine& line : TemplateSampleLines()) {
        // The length 3 is needed so the NUL is part of the set; a plain C string would end before
        // it. No sample line may hold a line break or NUL, since lines are written one per script
        // line.
        EXPECT_EQ(line.Text.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
        if (!line.Group)
            always += line.Text + "\n";
        // Adding the bool counts the empty lines; exactly one is expected.
        empty += line.Text.empty();
    }
    for (const char* special : {"\"",        "'",        "\\",
                                "`",         "$",        "{",
                                "}",         "#",        "%",
                                "?",         "[",        "]",
                                "@",         "${x}",     "#{x}",
                                "{{",        "<!--",     "-->",
                                "</script>", "<?php",    "?>",
                                "?\?/",      "\t",       "  \n",
                                "\\\n",      "\xC3\xBC", "\xF0\x9F\x98\x80"})
        EXPECT_NE(always.find(special), std::string::npos) << special;
    EXPECT_EQ(empty, 1u);
    std::vector<std::string> groups;
    for (const SampleLine& line : TemplateSampleLines())
        if (line.Group)
            groups.push_back(line.Group);
    // Grouped lines must come in this order, which is the order later reports list left-out groups
    // in.
    EXPECT_EQ(groups, (std::vector<std::string>{"control", "invalid-utf8", "long-line"}));
    // The second-to-last sample line is 65536 bytes long.
    EXPECT_EQ(TemplateSampleLines()[TemplateSampleLines().size() - 2].Text.size(), 65536u);
}

TEST(TemplateCheckTextTest, ShowsControlCharactersAndForeignBytes) {
    struct Case {
        std::string Text;
        const char* Shown;
    };
    const Case cases[] = {
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {"\x1b[0m\x7f", "\\x1b[0m\\x7f"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80"},
        {"\xFF \xC3( \xED\xA0\x80", "\\xff \\xc3( \\xed\\xa0\\x80"},
        {"\xC2\x85", "\\u0085"},
        {"back\\slash \"q\"", "back\\slash \"q\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VisibleText(c.Text), c.Shown) << c.Shown;
    // LastLines gives the last n lines without the final line break. It gives the whole text when
    // there are fewer lines and an empty string for n = 0.
    EXPECT_EQ(LastLines("a\nb\nc\nd\n", 2), "c\nd");
    EXPECT_EQ(LastLines("a\nb", 5), "a\nb");
    EXPECT_EQ(LastLines("a\nb", 0), "");
}

// Find has five slots and empty slots take part in nothing. Special texts that no Find entry
// covers are named in a fixed order, not in the order they appear in the line; "@me for $5" still
// gives `$` before `@`. Two names are joined with "and", three with commas and "and". Hints about
// tabs, bytes and blanks follow after "; ".
TEST(TemplateCheckTextTest, NamesTheSpecialTextsNoPairTouches) {
    ScriptTemplate perl;
    perl.Find = {"\\", "\"", "", "", ""};
    ScriptTemplate js;
    js.Find = {"\\", "\"", "</", "<!--", ""};
    struct Case {
        const ScriptTemplate* Script;
        const char* Line;
        const char* Cause;
    };
    // For js, "</" covers "</script>" and "<!--" covers itself, so only "-->" is left to name in
    // the first js case.
    const Case cases[] = {
        {&perl, "say \"hi\" \\o/", ""},
        {&perl, "cost $5", "`$` is not escaped"},
        {&perl, "mail @me for $5", "`$` and `@` are not escaped"},
        {&perl, "a ${x} b", "`$`, `{` and `}` are not escaped"},
        {&perl, "a\tb", "a tab is not escaped"},
        {&perl, "<!-- x -->", "`<!--` and `-->` are not escaped"},
        {&js, "<!-- x --> </script>", "`-->` is not escaped"},
        {&js, "it's", "`'` is not escaped"},
        {&js, "bad \xFF byte",
         "the line holds bytes that are not UTF-8 (TestLeaveOut=invalid-utf8 "
         "leaves them out)"},
        {&js, "esc \x1b",
         "the line holds control characters (TestLeaveOut=control leaves them out)"},
        {&js, "caf\xC3\xA9", "the line holds multi-byte UTF-8 characters"},
        {&js, "blank ", "the line ends in blanks"},
        {&js, "plain", ""},
        {&perl, "$\xFF",
         "`$` is not escaped; the line holds bytes that are not UTF-8 (TestLeaveOut=invalid-utf8 "
         "leaves them out)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapedCause(c.Line, *c.Script), c.Cause) << c.Line;
}

// A file must load with an unknown key ("Colour") ignored, and when TestCommand appears twice the
// first value is kept.
TEST(TemplateCheckFileTest, ReadsAndWritesTheTestKeysAndStillIgnoresUnknownOnes) {
    TempDir dir;
    LineList lines{kTemplateHeader,
                   "FileExt=go",
                   "StringBefore=\tfmt.Println(\"",
                   "Colour=blue",
                   "TestCommand=go run {}",
                   "TestLeaveOut=invalid-utf8",
                   "TestCommand=second one loses"};
    // Pads with empty lines up to kTemplateMinLines, the least line count this template format is
    // given here.
    while (lines.size() < kTemplateMinLines)
        lines.emplace_back();
    ASSERT_TRUE(WriteLinesFile(dir / "Go.ini", lines));
    ScriptTemplate script;
    ASSERT_TRUE(LoadTemplateFile(dir / "Go.ini", script));
    EXPECT_EQ(script.TestCommand, "go run {}");
    EXPECT_EQ(script.TestLeaveOut, "invalid-utf8");

    // The editor's writer keeps both, and a second round gives the same bytes.
    ASSERT_TRUE(SaveTemplateFile(dir / "Saved.ini", script));
    ScriptTemplate again;
    ASSERT_TRUE(LoadTemplateFile(dir / "Saved.ini", again));
    EXPECT_EQ(again, script);
    const std::string saved = ReadBytes(dir / "Saved.ini");
    // Saved files use CRLF line breaks, and TestCommand is written directly before TestLeaveOut.
    EXPECT_NE(saved.find("\r\nTestCommand=go run {}\r\nTestLeaveOut=invalid-utf8\r\n"),
              std::string::npos);
    // Saving the reloaded template must give byte-identical output, so load and save are stable
    // over repeated rounds.
    ASSERT_TRUE(SaveTemplateFile(dir / "Again.ini", again));
    EXPECT_EQ(ReadBytes(dir / "Again.ini"), saved);

    // Without a test the file is written as before: no trace of the keys.
    script.TestCommand.clear();
    script.TestLeaveOut.clear();
    // With both test fields empty, no "Test" text appears anywhere in the written lines.
    EXPECT_EQ(LinesToText(TemplateFileLines(script)).find("Test"), std::string::npos);
}

#ifndef _WIN32

// A template around the shell's printf with single quotes, as shipped, with a given command.
ScriptTemplate ShellTemplate(const std::string& command) {
    // Inside single quotes the shell takes every byte literally except the quote itself. A `'`
    // therefore becomes `'\''`: close the quote, add an escaped quote, reopen. The trailing ` #`
    // turns whatever follows the closing quote on the script line into a shell comment, such as
    // the carriage return seen in printed output further down. The comment line written before the
    // sample starts with "# ".
    ScriptTemplate script;
    script.FileExt = "sh";
    script.StringBefore = "printf '%s\\n' '";
    script.StringAfter = "' #";
    script.BeforeComment = "# ";
    script.Find[0] = "'";
    script.Repl[0] = "'\\''";
    script.TestCommand = command;
    return script;
}

// The shell's printf with double quotes, "\", "$" and "`" escaped: a quote left unescaped
// ends the script at the line that holds it, after the lines before it were printed.
ScriptTemplate DoubleQuotedShellTemplate() {
    ScriptTemplate script = ShellTemplate("sh {}");
    script.StringBefore = "printf '%s\\n' \"";
    script.StringAfter = "\" #";
    script.Find = {"\\", "$", "`", "", ""};
    script.Repl = {"\\\\", "\\$", "\\`", "", ""};
    return script;
}

// Counts every sample line, grouped or not.
std::size_t SampleSize() {
    return TemplateSampleLines().size();
}

TEST(TemplateCheckTest, ReportsEachKindOfBrokenTemplate) {
    struct Case {
        const char* Name;
        ScriptTemplate Script;
        double Seconds;
        std::size_t Cap;
        CheckOutcome Outcome;
        CheckProblem Problem;
        std::size_t Line;   // the first line that differs, or 0
        const char* Cause;  // part of the cause, or of the end of standard error
    };
    ScriptTemplate noQuote = ShellTemplate("sh {}");
    noQuote.Find[0].clear();
    const std::string sample = "sh {}";
    const Case cases[] = {
        {"passes", ShellTemplate("sh {}"), 10, kCheckOutputCap, CheckOutcome::Passed,
         CheckProblem::None, 0, ""},
        {"no \" pair", DoubleQuotedShellTemplate(), 10, kCheckOutputCap, CheckOutcome::Differs,
         CheckProblem::None, 2, "`\"` is not escaped"},
        {"no ' pair", noQuote, 10, kCheckOutputCap, CheckOutcome::Differs, CheckProblem::None, 3,
         "`'` is not escaped"},
        {"no command", ShellTemplate(""), 10, kCheckOutputCap, CheckOutcome::NoCommand,
         CheckProblem::None, 0, ""},
        {"command not found", ShellTemplate("velorith-no-such-interpreter {}"), 10, kCheckOutputCap,
         CheckOutcome::CouldNotRun, CheckProblem::NotFound, 0, ""},
        {"compile error",
         ShellTemplate("sh -c 'echo \"check.sh:3: error: expected ;\" >&2; exit 1' {}"), 10,
         kCheckOutputCap, CheckOutcome::CouldNotRun, CheckProblem::ExitStatus, 2,
         "check.sh:3: error: expected ;"},
        {"sleeps past the limit", ShellTemplate("sleep 30"), 1, kCheckOutputCap,
         CheckOutcome::CouldNotRun, CheckProblem::TimeLimit, 0, ""},
        {"prints 1 GB", ShellTemplate("sh -c 'yes 0123456789abcdef | head -c 1000000000'"), 10,
         std::size_t{64} << 10, CheckOutcome::CouldNotRun, CheckProblem::OutputCap, 0, ""},
        {"fails after a right output", ShellTemplate("sh -c 'sh \"$0\"; exit 3' {}"), 10,
         kCheckOutputCap, CheckOutcome::CouldNotRun, CheckProblem::ExitStatus, 0, ""},
        {"killed", ShellTemplate("sh -c 'kill -9 $$'"), 10, kCheckOutputCap,
         CheckOutcome::CouldNotRun, CheckProblem::Signal, 0, ""},
        {"unclosed quote", ShellTemplate("sh -c 'echo {}"), 10, kCheckOutputCap,
         CheckOutcome::CouldNotRun, CheckProblem::BadCommand, 0, ""},
        {"prints one line more", ShellTemplate("sh -c 'sh \"$0\"; echo more' {}"), 10,
         kCheckOutputCap, CheckOutcome::Differs, CheckProblem::None, SampleSize() + 1, ""},
        // What a program leaves running behind it does not hold the check up to the limit.
        {"leaves a child running", ShellTemplate("sh -c 'sleep 30 & sh \"$0\"' {}"), 5,
         kCheckOutputCap, CheckOutcome::Passed, CheckProblem::None, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TemplateCheckOptions options;
        options.Seconds = c.Seconds;
        options.OutputCap = c.Cap;
        const TemplateCheckResult result = CheckTemplate(c.Script, options);
        EXPECT_EQ(result.Outcome, c.Outcome) << DescribeCheckResult(result);
        EXPECT_EQ(result.Problem, c.Problem) << DescribeCheckResult(result);
        EXPECT_EQ(result.LineNumber, c.Line) << DescribeCheckResult(result);
        // A Differs result carries its explanation in Cause; every other outcome is checked
        // against the end of standard error. An empty expected text is found at position 0, so
        // those cases only check the other fields.
        const std::string& said =
            c.Outcome == CheckOutcome::Differs ? result.Cause : result.ErrorTail;
        EXPECT_NE(said.find(c.Cause), std::string::npos) << DescribeCheckResult(result);
        EXPECT_LE(result.Output.size(), c.Cap);
    }
}

TEST(TemplateCheckTest, SaysWhereTheFirstDifferenceIs) {
    ScriptTemplate script = ShellTemplate("sh {}");
    script.Find[0].clear();
    const TemplateCheckResult result = CheckTemplate(script);
    ASSERT_EQ(result.Outcome, CheckOutcome::Differs);
    EXPECT_EQ(result.Expected, TemplateSampleLines()[2].Text);
    // Expected "single 'quoted'…" and printed "single quoted…" share the 7 characters "single ",
    // so the first difference is at column 8, counting from 1.
    EXPECT_EQ(result.Column, 8u);  // "single " matches
    const std::string text = DescribeCheckResult(result);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "differs at line 3, column 8: `'` is not escaped (sh)")
        << text;
    // Both texts are shown quoted with control characters made visible, so the CR left after " #"
    // appears as `\r`. The exit status and the tail of standard error follow, with each error line
    // starting with "  | ".
    EXPECT_NE(text.find("\n  expected: \"single 'quoted' '' text'\"\n"
                        "  printed:  \"single quoted  text #\\r\"\n"
                        "  then sh ended with exit status 2\n  | "),
              std::string::npos)
        << text;

    // A line printed without its line break, and an output that ends early.
    ScriptTemplate cut = ShellTemplate("printf 'A plain'");
    TemplateCheckResult early = CheckTemplate(cut);
    EXPECT_EQ(early.LineNumber, 1u);
    EXPECT_TRUE(early.PrintedNoBreak);
    EXPECT_NE(DescribeCheckResult(early).find("with no line break after it"), std::string::npos);
    // "true" prints nothing, so the first expected line meets the end of the output.
    cut.TestCommand = "true";
    early = CheckTemplate(cut);
    EXPECT_TRUE(early.PrintedEnd);
    EXPECT_NE(DescribeCheckResult(early).find("nothing more (the output ends)"), std::string::npos);
}

// Different languages' error formats must all yield a line number: file:line:column, `File "…",
// line N`, `on line N`, `at … line N` and `file: N:`. One is subtracted for the comment line. A
// number that points at the comment line or past the sample gives 0, as does a message with no
// number.
TEST(TemplateCheckTest, ACompileErrorIsTracedToTheSampleLine) {
    // Script line 2 is the sample's first line: the comment line comes before it.
    struct Case {
        const char* Message;
        std::size_t Line;
    };
    const Case cases[] = {
        {"/tmp/x/check.sh:5:13: error: expected ';' before 'quoted'", 4},
        {"  File \"/tmp/x/check.sh\", line 4", 3},
        {"PHP Parse error:  syntax error in /tmp/x/check.sh on line 3", 2},
        {"Bareword found at /tmp/x/check.sh line 16, near", 15},
        {"/tmp/x/check.sh: 9: Syntax error: \"(\" unexpected", 8},
        {"check.sh: In function 'main':\ncheck.sh:6: error", 5},
        {"check.sh:1: error in the comment line", 0},
        {"check.sh:9999: error past the end", 0},
        {"error: no line given", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        // The message reaches sh as $1, after the script path ({} as $0), and printf "%b" turns
        // the `\n` in the multi-line case into a real line break. Quotes inside a message are
        // consumed by the command splitting, which leaves the line number intact.
        const TemplateCheckResult result = CheckTemplate(ShellTemplate(
            "sh -c 'printf \"%b\\n\" \"$1\" >&2; exit 1' {} '" + std::string(c.Message) + "'"));
        ASSERT_EQ(result.Problem, CheckProblem::ExitStatus) << DescribeCheckResult(result);
        EXPECT_EQ(result.LineNumber, c.Line) << DescribeCheckResult(result);
    }

    // Named with the line's text and its likely cause.
    ScriptTemplate script = ShellTemplate("sh -c 'echo \"$0:4: error\" >&2; exit 1' {}");
    script.Find[0].clear();
    const std::string text = DescribeCheckResult(CheckTemplate(script));
    EXPECT_NE(text.find("\n  the error is at line 3 of the sample: `'` is not escaped\n"
                        "  line 3: \"single 'quoted' '' text'\"\n"),
              std::string::npos)
        << text;
}

// The inner command deletes bytes 001–010, 016–037 and 177 from the script before running it, so
// tab, line feed, VT, FF and CR survive. Each `\\\\` in the C++ literal reaches tr as a single
// backslash, after the double-quote splitting halves it.
TEST(TemplateCheckTest, LeavesOutTheGroupsATemplateNames) {
    // A runner that loses control characters, as a language that cannot hold them would.
    ScriptTemplate script = ShellTemplate(
        "sh -c 'LC_ALL=C tr -d \"\\\\001-\\\\010\\\\016-\\\\037\\\\177\" < \"$0\" > s.sh && sh "
        "s.sh' {}");
    TemplateCheckResult result = CheckTemplate(script);
    EXPECT_EQ(result.Outcome, CheckOutcome::Differs) << DescribeCheckResult(result);
    EXPECT_EQ(result.Cause,
              "`[` is not escaped; the line holds control characters "
              "(TestLeaveOut=control leaves them out)");

    // Leaving out the control and long-line groups drops their two sample lines from the count.
    // LeftOut follows the sample's group order.
    script.TestLeaveOut = "control long-line";
    result = CheckTemplate(script);
    EXPECT_EQ(result.Outcome, CheckOutcome::Passed) << DescribeCheckResult(result);
    EXPECT_EQ(result.LineCount, SampleSize() - 2);
    EXPECT_EQ(result.LeftOut, (std::vector<std::string>{"control", "long-line"}));
    EXPECT_NE(DescribeCheckResult(result).find("; left out: control and long-line)"),
              std::string::npos);

    // "utf-8" is not a group name (the group is "invalid-utf8"), so the check reports BadLeaveOut
    // and the description quotes the name.
    script.TestLeaveOut = "utf-8";
    result = CheckTemplate(script);
    EXPECT_EQ(result.Problem, CheckProblem::BadLeaveOut);
    EXPECT_NE(DescribeCheckResult(result).find("'utf-8'"), std::string::npos);
}

// Each run records its working folder and that folder's listing into files under TempDir. The runs
// end normally, fail with status 1, and exceed the 1-second limit. Each time the folder must have
// started with only check.sh in it and must be gone afterwards.
TEST(TemplateCheckTest, RunsInAFreshFolderThatIsRemovedAfterwards) {
    TempDir dir;
    const std::string note = dir / "folder";
    for (const char* ending : {"sh \"$0\"", "exit 1", "sleep 30"}) {
        SCOPED_TRACE(ending);
        ScriptTemplate script = ShellTemplate(std::string("sh -c 'pwd > \"$1\"; ls > \"$1.ls\"; ") +
                                              ending + "' {} " + note);
        TemplateCheckOptions options;
        options.Seconds = 1;
        CheckTemplate(script, options);
        std::string folder = ReadBytes(note);
        ASSERT_FALSE(folder.empty());
        // Drops the newline that pwd printed after the path.
        folder.pop_back();
        EXPECT_EQ(ReadBytes(note + ".ls"), "check.sh\n");
        EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(folder))) << folder;
    }
}

TEST(TemplateCheckTest, ARelativeTemporaryFolderIsNamedInFull) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    const char* tmp = std::getenv("TMPDIR");
    const std::string oldTmp = tmp ? tmp : "";
    // A relative TMPDIR must still give a folder path that works after the check changes into it.
    // The old working folder and TMPDIR are restored before any expectation, so a failure here
    // does not leak into later tests.
    std::filesystem::current_path(PathFromUtf8(dir.Folder()));
    ::setenv("TMPDIR", "relative", 1);
    std::filesystem::create_directory("relative");
    const TemplateCheckResult result = CheckTemplate(ShellTemplate("sh {}"));
    std::filesystem::current_path(before);
    if (tmp)
        ::setenv("TMPDIR", oldTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(result.Outcome, CheckOutcome::Passed) << DescribeCheckResult(result);
    // The check's own folder was made under "relative" and must have been removed again.
    EXPECT_TRUE(std::filesystem::is_empty(PathFromUtf8(dir / "relative")));
}

TEST(TemplateCheckTest, StopsWhenAsked) {
    const ScriptTemplate script = ShellTemplate("sleep 30");
    // Stop is already set before the call, so the 30-second sleep is cut short and reported as
    // Stopped.
    std::atomic<bool> stop{true};
    TemplateCheckOptions options;
    options.Stop = &stop;
    EXPECT_EQ(CheckTemplate(script, options).Problem, CheckProblem::Stopped);

    // Through a window's host: its pump runs while the command does, and its stop counts.
    BasicConversionHost host;
    int pumps = 0;
    // The host asks to stop on the third pump. The count of exactly 3 shows the check polls the
    // host while the command runs and pumps no more after the stop.
    host.OnPump = [&] { host.Stop = ++pumps == 3; };
    TemplateCheckOptions hosted;
    hosted.Host = &host;
    EXPECT_EQ(CheckTemplate(script, hosted).Problem, CheckProblem::Stopped);
    EXPECT_EQ(pumps, 3);
}

// Every file in the source tree's data/Templates folder must load, name a test command and pass
// the check. This needs each template's interpreter or compiler to be installed.
TEST(TemplateCheckTest, ShippedTemplatesPass) {
    const std::string folder = std::string(VELORITH_SOURCE_DIR) + "/data/Templates/";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(folder)))
        files.push_back(entry.path().filename().string());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        ScriptTemplate script;
        ASSERT_TRUE(LoadTemplateFile(folder + file, script)) << file;
        EXPECT_FALSE(script.TestCommand.empty()) << file;
        const TemplateCheckResult result = CheckTemplate(script);
        EXPECT_EQ(result.Outcome, CheckOutcome::Passed)
            << file << ": " << DescribeCheckResult(result);
    }
}

#endif

}  // namespace
