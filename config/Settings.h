#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Lines.h"

namespace velorith {

// The settings file in the program folder.
inline constexpr const char* kSettingsFileName = "tessvane.ini";
inline constexpr const char* kSettingsSection = "[Velorith]";
// The name of the built-in interface texts, used where a language file's name would go.
inline constexpr const char* kEnglishInternal = "English (internal)";

// Where the main window stood when it was closed: the frame's top-left corner and the client
// area's size, in the desktop's logical pixels. Width 0 means none was saved.
struct WindowPlace {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;

    bool Known() const { return Width > 0 && Height > 0; }
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The persisted options, one field per key of the settings file. The folder and charset
// defaults depend on the platform and are set by SetPlatformDefaults.
struct ProgramSettings {
    std::string Language = kEnglishInternal;
    int NumberTips = 1;  // number of the tip shown last
    int Mode = 0;        // page of the main window, 0..3
    bool MemoryInDir = true;
    bool MemoryOutDir = true;
    bool SetMode = true;
    bool AutoCopyToClipboard = true;
    bool DeleteEmptyRows = false;
    bool DeleteComments = false;
    std::string InDirectory;  // with a trailing separator
    std::string OutDirectory;
    std::string FontName = "Courier New";
    int FontHeight = -13;  // logical-font height: negative is the character height
    int FontColor = 0;     // 0x00BBGGRR
    int FontBold = 0;      // 0 or 1
    int FontItalic = 0;    // 0 or 1
    int FontCharset = 1;   // applied modulo 256
    std::string ScriptName;
    std::vector<std::string> EmailHistory;  // most recent first, no two equal
    WindowPlace Window;

    friend bool operator==(const ProgramSettings&, const ProgramSettings&) = default;
};

// Sets the defaults that come from the platform: both folders become documentsFolder (with a
// trailing separator added when missing) and FontCharset the stock font's character set.
void SetPlatformDefaults(ProgramSettings& settings, std::string documentsFolder,
                         int stockCharset = 1);

// program folder + "tessvane.ini".
std::string SettingsFilePath(const std::string& programFolder);

// The number rule of the file: an optional "+" or "-", then the decimal digits up to the first
// other character; no digits give 0. Values beyond the range of int are held at its ends.
int ParseSettingsNumber(std::string_view text);

// Takes every key from the lines of a settings file by its own rule; a value that breaks its
// rule leaves the field as it was, except for the fields taken as they are.
void ApplySettingsLines(const LineList& lines, ProgramSettings& settings);

// Reads the settings file at path into settings. False, changing nothing, when the file does
// not exist or cannot be read whole.
bool LoadSettings(ProgramSettings& settings, const std::string& path);

// The lines SaveSettings writes: shownPage as "Mode", scriptName as "ScriptName". No value
// holds a line break (or NUL): such a folder or e-mail address is left out, and such a text
// of another key is written as a missing key would leave it (Language as the built-in
// English, FontName and ScriptName empty).
LineList SettingsLines(const ProgramSettings& settings, int shownPage,
                       const std::string& scriptName);

// Replaces the settings file at path, atomically and durably (synced to the disk before and
// after the rename, so a power cut leaves the old file or the new one). False when it could
// not be written; the window then says so before it closes.
bool SaveSettings(const ProgramSettings& settings, int shownPage, const std::string& scriptName,
                  const std::string& path);

}  // namespace velorith
