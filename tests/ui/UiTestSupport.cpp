#include "UiTestSupport.h"

#include <QAction>
#include <QTest>
#include <filesystem>

namespace velorith::test {

FileDialogAnswer ScriptedFileDialogs::ShowFileDialog(const FileDialogRequest& request) {
    // The request is recorded before the queue is checked, so a cancelled dialog still appears in
    // Requests.
    Requests.push_back(request);
    if (Answers.empty())
        return {};
    FileDialogAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::string ScriptedFileDialogs::BrowseForFolder(const std::string& startFolder) {
    FolderStarts.push_back(startFolder);
    if (Folders.empty())
        return {};
    std::string folder = Folders.front();
    Folders.pop_front();
    return folder;
}

QuestionAnswer ScriptedPrompts::AskQuestion(const std::string& text, QuestionButtons buttons) {
    Questions.push_back(text);
    QuestionForms.push_back(buttons);
    // With no answers left, a Yes/No question gets No and any other button form gets Cancel.
    if (Answers.empty())
        return buttons == QuestionButtons::YesNo ? QuestionAnswer::No : QuestionAnswer::Cancel;
    const QuestionAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}

ConflictAnswer ScriptedPrompts::AskTargetExistsDialog(const TargetExistsQuestion& question) {
    TargetQuestions.push_back(question);
    // An exhausted queue and a nullopt entry both give question.Closed, the close-box answer.
    if (TargetAnswers.empty())
        return question.Closed;
    const std::optional<ConflictAnswer> answer = TargetAnswers.front();
    TargetAnswers.pop_front();
    return answer.value_or(question.Closed);
}

bool ScriptedPrompts::AskRenameDialog(const RenameQuestion& question, std::string& editedText) {
    RenameQuestions.push_back(question);
    if (RenameAnswers.empty())
        return false;
    const std::string answer = RenameAnswers.front();
    RenameAnswers.pop_front();
    // An empty entry cancels just like an exhausted queue, and editedText is left untouched in
    // both cases.
    if (answer.empty())
        return false;
    editedText = answer;
    return true;
}

QStringList ShippedLanguages() {
    namespace fs = std::filesystem;
    QStringList names;
    for (const auto& entry :
         fs::directory_iterator(fs::path(VELORITH_SOURCE_DIR) / "data/Languages"))
        if (entry.path().extension() == ".lng")
            names << QString::fromStdString(entry.path().stem().string());
    // Sorting before prepending keeps the built-in English first whatever its spelling, e.g. files
    // b.lng and a.lng give English, a, b.
    names.sort();
    names.prepend(QString::fromLatin1(kEnglishInternal));
    return names;
}

void CopyShippedData(const std::string& name, const std::string& target) {
    namespace fs = std::filesystem;
    // recursive copies a folder's contents, and overwrite_existing lets the copy replace files
    // already in target.
    fs::copy(fs::path(VELORITH_SOURCE_DIR) / "data" / name, target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WriteHtml(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    // Every line, the last included, ends with CR LF.
    for (const auto& line : lines)
        text += line + "\r\n";
    WriteBytes(path, text);
}

QAction* FindAction(QWidget* window, const char* name) {
    auto* action = window->findChild<QAction*>(QLatin1String(name));
    // The warning does not stop the test, and the caller gets a null pointer back.
    if (!action)
        qWarning("no action named %s", name);
    return action;
}

WindowFixture::WindowFixture(const ProgramFiles& files) {
    if (files.Templates) {
        // The window tests are written against these five (JavaScript first, ".js" outputs),
        // so a template added to the shipped ones does not move their expectations.
        std::filesystem::create_directories(folder_ / "Templates");
        for (const char* name : {"JavaScript", "PHP", "Perl", "Python", "Shell"})
            CopyShippedData(std::string("Templates/") + name + ".ini",
                            folder_ / (std::string("Templates/") + name + ".ini"));
    }
    if (files.Languages)
        CopyShippedData("Languages", folder_ / "Languages");
    if (files.Tips)
        CopyShippedData("tips.tps", folder_ / "tips.tps");
    // With empty Settings no tessvane.ini is written by the fixture.
    if (!files.Settings.empty())
        WriteBytes(folder_ / "tessvane.ini", files.Settings);
    // The folder is created so that the fake DocumentsFolder names a path that exists.
    std::filesystem::create_directories(folder_ / "Documents");
    Desktop.Documents = folder_ / "Documents";
    window_ = std::make_unique<MainWindow>(folder_.Path(),
                                           MainWindow::Services{Desktop, Dialogs, Prompts, &Fonts});
}

WindowFixture::~WindowFixture() {
    // The window goes before the temporary folder and the fake services it was built over are
    // destroyed.
    window_.reset();
}

MainWindow& WindowFixture::Start(const QStringList& arguments, bool waitUntilActive) {
    window_->StartUp(arguments);
    // A window that never becomes active only causes a warning, and the window is returned anyway.
    if (waitUntilActive && !QTest::qWaitForWindowActive(window_.get()))
        qWarning("the window did not become active");
    return *window_;
}

std::string WindowFixture::SettingsText() const {
    return ReadBytes(folder_ / "tessvane.ini");
}

}  // namespace velorith::test
