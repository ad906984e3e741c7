/*
 * Reads and writes the program's settings file as key=value lines under a section header. Loading
 * checks that the file exists and reads its lines; ApplySettingsLines then looks each key up in a
 * KeyLineTable and applies that key's own rule. A value that breaks its rule leaves the field as
 * it was, while Language, the two folders and ScriptName are taken as they stand. Saving builds
 * the lines with SettingsLines and writes them durably. A value holding CR, LF or NUL is left out
 * or replaced, so every key stays on one line. ParseSettingsNumber is the one number rule for
 * every numeric key.
 */
#include "config/Settings.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "config/KeyLines.h"
#include "core/FileQueries.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/PathParts.h"

namespace velorith {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Yields true for an empty text, so each caller checks for emptiness itself.
bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

// An optional "-" and at least one digit: a window may stand left of or above the first screen.
bool IsSignedNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    return !text.empty() && AllDigits(text);
}

bool AllDigitsOrMinus(std::string_view text) {
    for (const char c : text)
        if (!IsDigit(c) && c != '-')
            return false;
    return true;
}

// Only a one-character value changes the field: "1" gives true, any other single character such as
// "0" or "x" gives false, and "10" or an empty value leaves it as it was.
void TakeBoolean(const KeyLineTable& keys, std::string_view key, bool& field) {
    const std::string_view* value = keys.Find(key);
    if (value && value->size() == 1)
        field = *value == "1";
}

// No sign is accepted, so "-5" or an empty value leaves the field. A run of digits too long for
// int is held at INT_MAX by ParseSettingsNumber.
void TakeDigits(const KeyLineTable& keys, std::string_view key, int& field) {
    const std::string_view* value = keys.Find(key);
    if (value && !value->empty() && AllDigits(*value))
        field = ParseSettingsNumber(*value);
}

// A value holding CR or LF would end its line and start another: a folder named
// "odd\nScriptName=Evil" would set ScriptName on the next load. NUL would end the file.
bool FitsOneLine(std::string_view value) {
    // The explicit length 3 is needed: built from the plain literal, the view would stop at the
    // NUL and never search for it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// value, or fallback (what a missing key leaves) when value cannot be stored on one line.
std::string OneLineOr(const std::string& value, std::string_view fallback) {
    return FitsOneLine(value) ? value : std::string(fallback);
}

}  // namespace

void SetPlatformDefaults(ProgramSettings& settings, std::string documentsFolder, int stockCharset) {
    settings.InDirectory = WithTrailingSeparator(documentsFolder);
    settings.OutDirectory = settings.InDirectory;
    settings.FontCharset = stockCharset;
}

std::string SettingsFilePath(const std::string& programFolder) {
    return programFolder + kSettingsFileName;
}

// For example, "12ab" gives 12, while "" and "-" give 0. "-2147483648" reaches exactly kLimit and
// becomes INT_MIN, and "99999999999" is held at kLimit and returned as INT_MAX.
int ParseSettingsNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that INT_MIN itself fits.
    long long value = 0;
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        // Holding value at kLimit after each digit keeps value * 10 far inside long long, whatever
        // the number of digits.
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(value > INT_MAX ? INT_MAX : value);
}

void ApplySettingsLines(const LineList& lines, ProgramSettings& settings) {
    const KeyLineTable keys(lines);

    TakeDigits(keys, "NumberTips", settings.NumberTips);
    settings.Language = std::string(keys.Value("Language"));
    TakeBoolean(keys, "MemoryInDir", settings.MemoryInDir);
    TakeBoolean(keys, "MemoryOutDir", settings.MemoryOutDir);
    TakeBoolean(keys, "SetMode", settings.SetMode);
    TakeBoolean(keys, "AutoCopyToClipboard", settings.AutoCopyToClipboard);
    TakeBoolean(keys, "DeleteEmptyRows", settings.DeleteEmptyRows);
    TakeBoolean(keys, "DeleteComments", settings.DeleteComments);
    // Only a single digit 0 to 3 is taken; "4", "01" or a missing key leave Mode as it was.
    if (const std::string_view* mode = keys.Find("Mode");
        mode && mode->size() == 1 && (*mode)[0] >= '0' && (*mode)[0] <= '3')
        settings.Mode = (*mode)[0] - '0';
    settings.InDirectory = std::string(keys.Value("InDirectory"));
    settings.OutDirectory = std::string(keys.Value("OutDirectory"));
    if (const std::string_view* name = keys.Find("FontName"); name && !name->empty())
        settings.FontName = std::string(*name);
    // A minus is allowed anywhere, and the number rule stops at the first non-digit: "-13" gives
    // -13, "1-3" gives 1 and "--" gives 0.
    if (const std::string_view* height = keys.Find("FontHeight");
        height && !height->empty() && AllDigitsOrMinus(*height))
        settings.FontHeight = ParseSettingsNumber(*height);
    TakeDigits(keys, "FontColor", settings.FontColor);
    TakeDigits(keys, "FontCharset", settings.FontCharset);
    // Unlike the TakeBoolean keys, any value other than "1", including a missing key, sets the
    // field to 0.
    settings.FontBold = keys.Value("FontBold") == "1" ? 1 : 0;
    settings.FontItalic = keys.Value("FontItalic") == "1" ? 1 : 0;
    settings.ScriptName = std::string(keys.Value("ScriptName"));
    // The window's place is taken whole or not at all, so that a half-written set cannot
    // put the window off every screen.
    WindowPlace place;
    bool placeRead = true;
    // The numbers go into a local WindowPlace first. With WindowLeft=-8, WindowTop=0 and
    // WindowWidth=800 but no WindowHeight, placeRead turns false, and settings.Window keeps its
    // previous value.
    for (const auto& [key, field] : {std::pair<const char*, int*>{"WindowLeft", &place.Left},
                                     {"WindowTop", &place.Top},
                                     {"WindowWidth", &place.Width},
                                     {"WindowHeight", &place.Height}}) {
        const std::string_view* value = keys.Find(key);
        if (!value || !IsSignedNumber(*value))
            placeRead = false;
        else
            *field = ParseSettingsNumber(*value);
    }
    place.Maximized = keys.Value("WindowMaximized") == "1";
    // Known also rejects a width or height of 0 or less, so an all-zero set is not taken either.
    if (placeRead && place.Known())
        settings.Window = place;
    // The first missing number ends the list; entries after a gap are lost.
    for (std::size_t n = 1;; ++n) {
        const std::string_view* email = keys.Find("Email" + std::to_string(n));
        if (!email)
            break;
        // Entries are appended to whatever EmailHistory already holds; it is not cleared first.
        settings.EmailHistory.emplace_back(*email);
    }
}

