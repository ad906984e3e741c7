/*
 * Checks four text clean-up passes against tables of input and expected output: RemoveComments,
 * SquashSpaces, SquashWhitespace and CollapseBlankRows. Most cases run as value-parameterized
 * suites over TextCase rows, named through CaseName. The passes that take a host are also run with
 * RecordingHost, whose recorded events and StopAtPump setting check the progress each pass reports
 * and what it returns when told to stop.
 */
#include <gtest/gtest.h>

#include "core/CleanupPasses.h"
#include "support/RecordingHost.h"

using namespace velorith;
using velorith::testing::RecordingHost;

namespace {

// Name becomes the generated test name, so within one suite it must be unique and made only of
// letters, digits and underscores, as GoogleTest requires.
struct TextCase {
    const char* Name;
    const char* Input;
    const char* Expected;
};

std::string CaseName(const ::testing::TestParamInfo<TextCase>& info) {
    return info.param.Name;
}

class RemoveCommentsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RemoveCommentsTest, Removes) {
    EXPECT_EQ(RemoveComments(GetParam().Input), GetParam().Expected);
}

// Removal rescans the joined text: in NewOpenAcrossTheCut, cutting the first comment out of
// "<!<!-- x -->-- y -->z" leaves "<!-- y -->z", which is cut again to "z". An opener's own dashes
// may also serve as the closing "-->", as in "a<!-->b", and an unclosed comment runs to the end of
// the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveCommentsTest,
    ::testing::Values(TextCase{"JoinsBothSides", "a<!-- x -->b", "ab"},
                      TextCase{"OpenDirectlyClosed", "a<!---->b", "ab"},
                      TextCase{"DashesOfOpenStartClose", "a<!-->b", "ab"},
                      TextCase{"ThreeDashes", "a<!--->b", "ab"},
                      TextCase{"Unclosed", "a<!-- x", "a"},
                      TextCase{"TwoCommentsOneSpace", "<!--a--> <!--b-->", " "},
                      TextCase{"ClosesOneBeforeEnd", "<!-- x -->z", "z"},
                      TextCase{"NewOpenAcrossTheCut", "<!<!-- x -->-- y -->z", "z"},
                      TextCase{"NewOpenAcrossTheCutUnclosed", "a<!<!---->--", "a"},
                      TextCase{"OpenFromCutThenCloseAtOnce", "<!-<!---->->q", "q"},
                      TextCase{"NoComment", "<p>-- > <!- </p>", "<p>-- > <!- </p>"},
                      TextCase{"Empty", "", ""}),
    CaseName);

class SquashSpacesTest : public ::testing::TestWithParam<TextCase> {};

// The true argument treats the text as the start of a line, so a leading run of spaces is dropped,
// as after CR LF or a lone LF; elsewhere a run becomes one space, and tabs and vertical tabs are
// left alone.
TEST_P(SquashSpacesTest, LineStart) {
    EXPECT_EQ(SquashSpaces(GetParam().Input, true), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SquashSpacesTest,
    ::testing::Values(TextCase{"RunBetweenWords", "a   b", "a b"},
                      TextCase{"StartOfText", "   a", "a"},
                      TextCase{"AfterCrLf", "a\r\n   b", "a\r\nb"},
                      TextCase{"AfterLoneLf", "a\n  b", "a\nb"},
                      TextCase{"EndOfText", "a   ", "a "}, TextCase{"OnlySpaces", "    ", ""},
                      TextCase{"TabsAndOtherWhitespaceStay", "a\t\t b\v", "a\t\t b\v"},
                      TextCase{"Empty", "", ""}),
    CaseName);

// With false the text starts mid-line, so a leading run shrinks to one space instead of vanishing,
// yet a run after a line break is still dropped.
TEST(SquashSpacesTest, RunNotAtLineStartBecomesOneSpace) {
    EXPECT_EQ(SquashSpaces("   again", false), " again");
    EXPECT_EQ(SquashSpaces(" ", false), " ");
    EXPECT_EQ(SquashSpaces("\r\n  x", false), "\r\nx");
}

class SquashWhitespaceTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SquashWhitespaceTest, Squashes) {
    BasicConversionHost host;
    EXPECT_EQ(SquashWhitespace(GetParam().Input, true, host), GetParam().Expected);
}

