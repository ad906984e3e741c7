#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "batch/FilesList.h"
#include "config/Languages.h"
#include "config/Settings.h"
#include "config/Tips.h"
#include "core/ConversionHost.h"
#include "core/EmailScript.h"
#include "core/RandomGenerator.h"
#include "core/ScriptTemplate.h"
#include "core/TemplateList.h"
#include "core/UiStrings.h"

class QAction;
class QComboBox;
class QShortcut;
class QTabWidget;
class QTimer;
class QToolBar;

namespace velorith {

class CodeEditor;
class EmailPage;
class FileDialogs;
class FilesListPage;
class Platform;
class ProgressDialog;
class SingleFilePage;
class StatusPanels;
class TextBlockPage;
class WindowPrompts;

// The program's one window. It owns the state of the running program (settings, texts, the
// template in force and the template list, the files list, the e-mail history, the tips, the
// stop flag), turns every menu item, toolbar button and key into the command that does the
// work, and keeps the commands' enabled state in step with the page shown.
//
// Long operations run inside the command that started them and keep the window alive through
// ProcessPendingEvents; the Stop commands only set the stop flag, which they test.
class MainWindow : public QMainWindow,
                   public LanguageHost,
                   private TemplateSelectorView,
                   private TipPanelView,
                   private ConversionHost,
                   private EmailPageView {
    Q_OBJECT
  public:
    enum Page { kSingleFilePage = 0, kFilesListPage = 1, kTextBlockPage = 2, kEmailPage = 3 };
    enum class TextBlockEditor { None, Input, Output };

    // What the window needs from outside; all of it outlives the window.
    struct Services {
        Platform& Desktop;
        FileDialogs& Dialogs;
        WindowPrompts& Prompts;
    };

    // Builds the window and its controls (the first step of start-up). programFolder ends
    // with "/"; the settings, templates, languages, tips and help file are found there.
    MainWindow(std::string programFolder, Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The rest of start-up, in its fixed order, ending with the window shown and the
    // command-line files handed over. arguments are the program's arguments without argv[0].
    void StartUp(const QStringList& arguments);

    // Records the page, shows its tab and activates it.
    void ShowPage(int page);
    // Marks the page as shown and sets every command's enabled state for it.
    void ActivatePage(int page);
    // Puts the current interface texts into every caption of the window.
    void ApplyInterfaceTexts() override;
    // A modal message box titled "Velorith" with an error icon.
    void ShowErrorMessage(const std::string& text) override;
    // Shows text in a status panel (0 to 4); an empty text shows a single blank.
    void SetStatusText(int panel, const std::string& text);

    // Start Conversion: runs the work of the page shown.
    void StartConversion();
    // The Stop commands: only set the stop flag.
    void StopConversion();
    // Handles waiting events at most every few milliseconds, so that a loop may call it at
    // every step without slowing down.
    void ProcessPendingEvents() override;
    bool StopRequested() const override { return stopRequested_; }

    // State, for the dialogs of later commands and for tests.
    int ShownPage() const { return shownPage_; }
    bool IsConverting() const { return converting_; }
    ProgramSettings& Settings() { return settings_; }
    const UiStrings& Texts() const { return texts_; }
    UiStrings& Texts() { return texts_; }
    TemplateListState& TemplateList() { return templates_; }
    const ScriptTemplate& Script() const { return script_; }
    TemplateSelector& Selector() { return *selector_; }
    LanguageState& Languages() { return languages_; }
    FilesList& Files() { return files_; }
    RandomGenerator& Random() { return random_; }
    TextBlockEditor LastTextBlockEditor() const { return lastTextBlockEditor_; }
    bool InsertMode() const { return insertMode_; }
    bool NumLockOn() const { return numLockOn_; }
    QString StatusText(int panel) const;
    // How many times the pump actually handled events (throttled calls do not count).
    long PumpCount() const { return pumpCount_; }
    const std::string& ProgramFolder() const { return programFolder_; }

    SingleFilePage* SingleFile() const { return singleFile_; }
    FilesListPage* FilesListView() const { return filesPage_; }
    TextBlockPage* TextBlock() const { return textBlock_; }
    EmailPage* Email() const { return email_; }
    QTabWidget* Pages() const { return pages_; }
    QComboBox* TemplateBox() const { return templateBox_; }
    StatusPanels* Status() const { return status_; }
    // The progress dialog while a batch runs, else null.
    ProgressDialog* RunningProgressDialog() const { return progressDialog_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Construction.
    void CreateActions();
    void CreateMenus();
    QWidget* CreateBand();
    void CreatePages();
    void ConnectCommands();
    void FitWindowSize();

    // Enabling helpers: Start never comes on while a conversion runs.
    void SetStartEnabled(bool on);
    void SetStopEnabled(bool on);
    bool SingleFileReady() const;
    bool ClipboardHoldsText() const;
    void RefreshKeyIndicators();
    void ShowTemplateStatusIfAny();
    void OnPageChanged(int index);
    void OnCopyNoticeTimer();

    // Commands.
    void ShowHelpTopics();
    void OpenMakerWebSite();
    void ShowNextTipCommand();
    void ShowPlaceholderNotice(int key);
    void RunEditCommand(int key);
    void ToggleWordWrap();

    // Single File page and its dialogs.
    void OpenInputFile();
    void SaveOutputAs();
    void FillSingleFile(const std::string& inputPath);

    // Files List page.
    void AddFiles();
    void AddFolder();
    void RemoveFromList();
    void ShowListCount();
    void OpenListedFile();
    void SelectAllListed();
    void HandleDroppedPaths(const std::vector<std::string>& paths);

    // Conversion workers.
    void ConvertSingleFile();
    void ConvertTextBlock();
    void RunBatch();
    // The message for an output that could not be written (not after the window has closed).
    void ReportUnwrittenOutput(const std::string& path, const std::string& reason);
    void StartCopyNoticeTimer() override;

    // E-mail page.
    void OnAddressEdited();
    void OnAddressStep(bool up, bool* handled);

    // TemplateSelectorView.
    void SetTemplateEntries(const std::vector<std::string>& names) override;
    void SelectTemplateEntry(int index) override;
    std::string OutputFileName() const override;
    void SetOutputFileName(const std::string& name) override;
    void ShowTemplateStatus(const std::string& text) override;

    // TipPanelView.
    void ShowTipText(const std::string& text) override;
    void DisableTips() override;

    // ConversionHost.
    ProgressTarget* Progress() override { return progress_; }

    // EmailPageView (its ShowErrorMessage is the public one above).
    std::string AddressText() const override;
    std::string LinkText() const override;
    std::string SubjectText() const override;
    bool NoScriptChecked() const override;
    void FocusAndSelectAll(EmailBox box) override;
    void ShowOutputSelected(const std::string& text) override;
    void CopyOutputToClipboard() override;
    void ShowStatusText(const std::string& text) override;
    void ShowAddressHistory(const EmailHistory& history) override;
    void EnableCutAndCopy() override;
    void SetStartConversionEnabled(bool enabled) override;

    std::string programFolder_;
    Services services_;

    // The program's state.
    ProgramSettings settings_;
    UiStrings texts_;
    LanguageState languages_;
    TemplateListState templates_;
    ScriptTemplate script_;
    std::unique_ptr<TemplateSelector> selector_;
    FilesList files_;
    TipsState tips_;
    RandomGenerator random_;
    bool stopRequested_ = false;
    bool converting_ = false;
    bool closed_ = false;  // the close path has run: the settings are saved
    int shownPage_ = kSingleFilePage;
    int activePage_ = kSingleFilePage;
    TextBlockEditor lastTextBlockEditor_ = TextBlockEditor::None;
    bool insertMode_ = true;
    bool numLockOn_ = false;
    std::string appliedPlaceholder_;
    int fileFilterIndex_ = 0;  // the filter pair selected when a file dialog was last confirmed
    ProgressTarget* progress_ = nullptr;
    ProgressDialog* progressDialog_ = nullptr;
    QElapsedTimer pumpClock_;
    long pumpCount_ = 0;

    // Commands: menu items, most of them shared with a toolbar button.
    QAction* openFile_ = nullptr;
    QAction* saveFileAs_ = nullptr;
    QAction* addFiles_ = nullptr;
    QAction* addFolder_ = nullptr;
    QAction* removeFromList_ = nullptr;
    QAction* options_ = nullptr;
    QAction* startConversion_ = nullptr;
    QAction* stopConversion_ = nullptr;
    QAction* templatesEditor_ = nullptr;
    QAction* exit_ = nullptr;
    QAction* cut_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* wordWrap_ = nullptr;
    QAction* font_ = nullptr;
    QAction* helpTopics_ = nullptr;
    QAction* about_ = nullptr;
    QAction* makerWeb_ = nullptr;
    QAction* showNextTip_ = nullptr;
    std::array<QMenu*, 4> menus_{};
    QToolBar* editToolbar_ = nullptr;
    QToolBar* conversionToolbar_ = nullptr;
    QComboBox* templateBox_ = nullptr;
    QTabWidget* pages_ = nullptr;
    SingleFilePage* singleFile_ = nullptr;
    FilesListPage* filesPage_ = nullptr;
    TextBlockPage* textBlock_ = nullptr;
    EmailPage* email_ = nullptr;
    StatusPanels* status_ = nullptr;
    QTimer* copyNoticeTimer_ = nullptr;
};

}  // namespace velorith
