#include "UiTestSupport.h"

#include <QAction>
#include <QTest>
#include <filesystem>

namespace velorith::test {

FileDialogAnswer ScriptedFileDialogs::ShowFileDialog(const FileDialogRequest& request) {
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
    if (Answers.empty())
        return buttons == QuestionButtons::YesNo ? QuestionAnswer::No : QuestionAnswer::Cancel;
    const QuestionAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
}

int ScriptedPrompts::AskTargetExistsDialog(const TargetExistsQuestion& question) {
    TargetQuestions.push_back(question);
    if (TargetAnswers.empty())
        return 0;
    const std::optional<ConflictAnswer> answer = TargetAnswers.front();
    TargetAnswers.pop_front();
    return answer ? CodeForAnswer(question.Form, *answer) : 0;
}

bool ScriptedPrompts::AskRenameDialog(const RenameQuestion& question, std::string& editedText) {
    RenameQuestions.push_back(question);
    if (RenameAnswers.empty())
        return false;
    const std::string answer = RenameAnswers.front();
    RenameAnswers.pop_front();
    if (answer.empty())
        return false;
    editedText = answer;
    return true;
}

QPalette DarkPalette() {
    QPalette dark;
    const auto both = [&dark](QPalette::ColorRole role, const QColor& colour) {
        dark.setColor(QPalette::Active, role, colour);
        dark.setColor(QPalette::Inactive, role, colour);
        dark.setColor(QPalette::Disabled, role, colour.darker(150));
    };
    both(QPalette::Window, QColor(45, 45, 48));
    both(QPalette::WindowText, QColor(225, 225, 225));
    both(QPalette::Base, QColor(30, 30, 32));
    both(QPalette::AlternateBase, QColor(40, 40, 44));
    both(QPalette::Text, QColor(230, 230, 230));
    both(QPalette::Button, QColor(55, 55, 60));
    both(QPalette::ButtonText, QColor(225, 225, 225));
    both(QPalette::BrightText, QColor(255, 120, 120));
    both(QPalette::Light, QColor(80, 80, 86));
    both(QPalette::Midlight, QColor(65, 65, 70));
    both(QPalette::Mid, QColor(50, 50, 54));
    both(QPalette::Dark, QColor(25, 25, 27));
    both(QPalette::Shadow, QColor(10, 10, 10));
    both(QPalette::Highlight, QColor(61, 174, 233));
    both(QPalette::HighlightedText, QColor(15, 15, 15));
    both(QPalette::Link, QColor(110, 180, 255));
    both(QPalette::LinkVisited, QColor(200, 150, 255));
    both(QPalette::ToolTipBase, QColor(55, 55, 60));
    both(QPalette::ToolTipText, QColor(225, 225, 225));
    both(QPalette::PlaceholderText, QColor(150, 150, 150));
    return dark;
}

QStringList ShippedLanguages() {
    namespace fs = std::filesystem;
    QStringList names;
    for (const auto& entry :
         fs::directory_iterator(fs::path(VELORITH_SOURCE_DIR) / "data/Languages"))
        if (entry.path().extension() == ".lng")
            names << QString::fromStdString(entry.path().stem().string());
    names.sort();
    names.prepend(QString::fromLatin1(kEnglishInternal));
    return names;
}

void CopyShippedData(const std::string& name, const std::string& target) {
    namespace fs = std::filesystem;
    fs::copy(fs::path(VELORITH_SOURCE_DIR) / "data" / name, target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void WriteHtml(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    WriteBytes(path, text);
}

QAction* FindAction(QWidget* window, const char* name) {
    auto* action = window->findChild<QAction*>(QLatin1String(name));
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
    if (!files.Settings.empty())
        WriteBytes(folder_ / "tessvane.ini", files.Settings);
    std::filesystem::create_directories(folder_ / "Documents");
    Desktop.Documents = folder_ / "Documents";
    window_ = std::make_unique<MainWindow>(folder_.Path(),
                                           MainWindow::Services{Desktop, Dialogs, Prompts, &Fonts});
}

WindowFixture::~WindowFixture() {
    window_.reset();
}

MainWindow& WindowFixture::Start(const QStringList& arguments, bool waitUntilActive) {
    window_->StartUp(arguments);
    if (waitUntilActive && !QTest::qWaitForWindowActive(window_.get()))
        qWarning("the window did not become active");
    return *window_;
}

std::string WindowFixture::SettingsText() const {
    return ReadBytes(folder_ / "tessvane.ini");
}

}  // namespace velorith::test
