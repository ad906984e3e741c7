/*
 * Checks how the question for an existing output is built and answered, in a batch form with six
 * buttons and a single form with three. MakeTargetExistsQuestion yields the caption, the message,
 * the button texts and the answer of each button and of the close box. DialogConflictQuestions and
 * AskNewName put questions through a ScriptedBatchDialog. Before each call the dialog is loaded
 * with the answers to give, and afterwards it is read back for the questions it recorded.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "app/ConflictQuestions.h"
#include "support/ScriptedBatchDialog.h"

using namespace velorith;
using velorith::testing::ScriptedBatchDialog;

namespace {

using A = ConflictAnswer;

// The one table of what each button answers in each form, and the close box.
TEST(TargetExistsQuestion, AnswerOfEachButtonInEachForm) {
    // The single form's last four slots still hold Cancel, but their texts are empty, so no button
    // shows them.
    const struct {
        ConflictForm Form;
        std::array<ConflictAnswer, 6> Buttons;
        ConflictAnswer Closed;
    } cases[] = {
        {ConflictForm::BatchForm,
         {A::Overwrite, A::Skip, A::Rename, A::OverwriteAll, A::SkipAll, A::CancelAll},
         A::CancelAll},
        {ConflictForm::SingleForm,
         {A::Overwrite, A::Rename, A::Cancel, A::Cancel, A::Cancel, A::Cancel},
         A::Cancel},
    };
    for (const auto& c : cases) {
        const TargetExistsQuestion question =
            MakeTargetExistsQuestion("/p.js", c.Form, UiStrings());
        EXPECT_EQ(question.ButtonAnswers, c.Buttons) << static_cast<int>(c.Form);
        EXPECT_EQ(question.Closed, c.Closed) << static_cast<int>(c.Form);
        // Every shown button gives an answer its form offers.
        for (std::size_t i = 0; i < 6; ++i) {
            // Only slots with a text are buttons the user can press, so only those must give an
            // answer the form offers.
            if (!question.ButtonTexts[i].empty()) {
                EXPECT_TRUE(FormOffers(c.Form, question.ButtonAnswers[i])) << i;
            }
        }
    }
}

// The window's questions put for the batch: the answer comes back by meaning, the rename as
// the new path, the write without undo as its message.
TEST(DialogConflictQuestions, PutsEachQuestionAsItsDialog) {
    ScriptedBatchDialog dialogs;
    const UiStrings texts;
    DialogConflictQuestions questions(texts, dialogs);
    // The answer is queued before asking; the dialog hands it back as the question's result.
    dialogs.TargetAnswers = {A::SkipAll};
    EXPECT_EQ(questions.AskTargetExists("/site/p.js", ConflictForm::BatchForm), A::SkipAll);
    ASSERT_EQ(dialogs.Questions.size(), 1u);
    EXPECT_EQ(dialogs.Questions[0].Form, ConflictForm::BatchForm);
    EXPECT_NE(dialogs.Questions[0].Message.find("/site/p.js"), std::string::npos);

    // The edited text is a base name only: the folder and the .js extension of the old path are
    // kept.
    dialogs.RenameAnswers = {std::string("q")};
    std::string path = "/site/p.js";
    EXPECT_TRUE(questions.AskNewName(path));
    EXPECT_EQ(path, "/site/q.js");

    dialogs.WriteWithoutUndoAnswers = {true};
    EXPECT_TRUE(questions.AskWriteWithoutUndo("/site/p.js"));
    ASSERT_EQ(dialogs.WriteWithoutUndoQuestions.size(), 1u);
    // The question names the path of the file that would be written over.
    EXPECT_EQ(dialogs.WriteWithoutUndoQuestions[0],
              "No copy of /site/p.js can be kept, so Cancel All could not give its old content "
              "back. Write over it anyway?");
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

// Text 87 is the message template. Only the first "$" becomes the path, and a template without "$"
// gets the path put in front of it.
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

// Only the last extension is kept, as the cases show. "page.tar.js" with "a" gives "a.js", "page."
// keeps its bare dot, and "readme" has none, so "x.y" is used as it stands. An empty text leaves
// just ".js", and a folder in the text ("sub/new") becomes part of the path.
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

// A cancelled rename returns false and leaves the path untouched. The base name shown drops only
// the last extension, so "page.tar.js" shows "page.tar".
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

}  // namespace
