#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TemplateSelector.h"
#include "batch/FilesList.h"
#include "config/FileLocations.h"
#include "config/Languages.h"
#include "config/Settings.h"
#include "config/Tips.h"
#include "core/RandomGenerator.h"
#include "core/ScriptTemplate.h"
#include "core/TemplateList.h"
#include "core/UiStrings.h"
#include "ui/PageHost.h"

class QComboBox;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QTabWidget;
class QTimer;

namespace velorith {

class EmailPage;
class FileDialogs;
class FontDialogs;
class FilesListPage;
struct ManualHelp;
class Platform;
class ProgressDialog;
class SingleFilePage;
class StatusPanels;
class TextBlockPage;
class ToolkitTranslations;
class WindowCommands;
class WindowPrompts;

// The program's one window. It owns the state of the running program (settings, texts, the
// template in force and the template list, the files list, the tips, the stop flag and the
// event pump) and coordinates: start-up, the close path, dispatching Start, Stop and the edit
// commands to the page shown, and activating pages. Each page does its own work through the
// PageHost the window gives it.
//
// Long operations run inside the command that started them and keep the window alive through
// ProcessPendingEvents; the Stop commands only set the stop flag, which they test.
class MainWindow : public QMainWindow,
                   public LanguageHost,
                   private TemplateSelectorView,
                   private PageHost {
    Q_OBJECT
  public:
    using enum PageNumber;

    // What the window needs from outside; all of it outlives the window.
    struct Services {
        Platform& Desktop;
        FileDialogs& Dialogs;
        WindowPrompts& Prompts;
        // The font dialog; Qt's own when none is given.
        FontDialogs* Fonts = nullptr;
    };

    // Builds the window and its controls (the first step of start-up); locations say where the
    // settings, templates, languages, tips and manual are.
    MainWindow(FileLocations locations, Services services, QWidget* parent = nullptr);
    // Everything beside the program in programFolder, which ends with "/" (the portable layout).
    MainWindow(std::string programFolder, Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The rest of start-up, in its fixed order, ending with the window shown and the
    // command-line files handed over. arguments are the program's arguments without argv[0].
    void StartUp(const QStringList& arguments);

    // Paths another start of the program handed over: the window comes to the front, and the
    // files open as at start-up once no conversion, scan or modal dialog is running.
    void ReceiveHandOver(std::vector<std::string> paths);
    // The handed-over paths still waiting for the window to be idle.
    std::size_t PendingHandOvers() const { return pendingHandOvers_.size(); }

    // Records the page, shows its tab and activates it.
    void ShowPage(int page);
    // Marks the page as shown and sets every command's enabled state for it.
    void ActivatePage(int page);
    // Puts the current interface texts into every caption of the window.
    void ApplyInterfaceTexts() override;
    // A modal message box titled "Velorith" with an error icon.
    void ShowErrorMessage(const std::string& text) override;
    // Shows text in a status panel (0 to 4); an empty text shows a single blank.
    void SetStatusText(int panel, const std::string& text) override;
    void SetStatusWords(int panel, StatusWords words) override;
    void SetStatusAfterRun(StatusWords words) override { statusAfterRun_ = std::move(words); }

    // Start Conversion: runs the work of the page shown.
    void StartConversion();
    // The Stop commands: only set the stop flag.
    void StopConversion() override;
    // Handles waiting events at most every few milliseconds, so that a loop may call it at
    // every step without slowing down.
    void ProcessPendingEvents() override;
    bool StopRequested() const override { return stopRequested_; }
    // An edit command on the page shown.
    void RunEditCommand(EditCommand command);
    // View > Word Wrap: both Text Block editors wrap as the item's check mark now says.
    void ToggleWordWrap();
    // View > Font: the font dialog preset from the settings; the choice, without underline and
    // strike-out, goes into the settings and all three editors.
    void ChooseEditorFont();
    // Tab and Shift+Tab step through the focus ring; with Ctrl they show the next or previous
    // page. modifiers are the keys held.
    void MoveFocus(Qt::KeyboardModifiers modifiers);
    // The modal dialogs of the Script Templates Editor, Options and About Program commands.
    void RunTemplatesEditor();
    void RunOptionsCommand();
    void ShowAbout();
    // Loads the language (a file name without ".lng", or the built-in English) and applies it
    // at once, as OK in the Options does; a missing file is reported and gives English.
    void SetInterfaceLanguage(const std::string& language);

    // State, for the dialogs of later commands and for tests.
    int ShownPage() const { return shownPage_; }
    bool IsConverting() const;
    ProgramSettings& Settings() override { return settings_; }
    const UiStrings& Texts() const override { return texts_; }
    UiStrings& Texts() { return texts_; }
    TemplateListState& TemplateList() { return templates_; }
    const ScriptTemplate& Script() const override { return script_; }
    TemplateSelector& Selector() { return *selector_; }
    LanguageState& Languages() { return languages_; }
    FilesList& Files() { return files_; }
    RandomGenerator& Random() override { return random_; }
    bool InsertMode() const override { return insertMode_; }
    bool NumLockOn() const override { return numLockOn_; }
    QString StatusText(int panel) const;
    // How many times the pump actually handled events (throttled calls do not count).
    long PumpCount() const { return pumpCount_; }
    // The folder of the shipped data: the program folder in the portable layout.
    const std::string& ProgramFolder() const { return locations_.ShippedDataFolder; }
    const FileLocations& Locations() const { return locations_; }
    // Shows the problems met while making the user's folders ready, as one message, once the
    // message loop runs (the window is on screen by then). Nothing when problems is empty.
    void ReportFileProblems(const std::vector<FolderProblem>& problems);
    // Where the template editor reads and writes template files (ends with "/").
    std::string TemplatesFolder() const;
    WindowCommands& Commands() override { return *commands_; }
    // The progress dialog while a batch runs, else null.
    ProgressDialog* RunningProgressDialog() const { return progressDialog_; }
    // The tips files to try for the interface language, its own first.
    std::vector<std::string> TipsFiles() const;
    // The size the layouts and the language call for, which the window takes at a language
    // change unless the user has resized it.
    QSize DesignedSize();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Construction.
    QWidget* CreateBand();
    void CreatePages();
    void CreateWindowKeys();
    void ConnectCommands();
    void FitWindowSize();
    // The tips of the interface language in place of the ones shown, at the same tip.
    void ReloadTipsForLanguage();
    // The size and place of the last session, kept inside the free area of a screen that is
    // still there and never smaller than the layouts need; nothing when none was saved.
    void RestoreWindowPlace();
    // The steps of StartUp: the guard against a second window (which hands its files over),
    // the state before the settings, what was saved, and the first page shown.
    void TakeSingleInstanceGuard(const QStringList& arguments);
    void SetStartDefaults();
    void ReadSavedState();
    void ShowStartPage(const std::vector<std::string>& commandLineFiles);
    // The window's size and place (its normal ones while maximized) into the settings.
    void RememberWindowPlace();

    WindowPage* Page(int page) const;
    void RefreshKeyIndicators();
    void OnPageChanged(int index);
    void OnCopyNoticeTimer();

    // The event filter, one step per concern.

    // watched is one of this window's widgets, not a dialog's or a popup's.
    bool IsInsideWindow(QObject* watched) const;
    // A key pressed inside the window: true when it is used up.
    bool FilterKeyPress(QObject* watched, const QKeyEvent* key);
    // A Tab key inside the window: true when it moved the focus and is used up.
    bool HandleTabKey(QObject* watched, const QKeyEvent* key);
    // Insert and Num Lock as the indicators show them: true for Insert, which no field gets.
    bool FollowKeyboardToggles(const QKeyEvent* key);
    void FollowKeypadKey(int key);
    // Up and Down on the template selector: true when a neighbouring template was selected.
    bool HandleSelectorKey(QObject* watched, const QKeyEvent* key);
    // A drag or drop carrying local files is the window's: true when it took the event, and
    // on a drop (dropped) the paths go to the page shown.
    bool TakeDroppedUrls(QDropEvent* drop, bool dropped);
    void HandleDroppedPaths(const std::vector<std::string>& paths);

    // The HTML files of a command line to their page: one into the "Single File" fields, more
    // onto the files list.
    void HandFilesToPage(const std::vector<std::string>& files);
    void OpenHandedOverFiles();
    // A conversion, scan, modal dialog or menu is running below or over the event loop.
    bool BusyForHandOver() const;
    void BringToFront();

    // Commands.
    void ShowHelpTopics();
    // The manual, its old stand-in and the seams that open or report them.
    ManualHelp Manual();
    void ShowNextTipCommand();

    // TemplateSelectorView.
    void SetTemplateEntries(const std::vector<std::string>& names) override;
    void SelectTemplateEntry(int index) override;
    std::string OutputFileName() const override;
    void SetOutputFileName(const std::string& name) override;
    void ShowTemplateStatus(const std::string& text) override;

    // PageHost.
    ProgressTarget* Progress() override { return progress_; }
    Platform& Desktop() override;
    FileDialogs& Dialogs() override;
    WindowPrompts& Prompts() override;
    int ActivePage() const override { return activePage_; }
    int& FileFilterIndex() override { return fileFilterIndex_; }
    void ShowTemplateStatusIfAny() override;
    PercentBar* ProgressBar() override;
    void SetProgress(ProgressTarget* target) override { progress_ = target; }
    void StartCopyNoticeTimer() override;
    void ClearStopRequest() override;
    bool Closed() const override { return closed_; }
    void SetRunningProgressDialog(ProgressDialog* dialog) override { progressDialog_ = dialog; }
    void OpenMakerWebSite() override;
    void RefreshEditCommands() override;

    FileLocations locations_;
    Services services_;
    std::unique_ptr<FontDialogs> ownFonts_;  // Qt's, when the services bring none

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
    bool closed_ = false;  // the close path has run: the settings are saved
    int shownPage_ = kSingleFilePage;
    int activePage_ = kSingleFilePage;
    bool insertMode_ = true;
    bool numLockOn_ = false;
    int fileFilterIndex_ = 0;  // the filter pair selected when a file dialog was last confirmed
    ProgressTarget* progress_ = nullptr;
    StatusWords statusAfterRun_;  // panel 0 once the run is over
    // The words of each status panel that follows the language; empty for a fixed text.
    std::array<StatusWords, 5> statusWords_{};
    // The size the window last took from FitWindowSize; another size is the user's.
    QSize fittedSize_;
    // The tips file read at start-up or at the last language change; empty before the tips
    // were first loaded.
    std::string tipsFile_;
    ProgressDialog* progressDialog_ = nullptr;
    qint64 lastPumpMs_ = -1;      // when the events were last handled; -1 at an operation's start
    qint64 pumpClockStepMs_ = 0;  // the step of the clock that times the pumps
    long pumpCount_ = 0;
    int pumpDepth_ = 0;  // ProcessPendingEvents calls in progress
    std::vector<std::vector<std::string>> pendingHandOvers_;

    WindowCommands* commands_ = nullptr;
    QComboBox* templateBox_ = nullptr;
    QLabel* templateLabel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    SingleFilePage* singleFile_ = nullptr;
    FilesListPage* filesPage_ = nullptr;
    TextBlockPage* textBlock_ = nullptr;
    EmailPage* email_ = nullptr;
    StatusPanels* status_ = nullptr;
    QTimer* copyNoticeTimer_ = nullptr;
    std::unique_ptr<ToolkitTranslations> toolkitTexts_;
    // The frame's corner while the window last stood neither maximized nor full screen: a
    // maximized window's frame has other margins, which would move it at every session.
    std::optional<QPoint> normalCorner_;
};

}  // namespace velorith
