/*
 * Drives TemplateSelector against a fake view over a temporary program folder. It covers listing
 * at start-up, matching a saved name, loading, picking, keyboard moves and relisting after the
 * editor. The fixture hands the selector references to its own TemplateListState, ScriptTemplate
 * and UiStrings, so each test reads the results straight from those members after a call.
 * Templates must be listed before a name is resolved or a template loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/TemplateSelector.h"
#include "core/TemplateFile.h"
#include "core/TemplateList.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// Stands in for the main window: records what the selector logic asks it to show.
struct FakeSelectorView : TemplateSelectorView {
    // Each new list clears the selection. A test can then tell whether the selector chose an entry
    // again after listing.
    void SetTemplateEntries(const std::vector<std::string>& names) override {
        Entries = names;
        Selected = -1;
    }
    void SelectTemplateEntry(int index) override { Selected = index; }
    std::string OutputFileName() const override { return Output; }
    void SetOutputFileName(const std::string& name) override { Output = name; }
    void ShowTemplateStatus(const std::string& text) override { Status = text; }

    std::vector<std::string> Entries;
    int Selected = -1;
    std::string Output;
    std::string Status;
};

// A program folder with Templates/ holding one template per (file name, FileExt).
class TemplateSelectorTest : public ::testing::Test {
  protected:
    // Writes the header, one FileExt line and then empty lines up to lineCount. The default of 20
    // gives a loadable template, while 19 is too short, as the failed-pick test relies on.
    void AddTemplate(const std::string& fileName, const std::string& ext, int lineCount = 20) {
        LineList lines{kTemplateHeader, "FileExt=" + ext};
        while (static_cast<int>(lines.size()) < lineCount)
            lines.emplace_back();
        WriteBytes(dir_ / ("Templates/" + fileName), LinesToText(lines));
    }
    void RemoveTemplate(const std::string& fileName) {
        std::filesystem::remove(PathFromUtf8(dir_ / ("Templates/" + fileName)));
    }

    TempDir dir_;
    TemplateListState state_;
    ScriptTemplate script_;
    UiStrings texts_;
    FakeSelectorView view_;
    // Declared last because members are built in declaration order. The folder, state, script,
    // texts and view it refers to must already exist.
    TemplateSelector selector_{dir_.Folder() + kTemplatesFolder, state_, script_, texts_, view_};
};

// The entries come out in byte order, so "PHP" sorts before "Perl": 'H' is 0x48 and 'e' is 0x65.
TEST_F(TemplateSelectorTest, StartUpTakesTheSavedNameOrTheFirst) {
    AddTemplate("Perl.ini", "pl");
    AddTemplate("JavaScript.ini", "js");
    AddTemplate("PHP.ini", "php");
    selector_.ListTemplatesAtStartUp();
    EXPECT_EQ(view_.Entries, (std::vector<std::string>{"JavaScript", "PHP", "Perl"}));
    // With no saved name yet, the first entry becomes current and its name is remembered.
    EXPECT_EQ(state_.CurrentTemplateIndex, 0);
    EXPECT_EQ(state_.RememberedTemplateName, "JavaScript");

    selector_.ResolveScriptName("Perl");
    EXPECT_EQ(state_.CurrentTemplateIndex, 2);
    EXPECT_EQ(state_.RememberedTemplateName, "Perl");
    // "php" matches nothing, so the first template becomes current again. Its name also replaces
    // the remembered one.
    selector_.ResolveScriptName("php");  // letter case counts
    EXPECT_EQ(state_.CurrentTemplateIndex, 0);
    EXPECT_EQ(state_.RememberedTemplateName, "JavaScript");

    selector_.ResolveScriptName("PHP");
    ASSERT_TRUE(selector_.LoadCurrentTemplate());
    EXPECT_EQ(script_.FileExt, "php");
    // Loading selects the current entry in the view as well.
    EXPECT_EQ(view_.Selected, 1);
    EXPECT_EQ(selector_.CurrentTemplateName(), "PHP");
    EXPECT_EQ(selector_.TemplateStatusText(), "Output: PHP");
}

// Without a Templates folder, every query returns an empty or -1 result. Keys are still reported
// as handled, but nothing moves.
TEST_F(TemplateSelectorTest, WithoutTemplatesThereIsNoCurrentOne) {
    selector_.ListTemplatesAtStartUp();  // no Templates folder at all
    EXPECT_EQ(state_.CurrentTemplateIndex, -1);
    EXPECT_EQ(state_.RememberedTemplateName, "");
    selector_.ResolveScriptName("Perl");
    EXPECT_EQ(state_.CurrentTemplateIndex, -1);
    EXPECT_FALSE(selector_.LoadCurrentTemplate());
    // A failed load leaves the script template at its default value.
    EXPECT_EQ(script_, ScriptTemplate{});
    EXPECT_EQ(selector_.CurrentTemplateName(), "");
    EXPECT_EQ(selector_.TemplateStatusText(), "");
    EXPECT_EQ(selector_.HandleSelectorKey(SelectorKey::Down), SelectorKeyOutcome::Handled);
    EXPECT_EQ(state_.CurrentTemplateIndex, -1);
}

TEST_F(TemplateSelectorTest, PickingATemplateLoadsItAndFixesTheOutputName) {
    AddTemplate("JavaScript.ini", "js");
    AddTemplate("PHP.ini", "php");
    selector_.ListTemplatesAtStartUp();
    ASSERT_TRUE(selector_.LoadCurrentTemplate());
    // The status prefix comes from string 54 of texts_, as the status checked below shows.
    texts_.SetText(54, "Ausgabe:");
    // Only the extension of the last path part is replaced. "/site.v2/page" has its dot in the
    // folder, so ".php" is appended instead.
    const std::vector<std::pair<std::string, std::string>> outputs = {
        {"/site/page.js", "/site/page.php"},
        {"/site/page", "/site/page.php"},  // no extension: one is appended
        {"/site.v2/page", "/site.v2/page.php"},
        {"", ""},  // an empty box stays empty
    };
    for (const auto& [before, after] : outputs) {
        view_.Output = before;
        // The same template is picked for each case, and the output name is still fixed every
        // time.
        selector_.SelectTemplate(1);
        EXPECT_EQ(view_.Output, after) << before;
    }
    EXPECT_EQ(script_.FileExt, "php");
    EXPECT_EQ(state_.CurrentTemplateIndex, 1);
    EXPECT_EQ(state_.RememberedTemplateName, "PHP");
    EXPECT_EQ(view_.Selected, 1);
    EXPECT_EQ(view_.Status, "Ausgabe: PHP");
}

// When a pick fails, everything falls back to the template that was loaded before. That covers the
// view's selection, the index, the name, the script and the status. The output name takes that
// template's extension.
TEST_F(TemplateSelectorTest, AFailedPickKeepsThePreviousTemplate) {
    AddTemplate("Good.ini", "good");
    AddTemplate("Short.ini", "short", 19);  // listed, but too short to load
    selector_.ListTemplatesAtStartUp();
    ASSERT_EQ(state_.TemplateNames, (std::vector<std::string>{"Good", "Short"}));
    ASSERT_TRUE(selector_.LoadCurrentTemplate());
    view_.Output = "/x/page.html";
    view_.Selected = 1;  // the user's pick shows before the handler runs
    selector_.SelectTemplate(1);
    EXPECT_EQ(view_.Selected, 0);
    EXPECT_EQ(state_.CurrentTemplateIndex, 0);
    EXPECT_EQ(state_.RememberedTemplateName, "Good");
    EXPECT_EQ(script_.FileExt, "good");
    EXPECT_EQ(view_.Output, "/x/page.good");
    EXPECT_EQ(view_.Status, "Output: Good");
    // A template whose file went away since listing fails the same way.
    AddTemplate("Other.ini", "other");
    // The relisted names are Good, Other and Short, so index 1 is now Other, whose file is removed
    // before the pick.
    selector_.ListTemplates();
    RemoveTemplate("Other.ini");
    selector_.SelectTemplate(1);
    EXPECT_EQ(script_.FileExt, "good");
    // Indices outside the list fail without touching the loaded template.
    EXPECT_FALSE(selector_.LoadTemplate(7));
    EXPECT_FALSE(selector_.LoadTemplate(-1));
}

// Up from the first entry wraps to the last, and Down from the last wraps to the first. Tab and
// other keys leave the current template as it is.
TEST_F(TemplateSelectorTest, UpAndDownWrapAroundAndLoad) {
    AddTemplate("A.ini", "a");
    AddTemplate("B.ini", "b");
    AddTemplate("C.ini", "c");
    selector_.ListTemplatesAtStartUp();
    ASSERT_TRUE(selector_.LoadCurrentTemplate());
    struct Step {
        SelectorKey Key;
        SelectorKeyOutcome Outcome;
        int Index;
        const char* Ext;
    };
    const std::vector<Step> steps = {
        {SelectorKey::Up, SelectorKeyOutcome::Handled, 2, "c"},
        {SelectorKey::Down, SelectorKeyOutcome::Handled, 0, "a"},
        {SelectorKey::Down, SelectorKeyOutcome::Handled, 1, "b"},
        {SelectorKey::Down, SelectorKeyOutcome::Handled, 2, "c"},
        {SelectorKey::Down, SelectorKeyOutcome::Handled, 0, "a"},
        {SelectorKey::Tab, SelectorKeyOutcome::MoveFocus, 0, "a"},
        {SelectorKey::Other, SelectorKeyOutcome::LeaveToSelector, 0, "a"},
    };
    // Each step checks the index, the view's selection and the loaded extension together.
    for (const auto& step : steps) {
        EXPECT_EQ(selector_.HandleSelectorKey(step.Key), step.Outcome);
        EXPECT_EQ(state_.CurrentTemplateIndex, step.Index);
        EXPECT_EQ(view_.Selected, step.Index);
        EXPECT_EQ(script_.FileExt, step.Ext);
    }
}

// After the editor, the remembered name wins over the stored index. "C" was at index 1 but is at
// index 2 once "A" is listed.
TEST_F(TemplateSelectorTest, AfterTheEditorTheRememberedTemplateStaysCurrent) {
    AddTemplate("B.ini", "b");
    AddTemplate("C.ini", "c");
    selector_.ListTemplatesAtStartUp();
    // The editor added a template before the current one and made C current.
    AddTemplate("A.ini", "a");
    // These assignments stand in for what the editor left behind.
    state_.CurrentTemplateIndex = 1;
    state_.RememberedTemplateName = "C";
    selector_.RefreshTemplatesAfterEditor();
    EXPECT_EQ(view_.Entries, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(state_.CurrentTemplateIndex, 2);
    EXPECT_EQ(view_.Selected, 2);
    EXPECT_EQ(script_.FileExt, "c");
    EXPECT_EQ(view_.Status, "Output: C");

    // The editor deleted the current template: the first one takes its place.
    RemoveTemplate("C.ini");
    // When the remembered template is gone, the first one is loaded and its name remembered.
    selector_.RefreshTemplatesAfterEditor();
    EXPECT_EQ(state_.CurrentTemplateIndex, 0);
    EXPECT_EQ(state_.RememberedTemplateName, "A");
    EXPECT_EQ(script_.FileExt, "a");

    // Every template deleted: nothing is current, the last values stay in force.
    RemoveTemplate("A.ini");
    RemoveTemplate("B.ini");
    // With nothing listed, the index becomes -1 while the last loaded script stays as it was.
    selector_.RefreshTemplatesAfterEditor();
    EXPECT_TRUE(view_.Entries.empty());
    EXPECT_EQ(state_.CurrentTemplateIndex, -1);
    EXPECT_EQ(selector_.CurrentTemplateName(), "");
    EXPECT_EQ(script_.FileExt, "a");
}

// The name is listed without its ".INI" extension. TemplateFilePath still returns the file's real
// name rather than one rebuilt with a lower-case extension.
TEST_F(TemplateSelectorTest, OpensAFileListedWithACapitalExtension) {
    AddTemplate("Upper.INI", "upper");
    selector_.ListTemplatesAtStartUp();
    ASSERT_EQ(state_.TemplateNames, std::vector<std::string>{"Upper"});
    // Rebuilding the path with ".ini" would miss this file on a case-sensitive file system.
    EXPECT_EQ(selector_.TemplateFilePath(0), dir_ / "Templates/Upper.INI");
    ASSERT_TRUE(selector_.LoadCurrentTemplate());
    EXPECT_EQ(script_.FileExt, "upper");
}

}  // namespace
