/*
 * Checks the path helpers against one table of paths. Each row gives the folder, file name,
 * extension, base name and the output path for "js". The folder keeps its trailing separator. The
 * extension starts at the last dot of the file name and keeps that dot, and the base name is the
 * file name without it. Which characters separate depends on the platform, so each platform gets
 * its own second table.
 */
#include <gtest/gtest.h>

#include "core/PathParts.h"

using namespace velorith;

namespace {

struct PartsCase {
    const char* Path;
    const char* Folder;
    const char* FileName;
    const char* Extension;
    const char* BaseName;
    const char* Output;  // OutputPathFor(Path, "js")
};

class PathPartsTest : public ::testing::TestWithParam<PartsCase> {};

// Every row is checked on all five helpers. For example, "/site/a.tar.gz" splits at its last dot,
// so only ".gz" is the extension and "/site/a.tar.js" is the output.
TEST_P(PathPartsTest, PartsOfOnePath) {
    const PartsCase& c = GetParam();
    EXPECT_EQ(FolderPart(c.Path), c.Folder);
    EXPECT_EQ(FileNamePart(c.Path), c.FileName);
    EXPECT_EQ(ExtensionPart(c.Path), c.Extension);
    EXPECT_EQ(BaseNamePart(c.Path), c.BaseName);
    EXPECT_EQ(OutputPathFor(c.Path, "js"), c.Output);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathPartsTest,
    ::testing::Values(
        PartsCase{"/site/page.html", "/site/", "page.html", ".html", "page", "/site/page.js"},
        PartsCase{"page.htm", "", "page.htm", ".htm", "page", "page.js"},
        PartsCase{"/site/readme", "/site/", "readme", "", "readme", "/site/readme.js"},
        // A dot in a folder name is no extension.
        PartsCase{"/a.b/readme", "/a.b/", "readme", "", "readme", "/a.b/readme.js"},
        // A dot file is all extension; its output keeps the folder only.
        PartsCase{"/site/.hidden", "/site/", ".hidden", ".hidden", "", "/site/.js"},
        PartsCase{"/site/a.tar.gz", "/site/", "a.tar.gz", ".gz", "a.tar", "/site/a.tar.js"},
        PartsCase{"page.tar.htm", "", "page.tar.htm", ".htm", "page.tar", "page.tar.js"},
        PartsCase{"/site/name.", "/site/", "name.", ".", "name", "/site/name.js"},
        // A trailing separator leaves no file name.
        PartsCase{"/site/", "/site/", "", "", "", "/site/.js"},
        PartsCase{"/", "/", "", "", "", "/.js"}, PartsCase{"", "", "", "", "", ".js"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Only "/" separates here; on Windows "\" and ":" do too.
#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(
    Separators, PathPartsTest,
    ::testing::Values(PartsCase{"C:page.html", "C:", "page.html", ".html", "page", "C:page.js"},
                      PartsCase{"C:\\site\\p.htm", "C:\\site\\", "p.htm", ".htm", "p",
                                "C:\\site\\p.js"},
                      PartsCase{"\\\\server\\share\\p.htm", "\\\\server\\share\\", "p.htm", ".htm",
                                "p", "\\\\server\\share\\p.js"},
                      PartsCase{"D:/site\\sub/p.htm", "D:/site\\sub/", "p.htm", ".htm", "p",
                                "D:/site\\sub/p.js"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
#else
// Here a drive colon and a backslash are ordinary file name characters. So "C:page.html" has no
// folder, and "a:b/" is a folder only because of its slash.
INSTANTIATE_TEST_SUITE_P(
    Separators, PathPartsTest,
    ::testing::Values(PartsCase{"C:page.html", "", "C:page.html", ".html", "C:page", "C:page.js"},
                      PartsCase{"a\\b.htm", "", "a\\b.htm", ".htm", "a\\b", "a\\b.js"},
                      PartsCase{"a:b/c.htm", "a:b/", "c.htm", ".htm", "c", "a:b/c.js"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });
#endif

// The output is the folder and base name, then a dot, then the extension as given, so an empty
// extension leaves the path ending in that dot.
TEST(PathParts, EmptyFileExtEndsInDot) {
    EXPECT_EQ(OutputPathFor("/a/b.html", ""), "/a/b.");
}

// A separator is added only to a folder that is neither empty nor already ending in one: "" stays
// "" and "/site" becomes "/site/".
TEST(PathParts, WithTrailingSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"/", "/"}, {"/site", "/site/"}, {"/site/", "/site/"}, {"a", "a/"}};
    for (const auto& [folder, expected] : cases)
        EXPECT_EQ(WithTrailingSeparator(folder), expected) << folder;
#ifdef _WIN32
    // "\" and a drive's ":" end a folder there too; "C:" stays the drive's current folder.
    const std::pair<const char*, const char*> windowsCases[] = {
        {"C:\\site\\", "C:\\site\\"}, {"C:\\site", "C:\\site/"}, {"C:", "C:"}};
    for (const auto& [folder, expected] : windowsCases)
        EXPECT_EQ(WithTrailingSeparator(folder), expected) << folder;
#endif
}

}  // namespace
