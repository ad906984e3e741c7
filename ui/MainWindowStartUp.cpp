// Start-up, the close path, and the views the template list and the tips work through.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "batch/FilesList.h"
#include "core/PathParts.h"
#include "ui/CodeEditor.h"
#include "ui/EmailPage.h"
#include "ui/FilesListPage.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/QtText.h"
#include "ui/SingleFilePage.h"
#include "ui/StatusPanels.h"
#include "ui/TextBlockPage.h"
#include "ui/WindowCommands.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// How often a hand-over that found the window busy looks again.
constexpr int kHandOverRetryMs = 200;

std::vector<std::string> HtmlFilesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> html;
    for (const std::string& path : paths)
        if (IsHtmlFile(path))
            html.push_back(path);
    return html;
}

}  // namespace

void MainWindow::StartUp(const QStringList& arguments) {
    TakeSingleInstanceGuard(arguments);
    std::vector<std::string> argumentPaths;
    for (const QString& argument : arguments)
        argumentPaths.push_back(ToStdString(argument));
    const std::vector<std::string> commandLineFiles = HtmlFilesOf(argumentPaths);
    SetStartDefaults();
    ReadSavedState();
    ShowStartPage(commandLineFiles);
    // The tips go on from the one shown last.
    tipsFile_ = ChooseTipsFile(TipsFiles());
    LoadTips(tips_, tipsFile_, *singleFile_);
    RunTipStep(tips_, tipsFile_, settings_.NumberTips, *singleFile_);
    HandFilesToPage(commandLineFiles);
    // The arguments have been used; the Single File and Text Block pages show no file count.
    if (shownPage_ == kSingleFilePage || shownPage_ == kTextBlockPage)
        SetStatusText(0, {});
    Page(shownPage_)->FocusFirstField();
}

