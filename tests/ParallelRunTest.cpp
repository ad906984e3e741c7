#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/BatchRun.h"
#include "batch/ParallelRun.h"
#include "core/PathParts.h"
#include "core/StreamConversion.h"
#include "core/Utf8Path.h"
#include "support/PosixOnly.h"
#include "support/ScriptedBatchDialog.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ScriptedBatchDialog;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

ScriptTemplate TestTemplate() {
    ScriptTemplate script;
    script.FileExt = "js";
    script.StringBefore = "w(\"";
    script.StringAfter = "\");";
    script.BeforeComment = "// ";
    return script;
}

// A folder with every kind of row a run meets: plain files, a long one (converted with a
// second thread when one is free), a NUL byte, existing outputs, an output name that is a
// link, an output name that is a folder, and an input that vanished after it was listed.
struct Tree {
    TempDir Dir;
    FilesList Files;

    Tree() {
        for (int i = 0; i < 24; ++i)
            List("page" + std::to_string(i) + ".htm", "<p>" + std::to_string(i) + "</p>\n<b>\n");
        std::string longText;
        while (longText.size() < kPipedStatementsFrom * 3)
            longText += "<tr><td>\"quoted\" \\ text</td></tr>\r\n";
        List("long.html", longText);
        List("nul.htm", std::string("before\0after", 12));
        List("kept.htm", "new");
        Dir.Write("kept.js", "old");
        List("kept2.htm", "new2");
        Dir.Write("kept2.js", "old2");
        List("gone.htm", "x");
        fs::remove(PathFromUtf8(Dir / "gone.htm"));
        List("folder.htm", "x");
        fs::create_directory(PathFromUtf8(Dir / "folder.js"));
#ifndef _WIN32
        List("linked.htm", "x");
        fs::create_symlink("kept.js", PathFromUtf8(Dir / "linked.js"));
#endif
    }
    void List(const std::string& name, const std::string& data) {
        Dir.Write(name, data);
        Files.AddRow(Dir.Path(), name);
    }
    // name and content of every file, in name order, links as links.
    std::vector<std::string> Content() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(PathFromUtf8(Dir.Path()))) {
            const std::string name = entry.path().filename().generic_string();
            out.push_back(name + "=" +
                          (entry.is_symlink()     ? "link"
                           : entry.is_directory() ? "folder"
                                                  : Dir.Read(name)));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // What a run reported, with the folder's path taken out, so two trees compare.
    std::vector<std::string> Reported(const BatchResult& result,
                                      const ScriptedBatchDialog& dialog) const {
        std::vector<std::string> out;
        auto local = [&](std::string text) {
            for (std::size_t at; (at = text.find(Dir.Path())) != std::string::npos;)
                text.replace(at, Dir.Path().size(), "DIR");
            return text;
        };
        out.push_back("written " + std::to_string(result.Written) + " skipped " +
                      std::to_string(result.Skipped) + " failed " + std::to_string(result.Failed));
        for (const auto& f : result.Failures)
            out.push_back("failure " + local(f.Path) + ": " +
                          EnglishFailureReason(f.Kind, f.Cause) + " " +
                          std::to_string(static_cast<int>(f.Kind)));
        for (const auto& w : result.WrittenFiles)
            out.push_back("wrote " + local(w));
        for (const auto& c : result.CutFiles)
            out.push_back("cut " + local(c.Path) + " " + std::to_string(c.Notice.Offset));
        for (const auto& e : dialog.Events)
            if (e.starts_with("failed:") || e.starts_with("cut:") || e.starts_with("ask:"))
                out.push_back(local(e));
        return out;
    }
};

struct Policy {
    const char* Name;
    ExistingOutputs Existing;
    std::vector<ConflictAnswer> Answers;  // what the one-by-one run is told instead
    bool Asks;                            // the question comes in both runs
};

class ParallelRunTest : public ::testing::TestWithParam<Policy> {};

