/*
 * Tests the page logic behind the e-mail page through a fake view that logs every call as a
 * string. The tests cover how the address history is ordered and the exact sequence of view calls
 * BuildEmailScript makes on success, with and without auto-copy. They also cover its refusals, how
 * the language's texts change the placeholder and messages, when Start is switched on, which
 * reason text explains it being off, and how the selection steps through the history list.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/EmailPage.h"
#include "core/EmailScript.h"
#include "core/Lines.h"
#include "core/RandomGenerator.h"
#include "core/TextKey.h"
#include "core/UiStrings.h"
#include "support/EmailRequests.h"

using namespace velorith;
using velorith::testing::AddressOfLength;
using velorith::testing::Request;

namespace {

// ---- History ----

TEST(UpdateEmailHistoryTest, MostRecentFirstWithoutDuplicates) {
    // Each update puts the entry first. An exact duplicate is moved to the front instead of being
    // added again, so re-adding the first entry changes nothing.
    EmailHistory history;
    UpdateEmailHistory(history, "a@b.cc");
    UpdateEmailHistory(history, "c@d.ee");
    UpdateEmailHistory(history, "e@f.gg");
    EXPECT_EQ(history, (EmailHistory{"e@f.gg", "c@d.ee", "a@b.cc"}));
    UpdateEmailHistory(history, "c@d.ee");
    EXPECT_EQ(history, (EmailHistory{"c@d.ee", "e@f.gg", "a@b.cc"}));
    UpdateEmailHistory(history, "c@d.ee");
    EXPECT_EQ(history, (EmailHistory{"c@d.ee", "e@f.gg", "a@b.cc"}));
    UpdateEmailHistory(history, "A@B.CC");  // comparison is exact
    UpdateEmailHistory(history, " a@b.cc");
    EXPECT_EQ(history, (EmailHistory{" a@b.cc", "A@B.CC", "c@d.ee", "e@f.gg", "a@b.cc"}));
}

// ---- The page ----

// Records what BuildEmailScript asks of the page, in order.
class RecordingEmailPage : public EmailPageView {
  public:
    std::string Address;
    // Link and Subject start as "[optional]", so by default neither box counts as given.
    std::string Link = "[optional]";
    std::string Subject = "[optional]";
    bool NoScript = false;
    // Every view call is logged as one string, so a test can compare the whole sequence and its
    // order.
    std::vector<std::string> Calls;
    std::string Output;

    std::string AddressText() const override { return Address; }
    std::string LinkText() const override { return Link; }
    std::string SubjectText() const override { return Subject; }
    bool NoScriptChecked() const override { return NoScript; }
    void ShowErrorMessage(const std::string& text) override { Calls.push_back("message " + text); }
    void FocusAndSelectAll(EmailBox box) override {
        // Names are looked up by the EmailBox value cast to int, so this order has to follow the
        // enum's.
        static const char* const kBoxes[] = {"address", "link text", "subject"};
        Calls.push_back(std::string("select ") + kBoxes[static_cast<int>(box)]);
    }
    void ShowOutputSelected(const std::string& text) override {
        Output = text;
        Calls.push_back("output");
    }
    void CopyOutputToClipboard() override { Calls.push_back("copy"); }
    void ShowStatusText(const std::string& text) override { Calls.push_back("status " + text); }
    void StartCopyNoticeTimer() override { Calls.push_back("timer"); }
    void ShowAddressHistory(const EmailHistory& history) override {
        std::string line = "history";
        for (const auto& entry : history)
            line += " [" + entry + "]";
        Calls.push_back(line);
    }
    void EnableCutAndCopy() override { Calls.push_back("cut and copy"); }
    void SetStartConversionEnabled(bool enabled) override {
        Calls.push_back(enabled ? "start on" : "start off");
    }
};

// The address has a leading blank. Generation trims it, but the history records the raw text,
// which differs exactly from the stored entry and so is added in front of both.
TEST(BuildEmailScriptTest, ShowsCopiesAndRecordsTheAddress) {
    const UiStrings texts;
    RecordingEmailPage page;
    page.Address = " jo.e@mail.example.com";
    EmailHistory history = {"x@y.zz", "jo.e@mail.example.com"};
    RandomGenerator random(12345);
    BuildEmailScript(page, texts, true, random, history);

    // With auto-copy on, the output is shown before it is copied, the status and its timer follow,
    // and the history and Cut/Copy come last.
    EXPECT_EQ(page.Calls, (std::vector<std::string>{
                              "output", "copy", "status Copied to Clipboard", "timer",
                              "history [ jo.e@mail.example.com] [x@y.zz] [jo.e@mail.example.com]",
                              "cut and copy"}));
    // Regenerating with the same seed and the default placeholder must reproduce the shown output.
    RandomGenerator same(12345);
    LineList lines;
    ASSERT_EQ(GenerateEmailScript(Request(page.Address), "[optional]", same, lines),
              EmailScriptFailure::None);
    EXPECT_EQ(page.Output, LinesToText(lines));
    EXPECT_EQ(history, (EmailHistory{" jo.e@mail.example.com", "x@y.zz", "jo.e@mail.example.com"}));
}

// Without auto-copy the copy, status and timer calls are skipped. The address is already first, so
// the history stays as it was.
TEST(BuildEmailScriptTest, WithoutAutoCopyClipboardAndStatusStayUntouched) {
    const UiStrings texts;
    RecordingEmailPage page;
    page.Address = "a@b.cc";
    EmailHistory history = {"a@b.cc"};
    RandomGenerator random(1);
    BuildEmailScript(page, texts, false, random, history);
    EXPECT_EQ(page.Calls, (std::vector<std::string>{"output", "history [a@b.cc]", "cut and copy"}));
    EXPECT_EQ(history, EmailHistory{"a@b.cc"});
}

struct RefusalCase {
    std::string Address;
    std::string Link;
    std::string Subject;
    std::vector<std::string> Calls;
};

TEST(BuildEmailScriptTest, RefusalShowsItsMessageAndSelectsTheBox) {
    // Lengths are tested before the address's form, in the order address, link text, subject, so
    // the first row reports the address even though its link text is too long as well. On each
    // refusal only the message and the box selection happen: there is no output, and the history
    // is unchanged.
    const RefusalCase cases[] = {
        {AddressOfLength(51),
         std::string(101, 'l'),
         "",
         {"message Too Long E-mail Address!", "select address"}},
        {"a@b.cc",
         std::string(101, 'l'),
         std::string(101, 's'),
         {"message Too Long Link Text!", "select link text"}},
        {"a@b.cc",
         "",
         std::string(101, 's'),
         {"message Too Long Message Subject!", "select subject"}},
        {"a b@c.dd", "", "", {"message Incorrect E-mail Address!", "select address"}},
        {"", "", "", {"message Incorrect E-mail Address!", "select address"}},
    };
    const UiStrings texts;
    for (const auto& c : cases) {
        RecordingEmailPage page;
        page.Address = c.Address;
        page.Link = c.Link;
        page.Subject = c.Subject;
        EmailHistory history = {"keep@me.too"};
        RandomGenerator random(8);
        BuildEmailScript(page, texts, true, random, history);
        EXPECT_EQ(page.Calls, c.Calls) << c.Address;
        EXPECT_TRUE(page.Output.empty());
        EXPECT_EQ(history, EmailHistory{"keep@me.too"});
    }
}

// Once the texts are replaced, the old "[optional]" is ordinary link text while "[optionnel]"
// marks the subject as not given, and the refusal message uses the replaced wording.
TEST(BuildEmailScriptTest, UsesTheLanguagesPlaceholderAndMessages) {
    UiStrings texts;
    texts.SetText(44, "[optionnel]");
    texts.SetText(46, "Adresse incorrecte !");
    RecordingEmailPage page;
    page.Address = "a@b.cc";
    page.Link = "[optional]";      // the old placeholder is now a real text
    page.Subject = "[optionnel]";  // the current one is not given
    EmailHistory history;
    RandomGenerator random(1);
    BuildEmailScript(page, texts, false, random, history);
    const LineList lines = TextToLines(page.Output);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_NE(lines[5].find("='[optional]';"), std::string::npos) << lines[5];

    page.Address = "a@";
    page.Calls.clear();
    BuildEmailScript(page, texts, false, random, history);
    EXPECT_EQ(page.Calls,
              (std::vector<std::string>{"message Adresse incorrecte !", "select address"}));
}

// Each refresh turns Start off first and on again only when the address is ready. "john@example."
// plus 62 letters and one blank gives a 63-character ending, which passes; a second blank makes
// 64, so Start stays off.
TEST(RefreshEmailStartCommandTest, DisablesThenEnablesWhenReady) {
    RecordingEmailPage page;
    // Trailing blanks count toward the top-level domain, which may run to 63 characters.
    page.Address = "john@example." + std::string(62, 'm') + " ";
    RefreshEmailStartCommand(page);
    EXPECT_EQ(page.Calls, (std::vector<std::string>{"start off", "start on"}));
    page.Calls.clear();
    page.Address = "john@example." + std::string(62, 'm') + "  ";
    RefreshEmailStartCommand(page);
    EXPECT_EQ(page.Calls, (std::vector<std::string>{"start off"}));
}

struct ReasonCase {
    const char* Address;
    TextKey Reason;  // TextKey{} : none, Start is on
};

TEST(EmailStartReasonTest, EachThingMissingHasItsOwnWords) {
    const ReasonCase cases[] = {
        {"", TextKey::EmailReasonEmpty},
        {"someone", TextKey::EmailReasonNoAt},
        {"x@localhost", TextKey::EmailReasonNoDot},
        {"@example.com", TextKey::EmailReasonNoName},
        {"me@.com", TextKey::EmailReasonNoDomain},
        {"me@example.c", TextKey::EmailReasonEnding},
        {"me@example.com", TextKey{}},
    };
    UiStrings texts;
    for (const auto& c : cases) {
        // An empty key means Start is on and no reason is shown, so the expected text is empty.
        const std::string expected = c.Reason == TextKey{} ? "" : texts.Text(c.Reason);
        EXPECT_EQ(EmailStartReason(c.Address, texts), expected) << c.Address;
    }
    // The words follow the interface language.
    texts.SetText(static_cast<int>(TextKey::EmailReasonNoAt), "Il manque le @.");
    EXPECT_EQ(EmailStartReason("someone", texts), "Il manque le @.");
}

struct StepCase {
    int Selected;
    int Count;
    bool Up;
    int Next;
};

// In these rows a list of fewer than two entries gives -1. Otherwise, up from the first entry or
// from no selection (-1) wraps to the last, down from the last wraps to 0, and down from -1 lands
// on 0.
TEST(StepEmailHistoryEntryTest, WrapsAtBothEnds) {
    const StepCase cases[] = {
        {0, 0, true, -1}, {-1, 1, false, -1}, {0, 1, true, -1},  // ordinary key behaviour
        {0, 3, true, 2},  {-1, 3, true, 2},   {2, 3, true, 1},   {1, 3, true, 0},
        {0, 3, false, 1}, {2, 3, false, 0},   {-1, 3, false, 0}, {0, 2, false, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StepEmailHistoryEntry(c.Selected, c.Count, c.Up), c.Next)
            << c.Selected << ' ' << c.Count << ' ' << c.Up;
    }
}

}  // namespace
