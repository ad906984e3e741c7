#include <gtest/gtest.h>

#include <filesystem>

#include "batch/FileConversion.h"
#include "core/Utf8Path.h"
#include "support/RecordingHost.h"
#include "support/ScriptedBatchDialog.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::RecordingHost;
using velorith::testing::ScriptedBatchDialog;
using velorith::testing::TempDir;

namespace {

struct FileCase {
    const char* Name;
    const char* Input;   // in the scratch folder, or absolute
    const char* Output;  // in the scratch folder, or absolute
    FileOutcome Outcome;
    bool PathIsOutput;   // the result names the output, not the input
    const char* Reason;  // the reason, or its beginning
    FailureKind Kind;    // the reason's meaning, for a window's own language
    bool Stop = false;
};

class FileConversionTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileConversionTest, OutcomePathAndReason) {
    const FileCase& c = GetParam();
    TempDir dir;
    dir.Write("in.htm", "text");
    dir.Write("old.js", "old");
    std::filesystem::create_directory(PathFromUtf8(dir / "folder.htm"));
    auto place = [&](const char* name) {
        return name[0] == '/' || name[0] == '\\' ? std::string(name) : dir / name;
    };
    const std::string input = place(c.Input);
    const std::string output = place(c.Output);
    ScriptTemplate script;
    script.StringBefore = "w(\"";
    script.StringAfter = "\");";
    const CleanupOptions options;
    RecordingHost host;
    host.Stop = c.Stop;
    int converted = 0;
    FileConversionJob job{input, output, ConversionMode::File, script, options, host};
    job.OnConverted = [&] { ++converted; };

    const FileConversionResult result = ConvertOneFile(job);
    EXPECT_EQ(result.Outcome, c.Outcome);
    EXPECT_EQ(result.Path, c.PathIsOutput ? output : input);
    EXPECT_TRUE(EnglishFailureReason(result.Kind, result.Cause).starts_with(c.Reason))
        << EnglishFailureReason(result.Kind, result.Cause);
    EXPECT_EQ(result.Kind, c.Kind);
    // The hook runs once a file was converted and not stopped, before its output is written.
    const bool reachedWrite =
        c.Outcome == FileOutcome::Written || std::string(c.Reason).starts_with("cannot be written");
    EXPECT_EQ(converted, reachedWrite ? 1 : 0);
    if (c.Outcome == FileOutcome::Written) {
        EXPECT_NE(dir.Read(c.Output).find("w(\"text\");"), std::string::npos);
    }
    // Nothing but a written output changes the target.
    if (c.Outcome != FileOutcome::Written && std::string(c.Output) == "old.js") {
        EXPECT_EQ(dir.Read("old.js"), "old");
    }
    // No temporary file is left beside the output.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(PathFromUtf8(dir.Path())))
        ++entries;
    EXPECT_EQ(entries,
              c.Outcome == FileOutcome::Written && std::string(c.Output) == "new.js" ? 4u : 3u);
}

