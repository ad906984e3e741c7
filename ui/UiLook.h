#pragma once

#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

namespace velorith {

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

}  // namespace velorith
