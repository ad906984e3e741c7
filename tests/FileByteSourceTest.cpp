#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/FileByteSource.h"
#include "core/FileWrites.h"
#include "core/GuardedMapping.h"
#include "core/StreamReading.h"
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

#ifdef _WIN32
constexpr bool kMapsFiles = false;
#else
constexpr bool kMapsFiles = true;
#endif

// The text a large file is handed over in, read through as the conversions read it, with
// what was learnt of it.
struct ReadThrough {
    std::string Bytes;
    StreamResult Result;
    bool Read = false;
};

ReadThrough ReadAll(FileByteSource& source, std::size_t chunk) {
    ReadThrough through;
    through.Read = ReadPieces(source, chunk, through.Result, [&](const char* p, const char* end) {
        through.Bytes.append(p, end);
        return true;
    });
    return through;
}

// Bytes that tell where they lie: a shifted or repeated window shows.
std::string NumberedText(std::size_t size) {
    std::string text;
    for (std::size_t k = 0; text.size() < size; ++k)
        text += std::to_string(k) + (k % 7 == 0 ? "\r\n" : " ");
    text.resize(size);
    return text;
}

// A large file is handed over a mapped window at a time, or read where no window can be had
// (another file holds the mapping): the same bytes either way, even when the windows give out
// part of the way and the rest is read from where they ended.
TEST(FileByteSourceTest, WindowsAndReadsGiveTheSameBytes) {
    struct Case {
        const char* Name;
        int MostWindows;
        std::size_t Chunk;
        bool HoldMapping;  // another file is mapped meanwhile
    };
    const Case cases[] = {
        {"windows throughout", -1, 100000, false},
        {"pieces that divide the window", -1, 64 << 10, false},
        {"two windows, then reads", 2, 100000, false},
        {"one window, then reads", 1, 64 << 10, false},
        {"reads throughout", 0, 100000, false},
        {"another file mapped", -1, 100000, true},
    };
    TempDir dir;
    const std::string text = NumberedText((std::size_t{1} << 20) + 300007);
    const std::string path = dir.Write("big.html", text);
    const std::string other = dir.Write("other.html", std::string(std::size_t{3} << 19, 'x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FileByteSource held;
        if (c.HoldMapping) {
            ASSERT_EQ(held.Open(other), 0);
            // (Windows maps nothing: there, every case reads.)
            EXPECT_NE(held.WholeBytes().empty(), kMapsFiles);
        }
        FileByteSource source(std::size_t{256} << 10, c.MostWindows);
        ASSERT_EQ(source.Open(path), 0);
        const ReadThrough through = ReadAll(source, c.Chunk);
        EXPECT_TRUE(through.Read);
        EXPECT_EQ(through.Bytes.size(), text.size());
        EXPECT_TRUE(through.Bytes == text);
    }
}

// A NUL ends the text in a later window as in a read piece.
TEST(FileByteSourceTest, ANulInALaterWindowEndsTheText) {
    TempDir dir;
    std::string text = NumberedText((std::size_t{1} << 20) + 5000);
    const std::size_t at = (std::size_t{3} << 18) + 17;
    text[at] = '\0';
    const std::string path = dir.Write("big.html", text);
    FileByteSource source(std::size_t{256} << 10);
    ASSERT_EQ(source.Open(path), 0);
    const ReadThrough through = ReadAll(source, 100000);
    EXPECT_TRUE(through.Read);
    EXPECT_EQ(through.Result.TextEnd, at);
    EXPECT_TRUE(through.Bytes == text.substr(0, at));
}

}  // namespace