bool LoadSettings(ProgramSettings& settings, const std::string& path) {
    LineList lines;
    // The lines are read into a local list, so a failed read leaves settings untouched.
    if (!IsExistingFile(path) || !ReadLinesFile(path, lines))
        return false;
    ApplySettingsLines(lines, settings);
    return true;
}

LineList SettingsLines(const ProgramSettings& settings, int shownPage,
                       const std::string& scriptName) {
    auto flag = [](bool value) { return value ? "1" : "0"; };
    LineList lines;
    lines.reserve(26 + settings.EmailHistory.size());
    lines.emplace_back(kSettingsSection);
    lines.emplace_back();
    lines.push_back("Language=" + OneLineOr(settings.Language, kEnglishInternal));
    lines.push_back("NumberTips=" + std::to_string(settings.NumberTips));
    // The page written is the one passed in by the caller, not settings.Mode.
    lines.push_back("Mode=" + std::to_string(shownPage));
    lines.push_back(std::string("MemoryInDir=") + flag(settings.MemoryInDir));
    lines.push_back(std::string("MemoryOutDir=") + flag(settings.MemoryOutDir));
    lines.push_back(std::string("SetMode=") + flag(settings.SetMode));
    lines.push_back(std::string("AutoCopyToClipboard=") + flag(settings.AutoCopyToClipboard));
    lines.push_back(std::string("DeleteEmptyRows=") + flag(settings.DeleteEmptyRows));
    lines.push_back(std::string("DeleteComments=") + flag(settings.DeleteComments));
    // A folder that cannot be written on one line is not remembered.
    if (settings.MemoryInDir && !settings.InDirectory.empty() && FitsOneLine(settings.InDirectory))
        lines.push_back("InDirectory=" + settings.InDirectory);
    if (settings.MemoryOutDir && !settings.OutDirectory.empty() &&
        FitsOneLine(settings.OutDirectory))
        lines.push_back("OutDirectory=" + settings.OutDirectory);
    lines.push_back("FontName=" + OneLineOr(settings.FontName, ""));
    lines.push_back("FontHeight=" + std::to_string(settings.FontHeight));
    lines.push_back("FontColor=" + std::to_string(settings.FontColor));
    lines.push_back("FontBold=" + std::to_string(settings.FontBold));
    lines.push_back("FontItalic=" + std::to_string(settings.FontItalic));
    lines.push_back("FontCharset=" + std::to_string(settings.FontCharset));
    lines.push_back("ScriptName=" + OneLineOr(scriptName, ""));
    // When the place is unknown, no Window key is written, and reading such a file later leaves
    // the window place as it was.
    if (settings.Window.Known()) {
        lines.push_back("WindowLeft=" + std::to_string(settings.Window.Left));
        lines.push_back("WindowTop=" + std::to_string(settings.Window.Top));
        lines.push_back("WindowWidth=" + std::to_string(settings.Window.Width));
        lines.push_back("WindowHeight=" + std::to_string(settings.Window.Height));
        lines.push_back(std::string("WindowMaximized=") + flag(settings.Window.Maximized));
    }
    // Numbered without gaps, since the first missing number ends the list on reading.
    std::size_t number = 0;
    // A rejected address does not advance number. With three addresses where the middle one holds
    // a line break, the lines written are Email1 and Email2.
    for (const std::string& email : settings.EmailHistory) {
        if (FitsOneLine(email))
            lines.push_back("Email" + std::to_string(++number) + "=" + email);
    }
    return lines;
}

bool SaveSettings(const ProgramSettings& settings, int shownPage, const std::string& scriptName,
                  const std::string& path) {
    return WriteLinesFile(path, SettingsLines(settings, shownPage, scriptName), nullptr,
                          Durability::Durable);
}

}  // namespace velorith
