#pragma once

#include <QString>

namespace velorith {

class MainWindow;

// Fills every page with sample content and saves pictures of the four pages, the progress
// dialog and the target-exists question as PNG files into folder; returns the exit status.
// Used by scripts/screenshots through a hidden command-line switch.
int RunScreenshotTour(MainWindow& window, const QString& folder);

}  // namespace velorith
