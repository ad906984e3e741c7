#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "core/FileQueries.h"
#include "core/FileWrites.h"
#include "core/Utf8Path.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(FileWritesTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "out.js";
    ASSERT_TRUE(WriteFileWhole(path, "a long first version"));
    ASSERT_TRUE(WriteLinesFile(path, {"x", "", "y"}));
    EXPECT_EQ(dir.Read("out.js"), "x\r\n\r\ny\r\n");
    EXPECT_EQ(
        std::distance(fs::directory_iterator(PathFromUtf8(dir.Path())), fs::directory_iterator()),
        1);
}

TEST(FileWritesTest, ReplacingKeepsTheFileMode) {
    VELORITH_POSIX_ONLY("file modes");
    TempDir dir;
    const std::string path = dir.Write("script.sh", "old");
    fs::permissions(PathFromUtf8(path), fs::perms::owner_all | fs::perms::group_read);
    ASSERT_TRUE(WriteFileWhole(path, "new"));
    EXPECT_EQ(fs::status(PathFromUtf8(path)).permissions(),
              fs::perms::owner_all | fs::perms::group_read);
}

TEST(FileWritesTest, ManyLinesAreWrittenInFull) {
    TempDir dir;
    LineList lines;
    for (int i = 0; i < 300000; ++i)
        lines.push_back("zzzzzzz");
    ASSERT_TRUE(WriteLinesFile(dir / "big", lines));
    EXPECT_EQ(FileSizeOf(dir / "big"), 300000 * 9);
}

// A new output shows no more than its input did: an input only its owner may read gives an
// output only its owner may read. Execute, set-id and sticky bits never pass on.
TEST(FileWritesTest, OutputModeIsAtMostTheInputsReadAndWriteBits) {
    const struct {
        unsigned Input;
        unsigned Output;
    } cases[] = {
        {S_IFREG | 0600, 0600},
        {S_IFREG | 0644, 0644},
        {S_IFREG | 0640, 0640},
        {S_IFREG | 0400, 0400},
        {S_IFREG | 0666, 0666},
        {S_IFREG | 0755, 0644},
        {S_IFREG | 04755, 0644},
        {S_IFREG | 02770, 0660},
        {S_IFREG | 01777, 0666},
        {S_IFREG | 0000, 0000},
        {0, 0666},  // unknown (standard input): as any new file
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutputModeFor(c.Input), c.Output) << std::oct << c.Input;
}

// An output the user names may be a link, resolved once to the file it ends at; any other
// path stays as it is, and a link that ends nowhere or goes round is refused.
TEST(FileWritesTest, ChosenOutputLinksAreResolvedOnce) {
    VELORITH_POSIX_ONLY("links");
    TempDir dir;
    const std::string real = dir.Write("sub/real.js", "x");
    fs::create_symlink(real, dir / "abs.js");
    fs::create_symlink("sub/real.js", dir / "rel.js");
    fs::create_symlink("rel.js", dir / "chain.js");
    fs::create_symlink("sub", dir / "folder");
    fs::create_symlink("missing.js", dir / "dangling.js");
    fs::create_symlink("round.js", dir / "round.js");
    const std::string resolvedReal = FullyResolvedPath(real);
    const struct {
        std::string Path;
        bool Ok;
        std::string Expected;  // the resolved path, or the reason
    } cases[] = {
        {dir / "abs.js", true, resolvedReal},
        {dir / "rel.js", true, resolvedReal},
        {dir / "chain.js", true, resolvedReal},
        {dir / "plain.js", true, dir / "plain.js"},              // a new file: as named
        {dir / "sub/real.js", true, dir / "sub/real.js"},        // no link: as named
        {dir / "folder/real.js", true, dir / "folder/real.js"},  // only the name itself counts
        {dir / "dangling.js", false, "is a dangling symbolic link"},
        {dir / "round.js", false, std::strerror(ELOOP)},
    };
    for (const auto& c : cases) {
        std::string resolved = "untouched";
        std::string error;
        EXPECT_EQ(ResolveChosenOutput(c.Path, resolved, &error), c.Ok) << c.Path;
        EXPECT_EQ(c.Ok ? resolved : error, c.Expected) << c.Path;
        EXPECT_EQ(IsSymbolicLink(c.Path), c.Path != dir / "plain.js" &&
                                              c.Path != dir / "sub/real.js" &&
                                              c.Path != dir / "folder/real.js")
            << c.Path;
    }
}

}  // namespace
