#pragma once

class QKeyEvent;
class QWidget;

namespace velorith {

// Tab held with Ctrl or Alt moves the focus forward around the dialog's ring, as plain Tab
// does (Qt leaves those combinations to the focused control). True when the key was taken.
bool HandleDialogTabKey(QWidget* dialog, QKeyEvent* event);

}  // namespace velorith
