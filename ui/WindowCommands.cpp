/*
 * Owns every menu item and toolbar button of the window as one QAction, created with shortcuts and
 * icons in the constructor. BuildMenus and the two Fill calls place the same actions into the menu
 * bar and toolbars, so a menu item and its button always share one enabled state. ApplyTexts sets
 * captions, shortcut texts and hints and needs BuildMenus to have run first, since it sets the
 * titles of menus_ unchecked. Enabled state comes from ApplyPage's table when a page is shown,
 * then from the finer setters, with busy_ overruling Start and Stop while a conversion runs.
 */
#include "ui/WindowCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include "core/UiStrings.h"
#include "ui/Icons.h"
#include "ui/Mnemonics.h"
#include "ui/ProgramInfo.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"

namespace velorith {

namespace {

// A top-level menu caption shorter than five characters gets a blank on each side.
QString MenuCaption(const std::string& text) {
    // The length test counts the bytes of text before escaping, not the caption's characters:
    // "File" (4) becomes " File ", a five-byte caption stays as it is.
    QString caption = EscapeMnemonics(ToQString(text));
    if (text.size() < 5)
        caption = QLatin1Char(' ') + caption + QLatin1Char(' ');
    return caption;
}

QAction* MakeAction(QObject* parent, const char* objectName) {
    auto* action = new QAction(parent);
    action->setObjectName(QLatin1String(objectName));
    // Icons appear on the toolbar buttons only, not beside the menu captions.
    action->setIconVisibleInMenu(false);
    return action;
}

}  // namespace

// The QObject parent is the window, so this object goes with it, as do the actions made with the
// same parent.
WindowCommands::WindowCommands(QWidget* window) : QObject(window) {
    setObjectName(QStringLiteral("windowCommands"));
    Actions& a = actions_;
    a.OpenFile = MakeAction(window, "actionOpenFile");
    a.OpenFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    a.SaveFileAs = MakeAction(window, "actionSaveFileAs");
    a.SaveFileAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    a.AddFiles = MakeAction(window, "actionAddFiles");
    a.AddFiles->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    a.AddFiles->setIcon(ToolbarIcon(0));
    a.AddFolder = MakeAction(window, "actionAddFolder");
    a.AddFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    a.AddFolder->setIcon(ToolbarIcon(1));
    a.RemoveFromList = MakeAction(window, "actionRemoveFromList");
    a.RemoveFromList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    a.RemoveFromList->setIcon(ToolbarIcon(2));
    a.Options = MakeAction(window, "actionOptions");
    // Ctrl+Return covers the main keyboard and the keypad-modified Ctrl+Enter the numeric keypad.
    a.Options->setShortcuts(QList<QKeySequence>{
        QKeySequence(Qt::CTRL | Qt::Key_Return),
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))});
    a.Options->setIcon(ToolbarIcon(12));
    a.StartConversion = MakeAction(window, "actionStartConversion");
    a.StartConversion->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    a.StartConversion->setIcon(ToolbarIcon(10));
    // Escape is a window-wide key of its own (always active), not this item's accelerator.
    a.StopConversion = MakeAction(window, "actionStopConversion");
    a.StopConversion->setIcon(ToolbarIcon(11));
    a.TemplatesEditor = MakeAction(window, "actionTemplatesEditor");
    a.TemplatesEditor->setIcon(ToolbarIcon(9));
    a.Exit = MakeAction(window, "actionExit");
    // Alt+F4 is bound as the Exit item's own shortcut.
    a.Exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Cut, Copy and Paste keys are handled by the fields themselves.
    a.Cut = MakeAction(window, "actionCut");
    a.Cut->setIcon(ToolbarIcon(3));
    a.Copy = MakeAction(window, "actionCopy");
    a.Copy->setIcon(ToolbarIcon(4));
    a.Paste = MakeAction(window, "actionPaste");
    a.Paste->setIcon(ToolbarIcon(5));
    a.Delete = MakeAction(window, "actionDelete");
    a.SelectAll = MakeAction(window, "actionSelectAll");
    a.SelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    a.WordWrap = MakeAction(window, "actionWordWrap");
    a.WordWrap->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    a.WordWrap->setCheckable(true);
    a.Font = MakeAction(window, "actionFont");
    a.Font->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    a.Font->setIcon(ToolbarIcon(6));
    a.HelpTopics = MakeAction(window, "actionHelpTopics");
    a.HelpTopics->setShortcut(QKeySequence(Qt::Key_F1));
    a.About = MakeAction(window, "actionAbout");
    a.About->setShortcut(QKeySequence(Qt::Key_F2));
    a.MakerWeb = MakeAction(window, "actionMakerWeb");
    a.ShowNextTip = MakeAction(window, "actionShowNextTip");
    a.ShowNextTip->setShortcut(QKeySequence(Qt::Key_F3));
}

