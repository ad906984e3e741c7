/*
 * Checks the file layer from the outside, in a fresh TempDir for each test, by comparing bytes,
 * sizes, modes or error texts with what the calls produce. Writes replace a file whole, end every
 * line in CRLF, keep the old file's mode and leave only the target behind. Reads refuse anything
 * but a regular file and empty their output when they fail. Output modes, chosen output links,
 * standard input through a pipe and paths longer than PATH_MAX each get a test of their own,
 * several of them on POSIX only.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/FileIo.h"
#include "core/Utf8Path.h"
#include "support/DeepTree.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(FileIoTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir / "out.js";
    // The long first version makes the shorter second write a true replacement: any bytes left
    // over from it would show in the comparison below.
    ASSERT_TRUE(WriteFileWhole(path, "a long first version"));
    ASSERT_TRUE(WriteLinesFile(path, {"x", "", "y"}));
    // Each line, the empty one included, ends in CRLF: x, CRLF, CRLF, y, CRLF, nine bytes in all.
    EXPECT_EQ(dir.Read("out.js"), "x\r\n\r\ny\r\n");
    // Only out.js may remain in the folder, so no temporary file from the replacement is left
    // behind.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(PathFromUtf8(dir.Path())), fs::directory_iterator()),
        1);
}

TEST(FileIoTest, ReplacingKeepsTheFileMode) {
    VELORITH_POSIX_ONLY("file modes");
    TempDir dir;
    const std::string path = dir.Write("script.sh", "old");
    // owner_all | group_read is 0740, set on the old file so the replacement must carry it over.
    fs::permissions(PathFromUtf8(path), fs::perms::owner_all | fs::perms::group_read);
    ASSERT_TRUE(WriteFileWhole(path, "new"));
    EXPECT_EQ(fs::status(PathFromUtf8(path)).permissions(),
              fs::perms::owner_all | fs::perms::group_read);
}

TEST(FileIoTest, ManyLinesAreWrittenInFull) {
    TempDir dir;
    LineList lines;
    // A large output whose size alone shows whether any part of it was lost.
    for (int i = 0; i < 300000; ++i)
        lines.push_back("zzzzzzz");
    ASSERT_TRUE(WriteLinesFile(dir / "big", lines));
    // Each line is seven characters plus CRLF, nine bytes, so 300000 lines give 2,700,000 bytes.
    EXPECT_EQ(FileSizeOf(dir / "big"), 300000 * 9);
}

TEST(FileIoTest, FailuresSayWhy) {
    TempDir dir;
    fs::create_directory(PathFromUtf8(dir / "sub"));
    std::string data = "untouched";
    std::string error;
    // A missing file reports the system's own text, and the output is emptied even though it held
    // a value.
    EXPECT_FALSE(ReadFileWhole(dir / "missing", data, &error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_TRUE(data.empty());
    // A folder gets the wording "is a folder" for both reading and writing, not a system message.
    EXPECT_FALSE(ReadFileWhole(dir / "sub", data, &error));
    EXPECT_EQ(error, "is a folder");
    EXPECT_FALSE(WriteFileWhole(dir / "sub", "x", &error));
    EXPECT_EQ(error, "is a folder");
    // A missing parent folder and an empty path must fail; their texts are not compared.
    EXPECT_FALSE(WriteFileWhole(dir / "none/x", "x", &error));
    EXPECT_FALSE(WriteFileWhole("", "x", &error));
}

// One kind of path that must not be read, how to make it inside a fresh TempDir, and the error
// text expected for it.
struct NotRegularCase {
    const char* Name;
    std::string (*Make)(const TempDir& dir);  // returns the path to read
    const char* Reason;
};

#ifdef _WIN32
// A named pipe with listening server ends, which stay open until the suite ends: one for each
// open of the two reads and one for each query of its attributes (Wine connects those too).
std::string ListeningPipe(const TempDir& dir) {
    // The pipe's name comes from the temp folder's own name, so each TempDir gets a pipe of its
    // own.
    const std::string name = "\\\\.\\pipe\\" + Utf8FromPath(PathFromUtf8(dir.Path()).filename());
    for (int instance = 0; instance < 4; ++instance)
        ::CreateNamedPipeW(WideFromUtf8(name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE,
                           PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    return name;
}
#endif

// The cases differ by platform: devices and pipes differ, links are made only on POSIX, and Folder
// is the one case shared by both.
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
         // The link's target is relative, so it points at the fifo in the same folder and must be
         // followed to find the fifo's type.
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
TEST(FileIoTest, OnlyRegularFilesAreRead) {
    for (const NotRegularCase& c : kNotRegularCases) {
        SCOPED_TRACE(c.Name);
        // A fresh TempDir for each case keeps the names pipe, link and sub from clashing between
        // cases.
        TempDir dir;
        const std::string path = c.Make(dir);
        std::string data = "untouched";
        std::string error;
        EXPECT_FALSE(ReadFileWhole(path, data, &error));
        EXPECT_EQ(error, c.Reason);
        // The output is emptied on refusal, not left as it was.
        EXPECT_TRUE(data.empty());
        LineList lines;
        // Line-wise reading refuses the same paths with the same text.
        EXPECT_FALSE(ReadLinesFile(path, lines, &error));
        EXPECT_EQ(error, c.Reason);
    }
}

TEST(FileIoTest, LinkToARegularFileIsRead) {
    VELORITH_POSIX_ONLY("links");
    TempDir dir;
    // The last line has no line end yet still counts as a line, and each CRLF is split off rather
    // than kept.
    dir.Write("real", "a\r\nb");
    fs::create_symlink("real", dir / "link");
    LineList lines;
    ASSERT_TRUE(ReadLinesFile(dir / "link", lines));
    EXPECT_EQ(lines, (LineList{"a", "b"}));
}

// A new output shows no more than its input did: an input only its owner may read gives an
// output only its owner may read. Execute, set-id and sticky bits never pass on.
TEST(FileIoTest, OutputModeIsAtMostTheInputsReadAndWriteBits) {
    // Inputs carry the S_IFREG type bits; outputs are plain permission bits. Across the table each
    // output is the input's permissions masked with 0666: 0755 gives 0644, 02770 gives 0660, 01777
    // gives 0666.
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
    // Printed in octal so that a failure reads like the table.
    for (const auto& c : cases)
        EXPECT_EQ(OutputModeFor(c.Input), c.Output) << std::oct << c.Input;
}

TEST(FileIoTest, OutputModeComesFromTheOpenedInput) {
    VELORITH_POSIX_ONLY("file modes");
    TempDir dir;
    const std::string input = dir.Write("shadow", "root:x");
    ASSERT_EQ(::chmod(input.c_str(), 0600), 0);
    fs::create_symlink("shadow", dir / "page.html");
    FileByteSource source;
    ASSERT_EQ(source.Open(dir / "page.html"), 0);
    // Mode follows the link to the file it ends at, so the output gets that file's 0600, not the
    // mode of the link itself.
    EXPECT_EQ(OutputModeFor(source.Mode()), 0600u);
}

// An output the user names may be a link, resolved once to the file it ends at; any other
// path stays as it is, and a link that ends nowhere or goes round is refused.
TEST(FileIoTest, ChosenOutputLinksAreResolvedOnce) {
    VELORITH_POSIX_ONLY("links");
    TempDir dir;
    const std::string real = dir.Write("sub/real.js", "x");
    // Links by absolute path, by relative path and through another link should all end at one
    // file; folder, dangling.js and round.js cover the other outcomes.
    fs::create_symlink(real, dir / "abs.js");
    fs::create_symlink("sub/real.js", dir / "rel.js");
    fs::create_symlink("rel.js", dir / "chain.js");
    fs::create_symlink("sub", dir / "folder");
    fs::create_symlink("missing.js", dir / "dangling.js");
    // A link to itself never ends, so resolving it fails with ELOOP and the system's text for it.
    fs::create_symlink("round.js", dir / "round.js");
    // The expected path is fully resolved too, so the comparison holds even if the temp folder's
    // own path goes through a link.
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
        // Seeded so the value is defined; on failure it is not compared.
        std::string resolved = "untouched";
        std::string error;
        EXPECT_EQ(ResolveChosenOutput(c.Path, resolved, &error), c.Ok) << c.Path;
        EXPECT_EQ(c.Ok ? resolved : error, c.Expected) << c.Path;
        // IsSymbolicLink looks at the last name only: folder/real.js is no link though its folder
        // is, while dangling.js and round.js are links even though they resolve nowhere.
        EXPECT_EQ(IsSymbolicLink(c.Path), c.Path != dir / "plain.js" &&
                                              c.Path != dir / "sub/real.js" &&
                                              c.Path != dir / "folder/real.js")
            << c.Path;
    }
}

// Standard input may be a pipe: it is read to its end, however it comes.
TEST(FileIoTest, StandardInputIsReadToItsEnd) {
    int fds[2];
#ifdef _WIN32
    ASSERT_EQ(::_pipe(fds, 1 << 16, _O_BINARY), 0);
#else
    ASSERT_EQ(::pipe(fds), 0);
#endif
    // More than a pipe commonly buffers (the Windows pipe asks for 1 << 16 bytes), so the writer
    // blocks until the read drains the pipe and must run on its own thread.
    const std::string sent(200000, 'x');
    std::thread writer([&] {
        std::size_t at = 0;
        while (at < sent.size()) {
            const ssize_t put = ::write(fds[1], sent.data() + at, sent.size() - at);
            // write may take only part of what is left; the loop carries on from there, stops on
            // an error, and closing the write end afterwards gives the read its end of input.
            if (put <= 0)
                break;
            at += static_cast<std::size_t>(put);
        }
        ::close(fds[1]);
    });
    // Standard input is saved and replaced by the pipe's read end, whose own descriptor is then
    // closed; stdin is put back right after the read, before any assertion can end the test.
    const int saved = ::dup(STDIN_FILENO);
    ::dup2(fds[0], STDIN_FILENO);
    ::close(fds[0]);
    std::string data;
    std::string error;
    const bool read = ReadStandardInput(data, &error);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    // Joined only after stdin is restored; the read could only finish once the writer had closed
    // its end.
    writer.join();
    EXPECT_TRUE(read) << error;
    EXPECT_EQ(data, sent);
}

#ifndef _WIN32
// A path past the system's limit (PATH_MAX) is reached through its folders' handles: looked at,
// read, written and replaced like any other.
TEST(FileIoTest, PathsPastTheLimitAreReachedThroughTheirFolders) {
    TempDir dir;
    // DeepTree builds a chain of folders whose path is longer than PATH_MAX, as the next line
    // checks.
    const velorith::testing::DeepTree deep(dir.Path());
    ASSERT_GT(deep.Folder().size(), static_cast<std::size_t>(PATH_MAX));
    ASSERT_TRUE(deep.Write("page.htm", "12345"));
    ASSERT_TRUE(deep.Link("page.htm", "link.htm"));
    const std::string page = deep / "page.htm";
    EXPECT_TRUE(IsExistingFile(page));
    EXPECT_TRUE(IsExistingFolder(deep.Folder()));
    // The folder is also found when named without its trailing slash.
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
    // The name and the link to it give the same FileId, so both reach one file.
    EXPECT_EQ(byName, byLink);
    std::string data;
    std::string error;
    ASSERT_TRUE(ReadFileWhole(page, data, &error)) << error;
    EXPECT_EQ(data, "12345");
    FileByteSource source;
    EXPECT_EQ(source.Open(page), 0);
    EXPECT_TRUE(source.IsRegularFile());
    // new.js is created and page.htm replaced, both below the over-long folder.
    for (const char* name : {"new.js", "page.htm"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteFileWhole(deep / name, "written", &error)) << error;
        EXPECT_EQ(deep.Read(name), "written");
    }
}
#endif

TEST(FileIoTest, ExistenceTests) {
    TempDir dir;
    const std::string file = dir.Write("f", "");
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(IsExistingFile(dir.Path()));
    EXPECT_FALSE(IsExistingFile(""));
    EXPECT_TRUE(IsExistingFolder(dir.Path()));
    EXPECT_FALSE(IsExistingFolder(file));
    // An empty file has size 0; a missing one gives -1.
    EXPECT_EQ(FileSizeOf(file), 0);
    EXPECT_EQ(FileSizeOf(dir / "none"), -1);
}

}  // namespace
