// Start-up, the close path, and the views the template list and the tips work through.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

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
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// The code editors' font from the settings: face, height (negative: character height in
// pixels), colour (0x00BBGGRR), bold and italic; never underlined or struck out.
void ApplyEditorFont(CodeEditor* editor, const ProgramSettings& settings) {
    QFont font(ToQString(settings.FontName));
    font.setStyleHint(QFont::TypeWriter);
    const int height = settings.FontHeight == 0 ? 13 : std::abs(settings.FontHeight);
    font.setPixelSize(height);
    font.setBold(settings.FontBold == 1);
    font.setItalic(settings.FontItalic == 1);
    font.setUnderline(false);
    font.setStrikeOut(false);
    editor->setFont(font);
    const unsigned color = static_cast<unsigned>(settings.FontColor);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text,
                     QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    editor->setPalette(palette);
}

}  // namespace

void MainWindow::StartUp(const QStringList& arguments) {
    // 1. The window exists; its arguments are collected.
    const QStringList commandLine = arguments;

    // 2. The single-instance guard. A second instance closes itself through the ordinary
    // close path once its message loop runs.
    if (!services_.Desktop.AcquireSingleInstanceGuard())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);

    // 3. The HTML files among the arguments, in order.
    std::vector<std::string> commandLineFiles;
    for (const QString& argument : commandLine) {
        const std::string path = ToStdString(argument);
        if (IsHtmlFile(path))
            commandLineFiles.push_back(path);
    }

    // 4. Typing inserts.
    insertMode_ = true;
    // 5. The program folder came with the constructor. 6. The files list's start folder.
    files_.SetListFolder("/");

    // 7. Defaults of the settings that come from the platform, and the editors' font.
    SetPlatformDefaults(settings_, services_.Desktop.DocumentsFolder(),
                        services_.Desktop.StockFontCharset());
    settings_.FontColor = 0;
    settings_.FontHeight = -13;
    settings_.FontBold = 0;
    settings_.FontItalic = 0;
    settings_.FontName = "Courier New";

    // 8. The code editors take that font; blank status panels; Word Wrap checked.
    CodeEditor* editors[] = {textBlock_->InputEditor(), textBlock_->OutputEditor(),
                             email_->OutputEditor()};
    for (CodeEditor* editor : editors)
        ApplyEditorFont(editor, settings_);
    for (int panel = 0; panel < StatusPanels::kPanelCount; ++panel)
        SetStatusText(panel, {});
    wordWrap_->setChecked(true);
    ToggleWordWrap();

    // 9. to 10. Counters and empty lists.
    settings_.NumberTips = 1;
    languages_ = LanguageState{};
    templates_ = TemplateListState{};
    script_.AddToFile = false;
    script_.AddToBlock = false;

    // 11. The templates; the first one becomes current.
    selector_->ListTemplatesAtStartUp();

    // 12. to 16. Built-in language, empty tips, flags and the optional boxes' placeholder.
    settings_.Language = kEnglishInternal;
    tips_ = TipsState{};
    lastTextBlockEditor_ = TextBlockEditor::None;
    stopRequested_ = false;
    settings_.Mode = kSingleFilePage;
    random_ = RandomGenerator::SeededFromClock();
    settings_.AutoCopyToClipboard = true;
    settings_.SetMode = true;
    settings_.MemoryInDir = true;
    settings_.MemoryOutDir = true;
    email_->AddressBox()->clear();
    settings_.DeleteEmptyRows = false;
    settings_.DeleteComments = false;
    texts_.SetText(44, std::string(UiStrings::EnglishDefault(44)));
    appliedPlaceholder_ = texts_.Text(44);
    email_->LinkTextBox()->setText(ToQString(appliedPlaceholder_));
    email_->SubjectBox()->setText(ToQString(appliedPlaceholder_));
    email_->SwapPlaceholder(ToQString(appliedPlaceholder_), ToQString(appliedPlaceholder_));
    languages_.TranslatorName.clear();
    languages_.TranslatorEmail.clear();

    // 17. The installed languages; the installer's language may choose one.
    ListLanguages(programFolder_, services_.Desktop, languages_, settings_.Language);

    // 18. to 19. The e-mail history starts empty; then the settings file.
    settings_.EmailHistory.clear();
    if (LoadSettings(settings_, SettingsFilePath(programFolder_))) {
        for (CodeEditor* editor : editors)
            ApplyEditorFont(editor, settings_);
        for (const std::string& address : settings_.EmailHistory)
            email_->AddressBox()->addItem(ToQString(address));
        if (!settings_.EmailHistory.empty()) {
            email_->AddressBox()->setCurrentIndex(-1);
            email_->AddressBox()->setEditText(QString());
        }
        selector_->ResolveScriptName(settings_.ScriptName);
    }

    // 20. The interface language (it ends by applying the texts).
    LoadLanguage(programFolder_, settings_.Language, texts_, languages_, *this);

    // 21. The current template.
    selector_->LoadCurrentTemplate();

    // 22. The arrow pointer (the editors' character set has no meaning to Qt's fonts).
    unsetCursor();

    // 23. to 24. The page: the saved one, or the one the command-line files call for.
    if (!commandLineFiles.empty())
        settings_.Mode = commandLineFiles.size() >= 2 ? kFilesListPage : kSingleFilePage;
    ShowPage(settings_.Mode);

    // 25. Indicators on the Text Block page (ActivatePage has put them there).

    // 26. Show the window in front.
    show();
    raise();
    activateWindow();

    // 27. The tips: the one after the tip shown last.
    LoadTips(tips_, programFolder_ + kTipsFileName, static_cast<TipPanelView&>(*this));
    RunTipStep(tips_, programFolder_ + kTipsFileName, settings_.NumberTips,
               static_cast<TipPanelView&>(*this));

    // 28. Hand over the command-line files.
    if (commandLineFiles.size() == 1) {
        FillSingleFile(commandLineFiles.front());
    } else if (commandLineFiles.size() >= 2) {
        files_.AddPathsToList(commandLineFiles);
        if (!files_.empty())
            SetStartEnabled(true);
        ShowListCount();
    }

    // 29. The files are discarded with this function; panel 0 is empty on pages 0 and 2.
    if (shownPage_ == kSingleFilePage || shownPage_ == kTextBlockPage)
        SetStatusText(0, {});

    // 30. The page's first field gets the focus.
    switch (shownPage_) {
        case kSingleFilePage:
            singleFile_->InputField()->setFocus();
            break;
        case kFilesListPage:
            filesPage_->View()->setFocus();
            break;
        case kTextBlockPage:
            textBlock_->InputEditor()->setFocus();
            break;
        case kEmailPage:
            email_->AddressBox()->setFocus();
            break;
    }
}

