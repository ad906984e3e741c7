// How files behave on Windows itself: names outside ASCII through the wide API, the replace
// that never leaves half a file, and the program folder.
#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/FileIo.h"
#include "core/ProgramFolder.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace velorith;
using velorith::testing::TempDir;

// How many entries the folder holds, whatever their names.
std::size_t EntryCount(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(PathFromUtf8(folder)))
        ++count;
    return count;
}

class NonAsciiNameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NonAsciiNameTest, WrittenReadAndFoundUnderItsOwnName) {
    TempDir dir;
    const std::string name = GetParam();
    const std::string path = dir / name;
    ASSERT_TRUE(WriteLinesFile(path, {"a", "b"}));
    // The name on disk is the UTF-16 form of the UTF-8 bytes, not an ANSI code page guess.
    EXPECT_NE(::GetFileAttributesW((WideFromUtf8(dir.Path()) + L"\\" + WideFromUtf8(name)).c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(IsExistingFile(path));
    EXPECT_EQ(FileSizeOf(path), 6);
    std::string data;
    ASSERT_TRUE(ReadFileWhole(path, data));
    EXPECT_EQ(data, "a\r\nb\r\n");
    EXPECT_EQ(Utf8FromPath(fs::directory_iterator(PathFromUtf8(dir.Path()))->path().filename()),
              name);
    EXPECT_TRUE(DeleteFileAt(path));
    EXPECT_FALSE(IsExistingFile(path));
}

INSTANTIATE_TEST_SUITE_P(Names, NonAsciiNameTest,
                         ::testing::Values("caf\xc3\xa9.html", "\xe6\x97\xa5\xe6\x9c\xac.html",
                                           "\xf0\x9f\x99\x82 smile.htm"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

TEST(WindowsReplaceTest, TargetHeldOpenByAnotherProgramStaysWhole) {
    TempDir dir;
    const std::string path = dir.Write("busy.js", "old contents");
    // Another program's handle without FILE_SHARE_DELETE: the target cannot be replaced.
    HANDLE other =
        ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    std::string error;
    EXPECT_FALSE(WriteFileWhole(path, "new contents", &error));
    EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
    ::CloseHandle(other);
    EXPECT_EQ(dir.Read("busy.js"), "old contents");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);  // no temporary file left behind
}

TEST(WindowsReplaceTest, TwoWritersOfOneTargetUseTheirOwnTemporaryFiles) {
    TempDir dir;
    const std::string path = dir / "out.js";
    LinesFileWriter first;
    LinesFileWriter second;
    ASSERT_TRUE(first.Open(path));
    ASSERT_TRUE(second.Open(path));
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
    first.AppendLine("first");
    second.AppendLine("second");
    ASSERT_TRUE(first.Commit());
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(dir.Read("out.js"), "second\r\n");
    EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(WindowsProgramFolderTest, IsTheExecutablesFolder) {
    wchar_t name[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, name, MAX_PATH * 4);
    ASSERT_GT(length, 0u);
    const std::string expected = Utf8FromPath(fs::path(name).parent_path()) + "/";
    // argv0 is only the fallback; a wrong one changes nothing.
    EXPECT_EQ(ProgramFolder("elsewhere\\nothing.exe"), expected);
}

}  // namespace

#endif  // _WIN32
