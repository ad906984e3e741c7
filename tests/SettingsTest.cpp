/*
 * Tests reading and writing the settings file. SettingsLines turns a settings record, the shown
 * page and the template name into key lines, and SaveSettings writes them with CRLF endings.
 * LoadSettings or ApplySettingsLines reads lines back onto a record that already holds defaults.
 * Each key has its own rule for what it accepts, and the first line of a key in any letter case
 * wins. A value holding a line break or NUL is not written at all.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ReadBytes;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// Starts from the platform defaults; the last argument becomes FontCharset, which is why the
// layout test expects FontCharset=1.
ProgramSettings Defaults() {
    ProgramSettings settings;
    SetPlatformDefaults(settings, "/home/ada/Documents", 1);
    return settings;
}

// Applies the lines of a settings text to the defaults.
ProgramSettings Read(const std::string& text) {
    // Reading onto the defaults shows which keys replace a field and which leave it as it was.
    ProgramSettings settings = Defaults();
    ApplySettingsLines(TextToLines(text), settings);
    return settings;
}

// The defaults write no Email lines and no Window keys, and both folders gain a trailing
// separator.
TEST(SettingsFileTest, DefaultsAreWrittenInTheFixedLayout) {
    const std::string expected =
        "[Velorith]\r\n"
        "\r\n"
        "Language=English (internal)\r\n"
        "NumberTips=1\r\n"
        "Mode=0\r\n"
        "MemoryInDir=1\r\n"
        "MemoryOutDir=1\r\n"
        "SetMode=1\r\n"
        "AutoCopyToClipboard=1\r\n"
        "DeleteEmptyRows=0\r\n"
        "DeleteComments=0\r\n"
        "InDirectory=/home/ada/Documents/\r\n"
        "OutDirectory=/home/ada/Documents/\r\n"
        "FontName=Courier New\r\n"
        "FontHeight=-13\r\n"
        "FontColor=0\r\n"
        "FontBold=0\r\n"
        "FontItalic=0\r\n"
        "FontCharset=1\r\n"
        "ScriptName=\r\n";
    TempDir dir;
    const std::string path = SettingsFilePath(dir.Folder());
    // The file name is fixed and sits directly in the given folder.
    EXPECT_EQ(path, dir / "tessvane.ini");
    ASSERT_TRUE(SaveSettings(Defaults(), 0, "", path));
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(SettingsFileTest, WritesTheShownPageTemplateFoldersAndHistory) {
    ProgramSettings settings = Defaults();
    settings.Mode = 1;  // the page shown at saving counts, not the field
    settings.MemoryInDir = false;
    // With MemoryInDir off the InDirectory line is left out, and an empty OutDirectory is left out
    // too, so neither folder appears in the expected lines.
    settings.OutDirectory.clear();
    settings.FontColor = 16711680;
    settings.FontHeight = -20;
    // History entries are written as Email1, Email2 and so on, in the order they are held.
    settings.EmailHistory = {"b@example.org", "a@example.org"};
    const LineList lines = SettingsLines(settings, 3, "Perl");
    const LineList expected = {
        "[Velorith]",
        "",
        "Language=English (internal)",
        "NumberTips=1",
        "Mode=3",
        "MemoryInDir=0",
        "MemoryOutDir=1",
        "SetMode=1",
        "AutoCopyToClipboard=1",
        "DeleteEmptyRows=0",
        "DeleteComments=0",
        "FontName=Courier New",
        "FontHeight=-20",
        "FontColor=16711680",
        "FontBold=0",
        "FontItalic=0",
        "FontCharset=1",
        "ScriptName=Perl",
        "Email1=b@example.org",
        "Email2=a@example.org",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SettingsFileTest, WhatIsWrittenReadsBackTheSame) {
    ProgramSettings settings = Defaults();
    settings.Language = "Deutsch";
    settings.NumberTips = 7;
    settings.MemoryOutDir = true;
    settings.SetMode = false;
    settings.AutoCopyToClipboard = false;
    settings.DeleteEmptyRows = true;
    settings.DeleteComments = true;
    settings.InDirectory = "/in/";
    settings.OutDirectory = "/out dir/";
    settings.FontName = "DejaVu Sans Mono";
    settings.FontHeight = -16;
    settings.FontColor = 255;
    settings.FontBold = 1;
    settings.FontItalic = 1;
    settings.FontCharset = 238;
    settings.EmailHistory = {"x@example.org", "y@example.org", "z@example.org"};
    TempDir dir;
    ASSERT_TRUE(SaveSettings(settings, 2, "PHP", dir / "tessvane.ini"));
    ProgramSettings back = Defaults();
    ASSERT_TRUE(LoadSettings(back, dir / "tessvane.ini"));
    // Mode and ScriptName come from the arguments to SaveSettings, not from the record, so the
    // expected record takes them before the comparison.
    settings.Mode = 2;
    settings.ScriptName = "PHP";
    EXPECT_EQ(back, settings);
}

// Negative coordinates and the maximized flag must both survive the round trip.
TEST(SettingsFileTest, TheWindowPlaceReadsBackTheSame) {
    for (const WindowPlace& place :
         {WindowPlace{-1280, 40, 900, 600, false}, WindowPlace{10, 20, 632, 480, true}}) {
        ProgramSettings settings = Defaults();
        settings.Window = place;
        TempDir dir;
        ASSERT_TRUE(SaveSettings(settings, 0, "", dir / "tessvane.ini"));
        ProgramSettings back = Defaults();
        ASSERT_TRUE(LoadSettings(back, dir / "tessvane.ini"));
        EXPECT_EQ(back.Window, place);
    }
}

struct WindowPlaceCase {
    const char* Lines;
    WindowPlace Expected;
};

// An older file has no window keys; a broken set leaves the window where the program puts it.
TEST(SettingsFileTest, TheWindowPlaceIsTakenWholeOrNotAtAll) {
    // Each of the following leaves the default place: a set missing one of the four numbers, a
    // width of zero or below, or a number with anything after its digits. WindowMaximized is
    // optional and is false when absent. These numbers are stricter than ParseSettingsNumber,
    // which reads "-1-3" as -1.
    const WindowPlaceCase cases[] = {
        {"Language=Deutsch\r\n", {}},
        {"WindowLeft=5\r\nWindowTop=6\r\nWindowWidth=700\r\nWindowHeight=500\r\n",
         {5, 6, 700, 500, false}},
        {"WindowLeft=-5\r\nWindowTop=-6\r\nWindowWidth=700\r\nWindowHeight=500\r\n"
         "WindowMaximized=1\r\n",
         {-5, -6, 700, 500, true}},
        {"WindowLeft=5\r\nWindowWidth=700\r\nWindowHeight=500\r\n", {}},
        {"WindowLeft=5\r\nWindowTop=6\r\nWindowWidth=0\r\nWindowHeight=500\r\n", {}},
        {"WindowLeft=5\r\nWindowTop=6\r\nWindowWidth=-700\r\nWindowHeight=500\r\n", {}},
        {"WindowLeft=5-\r\nWindowTop=6\r\nWindowWidth=700\r\nWindowHeight=500\r\n", {}},
        {"WindowLeft=-\r\nWindowTop=6\r\nWindowWidth=700\r\nWindowHeight=500\r\n", {}},
        {"WindowLeft=5\r\nWindowTop=6\r\nWindowWidth=7x\r\nWindowHeight=500\r\n", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(std::string("[Velorith]\r\n") + c.Lines).Window, c.Expected) << c.Lines;
}

// Window keys appear only when a place is set, which is why the defaults produce none.
TEST(SettingsFileTest, NoWindowPlaceWritesNoWindowKeys) {
    const LineList lines = SettingsLines(Defaults(), 0, "");
    for (const std::string_view line : lines)
        EXPECT_FALSE(line.starts_with("Window")) << line;
}

// Names the field under test and sets it; Name also decides which folder the expected record
// clears.
struct LineBreakCase {
    const char* Name;
    void (*Set)(ProgramSettings& settings, const std::string& value);
};

// Each field gets a value whose line break would smuggle in a key of its own.
const LineBreakCase kLineBreakCases[] = {
    {"InDirectory", [](ProgramSettings& s, const std::string& v) { s.InDirectory = v; }},
    {"OutDirectory", [](ProgramSettings& s, const std::string& v) { s.OutDirectory = v; }},
    {"Language", [](ProgramSettings& s, const std::string& v) { s.Language = v; }},
    {"FontName", [](ProgramSettings& s, const std::string& v) { s.FontName = v; }},
    {"Email2",
     [](ProgramSettings& s, const std::string& v) {
         // The broken address sits between two good ones. The expected history is a and c, so the
         // address after the dropped one must read back as the second entry, since the history
         // stops at the first missing number.
         s.EmailHistory = {"a@example.org", v, "c@example.org"};
     }},
};

// Each field is tried with LF, CR, CRLF and a NUL inside its value.
TEST(SettingsFileTest, ALineBreakInAValueNeverMakesAKey) {
    for (const LineBreakCase& c : kLineBreakCases) {
        for (const std::string& breakText :
             {std::string("\n"), std::string("\r"), std::string("\r\n"), std::string(1, '\0')}) {
            SCOPED_TRACE(std::string(c.Name) + " with " + ::testing::PrintToString(breakText));
            ProgramSettings settings = Defaults();
            settings.EmailHistory = {"a@example.org", "c@example.org"};
            c.Set(settings, "odd" + breakText + "ScriptName=Evil");
            TempDir dir;
            ASSERT_TRUE(SaveSettings(settings, 0, "Perl", dir / "tessvane.ini"));
            // The smuggled text must not reach the file in any form, so the value is dropped
            // rather than escaped.
            EXPECT_EQ(ReadBytes(dir / "tessvane.ini").find("Evil"), std::string::npos);
            ProgramSettings back = Defaults();
            ASSERT_TRUE(LoadSettings(back, dir / "tessvane.ini"));
            EXPECT_EQ(back.ScriptName, "Perl");
            // The field is not remembered: it reads back as a missing key leaves it.
            ProgramSettings expected = Defaults();
            expected.ScriptName = "Perl";
            expected.EmailHistory = {"a@example.org", "c@example.org"};
            // A missing folder key reads as empty, as the missing-key test shows, so the folder
            // cases expect an empty field.
            if (std::string(c.Name) == "InDirectory")
                expected.InDirectory.clear();
            if (std::string(c.Name) == "OutDirectory")
                expected.OutDirectory.clear();
            EXPECT_EQ(back, expected);
        }
    }
}

// The template name gets the same rule: it is dropped, reads back empty, and no Language key is
// made from it.
TEST(SettingsFileTest, AScriptNameWithALineBreakIsNotRemembered) {
    TempDir dir;
    ASSERT_TRUE(SaveSettings(Defaults(), 0, "odd\nLanguage=Evil", dir / "tessvane.ini"));
    ProgramSettings back = Defaults();
    ASSERT_TRUE(LoadSettings(back, dir / "tessvane.ini"));
    EXPECT_EQ(back.ScriptName, "");
    EXPECT_EQ(back.Language, kEnglishInternal);
}

// A missing file and a folder in the file's place both fail and leave the record untouched. Saving
// does not create missing folders.
TEST(SettingsFileTest, MissingFileChangesNothing) {
    TempDir dir;
    ProgramSettings settings = Defaults();
    EXPECT_FALSE(LoadSettings(settings, dir / "tessvane.ini"));
    std::filesystem::create_directories(PathFromUtf8(dir / "folder.ini"));
    EXPECT_FALSE(LoadSettings(settings, dir / "folder.ini"));
    EXPECT_EQ(settings, Defaults());
    EXPECT_FALSE(SaveSettings(settings, 0, "", dir / "no/such/folder/tessvane.ini"));
}

// Text fields other than FontName take the value as it stands, so a missing key empties them.
// FontName and the numeric and flag keys keep their prior value.
TEST(SettingsFileTest, FieldsTakenAsTheyStandBecomeEmptyWhenMissing) {
    const ProgramSettings settings = Read("[Velorith]\r\nMode=2\r\n");
    EXPECT_EQ(settings.Language, "");
    EXPECT_EQ(settings.InDirectory, "");
    EXPECT_EQ(settings.OutDirectory, "");
    EXPECT_EQ(settings.ScriptName, "");
    EXPECT_EQ(settings.Mode, 2);
    EXPECT_EQ(settings.FontName, "Courier New");  // kept: taken only when not empty
    EXPECT_EQ(settings.FontHeight, -13);
    EXPECT_TRUE(settings.MemoryInDir);
}

struct KeyRuleCase {
    const char* Line;
    // What the rule did to the field, read back from the settings record.
    std::function<bool(const ProgramSettings&)> Check;
};

// Each row applies one line to the defaults and checks the one field it touches. Invalid text
// mostly leaves the default, as with NumberTips=-3 or FontHeight=+5. A lenient number such as
// FontHeight=-1-3 takes its leading part instead. Key names match in any letter case, a space
// before the key makes no match, and the value is everything after the first "=", spaces included.
TEST(SettingsFileTest, EachKeyFollowsItsOwnRule) {
    const std::vector<KeyRuleCase> cases = {
        {"NumberTips=12", [](auto& s) { return s.NumberTips == 12; }},
        {"NumberTips=", [](auto& s) { return s.NumberTips == 1; }},
        {"NumberTips=-3", [](auto& s) { return s.NumberTips == 1; }},
        {"NumberTips=4x", [](auto& s) { return s.NumberTips == 1; }},
        {"NumberTips=99999999999999999999", [](auto& s) { return s.NumberTips == INT_MAX; }},
        {"Mode=3", [](auto& s) { return s.Mode == 3; }},
        {"Mode=4", [](auto& s) { return s.Mode == 0; }},
        {"Mode=03", [](auto& s) { return s.Mode == 0; }},
        {"Mode=", [](auto& s) { return s.Mode == 0; }},
        {"MemoryInDir=0", [](auto& s) { return !s.MemoryInDir; }},
        {"MemoryInDir=x", [](auto& s) { return !s.MemoryInDir; }},
        {"MemoryInDir=yes", [](auto& s) { return s.MemoryInDir; }},
        {"MemoryInDir=", [](auto& s) { return s.MemoryInDir; }},
        {"DeleteComments=1", [](auto& s) { return s.DeleteComments; }},
        {"DeleteComments=11", [](auto& s) { return !s.DeleteComments; }},
        {"SetMode= ", [](auto& s) { return !s.SetMode; }},
        {"FontName=", [](auto& s) { return s.FontName == "Courier New"; }},
        {"FontName= Mono ", [](auto& s) { return s.FontName == " Mono "; }},
        {"FontHeight=-1-3", [](auto& s) { return s.FontHeight == -1; }},
        {"FontHeight=12", [](auto& s) { return s.FontHeight == 12; }},
        {"FontHeight=-", [](auto& s) { return s.FontHeight == 0; }},
        {"FontHeight=--5", [](auto& s) { return s.FontHeight == 0; }},
        {"FontHeight=1a", [](auto& s) { return s.FontHeight == -13; }},
        {"FontHeight=+5", [](auto& s) { return s.FontHeight == -13; }},
        {"FontHeight=-99999999999", [](auto& s) { return s.FontHeight == INT_MIN; }},
        {"FontColor=-255", [](auto& s) { return s.FontColor == 0; }},
        {"FontColor=65280", [](auto& s) { return s.FontColor == 65280; }},
        {"FontCharset=300", [](auto& s) { return s.FontCharset == 300; }},
        {"FontCharset=0x1", [](auto& s) { return s.FontCharset == 1; }},
        {"FontBold=1", [](auto& s) { return s.FontBold == 1; }},
        {"FontBold=2", [](auto& s) { return s.FontBold == 0; }},
        {"FontItalic=1 ", [](auto& s) { return s.FontItalic == 0; }},
        {"Language= Deutsch", [](auto& s) { return s.Language == " Deutsch"; }},
        {"language=Francais", [](auto& s) { return s.Language == "Francais"; }},
        {" Language=Spaced", [](auto& s) { return s.Language.empty(); }},
        {"LANGUAGE=a=b", [](auto& s) { return s.Language == "a=b"; }},
        {"ScriptName=perl", [](auto& s) { return s.ScriptName == "perl"; }},
    };
    for (const auto& c : cases) {
        const ProgramSettings settings = Read(std::string("[Velorith]\r\n") + c.Line + "\r\n");
        EXPECT_TRUE(c.Check(settings)) << c.Line;
    }
}

// Once a key has been found, its later lines are ignored whatever their letter case.
TEST(SettingsFileTest, TheFirstLineOfAKeyCountsInAnyLetterCase) {
    const ProgramSettings settings =
        Read("fontname=First\r\nFontName=Second\r\nFONTNAME=Third\r\nmode=2\r\nMode=1\r\n");
    EXPECT_EQ(settings.FontName, "First");
    EXPECT_EQ(settings.Mode, 2);
    // A first line that breaks its rule still hides a later valid one.
    EXPECT_EQ(Read("Mode=9\r\nMode=1\r\n").Mode, 0);
}

// Numbers are read from Email1 upward, and the list stops at the first number without a line, so
// Email4 is never reached past the missing Email3. Email01 counts for no number, and the later
// Email2 loses to the first. The history has no cap, as the 3000 entries show.
TEST(SettingsFileTest, EmailHistoryEndsAtTheFirstMissingNumber) {
    ProgramSettings settings = Read(
        "Email1=a@example.org\r\nemail2=b@example.org\r\nEmail4=d@example.org\r\n"
        "Email01=zero@example.org\r\nEmail2=dup@example.org\r\n");
    EXPECT_EQ(settings.EmailHistory, (std::vector<std::string>{"a@example.org", "b@example.org"}));
    EXPECT_TRUE(Read("Email2=b@example.org\r\n").EmailHistory.empty());
    std::string many;
    for (int n = 1; n <= 3000; ++n)
        many += "Email" + std::to_string(n) + "=u" + std::to_string(n) + "@example.org\r\n";
    settings = Read(many);
    ASSERT_EQ(settings.EmailHistory.size(), 3000u);
    EXPECT_EQ(settings.EmailHistory.back(), "u3000@example.org");
}

// The rule takes an optional sign, then digits up to the first other character. No digits give 0,
// values outside int are clamped to its limits, and leading zeros do not cause overflow.
TEST(SettingsFileTest, NumberRule) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},
        {"0", 0},
        {"-13", -13},
        {"+7", 7},
        {"-1-3", -1},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"000000000000000000000042", 42},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseSettingsNumber(text), value) << text;
}

// The given folder gains a separator and serves for both input and output.
TEST(SettingsFileTest, PlatformDefaultsEndFoldersWithASeparator) {
    ProgramSettings settings;
    SetPlatformDefaults(settings, "/home/ada", 0);
    EXPECT_EQ(settings.InDirectory, "/home/ada/");
    EXPECT_EQ(settings.OutDirectory, "/home/ada/");
    EXPECT_EQ(settings.FontCharset, 0);
}

}  // namespace
