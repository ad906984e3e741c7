// The templates, language files and tips that ship beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "config/KeyLines.h"
#include "config/Languages.h"
#include "config/Tips.h"
#include "core/FileReads.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"

using namespace velorith;

namespace {

// Points at the data folder of the source tree, so the tests read the files as they ship.
const std::string kDataDir = std::string(VELORITH_SOURCE_DIR) + "/data/";

// A host that keeps every error message, so a test can require none; it ignores the request to
// apply texts.
struct NullLanguageHost : LanguageHost {
    void ShowErrorMessage(const std::string& text) override { Messages.push_back(text); }
    void ApplyInterfaceTexts() override {}
    std::vector<std::string> Messages;
};

// Records each tip shown, in order, so the test can compare them with the file.
struct RecordingTipPanel : TipPanelView {
    void ShowTipText(const std::string& text) override { Shown.push_back(text); }
    void DisableTips() override {}
    std::vector<std::string> Shown;
};

// The text up to the blank line before the first TestCommand= or TestLeaveOut= line.
std::string WithoutTestKeys(const std::string& text) {
    // Takes the earliest of the two markers. Keeping two bytes past it leaves the first CRLF, so
    // "A\r\n\r\nTestCommand=x" becomes "A\r\n".
    std::size_t at = std::string::npos;
    for (const char* key : {"\r\n\r\nTestCommand=", "\r\n\r\nTestLeaveOut="})
        at = std::min(at, text.find(key));
    return at == std::string::npos ? text : text.substr(0, at + 2);
}

TEST(ShippedTemplatesTest, AreListedAndWrittenInTheEditorsLayout) {
    std::vector<std::string> files;
    // Also fills files with the file names found, which the loop below loads one by one.
    const auto names = ListTemplateFiles(kDataDir + "Templates/", &files);
    EXPECT_EQ(names,
              (std::vector<std::string>{"C", "C++", "Go", "JavaScript", "JavaScript-Module", "Lua",
                                        "PHP", "Perl", "Python", "Ruby", "Rust", "Shell", "Tcl"}));
    for (const auto& file : files) {
        const std::string path = kDataDir + "Templates/" + file;
        ScriptTemplate script;
        std::string reason;
        ASSERT_TRUE(LoadTemplateFile(path, script, &reason)) << file << ": " << reason;
        EXPECT_FALSE(script.FileExt.empty()) << file;
        EXPECT_FALSE(script.StringBefore.empty()) << file;
        // Saving the loaded template in the editor gives back the shipped file byte for byte,
        // but for the lines that say how the template is tested, which close the file.
        std::string bytes;
        ASSERT_TRUE(ReadFileWhole(path, bytes));
        // Both sides drop the test lines, so only the part the editor writes must match byte for
        // byte.
        EXPECT_EQ(WithoutTestKeys(LinesToText(TemplateFileLines(script))), WithoutTestKeys(bytes))
            << file;
    }
}

// Counts the "$" marks, the places where a name is put into a text.
std::size_t CountDollars(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '$'));
}

const char* const kShippedLanguages[] = {"Deutsch", "Francais", "Russkij"};

TEST(ShippedLanguagesTest, TranslateEveryShownTextAndNameTheTranslator) {
    for (const char* name : kShippedLanguages) {
        LineList lines;
        ASSERT_TRUE(ReadLinesFile(kDataDir + "Languages/" + name + ".lng", lines)) << name;
        UiStrings texts;
        LanguageState state;
        // AcceptLanguageFile fills both the texts and the state that holds the translator and the
        // locale.
        ASSERT_TRUE(AcceptLanguageFile(lines, texts, state)) << name;
        EXPECT_FALSE(state.TranslatorName.empty()) << name;
        EXPECT_NE(state.TranslatorEmail.find('@'), std::string::npos) << name;
        const KeyLineTable keys(lines);
        int sameAsEnglish = 0;
        // Keys 1 to 99 are looked up as three-digit numbers, "001" to "099"; the four-byte buffer
        // holds three digits and the terminator.
        for (int key = 1; key <= 99; ++key) {
            const std::string english(UiStrings::EnglishDefault(key));
            char number[4];
            std::snprintf(number, sizeof number, "%03d", key);
            ASSERT_TRUE(keys.Has(number)) << name << " " << number;
            EXPECT_FALSE(TrimControl(keys.Value(number)).empty()) << name << " " << number;
            // A name goes where the English text has its "$", so each translation keeps one.
            EXPECT_EQ(CountDollars(texts.Text(key)), CountDollars(english))
                << name << " " << number;
            // A text equal to its English default counts as left untranslated.
            sameAsEnglish += texts.Text(key) == english;
        }
        EXPECT_LT(sameAsEnglish, 10) << name;  // "Options", "[optional]" and the like
        // The program's further texts are translated too; a few read the same in German or
        // French as in English.
        for (const UiStrings::ExtraText& extra : UiStrings::ExtraTexts()) {
            // "NUM" names the key's own label; "INS" is also the French word.
            const bool mayStay =
                extra.Key == static_cast<int>(TextKey::VersionLabel) ||
                extra.Key == static_cast<int>(TextKey::OkButton) ||
                extra.Key == static_cast<int>(TextKey::NumLockIndicator) ||
                (state.Locale == "fr" && extra.Key == static_cast<int>(TextKey::InsertIndicator));
            if (!mayStay)
                EXPECT_NE(texts.Text(extra.Key), extra.English) << name << " " << extra.Key;
            // The further texts are keyed by their plain number, without padding.
            EXPECT_TRUE(keys.Has(std::to_string(extra.Key))) << name << " " << extra.Key;
            EXPECT_EQ(CountDollars(texts.Text(extra.Key)), CountDollars(std::string(extra.English)))
                << name << " " << extra.Key;
        }
        EXPECT_FALSE(state.Locale.empty()) << name;
        // In a language of another script a text of ASCII letters only is one left English.
        if (state.Locale == "ru") {
            auto ascii = [](const std::string& text) {
                return std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            };
            for (int key = 1; key <= 99; ++key)
                EXPECT_FALSE(ascii(texts.Text(key))) << name << " " << key;
            // The NumLock indicator is the one further text allowed to stay ASCII in Russian.
            for (const UiStrings::ExtraText& extra : UiStrings::ExtraTexts())
                if (extra.Key != static_cast<int>(TextKey::NumLockIndicator))
                    EXPECT_FALSE(ascii(texts.Text(extra.Key))) << name << " " << extra.Key;
        }
    }
}