const FileCase kFileCases[] = {
    FileCase{"Written", "in.htm", "new.js", FileOutcome::Written, true, "", FailureKind::None},
    FileCase{"Overwritten", "in.htm", "old.js", FileOutcome::Written, true, "", FailureKind::None},
    FileCase{"MissingInput", "gone.htm", "old.js", FileOutcome::Failed, false, "does not exist",
             FailureKind::InputMissing},
    FileCase{"FolderAsInput", "folder.htm", "old.js", FileOutcome::Failed, false, "is a folder",
             FailureKind::InputIsFolder},
#ifdef _WIN32
    // A device would never end the read (a console would wait for typing).
    FileCase{"DeviceAsInput", "\\\\.\\NUL", "old.js", FileOutcome::Failed, false,
             "is not a regular file", FailureKind::InputNotRegular},
#else
    // A device would never end the read.
    FileCase{"DeviceAsInput", "/dev/zero", "old.js", FileOutcome::Failed, false,
             "is not a regular file", FailureKind::InputNotRegular},
#endif
    FileCase{"MissingOutputFolder", "in.htm", "nowhere/x.js", FileOutcome::Failed, true,
             "the output folder does not exist", FailureKind::OutputFolderMissing},
#ifndef _WIN32  // the Windows forms, with a file another program holds, are in WindowsFilesTest
    // A file that exists but cannot be read, for root too.
    FileCase{"UnreadableInput", "/proc/self/mem", "old.js", FileOutcome::Failed, false,
             "cannot be read: ", FailureKind::InputUnreadable},
    // Nobody, root included, can create files in /proc.
    FileCase{"UnwritableOutput", "in.htm", "/proc/velorith-test.js", FileOutcome::Failed, true,
             "cannot be written: ", FailureKind::OutputUnwritable},
#endif
    FileCase{"OutputIsAFolder", "in.htm", "folder.htm", FileOutcome::Failed, true,
             "cannot be written: is a folder", FailureKind::OutputUnwritable},
    FileCase{"StopLeavesTheTarget", "in.htm", "old.js", FileOutcome::Stopped, false, "",
             FailureKind::None, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FileConversionTest, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The command line's standard input and output: given bytes in, a given output out, streamed
// like a file (the text ends at a NUL there too).
TEST(FileConversionStreams, GivenBytesIntoAGivenOutput) {
    FileBuffer data;
    data.Text = std::make_shared<std::string>(std::string("a\r\n\"b\"\0c", 8));
    KeptBytes out;
    ScriptTemplate script;
    script.StringBefore = "w(";
    script.StringAfter = ");";
    script.Find[0] = "\"";
    script.Repl[0] = "\\\"";
    const CleanupOptions options;
    RecordingHost host;
    const std::string name = "standard input";
    const std::string dash = "-";
    FileConversionJob job{name, dash, ConversionMode::Block, script, options, host};
    job.Input = &data;
    job.Output = &out;
    const FileConversionResult result = ConvertOneFile(job);
    EXPECT_EQ(result.Outcome, FileOutcome::Written);
    EXPECT_EQ(result.TextEnd, (TextEndNotice{6, false}));
    EXPECT_EQ(out.View(), "Generated By Velorith\r\nw(a);\r\nw(\\\"b\\\");\r\n");
}

// A file whose conversion cannot be finished (a line the pairs would grow without end, a file
// shortened while it is read) fails with its reason, and the output stays as it was.
TEST(FileConversionFaults, AnUnfinishedConversionLeavesTheOutput) {
    ScriptTemplate multiplying;
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        multiplying.Find[k] = "x";
        multiplying.Repl[k] = std::string(100, 'x');
    }
    struct Case {
        const char* Name;
        bool Shorten;  // cut the input short after it was opened
        const ScriptTemplate& Script;
        FailureKind Kind;
        const char* Reason;
        const char* Cause;
    };
    const Case cases[] = {
        {"growing", false, multiplying, FailureKind::OutputTooLarge,
         "the output would grow past 4 GiB", "4 GiB"},
        {"shortened", true, ScriptTemplate{}, FailureKind::InputUnreadable,
         "cannot be read: ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string input = dir.Write("in.htm", "<p>\r\n x \r\n" + std::string(5000, 'a'));
        const std::string output = dir.Write("old.js", "old");
        FileByteSource opened;
        int openError = 0;
        ASSERT_EQ(OpenInput(input, opened, openError), FailureKind::None);
        if (c.Shorten)
            std::filesystem::resize_file(PathFromUtf8(input), 10);
        const CleanupOptions options;
        RecordingHost host;
        FileConversionJob job{input, output, ConversionMode::File, c.Script, options, host};
        job.Opened = &opened;
        const FileConversionResult result = ConvertOneFile(job);
        EXPECT_EQ(result.Outcome, FileOutcome::Failed);
        EXPECT_EQ(result.Path, input);
        EXPECT_EQ(result.Kind, c.Kind);
        EXPECT_TRUE(EnglishFailureReason(result.Kind, result.Cause).starts_with(c.Reason))
            << EnglishFailureReason(result.Kind, result.Cause);
        if (c.Cause) {
            EXPECT_EQ(result.Cause, c.Cause);
        }
        EXPECT_EQ(dir.Read("old.js"), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathFromUtf8(dir.Path())),
                                std::filesystem::directory_iterator()),
                  2);
    }
}

