#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "core/FileIo.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(FileIoTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "out.js";
    ASSERT_TRUE(WriteFileWhole(path, "a long first version"));
    ASSERT_TRUE(WriteLinesFile(path, {"x", "", "y"}));
    EXPECT_EQ(dir.Read("out.js"), "x\r\n\r\ny\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(FileIoTest, ReplacingKeepsTheFileMode) {
    VELORITH_POSIX_ONLY("file modes");
    TempDir dir;
    const std::string path = dir.Write("script.sh", "old");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read);
    ASSERT_TRUE(WriteFileWhole(path, "new"));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all | fs::perms::group_read);
}

TEST(FileIoTest, ManyLinesAreWrittenInFull) {
    TempDir dir;
    LineList lines;
    for (int i = 0; i < 300000; ++i)
        lines.push_back("zzzzzzz");
    ASSERT_TRUE(WriteLinesFile(dir / "big", lines));
    EXPECT_EQ(FileSizeOf(dir / "big"), 300000 * 9);
}

TEST(FileIoTest, FailuresSayWhy) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    std::string data = "untouched";
    std::string error;
    EXPECT_FALSE(ReadFileWhole(dir / "missing", data, &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(ReadFileWhole(dir / "sub", data, &error));
    EXPECT_EQ(error, "is a folder");
    EXPECT_FALSE(WriteFileWhole(dir / "sub", "x", &error));
    EXPECT_EQ(error, "is a folder");
    EXPECT_FALSE(WriteFileWhole(dir / "none/x", "x", &error));
    EXPECT_FALSE(WriteFileWhole("", "x", &error));
}

TEST(FileIoTest, ExistenceTests) {
    TempDir dir;
    const std::string file = dir.Write("f", "");
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(IsExistingFile(dir.Path()));
    EXPECT_FALSE(IsExistingFile(""));
    EXPECT_TRUE(IsExistingFolder(dir.Path()));
    EXPECT_FALSE(IsExistingFolder(file));
    EXPECT_EQ(FileSizeOf(file), 0);
    EXPECT_EQ(FileSizeOf(dir / "none"), -1);
}

}  // namespace