// With installer language 1036 the list picks Francais, and with 1049 it picks Russkij. Each title
// pairs a name with an English one after " - ", while LanguageNames holds the file names.
TEST(ShippedLanguagesTest, AreOfferedAndChosenByTheInstallerLanguage) {
    LanguageState state;
    std::string language = kEnglishInternal;
    ListLanguages(kDataDir, FixedInstallerLanguage("1036"), state, language);
    EXPECT_EQ(state.LanguageTitles,
              (std::vector<std::string>{
                  kEnglishInternal, "Deutsch - German",
                  "Fran\xC3\xA7"
                  "ais - French",
                  "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9 - Russian"}));
    EXPECT_EQ(state.LanguageNames,
              (std::vector<std::string>{kEnglishInternal, "Deutsch", "Francais", "Russkij"}));
    EXPECT_EQ(language, "Francais");
    std::string russian = kEnglishInternal;
    LanguageState fresh;
    ListLanguages(kDataDir, FixedInstallerLanguage("1049"), fresh, russian);
    EXPECT_EQ(russian, "Russkij");
    UiStrings texts;
    NullLanguageHost host;
    // The second title maps back to the Deutsch file, so a German text must come back for key
    // "028" with no error message.
    language = LanguageNameFromTitle(state.LanguageTitles[1]);
    ASSERT_TRUE(LoadLanguage(kDataDir, language, texts, state, host));
    EXPECT_EQ(texts.Text("028"), "Einzelne Datei");
    EXPECT_TRUE(host.Messages.empty());
}

// The tips of every language that ships its own, and the English ones.
class ShippedTipsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTipsTest, EveryTipIsShownWholeInTurn) {
    std::string path = kDataDir + "tips.tps";
    // An empty parameter means the English tips file; a language instead supplies the tips file it
    // names.
    if (!GetParam().empty()) {
        std::string language = GetParam();
        UiStrings texts;
        LanguageState state;
        NullLanguageHost host;
        ASSERT_TRUE(LoadLanguage(kDataDir, language, texts, state, host));
        ASSERT_FALSE(state.TipsFile.empty()) << GetParam() << " names no tips file it ships";
        path = state.TipsFile;
    }
    LineList lines;
    ASSERT_TRUE(ReadLinesFile(path, lines));
    std::vector<std::string> expected;
    for (const auto& line : lines) {
        // A tip line is three characters, "=", then the text. Number "000" is not a tip, and each
        // tip is shown with a CRLF after it.
        if (line.size() > 4 && line[3] == '=' && line.substr(0, 3) != "000")
            expected.push_back(std::string(line.substr(4)) + "\r\n");
    }
    ASSERT_GE(expected.size(), 15u);
    // A translation has every English tip, no more and no fewer.
    LineList english;
    ASSERT_TRUE(ReadLinesFile(kDataDir + "tips.tps", english));
    // The line counts are compared, so a translation must have as many lines as the English file.
    EXPECT_EQ(lines.size(), english.size());
    TipsState tips;
    RecordingTipPanel panel;
    ASSERT_EQ(LoadTips(tips, path, panel), TipsLoadResult::Loaded);
    int number = 0;
    // Tips are shown in file order, numbered from 1, and one more call after the last wraps back
    // to tip 1.
    for (std::size_t n = 1; n <= expected.size(); ++n) {
        ASSERT_TRUE(ShowNextTip(tips, number, panel));
        EXPECT_EQ(number, static_cast<int>(n));
        EXPECT_EQ(panel.Shown.back(), expected[n - 1]) << n;
    }
    ASSERT_TRUE(ShowNextTip(tips, number, panel));
    EXPECT_EQ(number, 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTipsTest, ::testing::Values("", "Deutsch", "Russkij"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The test name shows English for the empty parameter.
                             return info.param.empty() ? std::string("English") : info.param;
                         });

}  // namespace
