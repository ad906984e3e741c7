// Every reader of the files beside the program gets files it was not written for: each must
// end with its own result or a clean rejection, never a crash or a hang.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Languages.h"
#include "config/Settings.h"
#include "config/Tips.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// Ten MiB, 10485760 bytes. The markers case repeats the 8-byte "&&&&%%%%" kLongLine / 8 times, so
// its value is exactly this long too.
constexpr std::size_t kLongLine = 10 * 1024 * 1024;

// Make is a captureless lambda turned into a function pointer, so each case builds its bytes only
// when a test asks for them. Name becomes the test's suffix, so it may hold only letters, digits
// and underscores.
struct HostileCase {
    const char* Name;
    std::string (*Make)();
};

// Reserving once keeps the multi-megabyte repeats from growing step by step. A count of 0 gives an
// empty string.
std::string Repeat(const std::string& line, int count) {
    std::string text;
    text.reserve(line.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        text += line;
    return text;
}

// Writes a header, the program and version keys and an empty "000=" line, then stem0 up to
// stem(count - 1). For example, stem "AddTop", count 2 and value "v" end with "AddTop0=v" and
// "AddTop1=v".
std::string NumberedKeys(const std::string& stem, int count, const std::string& value) {
    std::string text = "[VRT:TEMPLATE]\r\nprogram=vrt\r\nversion=2\r\n000=\r\n";
    for (int n = 0; n < count; ++n)
        text += stem + std::to_string(n) + "=" + value + "\r\n";
    return text;
}

// The answers test at the end picks cases by index (8, 13, 16, 17 and 18), so inserting or moving
// a case here changes what those checks read.
const HostileCase kCases[] = {
    {"Empty", [] { return std::string(); }},
    {"OneLineWithoutBreak", [] { return std::string("[VRT:TEMPLATE]"); }},
    {"OnlyBreaks", [] { return Repeat("\r\n", 50); }},
    {"LfOnly",
     [] {
         return "[VRT:TEMPLATE]\nprogram=vrt\nversion=2\nFileExt=lf\n000=\n001=a\n" +
                Repeat("\n", 30);
     }},
    {"CrOnly",
     [] {
         return "[VRT:TEMPLATE]\rprogram=vrt\rversion=2\rFileExt=cr\r000=\r001=a\r" +
                Repeat("\r", 30);
     }},
    {"BinaryWithNul",
     [] {
         std::string text = "[VRT:TEMPLATE]\r\n";
         // 37 is odd and so shares no factor with 256. Each run of 256 values of i therefore gives
         // every byte once, NUL included, and the 4096 steps give each byte 16 times.
         for (int i = 0; i < 4096; ++i)
             text += static_cast<char>((i * 37 + 11) % 256);
         return text + Repeat("\r\n", 30);
     }},
    {"LeadingNul", [] { return std::string("\0[VRT:TEMPLATE]\r\n", 17) + Repeat("\r\n", 30); }},
    {"HighBytesEverywhere", [] { return Repeat("\xff\xfe=\x80\x81\r\n", 200); }},
    {"TenMegabyteValue",
     [] {
         return "[VRT:TEMPLATE]\r\nFileExt=" + std::string(kLongLine, 'x') + "\r\n" +
                Repeat("\r\n", 20);
     }},
    {"TenMegabyteKey", [] { return std::string(kLongLine, 'k') + "=v\r\n" + Repeat("\r\n", 20); }},
    {"TenMegabytesOfDigits", [] { return "000=\r\n" + std::string(kLongLine, '7') + "\r\n"; }},
    {"TenMegabytesOfMarkers",
     [] {
         return "[VRT:TEMPLATE]\r\nAddTop0=" + Repeat("&&&&%%%%", kLongLine / 8) + "\r\n" +
                Repeat("\r\n", 20);
     }},
    {"ManyLinesOfDigits", [] { return "000=\r\n" + Repeat("1234567\r\n", 200000); }},
    {"ThousandsOfChunks", [] { return NumberedKeys("AddTop", 20000, "&&&&chunk%%%%"); }},
    {"ThousandsOfEmails", [] { return NumberedKeys("Email", 20000, "a@example.org"); }},
    {"ThousandsOfDuplicateKeys",
     [] {
         return NumberedKeys("FileExt", 1, "first") +
                Repeat("FileExt=again\r\nfileext=x\r\n", 5000);
     }},
    {"KeysInOtherLetterCases",
     [] {
         return std::string(
                    "[vrt:template]\r\nPROGRAM=vrt\r\nVERSION=2\r\nFILEEXT=up\r\n"
                    "fileExt=mixed\r\nLANGUAGE=x\r\nMode=3\r\nfontheight=-5\r\n") +
                Repeat("\r\n", 20);
     }},
    {"NumbersOutOfRange",
     [] {
         return std::string(
                    "[VRT:TEMPLATE]\r\nNumberTips=99999999999999999999999\r\n"
                    "FontHeight=-999999999999999999999\r\nFontColor=18446744073709551616\r\n"
                    "FontCharset=4294967296\r\nMode=9\r\n000=\r\n99999999999999999999=x\r\n") +
                Repeat("\r\n", 20);
     }},
    {"ChunkGaps",
     [] {
         return "[VRT:TEMPLATE]\r\nAddTop0=a\r\nAddTop2=c\r\nAddTop10=k\r\n" + Repeat("\r\n", 20);
     }},
};

class HostileFileTest : public ::testing::TestWithParam<HostileCase> {
  protected:
    // Gtest builds a new fixture for each test, so every case writes into a fresh TempDir.
    void SetUp() override { bytes_ = GetParam().Make(); }
    std::string bytes_;
    TempDir dir_;
};

// Only counts the messages, because the language test expects none to be shown for any of these
// files.
struct QuietHost : LanguageHost {
    void ShowErrorMessage(const std::string&) override { ++Messages; }
    void ApplyInterfaceTexts() override {}
    int Messages = 0;
};

// Keeps just the length of the last tip, not its text.
struct QuietPanel : TipPanelView {
    void ShowTipText(const std::string& text) override { Last = text.size(); }
    void DisableTips() override {}
    std::size_t Last = 0;
};

// If the load fails, the target must be left exactly as it was: the copy with FileExt "before" is
// compared whole, and a reason must be given. The folder holds one file, so the listing has one
// entry or none, following IsInvalidTemplateFile.
TEST_P(HostileFileTest, TemplateReadersEndCleanly) {
    WriteBytes(dir_ / "Templates/x.ini", bytes_);
    const std::string path = dir_ / "Templates/x.ini";
    ScriptTemplate script;
    script.FileExt = "before";
    const ScriptTemplate before = script;
    std::string reason;
    const bool loaded = LoadTemplateFile(path, script, &reason);
    if (!loaded) {
        EXPECT_EQ(script, before);
        EXPECT_FALSE(reason.empty());
    }
    // Whatever loads is also listed.
    if (loaded) {
        EXPECT_FALSE(IsInvalidTemplateFile(path));
    }
    EXPECT_EQ(ListTemplateFiles(dir_ / "Templates/").size(), IsInvalidTemplateFile(path) ? 0u : 1u);

    struct : ErrorMessageSink {
        void ShowErrorMessage(const std::string&) override { ++Count; }
        int Count = 0;
    } messages;
    ScriptTemplate fields;
    // The editor must read exactly the files LoadTemplateFile accepts. It shows one message for
    // BadFormat and none for any other result.
    const EditorReadResult read = ReadTemplateIntoEditor(path, fields, UiStrings{}, messages);
    EXPECT_EQ(read == EditorReadResult::Read, loaded);
    EXPECT_EQ(messages.Count, read == EditorReadResult::BadFormat ? 1 : 0);
    // What the editor read, it writes back in a form that reads the same.
    if (loaded) {
        // Round trip: what the editor read is saved and loaded again, and FileExt and AddToFile
        // must come back unchanged.
        ASSERT_TRUE(SaveTemplateFile(dir_ / "copy.ini", fields));
        ScriptTemplate copy;
        ASSERT_TRUE(LoadTemplateFile(dir_ / "copy.ini", copy));
        EXPECT_EQ(copy.FileExt, fields.FileExt);
        EXPECT_EQ(copy.AddToFile, fields.AddToFile);
    }
}

// The settings load must succeed for any bytes. Values read back must stay in their ranges: Mode 0
// to 3, NumberTips not negative, FontBold 0 or 1. They must also survive a save and a second load.
TEST_P(HostileFileTest, SettingsReaderEndsCleanly) {
    WriteBytes(dir_ / "tessvane.ini", bytes_);
    ProgramSettings settings;
    EXPECT_TRUE(LoadSettings(settings, dir_ / "tessvane.ini"));
    EXPECT_GE(settings.Mode, 0);
    EXPECT_LE(settings.Mode, 3);
    EXPECT_GE(settings.NumberTips, 0);
    EXPECT_TRUE(settings.FontBold == 0 || settings.FontBold == 1);
    // What was read can be written and read again.
    ASSERT_TRUE(SaveSettings(settings, settings.Mode, settings.ScriptName, dir_ / "again.ini"));
    ProgramSettings again;
    ASSERT_TRUE(LoadSettings(again, dir_ / "again.ini"));
    EXPECT_EQ(again.NumberTips, settings.NumberTips);
    EXPECT_EQ(again.FontHeight, settings.FontHeight);
}

TEST_P(HostileFileTest, LanguageReadersEndCleanly) {
    WriteBytes(dir_ / "Languages/x.lng", bytes_);
    LanguageState state;
    std::string language = kEnglishInternal;
    // "1031" is passed on as the installer's language. Names and titles are parallel lists and
    // must stay the same length.
    ListLanguages(dir_.Folder(), FixedInstallerLanguage("1031"), state, language);
    ASSERT_EQ(state.LanguageNames.size(), state.LanguageTitles.size());
    UiStrings texts;
    QuietHost host;
    language = "x";
    // The load of "x" must count as applied exactly when the listing found two names. Either way,
    // keys 1 to 99 must all keep a non-empty text.
    const bool applied = LoadLanguage(dir_.Folder(), language, texts, state, host);
    EXPECT_EQ(applied, state.LanguageNames.size() == 2);
    EXPECT_EQ(host.Messages, 0);
    for (int key = 1; key <= 99; ++key)
        EXPECT_FALSE(texts.Text(key).empty()) << key;
}

TEST_P(HostileFileTest, TipsReaderEndsCleanly) {
    WriteBytes(dir_ / "tips.tps", bytes_);
    TipsState tips;
    QuietPanel panel;
    // Any bytes must give Loaded or Unusable. When a step shows a tip, its number lies in [1,
    // max(TipsCount, 2)), so with 0 or 1 tips only number 1 passes.
    const TipsLoadResult result = LoadTips(tips, dir_ / "tips.tps", panel);
    EXPECT_TRUE(result == TipsLoadResult::Loaded || result == TipsLoadResult::Unusable);
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        if (RunTipStep(tips, dir_ / "tips.tps", number, panel)) {
            EXPECT_GE(number, 1);
            EXPECT_LT(number, std::max(tips.TipsCount, 2));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Known answers for some of the files above.
TEST(HostileFileAnswersTest, TheRulesStillHold) {
    ScriptTemplate script;
    // The 10 MiB value must be kept whole in FileExt.
    ASSERT_TRUE(ParseTemplateLines(TextToLines(kCases[8].Make()), script));  // 10 MB value
    EXPECT_EQ(script.FileExt.size(), kLongLine);
    // 20000 AddTop keys, each expected to add 7 bytes, 140000 in all. The script is reused from
    // the parse above.
    ASSERT_TRUE(ParseTemplateLines(TextToLines(kCases[13].Make()), script));  // 20000 chunks
    EXPECT_EQ(script.AddTop.size(), 20000u * 7);
    // With AddTop0, AddTop2 and AddTop10, only "a" is kept, so reading stops at the first missing
    // number. It also replaces the 140000 bytes left in AddTop by the parse above.
    ASSERT_TRUE(ParseTemplateLines(TextToLines(kCases[18].Make()), script));  // chunk gaps
    EXPECT_EQ(script.AddTop, "a");

    ProgramSettings settings;
    // Out-of-range numbers are clamped to int: NumberTips to 2147483647, FontHeight to the lowest
    // int and FontColor (2^64) to 2147483647. The lowest int is written as -2147483647 - 1 because
    // the literal 2147483648 is not an int. Mode=9 is not clamped to 3 but gives 0.
    ApplySettingsLines(TextToLines(kCases[17].Make()), settings);  // numbers out of range
    EXPECT_EQ(settings.NumberTips, 2147483647);
    EXPECT_EQ(settings.FontHeight, -2147483647 - 1);
    EXPECT_EQ(settings.FontColor, 2147483647);
    EXPECT_EQ(settings.Mode, 0);
    // Keys match in any letter case: LANGUAGE sets Language, and fontheight=-5 overwrites the
    // clamped FontHeight left on the same settings.
    ApplySettingsLines(TextToLines(kCases[16].Make()), settings);  // other letter cases
    EXPECT_EQ(settings.Language, "x");
    EXPECT_EQ(settings.FontHeight, -5);
}

}  // namespace
