/*
 * Checks whole-file and line-wise reads: failures give a reason and leave the output empty,
 * anything but a regular file is refused with a fixed text, links to regular files are followed,
 * and standard input is read from a pipe to its end. Each case makes its files in a fresh TempDir,
 * and the platform decides which special files are tried.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif
#include <filesystem>
#include <thread>

#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/Utf8Path.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(FileReadsTest, FailuresSayWhy) {
    TempDir dir;
    fs::create_directory(PathFromUtf8(dir / "sub"));
    std::string data = "untouched";
    std::string error;
    // A missing file gives the system's text and empties data, which held a value before.
    EXPECT_FALSE(ReadFileWhole(dir / "missing", data, &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(ReadFileWhole(dir / "sub", data, &error));
    EXPECT_EQ(error, "is a folder");
    EXPECT_FALSE(WriteFileWhole(dir / "sub", "x", &error));
    EXPECT_EQ(error, "is a folder");
    // A missing parent folder and an empty path fail; their texts are not checked.
    EXPECT_FALSE(WriteFileWhole(dir / "none/x", "x", &error));
    EXPECT_FALSE(WriteFileWhole("", "x", &error));
}

struct NotRegularCase {
    const char* Name;
    std::string (*Make)(const TempDir& dir);  // returns the path to read
    const char* Reason;
};

#ifdef _WIN32
// A named pipe with listening server ends, which stay open until the suite ends: one for each
// open of the two reads and one for each query of its attributes (Wine connects those too).
std::string ListeningPipe(const TempDir& dir) {
    // Named after the temp folder, so each TempDir gets its own pipe.
    const std::string name = "\\\\.\\pipe\\" + Utf8FromPath(PathFromUtf8(dir.Path()).filename());
    for (int instance = 0; instance < 4; ++instance)
        ::CreateNamedPipeW(WideFromUtf8(name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                           PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    return name;
}
#endif

const NotRegularCase kNotRegularCases[] = {
#ifdef _WIN32
    {"NulDevice", [](const TempDir&) { return std::string("NUL"); }, "is not a regular file"},
    {"NamedPipe", ListeningPipe, "is not a regular file"},
#else
    {"Fifo",
     [](const TempDir& dir) {
         ::mkfifo((dir / "pipe").c_str(), 0600);
         return dir / "pipe";
     },
     "is not a regular file"},
    {"LinkToFifo",
     [](const TempDir& dir) {
         ::mkfifo((dir / "pipe").c_str(), 0600);
         // The relative target pipe resolves in the same folder, so reading the link must follow
         // it to the fifo.
         fs::create_symlink("pipe", dir / "link");
         return dir / "link";
     },
     "is not a regular file"},
    {"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }, "is not a regular file"},
    {"DevUrandom", [](const TempDir&) { return std::string("/dev/urandom"); },
     "is not a regular file"},
    {"DevNull", [](const TempDir&) { return std::string("/dev/null"); }, "is not a regular file"},
#endif
    {"Folder", [](const TempDir& dir) { return dir.Path(); }, "is a folder"},
#ifndef _WIN32
    {"LinkToFolder",
     [](const TempDir& dir) {
         fs::create_directory(PathFromUtf8(dir / "sub"));
         fs::create_directory_symlink("sub", dir / "link");
         return dir / "link";
     },
     "is a folder"},
#endif
};

// A pipe without a writer would block an ordinary open; a device would never end.
TEST(FileReadsTest, OnlyRegularFilesAreRead) {
    for (const NotRegularCase& c : kNotRegularCases) {
        SCOPED_TRACE(c.Name);
        // A fresh TempDir for each case keeps pipe, link and sub from clashing.
        TempDir dir;
        const std::string path = c.Make(dir);
        std::string data = "untouched";
        std::string error;
        EXPECT_FALSE(ReadFileWhole(path, data, &error));
        EXPECT_EQ(error, c.Reason);
        EXPECT_TRUE(data.empty());
        LineList lines;
        EXPECT_FALSE(ReadLinesFile(path, lines, &error));
        EXPECT_EQ(error, c.Reason);
    }
}

TEST(FileReadsTest, LinkToARegularFileIsRead) {
    VELORITH_POSIX_ONLY("links");
    TempDir dir;
    // The last line has no line end yet still counts as a line, and each CRLF is removed.
    dir.Write("real", "a\r\nb");
    fs::create_symlink("real", dir / "link");
    LineList lines;
    ASSERT_TRUE(ReadLinesFile(dir / "link", lines));
    EXPECT_EQ(lines, (LineList{"a", "b"}));
}

// Standard input may be a pipe: it is read to its end, however it comes.
TEST(FileReadsTest, StandardInputIsReadToItsEnd) {
    int fds[2];
#ifdef _WIN32
    ASSERT_EQ(::_pipe(fds, 1 << 16, _O_BINARY), 0);
#else
    ASSERT_EQ(::pipe(fds), 0);
#endif
    // More than a pipe commonly buffers, so the writer runs on its own thread while the read
    // drains the pipe.
    const std::string sent(200000, 'x');
    std::thread writer([&] {
        std::size_t at = 0;
        while (at < sent.size()) {
            // write may take only part of what is left; the loop resumes there and stops on an
            // error.
            const ssize_t put = ::write(fds[1], sent.data() + at, sent.size() - at);
            if (put <= 0)
                break;
            at += static_cast<std::size_t>(put);
        }
        ::close(fds[1]);
    });
    // Stdin is swapped for the pipe's read end and put back right after the read, before any
    // assertion can end the test.
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    std::string data;
    std::string error;
    const bool read = ReadStandardInput(data, &error);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    // Joined after stdin is restored; the writer closed its end, which gave the read its end of
    // input.
    writer.join();
    EXPECT_TRUE(read) << error;
    EXPECT_EQ(data, sent);
}

}  // namespace
