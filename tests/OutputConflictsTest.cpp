/*
 * Tests AskTargetExists, which asks a dialog what to do about an output file that already exists
 * and settles the answer for the batch or single form. It may change the output path through a
 * rename, sets the run-wide OverwriteAll, SkipAll and CancelAll flags, and returns the settled
 * answer, which Skips and Cancels classify. A ScriptedBatchDialog replays queued answers to the
 * target-exists and rename questions and records each question asked. The tests can therefore
 * count questions and check that every scripted answer was used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "batch/OutputConflicts.h"
#include "core/Utf8Path.h"
#include "support/ScriptedBatchDialog.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ScriptedBatchDialog;
using velorith::testing::TempDir;

namespace {

// One answer to the target-exists question, the form it is given in, and what must follow: whether
// the file is skipped, which run-wide flags are set, the output path, and whether a new name was
// asked for.
struct AnswerCase {
    const char* Name;
    ConflictForm Form;
    ConflictAnswer Answer;
    std::optional<std::string> RenameAnswer;  // nullopt: the rename dialog is cancelled
    bool Skip;
    ConflictFlags Flags;
    std::string Path;  // the output path afterwards
    bool AsksRename;
};

class AskTargetExistsAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AskTargetExistsAnswers, ActOnTheAnswer) {
    const AnswerCase& c = GetParam();
    ScriptedBatchDialog dialog;
    // Only one answer of each kind is scripted, so the cancelled-rename cases rely on the dialog
    // answering the repeated question itself.
    dialog.TargetAnswers = {c.Answer};
    dialog.RenameAnswers = {c.RenameAnswer};
    std::string path = "/site/page.js";
    ConflictFlags flags;
    // Skips is false for CancelAll and Cancel, so a cancelled run shows in flags.CancelAll rather
    // than in a skip.
    EXPECT_EQ(Skips(AskTargetExists(path, c.Form, flags, dialog)), c.Skip);
    EXPECT_EQ(flags.OverwriteAll, c.Flags.OverwriteAll);
    EXPECT_EQ(flags.SkipAll, c.Flags.SkipAll);
    EXPECT_EQ(flags.CancelAll, c.Flags.CancelAll);
    // A rename keeps the folder and the ".js" extension and replaces only the stem, so "new" gives
    // "/site/new.js".
    EXPECT_EQ(path, c.Path);
    EXPECT_EQ(dialog.RenameQuestions.size(), c.AsksRename ? 1u : 0u);
}

constexpr auto B = ConflictForm::BatchForm;
constexpr auto S = ConflictForm::SingleForm;
using A = ConflictAnswer;
const std::string kSame = "/site/page.js";
const std::string kNew = "/site/new.js";

// The batch form honours every answer. The single form takes only Overwrite, Rename and Cancel, so
// an answer such as SkipAll is taken as its cancel. Cancel and CancelAll both set CancelAll in
// either form, and neither skips.
INSTANTIATE_TEST_SUITE_P(
    Table, AskTargetExistsAnswers,
    ::testing::Values(
        AnswerCase{"BatchOverwrite", B, A::Overwrite, "new", false, {}, kSame, false},
        AnswerCase{"BatchOverwriteAll",
                   B,
                   A::OverwriteAll,
                   "new",
                   false,
                   {true, false, false},
                   kSame,
                   false},
        AnswerCase{"BatchSkip", B, A::Skip, "new", true, {}, kSame, false},
        AnswerCase{"BatchSkipAll", B, A::SkipAll, "new", true, {false, true, false}, kSame, false},
        AnswerCase{"BatchRename", B, A::Rename, "new", false, {}, kNew, true},
        // The question comes again; the script answers it with Overwrite.
        AnswerCase{"BatchRenameCancelledThenOverwrite",
                   B,
                   A::Rename,
                   std::nullopt,
                   false,
                   {},
                   kSame,
                   true},
        AnswerCase{
            "BatchCancelAll", B, A::CancelAll, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"BatchCloseBox", B, A::Cancel, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"SingleOverwrite", S, A::Overwrite, "new", false, {}, kSame, false},
        AnswerCase{"SingleRename", S, A::Rename, "new", false, {}, kNew, true},
        // The question comes again; the script answers it with Overwrite.
        AnswerCase{"SingleRenameCancelledThenOverwrite",
                   S,
                   A::Rename,
                   std::nullopt,
                   false,
                   {},
                   kSame,
                   true},
        AnswerCase{"SingleCancel", S, A::Cancel, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"SingleHiddenSkipAll",
                   S,
                   A::SkipAll,
                   "new",
                   false,
                   {false, false, true},
                   kSame,
                   false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A cancelled rename goes back to the question it came from, in either form; only the answer
// given then counts.
struct RenameCancelledCase {
    const char* Name;
    ConflictForm Form;
    std::vector<ConflictAnswer> Answers;                    // to the target-exists question
    std::vector<std::optional<std::string>> RenameAnswers;  // nullopt cancels
    bool Skip;
    bool CancelAll;
    std::string Path;
    std::size_t Questions;
};

class AskTargetExistsAfterCancelledRename : public ::testing::TestWithParam<RenameCancelledCase> {};

TEST_P(AskTargetExistsAfterCancelledRename, AsksAgain) {
    const RenameCancelledCase& c = GetParam();
    ScriptedBatchDialog dialog;
    dialog.TargetAnswers = {c.Answers.begin(), c.Answers.end()};
    dialog.RenameAnswers = {c.RenameAnswers.begin(), c.RenameAnswers.end()};
    std::string path = "/site/page.js";
    ConflictFlags flags;
    EXPECT_EQ(Skips(AskTargetExists(path, c.Form, flags, dialog)), c.Skip);
    EXPECT_EQ(flags.CancelAll, c.CancelAll);
    EXPECT_FALSE(flags.OverwriteAll);
    EXPECT_EQ(path, c.Path);
    // Every target-exists question is counted: one for each cancelled rename plus the one that
    // settles. For example, BatchTwiceThenRename cancels twice and then renames to "new", which
    // makes 3.
    EXPECT_EQ(dialog.Questions.size(), c.Questions);
    // Both queues must be empty afterwards, so no scripted answer went unused.
    EXPECT_TRUE(dialog.TargetAnswers.empty());
    EXPECT_TRUE(dialog.RenameAnswers.empty());
    // Every question names the path as it was: a cancelled rename changed nothing.
    for (const TargetExistsQuestion& question : dialog.Questions)
        EXPECT_NE(question.Message.find(kSame), std::string::npos);
}

const std::optional<std::string> kCancelled = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Table, AskTargetExistsAfterCancelledRename,
    ::testing::Values(
        RenameCancelledCase{
            "BatchThenSkip", B, {A::Rename, A::Skip}, {kCancelled}, true, false, kSame, 2},
        RenameCancelledCase{"BatchThenCancelAll",
                            B,
                            {A::Rename, A::CancelAll},
                            {kCancelled},
                            false,
                            true,
                            kSame,
                            2},
        RenameCancelledCase{"BatchTwiceThenRename",
                            B,
                            {A::Rename, A::Rename, A::Rename},
                            {kCancelled, kCancelled, "new"},
                            false,
                            false,
                            kNew,
                            3},
        RenameCancelledCase{
            "SingleThenCancel", S, {A::Rename, A::Cancel}, {kCancelled}, false, true, kSame, 2},
        RenameCancelledCase{"SingleThenOverwrite",
                            S,
                            {A::Rename, A::Overwrite},
                            {kCancelled},
                            false,
                            false,
                            kSame,
                            2}),
    [](const auto& info) { return std::string(info.param.Name); });

// A rename to a name something already has asks the question again, about that name, in
// either form: the rename alone never writes over another file.
struct RenameToTakenCase {
    const char* Name;
    ConflictForm Form;
    std::vector<ConflictAnswer> Answers;
    std::vector<std::optional<std::string>> RenameAnswers;
    bool Skip;
    bool CancelAll;
    const char* Path;  // the output's name afterwards
    std::size_t Questions;
};

class AskTargetExistsAfterRenameToTaken : public ::testing::TestWithParam<RenameToTakenCase> {};

TEST_P(AskTargetExistsAfterRenameToTaken, AsksAboutTheTakenName) {
    const RenameToTakenCase& c = GetParam();
    TempDir dir;
    // A folder and a dangling link at the new name count as taken, just like a file. So "taken"
    // means that something exists under that name, even a link that leads nowhere.
    std::filesystem::create_directory(PathFromUtf8(dir / "folder.js"));
    std::error_code noLinks;
    std::filesystem::create_symlink("nowhere", PathFromUtf8(dir / "dangling.js"), noLinks);
    // Where links cannot be made, only the case that needs one is skipped.
    if (noLinks && std::string(c.Path) == "dangling.js")
        GTEST_SKIP() << "no symbolic links here";
    // page.js is the output itself, so renaming it to "page" also counts as taken.
    dir.Write("page.js", "kept");
    dir.Write("taken.js", "kept");
    ScriptedBatchDialog dialog;
    dialog.TargetAnswers = {c.Answers.begin(), c.Answers.end()};
    dialog.RenameAnswers = {c.RenameAnswers.begin(), c.RenameAnswers.end()};
    std::string path = dir / "page.js";
    ConflictFlags flags;
    EXPECT_EQ(Skips(AskTargetExists(path, c.Form, flags, dialog)), c.Skip);
    EXPECT_EQ(flags.CancelAll, c.CancelAll);
    // The path ends at the name last chosen, even when the answer about the taken name is Skip or
    // Cancel.
    EXPECT_EQ(path, dir / c.Path);
    ASSERT_EQ(dialog.Questions.size(), c.Questions);
    EXPECT_TRUE(dialog.TargetAnswers.empty());
    EXPECT_TRUE(dialog.RenameAnswers.empty());
    // The second question names the taken file the first rename chose.
    EXPECT_NE(dialog.Questions[1].Message.find(dir / (*c.RenameAnswers.front() + ".js")),
              std::string::npos);
}

// Renaming to "free" settles without a further question, so two questions suffice even after two
// renames.
INSTANTIATE_TEST_SUITE_P(
    Table, AskTargetExistsAfterRenameToTaken,
    ::testing::Values(
        RenameToTakenCase{"BatchThenOverwrite",
                          B,
                          {A::Rename, A::Overwrite},
                          {"taken"},
                          false,
                          false,
                          "taken.js",
                          2},
        RenameToTakenCase{
            "BatchThenSkip", B, {A::Rename, A::Skip}, {"taken"}, true, false, "taken.js", 2},
        RenameToTakenCase{"BatchThenFreeName",
                          B,
                          {A::Rename, A::Rename},
                          {"taken", "free"},
                          false,
                          false,
                          "free.js",
                          2},
        RenameToTakenCase{
            "BatchToAFolder", B, {A::Rename, A::Skip}, {"folder"}, true, false, "folder.js", 2},
        RenameToTakenCase{"BatchToADanglingLink",
                          B,
                          {A::Rename, A::Skip},
                          {"dangling"},
                          true,
                          false,
                          "dangling.js",
                          2},
        RenameToTakenCase{
            "BatchToItsOwnName", B, {A::Rename, A::Skip}, {"page"}, true, false, "page.js", 2},
        RenameToTakenCase{
            "SingleThenCancel", S, {A::Rename, A::Cancel}, {"taken"}, false, true, "taken.js", 2},
        RenameToTakenCase{"SingleThenFreeName",
                          S,
                          {A::Rename, A::Rename},
                          {"taken", "free"},
                          false,
                          false,
                          "free.js",
                          2}),
    [](const auto& info) { return std::string(info.param.Name); });

// The one table of what each answer settles in each form: one the form has no button for is
// taken as its close box, which cancels the run in the batch form and the file alone in the
// single form.
TEST(AskTargetExists, AnswerSettledInEachForm) {
    const struct {
        ConflictForm Form;
        ConflictAnswer Given;
        ConflictAnswer Settled;
    } cases[] = {
        {B, A::Overwrite, A::Overwrite},
        {B, A::Skip, A::Skip},
        {B, A::OverwriteAll, A::OverwriteAll},
        {B, A::SkipAll, A::SkipAll},
        {B, A::CancelAll, A::CancelAll},
        {B, A::Cancel, A::CancelAll},
        {S, A::Overwrite, A::Overwrite},
        {S, A::Cancel, A::Cancel},
        {S, A::Skip, A::Cancel},
        {S, A::OverwriteAll, A::Cancel},
        {S, A::SkipAll, A::Cancel},
        {S, A::CancelAll, A::Cancel},
    };
    // Each case asks once, with one scripted answer, and compares the result with the settled
    // answer. CancelAll must be set exactly when the settled answer cancels.
    for (const auto& c : cases) {
        ScriptedBatchDialog dialog;
        dialog.TargetAnswers = {c.Given};
        std::string path = "/a.js";
        ConflictFlags flags;
        EXPECT_EQ(AskTargetExists(path, c.Form, flags, dialog), c.Settled)
            << static_cast<int>(c.Given);
        EXPECT_EQ(flags.CancelAll, Cancels(c.Settled)) << static_cast<int>(c.Given);
    }
}

TEST(AskTargetExists, FlagsAreOnlySetNeverCleared) {
    ScriptedBatchDialog dialog;
    dialog.TargetAnswers = {A::Overwrite, A::Skip};
    // OverwriteAll and SkipAll start set, yet both scripted answers are still asked for and
    // returned as given. The calls leave both flags set.
    ConflictFlags flags{true, true, false};
    std::string path = "/a.js";
    EXPECT_EQ(AskTargetExists(path, ConflictForm::BatchForm, flags, dialog), A::Overwrite);
    EXPECT_EQ(AskTargetExists(path, ConflictForm::BatchForm, flags, dialog), A::Skip);
    EXPECT_TRUE(flags.OverwriteAll);
    EXPECT_TRUE(flags.SkipAll);
    EXPECT_FALSE(flags.CancelAll);
}

}  // namespace