// Outside tags, tabs vanish and runs of spaces squash as in SquashSpaces. Inside a closed tag all
// spacing stays, while a "<" that never closes is squashed as plain text, so "a  <b  c" becomes "a
// <b c".
INSTANTIATE_TEST_SUITE_P(
    Cases, SquashWhitespaceTest,
    ::testing::Values(
        TextCase{"TabBetweenLettersGoes", "a\tb", "ab"},
        TextCase{"SpacesInsideTagsStay", "<a  href = \"x\">  y", "<a  href = \"x\"> y"},
        TextCase{"WordsAfterTagStayApart", "Hello <b>World</b> again", "Hello <b>World</b> again"},
        TextCase{"IndentAfterTagLineBreak", "<p>\r\n    text", "<p>\r\ntext"},
        TextCase{"UnclosedTagSquashedAsText", "a  <b  c", "a <b c"},
        TextCase{"TagEndingAtLastButOneKeepsRest", "  x<b  > ", "x<b  > "},
        // The tabs are gone before the last-but-one test: three of them hide nothing.
        TextCase{"TabsAfterTagDoNotHideTheRest", "<>\t\t\t  \r\n", "<> \r\n"},
        TextCase{"TabsThenOneCharacterKeepRest", "<i>\t\t\t\t\t ", "<i> "},
        TextCase{"Empty", "", ""}),
    CaseName);

TEST(SquashWhitespaceTest, ShortTextReportsOnly85) {
    RecordingHost host;
    EXPECT_EQ(SquashWhitespace("<p>  a</p>", true, host), "<p> a</p>");
    EXPECT_EQ(host.Reports(), (std::vector<std::string>{"R85"}));
}

TEST(SquashWhitespaceTest, StopReturnsInputUnchanged) {
    for (int pump : {1, 2, 3}) {
        RecordingHost host;
        // Whichever of the first three pumps is told to stop, the input comes back as it was, not
        // partly squashed.
        host.StopAtPump = pump;
        EXPECT_EQ(SquashWhitespace("<p>\t a</p> <i>  b</i>", true, host), "<p>\t a</p> <i>  b</i>")
            << pump;
    }
}

TEST(CollapseBlankRowsTest, Collapses) {
    BasicConversionHost host;
    // Rows end at CR LF, a lone CR or a lone LF, and a run of empty rows collapses to one break,
    // so "a\r\n\r\n\r\nb" becomes "a\r\nb". A row holding only spaces counts as not empty.
    const TextCase cases[] = {
        {"ThreePairs", "a\r\n\r\n\r\nb", "a\r\nb"},
        {"EmptyFirstRowSurvives", "\r\n\r\n\r\nb", "\r\nb"},
        {"RowOfSpacesIsNotEmpty", "a\r\n  \r\nb", "a\r\n  \r\nb"},
        {"CrRuns", "a\r\r\r\nb", "a\r\nb"},
        {"LfRuns", "a\r\n\n\nb", "a\r\nb"},
        {"TrailingBreaks", "a\r\n\r\n", "a\r\n"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(CollapseBlankRows(c.Input, host), c.Expected) << c.Name;
}

TEST(CollapseBlankRowsTest, ReportsThreeStepsAndStopsEmpty) {
    RecordingHost host;
    // SetPosition(40) fixes the starting point, and clearing Events keeps only this call's
    // entries. The reports then climb from 45 to 55 by five, between pumps, in exactly this order.
    host.SetPosition(40);
    host.Events.clear();
    CollapseBlankRows("a", host);
    EXPECT_EQ(host.Events,
              (std::vector<std::string>{"P", "S", "R45", "P", "P", "S", "R50", "R55", "P"}));
    // Unlike SquashWhitespace, a stop at the first or third pump makes this pass return an empty
    // string rather than its input.
    for (int pump : {1, 3}) {
        RecordingHost stopping;
        stopping.StopAtPump = pump;
        EXPECT_EQ(CollapseBlankRows("a\r\nb", stopping), "") << pump;
    }
}

}  // namespace
