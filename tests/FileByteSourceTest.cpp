#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "core/FileByteSource.h"
#include "core/FileWrites.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(FileByteSourceTest, OutputModeComesFromTheOpenedInput) {
    VELORITH_POSIX_ONLY("file modes");
    TempDir dir;
    const std::string input = dir.Write("shadow", "root:x");
    ASSERT_EQ(::chmod(input.c_str(), 0600), 0);
    fs::create_symlink("shadow", dir / "page.html");
    FileByteSource source;
    ASSERT_EQ(source.Open(dir / "page.html"), 0);
    EXPECT_EQ(OutputModeFor(source.Mode()), 0600u);
}

}  // namespace
