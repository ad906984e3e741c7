#include <gtest/gtest.h>

#include "core/Lines.h"
#include "core/PathParts.h"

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

struct PathCase {
    std::string Path, Folder, Name, Ext, Base, OutputJs;
};

class PathPartsTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathPartsTest, SplitsPath) {
    const PathCase& c = GetParam();
    EXPECT_EQ(FolderPart(c.Path), c.Folder);
    EXPECT_EQ(FileNamePart(c.Path), c.Name);
    EXPECT_EQ(ExtensionPart(c.Path), c.Ext);
    EXPECT_EQ(BaseNamePart(c.Path), c.Base);
    EXPECT_EQ(OutputPathFor(c.Path, "js"), c.OutputJs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathPartsTest,
    ::testing::Values(
        PathCase{"/site/index.html", "/site/", "index.html", ".html", "index", "/site/index.js"},
        PathCase{"/site/readme", "/site/", "readme", "", "readme", "/site/readme.js"},
        PathCase{"/si.te/readme", "/si.te/", "readme", "", "readme", "/si.te/readme.js"},
        PathCase{"page.tar.htm", "", "page.tar.htm", ".htm", "page.tar", "page.tar.js"},
        PathCase{"/site/.hidden", "/site/", ".hidden", ".hidden", "", "/site/.js"},
        PathCase{"/site/", "/site/", "", "", "", "/site/.js"},
        PathCase{"dir/a.", "dir/", "a.", ".", "a", "dir/a.js"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(PathPartsTest, EmptyFileExtEndsInDot) {
    EXPECT_EQ(OutputPathFor("/a/b.html", ""), "/a/b.");
}

}  // namespace