// The menus are created with empty titles, which ApplyTexts fills; their order in menus_ (File,
// Edit, View, Help) must match menuKeys there.
void WindowCommands::BuildMenus(QMenuBar* bar) {
    menuBar_ = bar;
    const Actions& a = actions_;
    auto menu = [bar](const char* name) {
        QMenu* m = bar->addMenu(QString());
        m->setObjectName(QLatin1String(name));
        return m;
    };
    menus_[0] = menu("menuFile");
    menus_[0]->addActions({a.OpenFile, a.SaveFileAs});
    menus_[0]->addSeparator();
    menus_[0]->addActions({a.AddFiles, a.AddFolder, a.RemoveFromList});
    menus_[0]->addSeparator();
    menus_[0]->addAction(a.Options);
    menus_[0]->addSeparator();
    menus_[0]->addActions({a.StartConversion, a.StopConversion});
    menus_[0]->addSeparator();
    menus_[0]->addAction(a.TemplatesEditor);
    menus_[0]->addSeparator();
    menus_[0]->addAction(a.Exit);
    menus_[1] = menu("menuEdit");
    menus_[1]->addActions({a.Cut, a.Copy, a.Paste, a.Delete});
    menus_[1]->addSeparator();
    menus_[1]->addAction(a.SelectAll);
    menus_[2] = menu("menuView");
    menus_[2]->addActions({a.WordWrap, a.Font});
    menus_[3] = menu("menuHelp");
    menus_[3]->addActions({a.HelpTopics, a.About});
    menus_[3]->addSeparator();
    menus_[3]->addAction(a.MakerWeb);
    menus_[3]->addSeparator();
    menus_[3]->addAction(a.ShowNextTip);
}

void WindowCommands::FillEditToolbar(QToolBar* bar) const {
    const Actions& a = actions_;
    // The same action objects as in the menus, so enabling one also enables its button.
    bar->addActions({a.AddFiles, a.AddFolder, a.RemoveFromList});
    bar->addSeparator();
    bar->addActions({a.Cut, a.Copy, a.Paste});
    bar->addSeparator();
    bar->addAction(a.Font);
    bar->addSeparator();
}

void WindowCommands::FillConversionToolbar(QToolBar* bar) const {
    const Actions& a = actions_;
    bar->addAction(a.TemplatesEditor);
    bar->addSeparator();
    bar->addActions({a.StartConversion, a.StopConversion});
    bar->addSeparator();
    bar->addAction(a.Options);
}

