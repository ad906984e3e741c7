/*
 * Tests the template editor by opening it over a real folder of template files and driving it
 * through a fake view that records every request in order. The fixture writes one file per name
 * and lists them as the window does. It then calls Open, after which the tests call StepEntry,
 * SwitchTemplate or TestTemplate. Each test then checks the view's selection, shown fields, save
 * button and call log, plus the shared TemplateListState. The fake's scripted answers are consumed
 * in order, so each test must queue as many save answers as questions it expects.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/TemplateEditor.h"
#include "core/Lines.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// Stands in for the editor's dialog: a list that keeps its own selection, as a combo box does,
// fields, scripted answers, and what the editor asked of it, in order.
struct FakeEditorView : TemplateEditorView {
    // A refilled list selects its first entry, or -1 when it is empty, as a freshly filled combo
    // box does.
    void ShowEntries(const std::vector<std::string>& names) override {
        Entries = names;
        Selected = names.empty() ? -1 : 0;
    }
    // Appending selects only when the list was empty before, so an existing selection is kept.
    void AppendEntry(const std::string& name) override {
        Entries.push_back(name);
        if (Entries.size() == 1)
            Selected = 0;
    }
    // After a removal the selection jumps to the first entry rather than to a neighbour, and
    // becomes -1 once the list is empty; index must be in range.
    void RemoveEntry(int index) override {
        Entries.erase(Entries.begin() + index);
        Selected = Entries.empty() ? -1 : 0;
    }
    int SelectedEntry() const override { return Selected; }
    // An out-of-range index clears the selection instead of clamping, e.g. 3 in a three-entry list
    // gives -1.
    void SelectEntry(int index) override {
        Selected = index >= 0 && index < static_cast<int>(Entries.size()) ? index : -1;
    }
    ScriptTemplate ShownFields() const override { return Shown; }
    // TestLeaveOut is cleared on the kept copy, so ShownFields never hands it back to the editor.
    void ShowFields(const ScriptTemplate& fields) override {
        Shown = fields;
        Shown.TestLeaveOut.clear();
    }
    void SetSaveEnabled(bool enabled) override { SaveEnabled = enabled; }
    void ShowErrorMessage(const std::string& text) override { Calls.push_back("error " + text); }
    void ShowNotice(const std::string& text) override { Calls.push_back("notice " + text); }
    // Answers are popped from the front with no emptiness check, so a test must queue one for each
    // question the editor asks.
    SaveChangesAnswer AskSaveChanges(const std::string& question) override {
        Calls.push_back("ask " + question);
        const SaveChangesAnswer answer = SaveAnswers.front();
        SaveAnswers.pop_front();
        return answer;
    }
    // Both confirmation questions are logged and always refused.
    bool AskYesNo(const std::string& question) override {
        Calls.push_back("yes/no " + question);
        return false;
    }
    bool AskOkCancel(const std::string& question) override {
        Calls.push_back("ok/cancel " + question);
        return false;
    }
    // The name prompt is always cancelled and, unlike the other dialogs, leaves no trace in Calls.
    bool AskNewTemplateName(std::string&) override { return false; }
    std::optional<std::string> AskSavePath(const std::string&, const std::string&) override {
        Calls.push_back("save dialog");
        return std::nullopt;
    }
    bool MoveToTrash(const std::string&) override { return false; }
    void ShowTestRunning(bool withBox) override {
        Calls.push_back(withBox ? "testing box" : "testing");
    }
    // Lets a test act in the middle of a running check, where the editor hands control back to the
    // window's events.
    void PumpEvents() override {
        if (OnPump)
            OnPump();
    }
    void HideTestRunning() override { Calls.push_back("testing over"); }
    void ShowTestResult(const TemplateCheckResult& result) override {
        Calls.push_back("result");
        Result = result;
    }

    std::vector<std::string> Entries;
    int Selected = -1;
    ScriptTemplate Shown;
    bool SaveEnabled = false;
    std::deque<SaveChangesAnswer> SaveAnswers;
    std::function<void()> OnPump;
    std::optional<TemplateCheckResult> Result;
    std::vector<std::string> Calls;
};

// Produces the writer's own lines for a template with the given extension, joined with CR LF as a
// file on disk would be.
std::string TemplateText(const std::string& ext) {
    ScriptTemplate fields;
    fields.FileExt = ext;
    fields.StringBefore = "print '";
    std::string text;
    for (std::string_view line : TemplateFileLines(fields))
        text.append(line).append("\r\n");
    return text;
}

// A templates folder with the named templates (each with its name as extension), listed as the
// window lists them, and the editor opened over it.
struct EditorFixture {
    // Files are written before listing, and the list is filled before Open, so the editor reads
    // the finished folder.
    explicit EditorFixture(const std::vector<std::string>& names, int current = 0) {
        for (const std::string& name : names)
            WriteBytes(Folder() + name + ".ini", TemplateText(name));
        Templates.TemplateNames = ListTemplateFiles(Folder(), &Templates.TemplateFileNames);
        Templates.CurrentTemplateIndex = current;
        Editor.Open();
    }
    // Ends with a slash, so file names are appended directly.
    std::string Folder() const { return Root / "Templates/"; }

    TempDir Root;
    UiStrings Texts;
    TemplateListState Templates;
    FakeEditorView View;
    // Declared last so that it is constructed after Root, Texts, Templates and View, which it is
    // given or whose Folder() it reads.
    TemplateEditor Editor{Folder(), Templates, Texts, View};
};

struct StepCase {
    int Count;
    int Selected;
    bool Up;
    int Next;  // the entry selected and made current afterwards
};

// From the first entry Up wraps to the last; from the last Down wraps to the first. With nothing
// selected (-1), Up picks the last and Down the first. A single entry stays put.
TEST(TemplateEditorStepTest, UpAndDownWrapAndReadTheEntry) {
    const StepCase cases[] = {
        {3, 0, true, 2},  {3, 2, true, 1},   {3, 2, false, 0}, {3, 0, false, 1},
        {3, -1, true, 2}, {3, -1, false, 0}, {1, 0, true, 0},  {1, 0, false, 0},
    };
    const std::vector<std::string> all = {"Alpha", "Beta", "Gamma"};
    for (const auto& c : cases) {
        EditorFixture f(std::vector<std::string>(all.begin(), all.begin() + c.Count));
        f.Templates.CurrentTemplateIndex = c.Selected;
        f.View.Selected = c.Selected;
        f.Editor.StepEntry(c.Up);
        EXPECT_EQ(f.View.Selected, c.Next) << c.Count << ' ' << c.Selected << ' ' << c.Up;
        // With one entry only the selection is checked, since there is nothing to switch to.
        if (c.Count > 1) {
            EXPECT_EQ(f.Templates.CurrentTemplateIndex, c.Next);
            EXPECT_EQ(f.View.Shown.FileExt, all[static_cast<std::size_t>(c.Next)]);
        }
        // Stepping neither asks nor reports anything.
        EXPECT_TRUE(f.View.Calls.empty());
    }
}

struct RefusedSwitchCase {
    const char* Name;
    bool Edited;
    std::deque<SaveChangesAnswer> Answers;
    bool RemoveBeta;  // the picked entry's file is gone
    int Current;      // afterwards
};

// A pick the editor refuses leaves the list showing the entry still current, although the list
// had moved to the pick before the editor heard of it.
TEST(TemplateEditorSwitchTest, ARefusedPickPutsTheSelectionBack) {
    // Without edits, or with edits discarded, the switch to Beta goes through. Choosing Stay, or
    // Beta's file having vanished, keeps Alpha current.
    const RefusedSwitchCase cases[] = {
        {"no changes", false, {}, false, 1},
        {"changes dropped", true, {SaveChangesAnswer::Discard}, false, 1},
        {"changes kept", true, {SaveChangesAnswer::Stay}, false, 0},
        {"file gone", false, {}, true, 0},
    };
    for (const auto& c : cases) {
        EditorFixture f({"Alpha", "Beta"});
        // Marks the editor modified, so the switch must ask about saving first.
        if (c.Edited)
            f.Editor.FieldsEdited();
        if (c.RemoveBeta)
            ASSERT_TRUE(std::filesystem::remove(PathFromUtf8(f.Folder() + "Beta.ini"))) << c.Name;
        f.View.SaveAnswers = c.Answers;
        // The view is moved to the pick before SwitchTemplate, as a combo box changes before its
        // handler runs.
        f.View.Selected = 1;
        f.Editor.SwitchTemplate(1);
        EXPECT_EQ(f.View.Selected, c.Current) << c.Name;
        EXPECT_EQ(f.Templates.CurrentTemplateIndex, c.Current) << c.Name;
        // The remembered name is only set when the switch succeeds; a refused switch leaves it
        // empty.
        EXPECT_EQ(f.Templates.RememberedTemplateName, c.Current == 1 ? "Beta" : "") << c.Name;
        EXPECT_EQ(f.Editor.Modified(), c.Current == 0 && c.Edited) << c.Name;
        // The save button mirrors Modified in every case.
        EXPECT_EQ(f.View.SaveEnabled, f.Editor.Modified()) << c.Name;
    }
}

#ifndef _WIN32
// While the check's command runs the window's events go on: Exit then must not close the
// editor under the check, a second Test must not start another, and closing stops the check.
TEST(TemplateEditorCheckTest, ClosingWhileACheckRunsStopsItAndKeepsTheEditor) {
    EditorFixture f({"Alpha"});
    // A command that outlasts the test, so the check can only end by being stopped.
    f.View.Shown.TestCommand = "sleep 30.0419";
    int pumps = 0;
    bool exitRefused = false;
    bool closeRefused = false;
    // Only the first pump acts, so all three calls happen while the one check is running.
    f.View.OnPump = [&] {
        if (++pumps > 1)
            return;
        exitRefused = !f.Editor.ConfirmExit();
        f.Editor.TestTemplate();
        closeRefused = !f.Editor.ConfirmClose();
    };
    f.Editor.TestTemplate();
    EXPECT_TRUE(exitRefused);
    EXPECT_TRUE(closeRefused);
    EXPECT_FALSE(f.Editor.Testing());
    // The second TestTemplate adds nothing to the log, so only one check ran.
    EXPECT_EQ(f.View.Calls, (std::vector<std::string>{"testing box", "testing over", "result"}));
    ASSERT_TRUE(f.View.Result);
    EXPECT_EQ(f.View.Result->Problem, CheckProblem::Stopped);
    // Over, the check no longer holds the editor.
    EXPECT_TRUE(f.Editor.ConfirmExit());
}
#endif

}  // namespace
