#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ConflictQuestions.h"
#include "batch/BatchRun.h"

namespace velorith::testing {

// Stands in for the progress dialog and the conflict dialogs of a batch run, put as the window
// puts them (DialogConflictQuestions, in English): records every call in order and answers the
// questions from scripts.
class ScriptedBatchDialog : public BatchProgress,
                            public ConflictDialogs,
                            public DialogConflictQuestions {
  public:
    ScriptedBatchDialog() : DialogConflictQuestions(English(), *this) {}
    // The texts the questions are put in: the built-in English ones.
    static const UiStrings& English() {
        static const UiStrings texts;
        return texts;
    }

    // A recorded bar: its moves are logged under a prefix ("file" or "overall").
    class Bar : public ProgressTarget {
      public:
        Bar(ScriptedBatchDialog& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
        int Position() const override { return position_; }
        void SetPosition(int position) override {
            position_ = ClampPercent(position);
            owner_.Events.push_back(name_ + ":" + std::to_string(position));
        }
        void RefreshPercentLabels() override { owner_.RefreshPercentLabels(); }

      private:
        ScriptedBatchDialog& owner_;
        std::string name_;
        int position_ = 0;
    };

    // BatchProgress
    void ProcessPendingEvents() override {
        ++Pumps;
        Events.push_back("pump");
        if (Pumps == StopAtPump)
            Stop = true;
        if (OnPump)
            OnPump(Pumps);
    }
    bool StopRequested() const override { return Stop; }
    ProgressTarget* Progress() override { return &FileBar; }
    void SetCaption(const std::string& caption) override {
        Captions.push_back(caption);
        Events.push_back("caption:" + caption);
    }
    void SetInputLabel(const std::string& path) override { Events.push_back("input:" + path); }
    void SetOutputLabel(const std::string& path) override { Events.push_back("output:" + path); }
    ProgressTarget& OverallBar() override { return Overall; }
    void RefreshPercentLabels() override {
        ++Refreshes;
        Events.push_back("refresh");
    }
    void FileFailed(const BatchFailure& failure) override {
        Events.push_back("failed:" + failure.Path + ": " +
                         EnglishFailureReason(failure.Kind, failure.Cause));
    }
    void FileCut(const std::string& path, const TextEndNotice& notice) override {
        Events.push_back("cut:" + path + ": " + std::to_string(notice.Offset) +
                         (notice.Utf16Mark ? " utf-16" : ""));
    }

    // ConflictDialogs: answers come from TargetAnswers (Overwrite when none is left) and
    // RenameAnswers (nullopt cancels; Cancel when none is left).
    ConflictAnswer AskTargetExistsDialog(const TargetExistsQuestion& question) override {
        Questions.push_back(question);
        Events.push_back("ask:" + question.Message);
        if (TargetAnswers.empty())
            return ConflictAnswer::Overwrite;
        const ConflictAnswer answer = TargetAnswers.front();
        TargetAnswers.pop_front();
        return answer;
    }
    bool AskRenameDialog(const RenameQuestion& question, std::string& editedText) override {
        RenameQuestions.push_back(question);
        Events.push_back("rename:" + question.BaseName);
        if (RenameAnswers.empty() || !RenameAnswers.front()) {
            if (!RenameAnswers.empty())
                RenameAnswers.pop_front();
            return false;
        }
        editedText = *RenameAnswers.front();
        RenameAnswers.pop_front();
        return true;
    }

    // Answers from WriteWithoutUndoAnswers; No when none is left.
    bool AskWriteWithoutUndoDialog(const std::string& message) override {
        WriteWithoutUndoQuestions.push_back(message);
        Events.push_back("no-undo:" + message);
        if (WriteWithoutUndoAnswers.empty())
            return false;
        const bool yes = WriteWithoutUndoAnswers.front();
        WriteWithoutUndoAnswers.pop_front();
        return yes;
    }

    // Only the events starting with prefix.
    std::vector<std::string> EventsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : Events)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }

    Bar FileBar{*this, "file"};
    Bar Overall{*this, "overall"};
    std::vector<std::string> Events;
    std::vector<std::string> Captions;
    std::vector<TargetExistsQuestion> Questions;
    std::vector<RenameQuestion> RenameQuestions;
    std::deque<ConflictAnswer> TargetAnswers;
    std::deque<std::optional<std::string>> RenameAnswers;
    std::vector<std::string> WriteWithoutUndoQuestions;
    std::deque<bool> WriteWithoutUndoAnswers;
    std::function<void(int)> OnPump;
    bool Stop = false;
    int StopAtPump = 0;
    int Pumps = 0;
    int Refreshes = 0;
};

}  // namespace velorith::testing
