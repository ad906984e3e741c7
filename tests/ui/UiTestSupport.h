#pragma once

#include <QIcon>
#include <QPalette>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "ui/FileDialogs.h"
#include "ui/FontDialogs.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/TemplateTestDialog.h"
#include "ui/UiLook.h"
#include "ui/WindowPrompts.h"

namespace velorith::test {

using velorith::testing::ReadBytes;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A desktop that opens nothing: it records what the window asked for. With Instance set, the
// guard and the hand-over go to that real platform.
class FakePlatform : public Platform {
  public:
    bool AcquireSingleInstanceGuard() override {
        return Instance ? Instance->AcquireSingleInstanceGuard() : GuardFree;
    }
    bool ListenForHandOvers(HandOverReceiver receiver) override {
        if (Instance)
            return Instance->ListenForHandOvers(std::move(receiver));
        Receiver = std::move(receiver);
        return true;
    }
    std::string HandOverToRunningInstance(const std::vector<std::string>& paths) override {
        if (Instance)
            return Instance->HandOverToRunningInstance(paths);
        HandedOver.push_back(paths);
        return {};
    }
    std::string DocumentsFolder() override { return Documents; }
    int StockFontCharset() override { return 1; }
    bool MoveToTrash(const std::string& path) override {
        Trashed.push_back(path);
        return true;
    }
    void OpenWebAddress(const std::string& address) override { OpenedAddresses.push_back(address); }
    void OpenFileWithDefaultProgram(const std::string& path) override {
        OpenedFiles.push_back(path);
    }
    QIcon SmallFileIcon(const std::string&) override { return {}; }
    std::string InstallerLanguage() const override { return Installer; }

    Platform* Instance = nullptr;
    bool GuardFree = true;
    HandOverReceiver Receiver;  // what the window listens with
    std::vector<std::vector<std::string>> HandedOver;
    std::string Documents = "/";
    std::string Installer;
    std::vector<std::string> Trashed;
    std::vector<std::string> OpenedAddresses;
    std::vector<std::string> OpenedFiles;
};

// File dialogs answered from a queue; every request is recorded. An empty queue cancels.
class ScriptedFileDialogs : public FileDialogs {
  public:
    FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) override;
    std::string BrowseForFolder(const std::string& startFolder) override;

    std::deque<FileDialogAnswer> Answers;
    std::deque<std::string> Folders;
    std::vector<FileDialogRequest> Requests;
    std::vector<std::string> FolderStarts;
};

// Messages recorded, questions answered from queues (an empty queue closes the dialog).
class ScriptedPrompts : public WindowPrompts {
  public:
    void ShowErrorMessage(const std::string& text) override { Errors.push_back(text); }
    void ShowNotice(const std::string& text) override { Notices.push_back(text); }
    void SetOwner(QWidget*) override {}
    QuestionAnswer AskQuestion(const std::string& text, QuestionButtons buttons) override;
    ConflictAnswer AskTargetExistsDialog(const TargetExistsQuestion& question) override;
    bool AskRenameDialog(const RenameQuestion& question, std::string& editedText) override;

    std::vector<std::string> Errors;
    std::vector<std::string> Notices;
    // Answers by meaning; an empty entry (or none left) closes the dialog by its close box.
    std::deque<std::optional<ConflictAnswer>> TargetAnswers;
    std::deque<std::string> RenameAnswers;  // "" entries cancel
    std::vector<TargetExistsQuestion> TargetQuestions;
    std::vector<RenameQuestion> RenameQuestions;
    std::deque<QuestionAnswer> Answers;  // an empty queue closes the box
    std::vector<std::string> Questions;
    std::vector<QuestionButtons> QuestionForms;
};

// The font dialog answered from a queue; every preset is recorded. An empty queue cancels.
class ScriptedFontDialogs : public FontDialogs {
  public:
    std::optional<EditorFontChoice> ChooseFont(const EditorFontChoice& preset) override {
        Presets.push_back(preset);
        if (Answers.empty())
            return std::nullopt;
        EditorFontChoice answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    std::deque<EditorFontChoice> Answers;
    std::vector<EditorFontChoice> Presets;
};

// The template editor's test results, recorded instead of shown.
class RecordedTestResults : public TemplateTestResults {
  public:
    void ShowTestResult(const TemplateCheckResult& result) override { Results.push_back(result); }

    std::vector<TemplateCheckResult> Results;
};

// What the program folder holds for a test.
struct ProgramFiles {
    bool Templates = true;  // the five shipped templates the window tests are written for
    bool Languages = true;
    bool Tips = true;
    std::string Settings = {};  // written as the settings file when not empty
};

// A program folder with the shipped data, a window over fake services, and its start-up.
class WindowFixture {
  public:
    explicit WindowFixture(const ProgramFiles& files = {});
    ~WindowFixture();

    // Runs start-up with the arguments and waits until the window is shown and active.
    MainWindow& Start(const QStringList& arguments = {}, bool waitUntilActive = true);
    MainWindow& Window() { return *window_; }
    std::string Path(const std::string& name) const { return folder_ / name; }
    const std::string& Folder() const { return folder_.Folder(); }
    std::string SettingsText() const;

    FakePlatform Desktop;
    ScriptedFileDialogs Dialogs;
    ScriptedPrompts Prompts;
    ScriptedFontDialogs Fonts;

  private:
    TempDir folder_;
    std::unique_ptr<MainWindow> window_;
};

// The shipped languages by the names the settings file takes, the built-in English first.
QStringList ShippedLanguages();

// Copies a folder of the source tree's data/ into target (a file when name is one).
void CopyShippedData(const std::string& name, const std::string& target);

// Writes an HTML file of the given lines (CR LF).
void WriteHtml(const std::string& path, const std::vector<std::string>& lines);

// Finds an action of the window by object name; fails the test when it is missing.
QAction* FindAction(QWidget* window, const char* name);

// Finds a widget of the window by object name; aborts the test when it is missing.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget named %s", name);
    return widget;
}

}  // namespace velorith::test
