#pragma once

namespace velorith {

// The window's caption and the caption of every message box.
inline constexpr const char* kProgramTitle = "Velorith";
// The maker's web site: the link label shows kMakerWebText, both web commands open
// kMakerWebAddress.
inline constexpr const char* kMakerWebAddress = "https://www.tamberlin.example/";
inline constexpr const char* kMakerWebText = "www.tamberlin.example";
// The maker's support address; the About dialog writes to it with the subject "Velorith".
inline constexpr const char* kSupportEmail = "support@tamberlin.example";
// The name of the single-instance guard.
inline constexpr const char* kInstanceGuardName = "Velorith";

}  // namespace velorith
