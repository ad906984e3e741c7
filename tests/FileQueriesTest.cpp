/*
 * Checks the file queries on real files, each test in its own TempDir: existence, size, link and
 * identity tests, together with reads and writes, on a path beyond PATH_MAX (POSIX only) and on
 * plain files and folders everywhere. DeepTree supplies the over-long folder chain.
 */
#include <gtest/gtest.h>

#include <limits.h>

#include <filesystem>

#include "core/FileByteSource.h"
#include "core/FileQueries.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "support/DeepTree.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// A path past the system's limit (PATH_MAX) is reached through its folders' handles: looked at,
// read, written and replaced like any other.
TEST(FileQueriesTest, PathsPastTheLimitAreReachedThroughTheirFolders) {
    TempDir dir;
    const velorith::testing::DeepTree deep(dir.Path());
    // The next checks only mean something if the folder path really is past the limit.
    ASSERT_GT(deep.Folder().size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_TRUE(deep.Write("page.htm", "12345"));
    ASSERT_TRUE(deep.Link("page.htm", "link.htm"));
    const std::string page = deep / "page.htm";
    EXPECT_TRUE(IsExistingFile(page));
    EXPECT_TRUE(IsExistingFolder(deep.Folder()));
    // A folder is found with or without its trailing slash.
    EXPECT_TRUE(IsExistingFolder(deep.Folder().substr(0, deep.Folder().size() - 1)));
    EXPECT_FALSE(IsExistingFolder(page));
    EXPECT_TRUE(IsExistingEntry(page));
    EXPECT_FALSE(IsExistingEntry(deep / "none.htm"));
    EXPECT_EQ(FileSizeOf(page), 5);
    EXPECT_TRUE(IsSymbolicLink(deep / "link.htm"));
    EXPECT_FALSE(IsSymbolicLink(page));
    FileId byName;
    FileId byLink;
    ASSERT_TRUE(FileIdOf(page, byName));
    ASSERT_TRUE(FileIdOf(deep / "link.htm", byLink));
    // The file and a link to it share one FileId.
    EXPECT_EQ(byName, byLink);
    std::string data;
    std::string error;
    ASSERT_TRUE(ReadFileWhole(page, data, &error)) << error;
    EXPECT_EQ(data, "12345");
    FileByteSource source;
    EXPECT_EQ(source.Open(page), 0);
    EXPECT_TRUE(source.IsRegularFile());
    // Writing creates new.js and replaces page.htm in the deep folder.
    for (const char* name : {"new.js", "page.htm"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteFileWhole(deep / name, "written", &error)) << error;
        EXPECT_EQ(deep.Read(name), "written");
    }
}
#endif

TEST(FileQueriesTest, ExistenceTests) {
    TempDir dir;
    const std::string file = dir.Write("f", "");
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(IsExistingFile(dir.Path()));
    EXPECT_FALSE(IsExistingFile(""));
    EXPECT_TRUE(IsExistingFolder(dir.Path()));
    EXPECT_FALSE(IsExistingFolder(file));
    EXPECT_EQ(FileSizeOf(file), 0);
    // A missing file gives -1, an empty one 0.
    EXPECT_EQ(FileSizeOf(dir / "none"), -1);
}

}  // namespace