void MainWindow::TakeSingleInstanceGuard(const QStringList& arguments) {
    // The program hands a second start's files over before it builds a window; a window that
    // still finds the guard taken does the same and closes without saving, since the settings
    // belong to the running instance.
    if (!services_.Desktop.AcquireSingleInstanceGuard()) {
        closed_ = true;
        services_.Desktop.HandOverToRunningInstance(AbsolutePaths(arguments, QDir::currentPath()));
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    QPointer<MainWindow> self(this);
    services_.Desktop.ListenForHandOvers([self](std::vector<std::string> paths) {
        if (self)
            self->ReceiveHandOver(std::move(paths));
    });
}

void MainWindow::SetStartDefaults() {
    insertMode_ = true;
    // No start folder yet, so Add Folder starts in the documents folder.
    files_.SetListFolder({});

    SetPlatformDefaults(settings_, services_.Desktop.DocumentsFolder(),
                        services_.Desktop.StockFontCharset());
    settings_.FontColor = 0;
    settings_.FontHeight = -13;
    settings_.FontBold = 0;
    settings_.FontItalic = 0;
    settings_.FontName = InstalledEditorFontName("Courier New");
    for (int page = 0; page < 4; ++page)
        Page(page)->ApplyEditorFont(settings_);
    for (int panel = 0; panel < StatusPanels::kPanelCount; ++panel)
        SetStatusText(panel, {});
    commands_->Items().WordWrap->setChecked(true);
    ToggleWordWrap();

    settings_.NumberTips = 1;
    languages_ = LanguageState{};
    templates_ = TemplateListState{};
    script_.AddToFile = false;
    script_.AddToBlock = false;
    selector_->ListTemplatesAtStartUp();

    settings_.Language = kEnglishInternal;
    tips_ = TipsState{};
    textBlock_->ForgetLastEditor();
    stopRequested_ = false;
    settings_.Mode = kSingleFilePage;
    random_ = RandomGenerator::SeededFromClock();
    settings_.AutoCopyToClipboard = true;
    settings_.SetMode = true;
    settings_.MemoryInDir = true;
    settings_.MemoryOutDir = true;
    email_->ClearHistory();
    settings_.DeleteEmptyRows = false;
    settings_.DeleteComments = false;
    constexpr int kPlaceholderKey = static_cast<int>(TextKey::Optional);
    texts_.SetText(kPlaceholderKey, std::string(UiStrings::EnglishDefault(kPlaceholderKey)));
    email_->ResetPlaceholder(ToQString(texts_.Text(TextKey::Optional)));
    languages_.TranslatorName.clear();
    languages_.TranslatorEmail.clear();
}

void MainWindow::ReadSavedState() {
    // The installer's language may choose one of the installed languages.
    ListLanguages(locations_.LanguageFolders, services_.Desktop, languages_, settings_.Language);
    settings_.EmailHistory.clear();
    if (LoadSettings(settings_, locations_.SettingsFile)) {
        settings_.FontName = InstalledEditorFontName(settings_.FontName);
        for (int page = 0; page < 4; ++page)
            Page(page)->ApplyEditorFont(settings_);
        email_->LoadHistory(settings_.EmailHistory);
        selector_->ResolveScriptName(settings_.ScriptName);
    }
    // Loading the language ends by applying the texts.
    LoadLanguage(locations_.LanguageFolders, settings_.Language, texts_, languages_, *this);
    selector_->LoadCurrentTemplate();
    RestoreWindowPlace();
}

void MainWindow::ShowStartPage(const std::vector<std::string>& commandLineFiles) {
    // The editors' character set has no meaning to Qt's fonts: the arrow pointer.
    unsetCursor();
    // The saved page when it is to be remembered, else the first; files on the command line
    // call for their own.
    if (!settings_.SetMode)
        settings_.Mode = kSingleFilePage;
    if (!commandLineFiles.empty())
        settings_.Mode = commandLineFiles.size() >= 2 ? kFilesListPage : kSingleFilePage;
    ShowPage(settings_.Mode);
    if (settings_.Window.Known() && settings_.Window.Maximized)
        showMaximized();
    else
        show();
    raise();
    activateWindow();
}

void MainWindow::HandFilesToPage(const std::vector<std::string>& files) {
    if (files.size() == 1)
        singleFile_->FillSingleFile(files.front());
    else if (files.size() >= 2)
        filesPage_->AddPaths(files);
}

void MainWindow::ReceiveHandOver(std::vector<std::string> paths) {
    // Called from whatever loop runs now (a conversion's pump, a modal dialog's), so the files
    // wait in the queue until the window is idle.
    pendingHandOvers_.push_back(std::move(paths));
    if (!closed_)
        BringToFront();
    QTimer::singleShot(0, this, &MainWindow::OpenHandedOverFiles);
}

bool MainWindow::BusyForHandOver() const {
    return commands_->Busy() || pumpDepth_ > 0 || progressDialog_ != nullptr ||
           QApplication::activeModalWidget() != nullptr ||
           QApplication::activePopupWidget() != nullptr;
}

void MainWindow::OpenHandedOverFiles() {
    if (closed_) {
        pendingHandOvers_.clear();
        return;
    }
    if (pendingHandOvers_.empty())
        return;
    if (BusyForHandOver()) {
        QTimer::singleShot(kHandOverRetryMs, this, &MainWindow::OpenHandedOverFiles);
        return;
    }
    while (!pendingHandOvers_.empty()) {
        const std::vector<std::string> files = HtmlFilesOf(pendingHandOvers_.front());
        pendingHandOvers_.erase(pendingHandOvers_.begin());
        if (files.empty())
            continue;
        // As at start-up: the page the files call for, the files, panel 0, the first field.
        ShowPage(files.size() >= 2 ? kFilesListPage : kSingleFilePage);
        HandFilesToPage(files);
        if (shownPage_ == kSingleFilePage)
            SetStatusText(0, {});
        Page(shownPage_)->FocusFirstField();
    }
    BringToFront();
}

void MainWindow::BringToFront() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A conversion running in a pump below this handler is asked to stop; the window goes
    // away once the run has returned, and the close is never refused.
    stopRequested_ = true;
    if (closed_) {
        event->accept();
        return;
    }
    closed_ = true;
    RememberWindowPlace();
    // The window is still on screen: a settings file that cannot be written is said so.
    if (!locations_.SettingsFile.empty() &&
        !SaveSettings(settings_, shownPage_, selector_->CurrentTemplateName(),
                      locations_.SettingsFile))
        services_.Prompts.ShowErrorMessage(PutNameInText(texts_.Text(TextKey::SettingsNotWritten),
                                                         locations_.SettingsFile,
                                                         NameWithoutPlaceholder::After));
    languages_.LanguageNames.clear();
    languages_.LanguageTitles.clear();
    templates_.TemplateNames.clear();
    templates_.TemplateFileNames.clear();
    settings_.EmailHistory.clear();
    event->accept();
}

