#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ConversionHost.h"
#include "ui/WindowCommands.h"

namespace velorith {

class FileDialogs;
class PercentBar;
class Platform;
class ProgressDialog;
class RandomGenerator;
class UiStrings;
class WindowPrompts;
struct ProgramSettings;
struct ScriptTemplate;

// The pages of the main window by index; the index is the value saved as Mode.
enum PageNumber : int {
    kSingleFilePage = 0,
    kFilesListPage = 1,
    kTextBlockPage = 2,
    kEmailPage = 3
};

// A status panel's text made from the interface texts, so that it is made again when the
// language changes.
using StatusWords = std::function<std::string(const UiStrings& texts)>;

// What a page may ask of the window that holds it: the program's state, the event pump and
// stop flag, the status bar, the commands, and the dialog and desktop seams.
class PageHost : public ConversionHost {
  public:
    virtual const UiStrings& Texts() const = 0;
    virtual ProgramSettings& Settings() = 0;
    virtual const ScriptTemplate& Script() const = 0;
    virtual RandomGenerator& Random() = 0;
    virtual WindowCommands& Commands() = 0;
    virtual Platform& Desktop() = 0;
    virtual FileDialogs& Dialogs() = 0;
    virtual WindowPrompts& Prompts() = 0;
    // The page whose commands are in force.
    virtual int ActivePage() const = 0;
    // The filter pair selected when a file dialog was last confirmed; shared by all of them.
    virtual int& FileFilterIndex() = 0;
    // Shows text in a status panel (0 to 4); an empty text shows a single blank.
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    // Shows words in a status panel and makes them again from the new texts when the
    // language changes, until the panel is set anew.
    virtual void SetStatusWords(int panel, StatusWords words) = 0;
    // What status panel 0 shows once the running Start Conversion is over (empty by default).
    virtual void SetStatusAfterRun(StatusWords words) = 0;
    // Panel 4: "Output:" and the current template's name, when there are templates.
    virtual void ShowTemplateStatusIfAny() = 0;
    virtual bool InsertMode() const = 0;
    virtual bool NumLockOn() const = 0;
    // The progress bar in status panel 1, and the bar the engine moves while a page converts.
    virtual PercentBar* ProgressBar() = 0;
    virtual void SetProgress(ProgressTarget* target) = 0;
    virtual void StartCopyNoticeTimer() = 0;
    // The Stop commands: only set the stop flag.
    virtual void StopConversion() = 0;
    // Clears the stop flag before a long operation that is not a conversion.
    virtual void ClearStopRequest() = 0;
    // The window's close path has run: nobody is left to tell.
    virtual bool Closed() const = 0;
    // The progress dialog while a batch runs, else null.
    virtual void SetRunningProgressDialog(ProgressDialog* dialog) = 0;
    virtual void OpenMakerWebSite() = 0;
    // Follow the selection and the clipboard on the page shown.
    virtual void RefreshEditCommands() = 0;
};

// A page of the main window: it does its own work and reaches the window only through its
// PageHost.
class WindowPage : public QWidget {
  public:
    WindowPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

    // Start Conversion is on when the page is entered and this holds.
    virtual bool StartReady() const = 0;
    // The page's part of ActivatePage, after the commands are set: status panels and focus.
    virtual void Activate() = 0;
    // The page's captions from the current interface texts.
    virtual void ApplyTexts(const UiStrings& texts) = 0;
    // The page's part of Start Conversion: its status text and its work, and what the status
    // line says after it (SetStatusAfterRun).
    virtual void RunConversion() = 0;
    // The focus at the end of start-up.
    virtual void FocusFirstField() = 0;
    // An edit command on the page's focused field; none only refreshes the commands' state.
    virtual void RunEditCommand(std::optional<EditCommand> command) { (void)command; }
    // HTML files dropped on the window while the page is shown.
    virtual void TakeDroppedFiles(const std::vector<std::string>& paths) { (void)paths; }
    // Folders dropped on the window while the page is shown.
    virtual void TakeDroppedFolders(const std::vector<std::string>& folders) { (void)folders; }
    // The code editors' font from the settings.
    virtual void ApplyEditorFont(const ProgramSettings& settings) { (void)settings; }
    // The page's stops of the window's focus ring that are taken now, in ring order.
    virtual std::vector<QWidget*> FocusStops() const = 0;

  protected:
    PageHost& host_;
};

}  // namespace velorith