void WindowCommands::ApplyTexts(const UiStrings& texts) {
    const Actions& a = actions_;
    // The key names in the desktop's words for the language ("Strg+Entf"), from the toolkit's
    // translations, which are loaded before the texts are applied.
    const auto item = [&texts](QAction* action, TextKey key, QKeySequence keys) {
        // A tab before the key text puts it in the menu's shortcut column: "Open" with Ctrl+O
        // becomes "Open\tCtrl+O". An empty sequence adds no tab.
        QString caption = EscapeMnemonics(ToQString(texts.Text(key)));
        if (!keys.isEmpty())
            caption += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
        action->setText(caption);
        // The toolbar button's name for screen readers: the caption alone, no tab or keys.
        action->setIconText(ToQString(texts.Text(key)));
    };

    // Top-level menu captions.
    const TextKey menuKeys[4] = {TextKey::File, TextKey::Edit, TextKey::View, TextKey::Help};
    for (int i = 0; i < 4; ++i)
        menus_[i]->setTitle(MenuCaption(texts.Text(menuKeys[i])));
    // Menu items with their shortcut texts. Options shows the Enter of its keys, Stop the
    // window's own Escape key.
    item(a.OpenFile, TextKey::OpenFile, a.OpenFile->shortcut());
    item(a.SaveFileAs, TextKey::SaveFileAs, a.SaveFileAs->shortcut());
    item(a.AddFiles, TextKey::AddFiles, a.AddFiles->shortcut());
    item(a.AddFolder, TextKey::AddFolder, a.AddFolder->shortcut());
    item(a.RemoveFromList, TextKey::RemoveFromList, a.RemoveFromList->shortcut());
    item(a.Options, TextKey::Options, QKeySequence(Qt::CTRL | Qt::Key_Enter));
    item(a.StartConversion, TextKey::StartConversion, a.StartConversion->shortcut());
    item(a.StopConversion, TextKey::StopConversion, QKeySequence(Qt::Key_Escape));
    item(a.TemplatesEditor, TextKey::TemplatesEditor, {});
    item(a.Exit, TextKey::Exit, a.Exit->shortcut());
    item(a.SelectAll, TextKey::SelectAll, a.SelectAll->shortcut());
    // Cut, Copy, Paste and Delete have no shortcut of their own; their key texts here are only
    // shown.
    item(a.Cut, TextKey::Cut, QKeySequence(Qt::CTRL | Qt::Key_X));
    item(a.Copy, TextKey::Copy, QKeySequence(Qt::CTRL | Qt::Key_C));
    item(a.Paste, TextKey::Paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    item(a.Delete, TextKey::Delete, QKeySequence(Qt::Key_Delete));
    item(a.WordWrap, TextKey::WordWrap, a.WordWrap->shortcut());
    item(a.Font, TextKey::Font, a.Font->shortcut());
    item(a.HelpTopics, TextKey::HelpTopics, a.HelpTopics->shortcut());
    item(a.About, TextKey::AboutProgram, a.About->shortcut());
    item(a.ShowNextTip, TextKey::ShowNextTip, a.ShowNextTip->shortcut());
    item(a.MakerWeb, TextKey::MakerOnTheWeb, {});
    // Toolbar hints.
    const std::pair<QAction*, TextKey> hints[] = {{a.AddFiles, TextKey::AddFiles},
                                                  {a.AddFolder, TextKey::AddFolder},
                                                  {a.RemoveFromList, TextKey::RemoveFromList},
                                                  {a.Cut, TextKey::Cut},
                                                  {a.Copy, TextKey::Copy},
                                                  {a.Paste, TextKey::Paste},
                                                  {a.Font, TextKey::Font},
                                                  {a.TemplatesEditor, TextKey::TemplatesEditor},
                                                  {a.StartConversion, TextKey::StartConversion},
                                                  {a.StopConversion, TextKey::StopConversion},
                                                  {a.Options, TextKey::Options}};
    // Only the actions that sit on a toolbar get a tooltip.
    for (const auto& [action, key] : hints)
        action->setToolTip(ToQString(texts.Text(key)));
    // Alt+letter keys from the captions of this language, unique within each menu.
    if (menuBar_)
        AssignMnemonics(menuBar_);
}

// Pages 0 to 3 are named single, list, block and mail below. Example: page 2 with input text and
// an empty clipboard gives Cut, Copy, Delete, Word Wrap and Font on, and Paste, Select All, Open,
// Save and Add off. Stop is asked off but stays on while busy.
void WindowCommands::ApplyPage(int page, const PageFacts& facts) {
    const Actions& a = actions_;
    const bool single = page == 0;
    const bool list = page == 1;
    const bool block = page == 2;
    const bool mail = page == 3;

    a.OpenFile->setEnabled(single);
    a.SaveFileAs->setEnabled(single);
    a.AddFiles->setEnabled(list);
    a.AddFolder->setEnabled(list);
    a.RemoveFromList->setEnabled(list && facts.RemoveReady);
    SetStartEnabled(!mail && facts.StartReady);
    SetStopEnabled(false);
    a.TemplatesEditor->setEnabled(!mail);
    if (templateSelector_)
        templateSelector_->setEnabled(!mail);
    a.Cut->setEnabled(block && facts.InputHasText);
    a.Copy->setEnabled(block && facts.InputHasText);
    a.Delete->setEnabled(block && facts.InputHasText);
    a.Paste->setEnabled((block || mail) && facts.ClipboardText);
    a.SelectAll->setEnabled(list);
    a.WordWrap->setEnabled(block);
    a.Font->setEnabled(block || mail);
}

void WindowCommands::SetStartEnabled(bool on) {
    // A request for Start during a conversion leaves it off; SetStopEnabled likewise keeps Stop
    // on, whatever is asked.
    actions_.StartConversion->setEnabled(on && !busy_);
}

void WindowCommands::SetStopEnabled(bool on) {
    actions_.StopConversion->setEnabled(on || busy_);
}

void WindowCommands::BeginBusy() {
    busy_ = true;
    SetStartEnabled(false);
    SetStopEnabled(true);
}

void WindowCommands::EndBusy() {
    // busy_ must be cleared before the setters run; otherwise Start would stay off and Stop on.
    busy_ = false;
    SetStartEnabled(true);
    SetStopEnabled(false);
}

void WindowCommands::SetCutAndCopyEnabled(bool on) {
    actions_.Cut->setEnabled(on);
    actions_.Copy->setEnabled(on);
}

// Select All goes off here too; RefreshEditCommands turns it on again by the editor's text.
void WindowCommands::ClearEditCommands(bool clipboardText) {
    SetCutAndCopyEnabled(false);
    actions_.Paste->setEnabled(clipboardText);
    actions_.Delete->setEnabled(false);
    actions_.SelectAll->setEnabled(false);
}

void WindowCommands::RefreshEditCommands(bool selected, bool hasText) {
    // Paste is left as it was; it follows the clipboard, not the selection.
    SetCutAndCopyEnabled(selected);
    actions_.Delete->setEnabled(selected);
    actions_.SelectAll->setEnabled(hasText);
}

void WindowCommands::SetSelectAllEnabled(bool on) {
    actions_.SelectAll->setEnabled(on);
}

void WindowCommands::SetPasteEnabled(bool on) {
    actions_.Paste->setEnabled(on);
}

void WindowCommands::SetDeleteEnabled(bool on) {
    actions_.Delete->setEnabled(on);
}

void WindowCommands::SetRemoveEnabled(bool on) {
    actions_.RemoveFromList->setEnabled(on);
}

}  // namespace velorith
