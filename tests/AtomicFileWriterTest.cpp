// The replace-by-rename writer: link chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AtomicFileWriter.h"
#include "core/FileIo.h"
#include "tests/TestFiles.h"

using namespace velorith;
using velorith::test::ReadBytes;
using velorith::test::TempFolder;
using velorith::test::WriteBytes;
namespace fs = std::filesystem;

namespace {

class AtomicFileWriterTest : public ::testing::Test {
  protected:
    TempFolder dir_;
};

// ---- Link chains ----

struct LinkChainCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link -> text; "@/" is the folder
    std::vector<std::string> Files;                          // made with the content "old"
    std::string Written;                                     // the path written to
    std::string Receiver;  // the file that must get the new content; empty: the write fails
    std::string Error;
};

const LinkChainCase kLinkChains[] = {
    {"TwoLinks", {{"a.js", "b.js"}, {"b.js", "real.js"}}, {"real.js"}, "a.js", "real.js", ""},
    {"ThreeLinks",
     {{"a.js", "b.js"}, {"b.js", "c.js"}, {"c.js", "real.js"}},
     {"real.js"},
     "a.js",
     "real.js",
     ""},
    // Each link's text counts from its own folder, not from the first link's or the current.
    {"RelativeFromEachLinksFolder",
     {{"a.js", "sub/b.js"}, {"sub/b.js", "real.js"}},
     {"real.js", "sub/real.js"},
     "a.js",
     "sub/real.js",
     ""},
    {"UpAndAcrossFolders",
     {{"out/a.js", "../mid/b.js"}, {"mid/b.js", "@/final/real.js"}},
     {"final/real.js"},
     "out/a.js",
     "final/real.js",
     ""},
    {"ThroughALinkedFolder",
     {{"linked", "final"}, {"a.js", "linked/real.js"}},
     {"final/real.js"},
     "a.js",
     "final/real.js",
     ""},
    {"Dangling", {{"a.js", "missing.js"}}, {}, "a.js", "", "is a dangling symbolic link"},
    {"DanglingAtTheEnd",
     {{"a.js", "b.js"}, {"b.js", "missing.js"}},
     {},
     "a.js",
     "",
     "is a dangling symbolic link"},
    {"IntoAMissingFolder",
     {{"a.js", "nowhere/x.js"}},
     {},
     "a.js",
     "",
     "is a dangling symbolic link"},
    {"Loop",
     {{"a.js", "b.js"}, {"b.js", "a.js"}},
     {},
     "a.js",
     "",
     "Too many levels of symbolic links"},
    {"SelfLoop", {{"a.js", "a.js"}}, {}, "a.js", "", "Too many levels of symbolic links"},
};

TEST_F(AtomicFileWriterTest, LinkChainsAreFollowedToTheirEnd) {
    for (const LinkChainCase& c : kLinkChains) {
        SCOPED_TRACE(c.Name);
        TempFolder dir;
        auto expand = [&](std::string text) {
            if (text.starts_with("@/"))
                text = dir / text.substr(2);
            return text;
        };
        for (const std::string& file : c.Files)
            WriteBytes(dir / file, "old");
        for (const auto& [link, text] : c.Links) {
            fs::create_directories(fs::path(dir / link).parent_path());
            fs::create_symlink(expand(text), dir / link);
        }
        std::vector<std::string> before;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            before.push_back(entry.path().string());
        std::sort(before.begin(), before.end());

        std::string error;
        const bool written = WriteLinesFile(dir / c.Written, {"new"}, &error);
        EXPECT_EQ(written, !c.Receiver.empty()) << error;
        if (!written) {
            EXPECT_EQ(error, c.Error);
        }
        for (const std::string& file : c.Files)
            EXPECT_EQ(ReadBytes(dir / file), file == c.Receiver ? "new\r\n" : "old") << file;
        // Every link stays the link it was, and nothing else appears.
        for (const auto& [link, text] : c.Links) {
            ASSERT_TRUE(fs::is_symlink(dir / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir / link).string(), expand(text)) << link;
        }
        std::vector<std::string> after;
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
            after.push_back(entry.path().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

}  // namespace
