// The templates, language files and tips that ship beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "config/KeyLines.h"
#include "config/Languages.h"
#include "config/Tips.h"
#include "core/FileIo.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"

using namespace velorith;

namespace {

const std::string kDataDir = std::string(VELORITH_SOURCE_DIR) + "/data/";

struct NullLanguageHost : LanguageHost {
    void ShowErrorMessage(const std::string& text) override { Messages.push_back(text); }
    void ApplyInterfaceTexts() override {}
    std::vector<std::string> Messages;
};

struct RecordingTipPanel : TipPanelView {
    void ShowTipText(const std::string& text) override { Shown.push_back(text); }
    void DisableTips() override {}
    std::vector<std::string> Shown;
};

// The text up to the blank line before the first TestCommand= or TestLeaveOut= line.
std::string WithoutTestKeys(const std::string& text) {
    std::size_t at = std::string::npos;
    for (const char* key : {"\r\n\r\nTestCommand=", "\r\n\r\nTestLeaveOut="})
        at = std::min(at, text.find(key));
    return at == std::string::npos ? text : text.substr(0, at + 2);
}

TEST(ShippedTemplatesTest, AreListedAndWrittenInTheEditorsLayout) {
    std::vector<std::string> files;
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
        EXPECT_EQ(WithoutTestKeys(LinesToText(TemplateFileLines(script))), WithoutTestKeys(bytes))
            << file;
    }
}

std::size_t CountDollars(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '$'));
}

TEST(ShippedLanguagesTest, TranslateEveryShownTextAndNameTheTranslator) {
    for (const char* name : {"Deutsch", "Francais"}) {
        LineList lines;
        ASSERT_TRUE(ReadLinesFile(kDataDir + "Languages/" + name + ".lng", lines)) << name;
        UiStrings texts;
        LanguageState state;
        ASSERT_TRUE(AcceptLanguageFile(lines, texts, state)) << name;
        EXPECT_FALSE(state.TranslatorName.empty()) << name;
        EXPECT_NE(state.TranslatorEmail.find('@'), std::string::npos) << name;
        const KeyLineTable keys(lines);
        int sameAsEnglish = 0;
        for (int key = 1; key <= 99; ++key) {
            const std::string english(UiStrings::EnglishDefault(key));
            char number[4];
            std::snprintf(number, sizeof number, "%03d", key);
            ASSERT_TRUE(keys.Has(number)) << name << " " << number;
            EXPECT_FALSE(TrimControl(keys.Value(number)).empty()) << name << " " << number;
            // A name goes where the English text has its "$", so each translation keeps one.
            EXPECT_EQ(CountDollars(texts.Text(key)), CountDollars(english))
                << name << " " << number;
            sameAsEnglish += texts.Text(key) == english;
        }
        EXPECT_LT(sameAsEnglish, 10) << name;  // "Options", "[optional]" and the like
        // The program's further texts are translated too.
        for (const UiStrings::ExtraText& extra : UiStrings::ExtraTexts()) {
            EXPECT_NE(texts.Text(extra.Key), extra.English) << name << " " << extra.Key;
            EXPECT_EQ(CountDollars(texts.Text(extra.Key)), CountDollars(std::string(extra.English)))
                << name << " " << extra.Key;
        }
        EXPECT_FALSE(state.Locale.empty()) << name;
    }
}

TEST(ShippedLanguagesTest, AreOfferedAndChosenByTheInstallerLanguage) {
    LanguageState state;
    std::string language = kEnglishInternal;
    ListLanguages(kDataDir, FixedInstallerLanguage("1036"), state, language);
    EXPECT_EQ(state.LanguageTitles, (std::vector<std::string>{kEnglishInternal, "Deutsch - German",
                                                              "Francais - French"}));
    EXPECT_EQ(language, "Francais");
    UiStrings texts;
    NullLanguageHost host;
    language = LanguageNameFromTitle(state.LanguageTitles[1]);
    ASSERT_TRUE(LoadLanguage(kDataDir, language, texts, state, host));
    EXPECT_EQ(texts.Text("028"), "Einzelne Datei");
    EXPECT_TRUE(host.Messages.empty());
}

TEST(ShippedTipsTest, EveryTipIsShownWholeInTurn) {
    LineList lines;
    ASSERT_TRUE(ReadLinesFile(kDataDir + "tips.tps", lines));
    std::vector<std::string> expected;
    for (const auto& line : lines) {
        if (line.size() > 4 && line[3] == '=' && line.substr(0, 3) != "000")
            expected.push_back(std::string(line.substr(4)) + "\r\n");
    }
    ASSERT_GE(expected.size(), 15u);
    TipsState tips;
    RecordingTipPanel panel;
    ASSERT_EQ(LoadTips(tips, kDataDir + "tips.tps", panel), TipsLoadResult::Loaded);
    int number = 0;
    for (std::size_t n = 1; n <= expected.size(); ++n) {
        ASSERT_TRUE(ShowNextTip(tips, number, panel));
        EXPECT_EQ(number, static_cast<int>(n));
        EXPECT_EQ(panel.Shown.back(), expected[n - 1]) << n;
    }
    ASSERT_TRUE(ShowNextTip(tips, number, panel));
    EXPECT_EQ(number, 1);
}

}  // namespace