// The one decision about an output before its input is converted, as the batch, the Single
// File page and -o meet it.
struct ExistingOutputCase {
    const char* Name;
    const char* Output;  // taken.js exists, link.js leads to it, free.js is missing
    ConflictFlags Flags;
    bool Asking;  // someone answers the question
    bool Appeared;
    std::vector<ConflictAnswer> Answers;
    OutputStep Step;
    bool MayExist;
    std::size_t Asked;
    const char* Written;  // the output afterwards
};

class ResolveExistingOutputTest : public ::testing::TestWithParam<ExistingOutputCase> {};

TEST_P(ResolveExistingOutputTest, DecidesOnce) {
    const ExistingOutputCase& c = GetParam();
    TempDir dir;
    dir.Write("taken.js", "kept");
    std::error_code noLinks;
    std::filesystem::create_symlink("taken.js", PathFromUtf8(dir / "link.js"), noLinks);
    if (noLinks && std::string(c.Output) == "link.js")
        GTEST_SKIP() << "no symbolic links here";
    ScriptedBatchDialog dialog;
    dialog.TargetAnswers = {c.Answers.begin(), c.Answers.end()};
    dialog.RenameAnswers = {std::string("new")};
    ConflictFlags flags = c.Flags;
    std::string output = dir / c.Output;
    const OutputResolution resolved = ResolveExistingOutput(
        output, {ConflictForm::BatchForm, flags, c.Asking ? &dialog : nullptr, c.Appeared});
    EXPECT_EQ(resolved.Step, c.Step);
    EXPECT_EQ(resolved.MayExist, c.MayExist);
    EXPECT_EQ(dialog.Questions.size(), c.Asked);
    EXPECT_EQ(output, dir / c.Written);
    if (c.Step == OutputStep::Fail) {
        EXPECT_EQ(resolved.Failure.Kind, FailureKind::OutputIsLink);
        EXPECT_EQ(resolved.Failure.Path, dir / c.Output);
    }
    EXPECT_EQ(dir.Read("taken.js"), "kept");
}

using A = ConflictAnswer;
using S = OutputStep;
const ExistingOutputCase kExistingOutputCases[] = {
    {"FreeIsNew", "free.js", {}, true, false, {}, S::Write, false, 0, "free.js"},
    {"TakenOverwritten",
     "taken.js",
     {},
     true,
     false,
     {A::Overwrite},
     S::Write,
     true,
     1,
     "taken.js"},
    {"TakenSkipped", "taken.js", {}, true, false, {A::Skip}, S::Skip, true, 1, "taken.js"},
    {"TakenCancelled", "taken.js", {}, true, false, {A::CancelAll}, S::Cancel, true, 1, "taken.js"},
    {"TakenRenamed", "taken.js", {}, true, false, {A::Rename}, S::Write, false, 1, "new.js"},
    {"OverwriteAllAsksNothing",
     "taken.js",
     {true, false, false},
     true,
     false,
     {},
     S::Write,
     true,
     0,
     "taken.js"},
    {"SkipAllAsksNothing",
     "taken.js",
     {false, true, false},
     true,
     false,
     {},
     S::Skip,
     true,
     0,
     "taken.js"},
    {"NobodyToAskSkips", "taken.js", {}, false, false, {}, S::Skip, true, 0, "taken.js"},
    {"LinkRefusedWhateverTheFlags",
     "link.js",
     {true, false, false},
     true,
     false,
     {},
     S::Fail,
     false,
     0,
     "link.js"},
    // Seen missing before, the output is asked about however it looks now.
    {"AppearedIsAsked", "free.js", {}, true, true, {A::Overwrite}, S::Write, true, 1, "free.js"},
    {"AppearedAfterSkipAll",
     "free.js",
     {false, true, false},
     true,
     true,
     {},
     S::Skip,
     true,
     0,
     "free.js"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ResolveExistingOutputTest,
                         ::testing::ValuesIn(kExistingOutputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
