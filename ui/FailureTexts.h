#pragma once

#include <string>

#include "batch/FileConversion.h"
#include "core/UiStrings.h"

namespace velorith {

// Why a file failed, in the interface language, with the system's own words (cause) after it
// when there are any.
std::string FailureReasonText(FailureKind kind, const std::string& cause, const UiStrings& texts);

}  // namespace velorith
