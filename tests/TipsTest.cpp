/*
 * Tests loading and stepping through a tips file. LoadTips reads the file once into a TipsState,
 * and ShowNextTip finds the key of the next tip number and shows the text up to the key of a later
 * number. RunTipStep combines both steps. ChooseTipsFile and LanguageTipsFiles decide which file
 * is read. FakeTipPanel records every shown text and whether tips were disabled.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "config/Languages.h"
#include "config/Tips.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// Shown keeps every text in order, so a test can check the last one or that nothing was shown.
struct FakeTipPanel : TipPanelView {
    void ShowTipText(const std::string& text) override { Shown.push_back(text); }
    void DisableTips() override { Disabled = true; }
    std::vector<std::string> Shown;
    bool Disabled = false;
};

// "000=" and tips 001 to 010, one line each.
std::string TenTips() {
    // Keys are padded to three digits, "001" to "010". Together with the "000" line this makes
    // eleven lines.
    std::string text = "000=Tips\r\n";
    const char* words[] = {"one", "two",   "three", "four", "five",
                           "six", "seven", "eight", "nine", "ten"};
    for (int n = 1; n <= 10; ++n)
        text += (n < 10 ? "00" : "0") + std::to_string(n) + "=Tip " + words[n - 1] + "\r\n";
    return text;
}

class TipsTest : public ::testing::Test {
  protected:
    // Each call loads into a fresh TipsState and expects a successful first load.
    TipsState Loaded(const std::string& text) {
        WriteBytes(dir_ / "tips.tps", text);
        TipsState tips;
        EXPECT_EQ(LoadTips(tips, dir_ / "tips.tps", panel_), TipsLoadResult::Loaded);
        return tips;
    }
    // An empty string stands for "nothing shown", so a failed step does not read past an empty
    // list.
    std::string Next(const TipsState& tips, int& number) {
        EXPECT_TRUE(ShowNextTip(tips, number, panel_));
        return panel_.Shown.empty() ? std::string() : panel_.Shown.back();
    }

    TempDir dir_;
    FakeTipPanel panel_;
};

TEST_F(TipsTest, ShowsTheTipAfterTheLastOneAndWraps) {
    const TipsState tips = Loaded(TenTips());
    // The count is the number of lines from the "000" line on, here 000 to 010.
    EXPECT_EQ(tips.TipsCount, 11);
    // After the last tip, 10, the next one wraps to 1. Numbers out of range, such as 0, INT_MAX or
    // -5, also lead to tip 1.
    int number = 10;
    EXPECT_EQ(Next(tips, number), "Tip one\r\n");
    EXPECT_EQ(number, 1);
    EXPECT_EQ(Next(tips, number), "Tip two\r\n");
    EXPECT_EQ(number, 2);
    number = 9;
    // Tip 10 has no later key, so it runs to the end of the file.
    EXPECT_EQ(Next(tips, number), "Tip ten\r\n");  // the last tip keeps the rest of the file
    number = 0;
    EXPECT_EQ(Next(tips, number), "Tip one\r\n");
    number = INT_MAX;
    EXPECT_EQ(Next(tips, number), "Tip one\r\n");
    number = -5;
    EXPECT_EQ(Next(tips, number), "Tip one\r\n");
}

TEST_F(TipsTest, TipsRunOverLinesAndEndAtTheNextNumber) {
    // Text before the "000" line is dropped, including the "001=" line there. That leaves six
    // lines, from "000=Velorith" on.
    const TipsState tips = Loaded(
        "Header lines before the first tip are dropped\r\n"
        "001=not a tip yet\r\n"
        "000=Velorith\r\n"
        "001=First line\r\n"
        "second line\r\n"
        "002=Two\r\n"
        "003=Three mentions 004 here\r\n"
        "004=Four\r\n");
    EXPECT_EQ(tips.TipsCount, 6);
    EXPECT_EQ(tips.TipsText.substr(0, 6), "000=Ve");
    int number = 0;
    EXPECT_EQ(Next(tips, number), "First line\r\nsecond line\r\n");
    EXPECT_EQ(Next(tips, number), "Two\r\n");
    // The key of number 4 is found as the bare digits "004", without "=", in the middle of tip 3's
    // text.
    EXPECT_EQ(Next(tips, number), "Three mentions ");  // cut at the mention of the next number
    // The key is looked for anywhere, so tip 4 starts after that mention.
    EXPECT_EQ(Next(tips, number), "here\r\n004=Four\r\n");
    EXPECT_EQ(Next(tips, number), "First line\r\nsecond line\r\n");
}

// The end of tip 2 is searched for as number 3 first. Number 3 is found, so the earlier mention of
// "004" is kept inside the tip.
TEST_F(TipsTest, TheLowestLaterNumberEndsATip) {
    // Tip 2 mentions 004 before 003 begins; 3 is tried first, so the tip ends at "003".
    const TipsState tips = Loaded("000=\r\n001=a\r\n002=b 004 c\r\n003=d\r\n004=e\r\n");
    int number = 1;
    EXPECT_EQ(Next(tips, number), "b 004 c\r\n");
}

// There is no 001, so it is skipped. Tip 2 ends only at the "003" key and takes the "009" line
// with it. A count of 4 allows numbers 1 to 3, so 9 is never shown on its own.
TEST_F(TipsTest, MissingNumbersAreSkippedAndHighNumbersNeverShown) {
    const TipsState tips = Loaded("000=\r\n002=Two\r\n009=Nine\r\n003=Three\r\n");
    EXPECT_EQ(tips.TipsCount, 4);  // numbers from 4 on are never shown
    int number = 0;
    EXPECT_EQ(Next(tips, number), "Two\r\n009=Nine\r\n");
    EXPECT_EQ(Next(tips, number), "Three\r\n");
    EXPECT_EQ(Next(tips, number), "Two\r\n009=Nine\r\n");
    EXPECT_EQ(number, 2);
}

// After 999 comes 1000. Its four-digit key "1000=" is skipped as a whole, leaving just "Thousand".
TEST_F(TipsTest, FourDigitNumbersSkipTheWholeKey) {
    std::string text = "000=\r\n";
    for (int n = 1; n <= 999; ++n)
        text += (n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n) + "=T\r\n";
    text += "1000=Thousand\r\n";
    const TipsState tips = Loaded(text);
    int number = 999;
    EXPECT_EQ(Next(tips, number), "Thousand\r\n");
    EXPECT_EQ(number, 1000);
}

// The lines hold only one- and two-digit numbers, so no tip key is ever found. The step must give
// up rather than loop, and the number stays 5.
TEST_F(TipsTest, WithoutAnyTipNumberTheSearchEnds) {
    std::string text = "000=Only a header and text without tip numbers\r\n";
    for (int n = 0; n < 20000; ++n)
        text += "line 12 and 99 but no key\r\n";
    const TipsState tips = Loaded(text);
    int number = 5;
    panel_.Shown.clear();
    EXPECT_FALSE(ShowNextTip(tips, number, panel_));
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(panel_.Shown.empty());
    // The cast is needed only because RunTipStep takes a non-const state. The tips are already
    // loaded, so nothing is read again.
    EXPECT_FALSE(RunTipStep(const_cast<TipsState&>(tips), dir_ / "tips.tps", number, panel_));
}

TEST_F(TipsTest, WithoutA000LineOnlyTheLastLineRemains) {
    // Without a "000" line, only the last line is kept. Its "001=" key still yields a tip.
    TipsState tips = Loaded("first\r\nsecond 001=found\r\n");
    EXPECT_EQ(tips.TipsCount, 1);
    EXPECT_EQ(tips.TipsText, "second 001=found\r\n");
    int number = 1;
    EXPECT_EQ(Next(tips, number), "found\r\n");
    TipsState none = Loaded("first\r\nsecond\r\n");
    // Text with no key at all shows nothing.
    EXPECT_FALSE(ShowNextTip(none, number, panel_));
}

// The user's tips file, when it exists, is read instead of the shipped one.
TEST_F(TipsTest, TheFirstExistingTipsFileIsChosen) {
    WriteBytes(dir_ / "user.tps", "000=x\r\n");
    WriteBytes(dir_ / "shipped.tps", "000=x\r\n");
    const std::string user = dir_ / "user.tps", shipped = dir_ / "shipped.tps";
    const std::string gone = dir_ / "gone.tps", alsoGone = dir_ / "also-gone.tps";
    const struct {
        std::vector<std::string> Candidates;
        std::string Chosen;
    } cases[] = {
        {{user, shipped}, user},
        {{gone, shipped}, shipped},
        {{gone, alsoGone}, alsoGone},  // the last one, so that its absence is noticed
        {{}, ""},
    };
    // The first candidate that exists is chosen. When none exists, the last one is returned, so
    // that the load reports it missing. An empty list gives an empty path.
    for (const auto& c : cases)
        EXPECT_EQ(ChooseTipsFile(c.Candidates), c.Chosen);
}

// The tips of the interface language: its own file when it has one and it is there, else the
// English tips.tps; a language is known here only by what its file said.
TEST_F(TipsTest, TheLanguagesOwnTipsComeFirstAndEnglishOtherwise) {
    // Only the language's own tips file, when its language file names it and it exists, comes
    // before the English tips.tps.
    struct Case {
        const char* Name;
        const char* TipsKey;  // the language file's "tips" value; null: built-in English
        bool OwnFileThere;
        const char* FirstTip;
    };
    const Case cases[] = {
        {"own tips", "Deutsch.tps", true, "Erster Tipp\r\n"},
        {"own tips missing", "Deutsch.tps", false, "Tip one\r\n"},
        {"names none", "", true, "Tip one\r\n"},
        {"English", nullptr, true, "Tip one\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string folder = dir / "Languages/";
        WriteBytes(dir / "tips.tps", TenTips());
        if (c.OwnFileThere)
            WriteBytes(folder + "Deutsch.tps", "000=Tipps\r\n001=Erster Tipp\r\n002=Zweiter\r\n");
        std::string language = kEnglishInternal;
        if (c.TipsKey) {
            WriteBytes(folder + "Deutsch.lng",
                       std::string("program=vrt\r\nversion=2\r\ntips=") + c.TipsKey + "\r\n");
            language = "Deutsch";
        }
        // The host ignores error messages and text updates, since only the language state is used
        // here.
        struct : LanguageHost {
            void ShowErrorMessage(const std::string&) override {}
            void ApplyInterfaceTexts() override {}
        } host;
        UiStrings texts;
        LanguageState state;
        // Reads Deutsch.lng from the folder, except in the English case. The resulting state
        // decides what LanguageTipsFiles puts first.
        LoadLanguage(std::vector<std::string>{folder}, language, texts, state, host);
        const std::string path = ChooseTipsFile(LanguageTipsFiles(state, {dir / "tips.tps"}));
        TipsState tips;
        FakeTipPanel panel;
        int number = 0;
        ASSERT_TRUE(RunTipStep(tips, path, number, panel)) << c.Name;
        EXPECT_EQ(panel.Shown.back(), c.FirstTip) << c.Name;
    }
}

TEST_F(TipsTest, LoadOutcomes) {
    FakeTipPanel missingPanel;
    TipsState tips;
    // A missing file shows a message with single quotes and disables the tips.
    EXPECT_EQ(LoadTips(tips, dir_ / "tips.tps", missingPanel), TipsLoadResult::Missing);
    EXPECT_EQ(missingPanel.Shown, std::vector<std::string>{"File 'Tips.tps' not Found!"});
    EXPECT_TRUE(missingPanel.Disabled);

    FakeTipPanel unreadablePanel;
    // A regular file whose reading fails, even for the superuser.
    EXPECT_EQ(LoadTips(tips, "/proc/self/mem", unreadablePanel), TipsLoadResult::Unreadable);
    EXPECT_EQ(unreadablePanel.Shown, std::vector<std::string>{"File \"Tips.tps\" not Found!"});
    EXPECT_FALSE(unreadablePanel.Disabled);

    // An empty file, a single line or text without a line break counts as unusable. The stored
    // text is cleared and nothing is shown.
    for (const std::string text : {"", "000=one line only\r\n", "no break at all"}) {
        FakeTipPanel panel;
        WriteBytes(dir_ / "tips.tps", text);
        EXPECT_EQ(LoadTips(tips, dir_ / "tips.tps", panel), TipsLoadResult::Unusable) << text;
        EXPECT_TRUE(tips.TipsText.empty());
        EXPECT_TRUE(panel.Shown.empty());
    }
}

TEST_F(TipsTest, TheFileIsReadOncePerRun) {
    TipsState tips = Loaded(TenTips());
    WriteBytes(dir_ / "tips.tps", "000=\r\n001=Changed\r\n");
    // The second load reports AlreadyLoaded and keeps the first text, even though the file changed
    // on disk.
    EXPECT_EQ(LoadTips(tips, dir_ / "tips.tps", panel_), TipsLoadResult::AlreadyLoaded);
    int number = 0;
    EXPECT_TRUE(RunTipStep(tips, dir_ / "tips.tps", number, panel_));
    EXPECT_EQ(panel_.Shown.back(), "Tip one\r\n");
}

TEST_F(TipsTest, TheTipStepLoadsFirstAndRetriesAfterAnUnreadableFile) {
    TipsState tips;
    int number = 1;
    // A failed read does not mark the tips as loaded. The next step therefore reads the good file
    // and shows tip 2 after tip 1.
    EXPECT_FALSE(RunTipStep(tips, "/proc/self/mem", number, panel_));
    WriteBytes(dir_ / "tips.tps", TenTips());
    EXPECT_TRUE(RunTipStep(tips, dir_ / "tips.tps", number, panel_));
    EXPECT_EQ(panel_.Shown.back(), "Tip two\r\n");
    EXPECT_EQ(number, 2);
}

}  // namespace
