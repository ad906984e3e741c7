#include <gtest/gtest.h>

#include "core/Lines.h"

using namespace std::string_literals;

using namespace velorith;

namespace {

struct SplitCase {
    const char* Name;
    std::string Text;
    LineList Lines;
};

class TextToLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TextToLinesTest, SplitsByLineRules) {
    EXPECT_EQ(TextToLines(GetParam().Text), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToLinesTest,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoBreak", "abc", {"abc"}},
                      SplitCase{"FinalCrLfAddsNoLine", "a\r\nb\r\n", {"a", "b"}},
                      SplitCase{"CrLfCountsOnce", "a\r\n\r\nb", {"a", "", "b"}},
                      SplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
                      SplitCase{"LoneLf", "a\nb\n", {"a", "b"}},
                      SplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                      SplitCase{"MixedBreaks", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      SplitCase{"OnlyBreak", "\r\n", {""}},
                      SplitCase{"NulEndsText", std::string("ab\r\ncd\0ef\r\ngh", 13), {"ab", "cd"}},
                      SplitCase{"LeadingNul", std::string("\0abc", 4), {}},
                      SplitCase{"HighBytesKept", "\xff\xfe caf\xc3\xa9", {"\xff\xfe caf\xc3\xa9"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A default view holds no pointer: nothing may be searched through it.
TEST(FindTextEndTest, AViewWithoutTextHasNoEnd) {
    EXPECT_EQ(FindTextEnd(std::string_view()), std::string_view::npos);
    EXPECT_EQ(FindTextEnd(std::string_view("a\0b", 3)), 1u);
    EXPECT_TRUE(TextToLines(std::string_view()).empty());
}

TEST(LinesToTextTest, EveryLineEndsWithCrLf) {
    EXPECT_EQ(LinesToText({}), "");
    EXPECT_EQ(LinesToText({""}), "\r\n");
    EXPECT_EQ(LinesToText({"a", "b"}), "a\r\nb\r\n");
    // A framing item with its own breaks is written as it stands.
    EXPECT_EQ(LinesToText({"top1\r\ntop2"}), "top1\r\ntop2\r\n");
}

TEST(LinesToTextTest, RoundTripOfCrLfText) {
    const std::string text = "<p>\r\n\r\n  x\r\n";
    EXPECT_EQ(LinesToText(TextToLines(text)), text);
}

}  // namespace

namespace {

TEST(LineListTest, CopiesShareBytesButAppendApart) {
    LineList a = TextToLines("one\r\ntwo\r\n");
    LineList b = a;
    b.push_back("three");
    a.push_back("four");
    b.Replace(0, "uno");
    EXPECT_EQ(a, (LineList{"one", "two", "four"}));
    EXPECT_EQ(b, (LineList{"uno", "two", "three"}));
    a.clear();
    EXPECT_EQ(b[1], "two");  // still readable after the original let go
}

TEST(LineListTest, ManyLinesAndLongLinesKeepTheirBytes) {
    LineList lines;
    const std::string longLine(3 << 20, 'x');
    for (int i = 0; i < 10000; ++i)
        lines.push_back(std::to_string(i));
    lines.push_back(longLine);
    lines.AppendJoined("a", "", "c");
    ASSERT_EQ(lines.size(), 10002u);
    EXPECT_EQ(lines[9999], "9999");
    EXPECT_EQ(lines[10000], longLine);
    EXPECT_EQ(lines.back(), "ac");
}

// The joined text is the same whether the list hands its own text over or copies.
TEST(LineListTest, TakeJoinedTextEqualsLinesToText) {
    const std::string texts[] = {
        "a\r\nb\r\n",  // handed over as it stands
        "a\r\nb",      // handed over, a break added
        "a\r\n\r\nb\r\n",
        "a\nb\n",             // other breaks: copied
        "a\r\nb\r",           // a final lone CR
        "a\r\nb\0junk\r\n"s,  // text ending at a NUL
        "",
    };
    for (const std::string& text : texts) {
        LineList lines;
        AppendTextLines(std::string(text), lines);
        const std::string expected = LinesToText(lines);
        EXPECT_EQ(lines.TakeJoinedText(), expected) << ::testing::PrintToString(text);
        EXPECT_TRUE(lines.empty());
    }
    // A list whose text is shared with a copy must not give it away.
    LineList lines;
    AppendTextLines(std::string("x\r\ny\r\n"), lines);
    const LineList copy = lines;
    EXPECT_EQ(lines.TakeJoinedText(), "x\r\ny\r\n");
    EXPECT_EQ(copy, (LineList{"x", "y"}));
    // Changed lines are joined as they are now.
    LineList changed;
    AppendTextLines(std::string("x\r\ny\r\n"), changed);
    changed.Replace(1, "zz");
    EXPECT_EQ(changed.TakeJoinedText(), "x\r\nzz\r\n");
}

}  // namespace