void MainWindow::FillSingleFile(const std::string& inputPath) {
    singleFile_->InputField()->setText(ToQString(inputPath));
    settings_.InDirectory = std::string(FolderPart(inputPath));
    singleFile_->OutputField()->setText(ToQString(OutputPathFor(inputPath, script_.FileExt)));
    SetStartEnabled(true);
    singleFile_->InputField()->setFocus();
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
    SaveSettings(settings_, shownPage_, selector_->CurrentTemplateName(),
                 SettingsFilePath(programFolder_));
    languages_.LanguageNames.clear();
    languages_.LanguageTitles.clear();
    templates_.TemplateNames.clear();
    templates_.TemplateFileNames.clear();
    settings_.EmailHistory.clear();
    event->accept();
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
    return ToStdString(singleFile_->OutputField()->text());
}

void MainWindow::SetOutputFileName(const std::string& name) {
    singleFile_->OutputField()->setText(ToQString(name));
}

void MainWindow::ShowTemplateStatus(const std::string& text) {
    SetStatusText(4, text);
}

// TipPanelView.

void MainWindow::ShowTipText(const std::string& text) {
    QString shown = ToQString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    singleFile_->TipText()->setPlainText(shown);
}

void MainWindow::DisableTips() {
    showNextTip_->setEnabled(false);
    singleFile_->TipPanel()->setEnabled(false);
}

void MainWindow::ShowErrorMessage(const std::string& text) {
    services_.Prompts.ShowErrorMessage(text);
}

}  // namespace velorith
