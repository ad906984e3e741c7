#pragma once

#include <string>

namespace velorith {

// The folder of the running executable, with a trailing separator; Templates/, Languages/,
// tips.tps and the settings file are looked up there. argv0 is the fallback where the
// platform cannot name the executable.
std::string ProgramFolder(const char* argv0);

}  // namespace velorith
