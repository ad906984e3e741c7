#pragma once

#include <QObject>
#include <array>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace velorith {

class UiStrings;

// The edit commands of the Edit menu, run on the focused field of the page shown.
enum class EditCommand { SelectAll, Cut, Copy, Paste, Delete };

// What the page-enabling table needs to know about the pages when a page is activated.
struct PageFacts {
    bool StartReady = false;     // the page's own rule for Start Conversion
    bool RemoveReady = false;    // the files list is not empty and has a selected row
    bool InputHasText = false;   // the Text Block input editor holds text
    bool ClipboardText = false;  // the clipboard holds text
};

// The window's commands: every menu item and toolbar button as a QAction, their captions and
// hints, and their enabled state (the page-enabling table and the busy rule: Start never comes
// on while a conversion runs, Stop never goes off).
class WindowCommands : public QObject {
    Q_OBJECT
  public:
    struct Actions {
        QAction* OpenFile;
        QAction* SaveFileAs;
        QAction* AddFiles;
        QAction* AddFolder;
        QAction* RemoveFromList;
        QAction* Options;
        QAction* StartConversion;
        QAction* StopConversion;
        QAction* TemplatesEditor;
        QAction* Exit;
        QAction* Cut;
        QAction* Copy;
        QAction* Paste;
        QAction* Delete;
        QAction* SelectAll;
        QAction* WordWrap;
        QAction* Font;
        QAction* HelpTopics;
        QAction* About;
        QAction* MakerWeb;
        QAction* ShowNextTip;
    };

    // The actions are children of window, so their shortcuts work in the whole window.
    explicit WindowCommands(QWidget* window);

    const Actions& Items() const { return actions_; }
    // The template selector goes on and off with the Script Templates Editor command.
    void SetTemplateSelector(QWidget* selector) { templateSelector_ = selector; }

    void BuildMenus(QMenuBar* bar);
    void FillEditToolbar(QToolBar* bar) const;
    void FillConversionToolbar(QToolBar* bar) const;
    // Menu captions with their shortcut texts and the toolbar hints.
    void ApplyTexts(const UiStrings& texts);

    // The page-enabling table for page (0 to 3).
    void ApplyPage(int page, const PageFacts& facts);

    void SetStartEnabled(bool on);
    void SetStopEnabled(bool on);
    // A conversion runs between BeginBusy and EndBusy: Start off, Stop on.
    void BeginBusy();
    void EndBusy();
    bool Busy() const { return busy_; }

    // Hooks for the edit commands' state as the pages' selection and the clipboard change.
    void SetCutAndCopyEnabled(bool on);
    // Everything off but Paste, which follows the clipboard.
    void ClearEditCommands(bool clipboardText);
    // The commands a text editor offers: by its selection and by whether it holds text.
    void RefreshEditCommands(bool selected, bool hasText);
    void SetSelectAllEnabled(bool on);
    void SetPasteEnabled(bool on);
    void SetDeleteEnabled(bool on);
    void SetRemoveEnabled(bool on);

  private:
    Actions actions_{};
    std::array<QMenu*, 4> menus_{};
    QMenuBar* menuBar_ = nullptr;
    QWidget* templateSelector_ = nullptr;
    bool busy_ = false;
};

}  // namespace velorith
