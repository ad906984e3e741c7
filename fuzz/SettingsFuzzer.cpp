// The settings file: whatever the reader takes, what the writer then writes holds no line
// break in a value and reads back to itself; and fields holding any bytes never smuggle a key
// into the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/Settings.h"
#include "core/Lines.h"
#include "fuzz/FuzzCheck.h"

using namespace velorith;
using velorith::fuzz::Check;

namespace {

ProgramSettings Defaults() {
    ProgramSettings settings;
    SetPlatformDefaults(settings, "/home/user/Documents", 1);
    return settings;
}

bool FitsOneLine(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

void CheckLines(const LineList& lines) {
    for (const std::string_view line : lines)
        Check(FitsOneLine(line), "no written line holds CR, LF or NUL");
}

// The file as the reader takes it.
void ReadWriteRead(std::string_view text) {
    ProgramSettings read = Defaults();
    ApplySettingsLines(TextToLines(text), read);
    const LineList written = SettingsLines(read, read.Mode, read.ScriptName);
    CheckLines(written);
    ProgramSettings again = Defaults();
    ApplySettingsLines(written, again);
    Check(SettingsLines(again, again.Mode, again.ScriptName) == written,
          "what is written reads back to itself");
}

// The input cut into the text fields at 0x1F bytes; the rest are e-mail addresses.
void WriteRead(std::string_view text) {
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == '\x1F')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    parts.resize(std::max<std::size_t>(parts.size(), 5));
    ProgramSettings settings = Defaults();
    settings.InDirectory = parts[0];
    settings.OutDirectory = parts[1];
    settings.Language = parts[2];
    settings.FontName = parts[3];
    const std::string scriptName = parts[4];
    settings.EmailHistory.assign(parts.begin() + 5, parts.end());
    settings.MemoryInDir = text.size() % 2 == 0;

    const LineList written = SettingsLines(settings, 1, scriptName);
    CheckLines(written);
    ProgramSettings back = Defaults();
    ApplySettingsLines(written, back);
    Check(back.ScriptName == (FitsOneLine(scriptName) ? scriptName : ""),
          "ScriptName reads back as written, or empty");
    Check(back.Mode == 1 && back.FontHeight == settings.FontHeight &&
              back.NumberTips == settings.NumberTips && back.FontColor == settings.FontColor,
          "no value sets another key");
    const bool inRemembered =
        settings.MemoryInDir && !settings.InDirectory.empty() && FitsOneLine(settings.InDirectory);
    Check(back.InDirectory == (inRemembered ? settings.InDirectory : ""),
          "a folder reads back as written, or not at all");
    std::vector<std::string> kept;
    for (const std::string& email : settings.EmailHistory)
        if (FitsOneLine(email))
            kept.push_back(email);
    Check(back.EmailHistory == kept, "the e-mail history keeps every one-line address");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadWriteRead(text);
    WriteRead(text);
    return 0;
}
