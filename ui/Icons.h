#pragma once

#include <QIcon>
#include <string>
#include <vector>

namespace velorith {

// Registers the program's pictures (":/toolbar/...", ":/buttons/...", ":/tip.svg",
// ":/velorith.svg"); safe to call more than once.
void InitPictures();

// Picture number index (0 to 12) of the toolbar strip, with a brighter "hot" look for the
// pointer-over state; Qt derives the disabled look itself.
QIcon ToolbarIcon(int index);

// The window icon.
QIcon ProgramIcon();

// What keeps the program's pictures from showing: no SVG reader among Qt's image formats, or a
// picture that draws nothing. Empty when every picture draws. Needs a running QGuiApplication.
std::vector<std::string> PictureProblems();

}  // namespace velorith