TEST_P(ParallelRunTest, WritesAndReportsWhatTheRunOneByOneDoes) {
    const Policy& policy = GetParam();
    const ScriptTemplate script = TestTemplate();
    const CleanupOptions options;
    const UiStrings strings;

    Tree one;
    ScriptedBatchDialog oneDialog;
    oneDialog.TargetAnswers.assign(policy.Answers.begin(), policy.Answers.end());
    const BatchResult oneResult =
        BatchRun({one.Files, script, options, strings, oneDialog, oneDialog});

    for (const unsigned threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        Tree many;
        ScriptedBatchDialog manyDialog;
        const BatchResult manyResult =
            ParallelBatchRun({many.Files, script, options, strings, manyDialog, manyDialog},
                             threads, policy.Existing, 2);
        EXPECT_EQ(many.Content(), one.Content());
        std::vector<std::string> expected = one.Reported(oneResult, oneDialog);
        if (!policy.Asks)
            std::erase_if(expected, [](const std::string& e) { return e.starts_with("ask:"); });
        EXPECT_EQ(many.Reported(manyResult, manyDialog), expected);
        EXPECT_FALSE(manyResult.Stopped);
        EXPECT_EQ(manyDialog.Overall.Position(), 100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Policies, ParallelRunTest,
    ::testing::Values(
        Policy{"Overwrite", ExistingOutputs::Overwrite, {ConflictAnswer::OverwriteAll}, false},
        Policy{"Skip", ExistingOutputs::Skip, {ConflictAnswer::SkipAll}, false},
        Policy{
            "Report", ExistingOutputs::Report, {ConflictAnswer::Skip, ConflictAnswer::Skip}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A stop reaches every thread: nothing more is begun, what was being converted is not written,
// and every output there is complete and reported as written.
TEST(ParallelRunStopTest, StopsEveryThreadAndWritesNothingUnfinished) {
    TempDir dir;
    FilesList files;
    std::string text;
    while (text.size() < (std::size_t{6} << 20))
        text += "<div class=\"row\">some text of a page</div>\n";
    for (int i = 0; i < 12; ++i) {
        const std::string name = "big" + std::to_string(i) + ".html";
        dir.Write(name, text);
        files.AddRow(dir.Path(), name);
    }
    const ScriptTemplate script = TestTemplate();
    const CleanupOptions options;
    const UiStrings strings;
    // The whole output of one file, made apart.
    std::string expected;
    {
        TempDir one;
        FilesList single;
        one.Write("big.html", text);
        single.AddRow(one.Path(), "big.html");
        ScriptedBatchDialog dialog;
        BatchRun({single, script, options, strings, dialog, dialog});
        expected = one.Read("big.js");
    }
    ScriptedBatchDialog dialog;
    dialog.StopAtPump = 3;
    const BatchResult result = ParallelBatchRun({files, script, options, strings, dialog, dialog},
                                                3, ExistingOutputs::Report, 2);
    EXPECT_TRUE(result.Stopped);
    EXPECT_LT(result.Written, files.size());
    std::vector<std::string> present;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(dir.Path()))) {
        const std::string name = entry.path().filename().generic_string();
        if (name.ends_with(".js")) {
            present.push_back(dir / name);
            EXPECT_EQ(dir.Read(name), expected) << name;
        } else {
            EXPECT_TRUE(name.ends_with(".html")) << "left behind: " << name;
        }
    }
    std::sort(present.begin(), present.end());
    std::vector<std::string> written = result.WrittenFiles;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(present, written);
}

}  // namespace

namespace {

// Rows a stop kept from being begun make the run a stopped one, named by the first of them
// (or of the rows stopped midway), as a run one by one would be.
TEST(ParallelRunStopTest, RowsNotBegunMakeTheRunStopped) {
    TempDir dir;
    FilesList files;
    for (int i = 0; i < 2000; ++i) {
        const std::string name = "p" + std::to_string(10000 + i) + ".htm";
        dir.Write(name, "<p>x</p>");
        files.AddRow(dir.Path(), name);
    }
    const ScriptTemplate script = TestTemplate();
    const CleanupOptions options;
    const UiStrings strings;
    ScriptedBatchDialog dialog;
    dialog.StopAtPump = 1;
    const BatchResult result = ParallelBatchRun({files, script, options, strings, dialog, dialog},
                                                2, ExistingOutputs::Report, 2);
    ASSERT_TRUE(result.Stopped);
    EXPECT_LT(result.Written, files.size());
    // Every row before the one named was written; the one named was not.
    std::size_t named = 0;
    while (named < files.size() && files.Row(named).InputPath() != result.StoppedInput)
        ++named;
    ASSERT_LT(named, files.size());
    EXPECT_GE(result.Written, named);
    for (std::size_t i = 0; i < named; ++i)
        EXPECT_TRUE(fs::exists(PathFromUtf8(OutputPathFor(files.Row(i).InputPath(), "js")))) << i;
    EXPECT_FALSE(fs::exists(PathFromUtf8(OutputPathFor(result.StoppedInput, "js"))));
}

}  // namespace
