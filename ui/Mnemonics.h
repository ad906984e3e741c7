#pragma once

#include <QStringList>

class QMenu;
class QMenuBar;
class QWidget;

namespace velorith {

// The captions of one group (one menu, one dialog) with an Alt+letter mnemonic ("&x") added to
// each caption that has none, unique within the group regardless of letter case. Existing
// mnemonics are kept; "&&" is a literal ampersand; only the text before a tab (a shortcut
// text) is used. Preferred, in this order: the first ASCII letter or digit of a word, any other
// ASCII letter or digit, the first other letter of a word, any other letter. A caption with no
// free character stays as it is. The same captions always give the same result.
QStringList WithMnemonics(const QStringList& captions);

// The mnemonic character of a caption (lower case), or a null QChar when it has none.
QChar MnemonicOf(const QString& caption);

// Assigns mnemonics to a menu's items (separators left out), then to each submenu's items.
void AssignMnemonics(QMenu* menu);
// Assigns mnemonics to the menu titles of a menu bar, then to each menu.
void AssignMnemonics(QMenuBar* menuBar);
// Assigns mnemonics to a dialog's buttons (push buttons, check boxes, radio buttons) and the
// labels that name a buddy control, as one group.
void AssignDialogMnemonics(QWidget* dialog);

}  // namespace velorith
