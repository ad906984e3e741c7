#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "batch/OutputConflicts.h"
#include "support/ScriptedBatchDialog.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ScriptedBatchDialog;
using velorith::testing::TempDir;

namespace {

struct AnswerCase {
    const char* Name;
    ConflictForm Form;
    int Code;
    std::optional<std::string> RenameAnswer;  // nullopt: the rename dialog is cancelled
    bool Skip;
    ConflictFlags Flags;
    std::string Path;  // the output path afterwards
    bool AsksRename;
};

class AskTargetExistsCodes : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AskTargetExistsCodes, TurnCodeIntoAnswer) {
    const AnswerCase& c = GetParam();
    ScriptedBatchDialog dialog;
    dialog.TargetAnswers = {c.Code};
    dialog.RenameAnswers = {c.RenameAnswer};
    UiStrings strings;
    std::string path = "/site/page.js";
    ConflictFlags flags;
    EXPECT_EQ(AskTargetExists(path, c.Form, flags, strings, dialog), c.Skip);
    EXPECT_EQ(flags.OverwriteAll, c.Flags.OverwriteAll);
    EXPECT_EQ(flags.SkipAll, c.Flags.SkipAll);
    EXPECT_EQ(flags.CancelAll, c.Flags.CancelAll);
    EXPECT_EQ(path, c.Path);
    EXPECT_EQ(dialog.RenameQuestions.size(), c.AsksRename ? 1u : 0u);
}

constexpr auto B = ConflictForm::BatchForm;
constexpr auto S = ConflictForm::SingleForm;
const std::string kSame = "/site/page.js";
const std::string kNew = "/site/new.js";

INSTANTIATE_TEST_SUITE_P(
    Table, AskTargetExistsCodes,
    ::testing::Values(
        AnswerCase{"BatchOverwrite", B, 10, "new", false, {}, kSame, false},
        AnswerCase{"BatchOverwriteAll", B, 11, "new", false, {true, false, false}, kSame, false},
        AnswerCase{"BatchSkip", B, 12, "new", true, {}, kSame, false},
        AnswerCase{"BatchSkipAll", B, 13, "new", true, {false, true, false}, kSame, false},
        AnswerCase{"BatchRename", B, 14, "new", false, {}, kNew, true},
        AnswerCase{
            "BatchRenameCancelled", B, 14, std::nullopt, false, {false, false, true}, kSame, true},
        AnswerCase{"BatchCancelAll", B, 15, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"BatchCloseBox", B, 2, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"BatchUnknownCode", B, 99, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"SingleOverwrite", S, 10, "new", false, {}, kSame, false},
        AnswerCase{"SingleRename", S, 12, "new", false, {}, kNew, true},
        AnswerCase{
            "SingleRenameCancelled", S, 12, std::nullopt, false, {false, false, true}, kSame, true},
        AnswerCase{"SingleCancel", S, 14, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"SingleCloseBox", S, 0, "new", false, {false, false, true}, kSame, false},
        AnswerCase{"SingleHiddenSkipAll", S, 13, "new", false, {false, false, true}, kSame, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(AskTargetExists, FlagsAreOnlySetNeverCleared) {
    ScriptedBatchDialog dialog;
    dialog.TargetAnswers = {kTargetOverwrite, kTargetButton2};
    UiStrings strings;
    ConflictFlags flags{true, true, false};
    std::string path = "/a.js";
    EXPECT_FALSE(AskTargetExists(path, ConflictForm::BatchForm, flags, strings, dialog));
    EXPECT_TRUE(AskTargetExists(path, ConflictForm::BatchForm, flags, strings, dialog));
    EXPECT_TRUE(flags.OverwriteAll);
    EXPECT_TRUE(flags.SkipAll);
    EXPECT_FALSE(flags.CancelAll);
}

TEST(TargetExistsQuestion, TextsOfBothForms) {
    UiStrings strings;
    const auto batch = MakeTargetExistsQuestion("/s/p.js", ConflictForm::BatchForm, strings);
    EXPECT_EQ(batch.Caption, "Target file exists!");
    EXPECT_EQ(batch.Message,
              "File with filename \"/s/p.js\" already exists! Do you want to overwrite it?");
    EXPECT_EQ(batch.ButtonTexts,
              (std::array<std::string, 6>{"Overwrite", "Skip", "Rename", "Overwrite All",
                                          "Skip All", "Cancel All"}));
    const auto single = MakeTargetExistsQuestion("/s/p.js", ConflictForm::SingleForm, strings);
    EXPECT_EQ(single.Form, ConflictForm::SingleForm);
    EXPECT_EQ(single.ButtonTexts,
              (std::array<std::string, 6>{"Overwrite", "Rename", "Cancel", "", "", ""}));
}

TEST(TargetExistsQuestion, PathReplacesFirstDollarOrComesFirst) {
    const struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"Exists: $ ($ kept)", "Exists: /p.js ($ kept)"},
        {" is already there", "/p.js is already there"},
        {"$", "/p.js"},
    };
    for (const auto& c : cases) {
        UiStrings strings;
        strings.SetText(87, c.Text);
        EXPECT_EQ(MakeTargetExistsQuestion("/p.js", ConflictForm::BatchForm, strings).Message,
                  c.Message)
            << c.Text;
    }
}

TEST(AskNewName, PathIsFolderPlusEditedTextPlusExtension) {
    const struct {
        const char* Output;
        const char* Edited;
        const char* Result;
    } cases[] = {
        {"/site/page.js", "new", "/site/new.js"}, {"/site/page.js", "sub/new", "/site/sub/new.js"},
        {"/site/page.js", "", "/site/.js"},       {"/site/page.", "x", "/site/x."},
        {"/site/readme", "x.y", "/site/x.y"},     {"page.tar.js", "a", "a.js"},
    };
    for (const auto& c : cases) {
        ScriptedBatchDialog dialog;
        dialog.RenameAnswers = {std::string(c.Edited)};
        std::string path = c.Output;
        EXPECT_TRUE(AskNewName(path, UiStrings(), dialog));
        EXPECT_EQ(path, c.Result) << c.Output << " + " << c.Edited;
    }
}

TEST(AskNewName, QuestionShowsBaseNameAndCancelKeepsPath) {
    ScriptedBatchDialog dialog;
    dialog.RenameAnswers = {std::nullopt};
    std::string path = "/site/page.tar.js";
    EXPECT_FALSE(AskNewName(path, UiStrings(), dialog));
    EXPECT_EQ(path, "/site/page.tar.js");
    ASSERT_EQ(dialog.RenameQuestions.size(), 1u);
    const RenameQuestion& q = dialog.RenameQuestions[0];
    EXPECT_EQ(q.BaseName, "page.tar");
    EXPECT_EQ(q.Caption, "Rename Output File");
    EXPECT_EQ(q.RenameText, "Rename");
    EXPECT_EQ(q.CancelText, "Cancel");
}

TEST(DeleteWrittenFiles, DeletesListedFilesAndPassesOverTheRest) {
    TempDir dir;
    const std::string a = dir.Write("a.js", "a");
    const std::string b = dir.Write("b.js", "b");
    dir.Write("keep.js", "k");
    EXPECT_EQ(DeleteWrittenFiles({}), 0u);
    EXPECT_EQ(DeleteWrittenFiles({a, dir / "gone.js", b}), 2u);
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_TRUE(std::filesystem::exists(dir / "keep.js"));
}

}  // namespace
