#pragma once

#include <QPalette>
#include <QString>
#include <initializer_list>

class QGroupBox;
class QLabel;
class QWidget;

namespace velorith {

// A dark palette as a desktop theme brings it (light text on dark grounds), set without a
// style sheet: what the window must stay readable on (the screenshots and the tests use it).
QPalette DarkPalette();

// A label in bold that shows its text as plain text (never as markup: "<NOSCRIPT>" stays).
QLabel* MakeBoldLabel(QWidget* parent, const QString& objectName);

// Bold caption for a group box. Its contents inherit the bold font unless they are given the
// normal weight with KeepNormalWeight.
void SetBoldCaption(QGroupBox* box);
void KeepNormalWeight(QWidget* widget);

// Texts from language files go into captions where "&" would mark a mnemonic; "&&" shows one.
QString EscapeMnemonics(QString text);

// The clipboard holds text that Paste could insert.
bool ClipboardHoldsText();

// The first of roles whose colour is readable on the window's background (a contrast of 3 or
// more, enough for large or underlined text), else the window's text colour. Themes differ in
// which of their accent colours suit text.
QPalette::ColorRole ReadableTextRole(const QPalette& palette,
                                     std::initializer_list<QPalette::ColorRole> roles);

// The palette's role for a title that stands out: the selection colour where it is readable.
QPalette::ColorRole AccentTextRole(const QPalette& palette);

// Moves a window that is about to be shown so that it stands centred over owner's frame, on
// owner's screen and inside its free area. Without a shown owner, the middle of the owner's
// screen (or the primary screen), where the owner will appear.
void CentreOverOwner(QWidget* window, const QWidget* owner);

}  // namespace velorith
