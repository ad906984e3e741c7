#pragma once

#include <string>

class QWidget;

namespace velorith {

class Platform;
class UiStrings;
class WindowPrompts;

// The sections of the user manual, each an anchor of its one page.
enum class ManualSection {
    SingleFile,
    FilesList,
    TextBlock,
    Email,
    TemplateEditor,
    Templates,
    Options,
    CommandLine,
};

// The anchor of a section ("options" for index.html#options).
const char* ManualAnchor(ManualSection section);

// The section about a page of the main window (by page index, 0 to 3).
ManualSection PageManualSection(int page);

// The file:// address of the manual's page manualFile at a section.
std::string ManualAddress(const std::string& manualFile, ManualSection section);

// What the help commands need: where the manual and an old help file are, who opens them in
// the desktop's browser, and who reports a missing manual.
struct ManualHelp {
    std::string ManualFile;
    std::string LegacyHelpFile;
    Platform& Desktop;
    WindowPrompts& Prompts;
    const UiStrings& Texts;

    // Opens the manual at section. When the manual is missing, an old help file of the name
    // "tessvane.chm" beside the program is opened instead; when both are missing, the
    // manual's path is reported as not found.
    void Open(ManualSection section) const;
};

// Gives a dialog an F1 key, and its title bar's context-help button, that open the manual at
// section. help is copied; what it refers to must outlive the dialog.
void AddManualHelpKey(QWidget& dialog, const ManualHelp& help, ManualSection section);

}  // namespace velorith
