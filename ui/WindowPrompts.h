#pragma once

#include <string>

#include "app/ConflictQuestions.h"
#include "core/MessageSink.h"

class QWidget;

namespace velorith {

// The buttons of a question with a warning icon, and the button that answered it.
enum class QuestionButtons { YesNoCancel, YesNo, OkCancel };
enum class QuestionAnswer { Yes, No, Ok, Cancel };

// The window's modal questions and messages. QtPrompts shows real dialogs; tests answer from a
// script so that nothing waits for a person.
class WindowPrompts : public ErrorMessageSink, public ConflictDialogs {
  public:
    // A message box titled "Velorith" with an information icon.
    virtual void ShowNotice(const std::string& text) = 0;
    // A message box titled "Velorith" with a warning icon and the given buttons. Closing it
    // without a button answers Cancel (No for the Yes/No question).
    virtual QuestionAnswer AskQuestion(const std::string& text, QuestionButtons buttons) = 0;
    // The window the questions are shown over: the main window, or the progress dialog while
    // a batch runs.
    virtual void SetOwner(QWidget* owner) = 0;
    // The batch's question about writing over a file with no undo is a Yes/No warning.
    bool AskWriteWithoutUndoDialog(const std::string& message) override {
        return AskQuestion(message, QuestionButtons::YesNo) == QuestionAnswer::Yes;
    }
};

// Message boxes, TargetExistsDialog and RenameTargetDialog, owned by the window that is in
// front when they are asked (the main window, or the progress dialog during a batch run).
class QtPrompts : public WindowPrompts {
  public:
    explicit QtPrompts(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) override { owner_ = owner; }
    QWidget* Owner() const { return owner_; }

    void ShowErrorMessage(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    QuestionAnswer AskQuestion(const std::string& text, QuestionButtons buttons) override;
    ConflictAnswer AskTargetExistsDialog(const TargetExistsQuestion& question) override;
    bool AskRenameDialog(const RenameQuestion& question, std::string& editedText) override;

  private:
    QWidget* owner_;
};

}  // namespace velorith