void MainWindow::RestoreWindowPlace() {
    const WindowPlace& place = settings_.Window;
    if (!place.Known())
        return;
    const QRect saved(place.Left, place.Top, place.Width, place.Height);
    // The screen the window stood on; one unplugged since leaves the window where Qt puts it.
    QScreen* target = nullptr;
    for (QScreen* candidate : QGuiApplication::screens())
        if (candidate->availableGeometry().intersects(saved))
            target = candidate;
    const QScreen* bounds = target ? target : screen();
    QSize size(place.Width, place.Height);
    if (bounds) {
        // A frame's room is not known before the first showing: a usual title bar and border.
        size = size.boundedTo(bounds->availableGeometry().size() - QSize(8, 40));
    }
    resize(size.expandedTo(minimumSizeHint()));
    if (!target)
        return;
    const QRect free = target->availableGeometry();
    const int left =
        std::clamp(place.Left, free.left(), std::max(free.left(), free.right() + 1 - width()));
    const int top =
        std::clamp(place.Top, free.top(), std::max(free.top(), free.bottom() + 1 - height()));
    move(left, top);
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        normalCorner_ = pos();
}

void MainWindow::RememberWindowPlace() {
    if (!isVisible())
        return;
    WindowPlace& place = settings_.Window;
    place.Maximized = isMaximized() || isFullScreen();
    // While maximized the normal size is the one to come back to; the frame's corner stands
    // where the frame's margins put it.
    const QRect client = place.Maximized ? normalGeometry() : geometry();
    const QPoint margin = geometry().topLeft() - frameGeometry().topLeft();
    const QPoint corner = place.Maximized && normalCorner_ ? *normalCorner_
                          : place.Maximized                ? client.topLeft() - margin
                                                           : pos();
    place.Left = corner.x();
    place.Top = corner.y();
    place.Width = client.width();
    place.Height = client.height();
}

void MainWindow::ReportFileProblems(const std::vector<FolderProblem>& problems) {
    if (problems.empty())
        return;
    std::string text;
    for (const FolderProblem& problem : problems)
        text += (text.empty() ? "" : "\n") + FolderProblemText(problem, texts_);
    QMetaObject::invokeMethod(
        this, [this, text] { services_.Prompts.ShowErrorMessage(text); }, Qt::QueuedConnection);
}

// TemplateSelectorView.

void MainWindow::SetTemplateEntries(const std::vector<std::string>& names) {
    templateBox_->clear();
    templateBox_->addItems(ToQStringList(names));
}

void MainWindow::SelectTemplateEntry(int index) {
    templateBox_->setCurrentIndex(index);
}

std::string MainWindow::OutputFileName() const {
    return singleFile_->OutputFileName();
}

void MainWindow::SetOutputFileName(const std::string& name) {
    singleFile_->SetOutputFileName(name);
}

void MainWindow::ShowTemplateStatus(const std::string&) {
    // Worded by the selector, so that the status follows the language.
    SetStatusWords(4, [this](const UiStrings&) { return selector_->TemplateStatusText(); });
}

void MainWindow::ShowErrorMessage(const std::string& text) {
    services_.Prompts.ShowErrorMessage(text);
}

}  // namespace velorith
