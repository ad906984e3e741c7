// The replace-by-rename writer: link chains, what reaches the disk when, and what a dropped
// write leaves behind. fsync and open are hooked in this test program (they pass through to
// the system) so the tests can see which syncs a write makes and make the file system refuse
// unnamed files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "core/AtomicFileWriter.h"
#include "core/FileQueries.h"
#include "core/FileWrites.h"
#include "core/TemplateFile.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::FolderNames;
using velorith::testing::ReadBytes;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;
namespace fs = std::filesystem;

namespace {

// One fsync seen by the hook: of a folder or a file, and what the watched file held then.
struct SyncRecord {
    bool Folder;
    std::string Watched;
    friend bool operator==(const SyncRecord&, const SyncRecord&) = default;
};

// The hooks' state; only this test program has them, and each test sets what it needs.
struct SystemHooks {
    std::vector<SyncRecord>* Syncs = nullptr;  // recorded while not null
    std::string WatchedPath;
    bool RefuseUnnamed = false;  // open with O_TMPFILE fails as on a file system without it
    int UnnamedOpens = 0;
    bool RefuseSwap = false;  // renameat2 fails as on a file system that cannot swap names
    int Swaps = 0;            // name swaps that went through
};

SystemHooks gHooks;

int OpenThrough(int folder, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        ++gHooks.UnnamedOpens;
        if (gHooks.RefuseUnnamed) {
            errno = EOPNOTSUPP;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_openat, folder, path, flags, mode));
}

mode_t ModeArgument(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(args, int))
               : 0;
}

}  // namespace

extern "C" int fsync(int fd) {
    if (gHooks.Syncs) {
        struct stat st {};
        ::fstat(fd, &st);
        gHooks.Syncs->push_back({S_ISDIR(st.st_mode), ReadBytes(gHooks.WatchedPath)});
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
    if (gHooks.RefuseSwap) {
        errno = EINVAL;
        return -1;
    }
    const int result =
        static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
    if (result == 0 && (flags & RENAME_EXCHANGE))
        ++gHooks.Swaps;
    return result;
}

extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenThrough(AT_FDCWD, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenThrough(AT_FDCWD, path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenThrough(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeArgument(flags, args);
    va_end(args);
    return OpenThrough(folder, path, flags, mode);
}

namespace {

class AtomicFileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override { gHooks = {}; }
    void TearDown() override { gHooks = {}; }
    TempDir dir_;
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
        TempDir dir;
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
        for (const auto& entry : fs::recursive_directory_iterator(dir.Folder()))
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
        for (const auto& entry : fs::recursive_directory_iterator(dir.Folder()))
            after.push_back(entry.path().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }
}

// ---- Durability ----

struct DurabilityCase {
    const char* Name;
    bool (*Write)(const std::string& path);
    bool Durable;
};

ScriptTemplate SomeTemplate() {
    ScriptTemplate fields;
    fields.FileExt = "js";
    fields.AddTop = "<script>";
    return fields;
}

const DurabilityCase kDurabilityCases[] = {
    {"SaveSettings",
     [](const std::string& path) { return SaveSettings(ProgramSettings(), 0, "", path); }, true},
    {"SaveTemplateFile",
     [](const std::string& path) { return SaveTemplateFile(path, SomeTemplate()); }, true},
    {"WriteFileWhole", [](const std::string& path) { return WriteFileWhole(path, "new"); }, true},
    // Conversion outputs can be made again; a batch would otherwise wait on the disk per file.
    {"WriteLinesFile", [](const std::string& path) { return WriteLinesFile(path, {"new"}); },
     false},
    {"FileByteOutput",
     [](const std::string& path) {
         FileByteOutput output;
         if (!output.Open(path))
             return false;
         output.Append("new");
         return output.Commit();
     },
     false},
};

// Durable: the file is synced while the old one still stands, the folder once the new one is
// in place. Both ways of naming the file are taken.
TEST_F(AtomicFileWriterTest, SettingsAndTemplatesReachTheDiskOutputsDoNot) {
    for (const bool refuseUnnamed : {false, true}) {
        for (const DurabilityCase& c : kDurabilityCases) {
            SCOPED_TRACE(std::string(c.Name) + (refuseUnnamed ? ", named" : ", unnamed"));
            TempDir dir;
            const std::string path = dir / "file.ini";
            WriteBytes(path, "old");
            std::vector<SyncRecord> syncs;
            gHooks.RefuseUnnamed = refuseUnnamed;
            gHooks.WatchedPath = path;
            gHooks.Syncs = &syncs;
            ASSERT_TRUE(c.Write(path));
            gHooks.Syncs = nullptr;
            const std::string written = ReadBytes(path);
            EXPECT_NE(written, "old");
            if (c.Durable)
                EXPECT_EQ(syncs, (std::vector<SyncRecord>{{false, "old"}, {true, written}}));
            else
                EXPECT_TRUE(syncs.empty());
            EXPECT_EQ(FolderNames(dir.Folder()), std::vector<std::string>{"file.ini"});
        }
    }
}

// A replaced file leaves the target for good: another name of it keeps the old content, and
// no other name is left in the folder, whichever way the new file is named and put in place.
TEST_F(AtomicFileWriterTest, TheReplacedFileKeepsItsOtherNamesOnly) {
    for (const bool refuseUnnamed : {false, true}) {
        for (const bool refuseSwap : {false, true}) {
            for (const DurabilityCase& c : kDurabilityCases) {
                SCOPED_TRACE(std::string(c.Name) + (refuseUnnamed ? ", named" : ", unnamed") +
                             (refuseSwap ? ", no swap" : ""));
                TempDir dir;
                const std::string path = dir / "file.ini";
                WriteBytes(path, "old");
                fs::create_hard_link(path, dir / "other");
                gHooks.RefuseUnnamed = refuseUnnamed;
                gHooks.RefuseSwap = refuseSwap;
                gHooks.Swaps = 0;
                ASSERT_TRUE(c.Write(path));
                EXPECT_NE(ReadBytes(path), "old");
                EXPECT_EQ(ReadBytes(dir / "other"), "old");
                EXPECT_EQ(FolderNames(dir.Folder()),
                          (std::vector<std::string>{"file.ini", "other"}));
                // Only outputs swap names: a rename over the old file is what the durable
                // writes' sync order is built on.
                EXPECT_EQ(gHooks.Swaps, !c.Durable && !refuseSwap ? 1 : 0);
            }
        }
    }
}

// ---- Temporary files ----

// True when the file system of folder makes unnamed files (tmpfs and ext4 do).
bool MakesUnnamedFiles(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

TEST_F(AtomicFileWriterTest, NothingHasANameUntilTheCommit) {
    if (!MakesUnnamedFiles(dir_.Folder()))
        GTEST_SKIP() << "the file system of " << dir_.Folder() << " makes no unnamed files";
    gHooks.UnnamedOpens = 0;
    WriteBytes(dir_ / "out.js", "old");
    FileByteOutput output;
    ASSERT_TRUE(output.Open(dir_ / "out.js"));
    for (int i = 0; i < 200000; ++i)  // several drains
        output.Append("0123456789\r\n");
    EXPECT_EQ(gHooks.UnnamedOpens, 1);
    EXPECT_EQ(FolderNames(dir_.Folder()), std::vector<std::string>{"out.js"});
    ASSERT_TRUE(output.Commit());
    EXPECT_EQ(FolderNames(dir_.Folder()), std::vector<std::string>{"out.js"});
    EXPECT_EQ(FileSizeOf(dir_ / "out.js"), 200000 * 12);
}

TEST_F(AtomicFileWriterTest, WithoutUnnamedFilesAHiddenOneIsUsed) {
    gHooks.RefuseUnnamed = true;
    FileByteOutput output;
    ASSERT_TRUE(output.Open(dir_ / "out.js"));
    output.Append("new\r\n");
    const std::vector<std::string> names = FolderNames(dir_.Folder());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with(".vlr-")) << names[0];
    EXPECT_EQ(names[0].size(), 11u) << names[0];
    ASSERT_TRUE(output.Commit());
    EXPECT_EQ(FolderNames(dir_.Folder()), std::vector<std::string>{"out.js"});
    EXPECT_EQ(ReadBytes(dir_ / "out.js"), "new\r\n");
}

// A stop drops the writer: the old file stays, and no trace of the new one is left.
TEST_F(AtomicFileWriterTest, ADroppedWriterLeavesNothingBehind) {
    for (const bool refuseUnnamed : {false, true}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(refuseUnnamed ? "named" : "unnamed") +
                         (existed ? ", over an old file" : ", new file"));
            TempDir dir;
            if (existed)
                WriteBytes(dir / "out.js", "old");
            const std::vector<std::string> before = FolderNames(dir.Folder());
            gHooks.RefuseUnnamed = refuseUnnamed;
            {
                FileByteOutput output;
                ASSERT_TRUE(output.Open(dir / "out.js"));
                for (int i = 0; i < 200000; ++i)
                    output.Append("0123456789\r\n");
            }
            EXPECT_EQ(FolderNames(dir.Folder()), before);
            if (existed) {
                EXPECT_EQ(ReadBytes(dir / "out.js"), "old");
            }
        }
    }
}

// A new file gets the mode a plain create gives under the umask; a replaced one keeps its own.
TEST_F(AtomicFileWriterTest, ModesAreThoseOfAPlainCreateOrTheReplacedFile) {
    const mode_t savedMask = ::umask(027);
    for (const bool refuseUnnamed : {false, true}) {
        SCOPED_TRACE(refuseUnnamed ? "named" : "unnamed");
        TempDir dir;
        gHooks.RefuseUnnamed = refuseUnnamed;
        ASSERT_TRUE(WriteLinesFile(dir / "new.js", {"x"}));
        struct stat st {};
        ASSERT_EQ(::stat((dir / "new.js").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        WriteBytes(dir / "old.sh", "old");
        ::chmod((dir / "old.sh").c_str(), 0751);
        ASSERT_TRUE(WriteLinesFile(dir / "old.sh", {"x"}));
        ASSERT_EQ(::stat((dir / "old.sh").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0751u);
    }
    ::umask(savedMask);
}

// ---- What changes between Open and Commit ----

// Something someone else does to the folder while the writer holds its bytes: the commit must
// neither follow it nor replace a file it was told is not there.
struct RaceCase {
    const char* Name;
    bool Existed;    // out.js held "old" before Open
    bool MustBeNew;  // the caller saw no file at out.js
    Durability How;
    void (*Meanwhile)(const TempDir& dir);
    bool Committed;
    CommitRefusal Refusal;
    bool OutIsLink;   // out.js is a link afterwards (the one put there)
    std::string Out;  // what out.js reads afterwards (through a link, the victim's bytes)
};

void LinkToVictim(const TempDir& dir) {
    fs::remove(dir / "out.js");
    fs::create_symlink(dir / "victim", dir / "out.js");
}

const RaceCase kRaces[] = {
    {"NewFileAppears", false, true, Durability::Fast,
     [](const TempDir& dir) { WriteBytes(dir / "out.js", "theirs"); }, false,
     CommitRefusal::Appeared, false, "theirs"},
    {"NewFileAppearsDurable", false, true, Durability::Durable,
     [](const TempDir& dir) { WriteBytes(dir / "out.js", "theirs"); }, false,
     CommitRefusal::Appeared, false, "theirs"},
    {"LinkAppearsWhereANewFileGoes", false, true, Durability::Fast, LinkToVictim, false,
     CommitRefusal::Appeared, true, "victim"},
    {"ReplacedFileSwappedForALink", true, false, Durability::Fast, LinkToVictim, false,
     CommitRefusal::BecameLink, true, "victim"},
    {"ReplacedFileSwappedForALinkDurable", true, false, Durability::Durable, LinkToVictim, false,
     CommitRefusal::BecameLink, true, "victim"},
    {"LinkAppearsWhereAFileMayGo", false, false, Durability::Fast, LinkToVictim, false,
     CommitRefusal::BecameLink, true, "victim"},
    {"ReplacedFileSwappedForAFolder", true, false, Durability::Fast,
     [](const TempDir& dir) {
         fs::remove(dir / "out.js");
         fs::create_directory(dir / "out.js");
     },
     false, CommitRefusal::BecameLink, false, ""},
    // Nothing in the way: the same steps go through.
    {"NewFileAlone", false, true, Durability::Fast, [](const TempDir&) {}, true,
     CommitRefusal::None, false, "new"},
    {"ReplacedFileAlone", true, false, Durability::Fast, [](const TempDir&) {}, true,
     CommitRefusal::None, false, "new"},
};

TEST_F(AtomicFileWriterTest, WhatAppearsMeanwhileIsNeitherFollowedNorReplaced) {
    for (const bool refuseUnnamed : {false, true}) {
        for (const bool refuseSwap : {false, true}) {
            for (const RaceCase& c : kRaces) {
                SCOPED_TRACE(std::string(c.Name) + (refuseUnnamed ? ", named" : ", unnamed") +
                             (refuseSwap ? ", no swap" : ""));
                TempDir dir;
                WriteBytes(dir / "victim", "victim");
                if (c.Existed)
                    WriteBytes(dir / "out.js", "old");
                gHooks.RefuseUnnamed = refuseUnnamed;
                gHooks.RefuseSwap = refuseSwap;
                AtomicFileWriter writer(dir / "out.js", c.How);
                if (c.MustBeNew)
                    writer.MustBeNew();
                std::string error;
                ASSERT_TRUE(writer.Open(&error)) << error;
                ASSERT_TRUE(writer.Write("new"));
                c.Meanwhile(dir);
                EXPECT_EQ(writer.Commit(&error), c.Committed) << error;
                EXPECT_EQ(writer.Refusal(), c.Refusal);
                EXPECT_EQ(ReadBytes(dir / "victim"), "victim");
                EXPECT_EQ(fs::is_symlink(dir / "out.js"), c.OutIsLink);
                if (!c.Out.empty()) {
                    EXPECT_EQ(ReadBytes(dir / "out.js"), c.Out);
                }
                // No temporary name is left behind either way.
                EXPECT_EQ(FolderNames(dir.Folder()),
                          (std::vector<std::string>{"out.js", "victim"}));
            }
        }
    }
}

// The folder is opened once: swapped for a link to another folder while the bytes are
// written, it cannot send them there; they land in the folder that was opened.
TEST_F(AtomicFileWriterTest, AFolderSwappedForALinkDoesNotRedirectTheWrite) {
    for (const bool refuseUnnamed : {false, true}) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(refuseUnnamed ? "named" : "unnamed") +
                         (existed ? ", over an old file" : ", new file"));
            TempDir dir;
            fs::create_directory(dir / "tree");
            fs::create_directory(dir / "elsewhere");
            if (existed) {
                WriteBytes(dir / "tree/out.js", "old");
                WriteBytes(dir / "elsewhere/out.js", "victim");
            }
            gHooks.RefuseUnnamed = refuseUnnamed;
            AtomicFileWriter writer(dir / "tree/out.js");
            writer.RefuseLinkedFolder();
            ASSERT_TRUE(writer.Open(nullptr));
            ASSERT_TRUE(writer.Write("new"));
            fs::rename(dir / "tree", dir / "moved");
            fs::create_directory_symlink(dir / "elsewhere", dir / "tree");
            std::string error;
            ASSERT_TRUE(writer.Commit(&error)) << error;
            EXPECT_EQ(ReadBytes(dir / "moved/out.js"), "new");
            EXPECT_EQ(FolderNames(dir / "elsewhere"),
                      existed ? std::vector<std::string>{"out.js"} : std::vector<std::string>{});
            if (existed) {
                EXPECT_EQ(ReadBytes(dir / "elsewhere/out.js"), "victim");
            }
        }
    }
}

TEST_F(AtomicFileWriterTest, ALinkedFolderIsRefusedWhenAskedTo) {
    TempDir dir;
    fs::create_directory(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "tree");
    AtomicFileWriter writer(dir / "tree/out.js");
    writer.RefuseLinkedFolder();
    std::string error;
    EXPECT_FALSE(writer.Open(&error));
    EXPECT_EQ(error, "its folder is a symbolic link");
    EXPECT_TRUE(FolderNames(dir / "elsewhere").empty());
}

// The temporary name does not grow with the target's: the longest name a folder takes can
// still be replaced, and made.
TEST_F(AtomicFileWriterTest, NamesOf255BytesAreReplacedAndMade) {
    const std::string longest = std::string(252, 'n') + ".js";
    for (const bool refuseUnnamed : {false, true}) {
        for (const bool existed : {false, true}) {
            for (const Durability how : {Durability::Fast, Durability::Durable}) {
                SCOPED_TRACE(std::string(refuseUnnamed ? "named" : "unnamed") +
                             (existed ? ", over an old file" : ", new file") +
                             (how == Durability::Durable ? ", durable" : ""));
                TempDir dir;
                if (existed)
                    WriteBytes(dir / longest, "old");
                gHooks.RefuseUnnamed = refuseUnnamed;
                std::string error;
                ASSERT_TRUE(WriteFileWhole(dir / longest, "new", &error, how)) << error;
                EXPECT_EQ(ReadBytes(dir / longest), "new");
                EXPECT_EQ(FolderNames(dir.Folder()), std::vector<std::string>{longest});
            }
        }
    }
}

// ---- What a replaced file passes on ----

constexpr uid_t kNobody = 65534;

// A POSIX access list in the kernel's extended attribute form: the owner and one more user may
// read and write, the owning group only read, others nothing (the mode shows 0660, the mask in
// the group bits).
std::string AccessListBytes(std::uint32_t user) {
    std::string bytes;
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);  // version
    const std::uint32_t none = 0xffffffff;
    const std::uint32_t entries[][3] = {
        {0x01, 6, none}, {0x02, 6, user}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 0, none}};
    for (const auto& entry : entries) {
        put(entry[0], 2);
        put(entry[1], 2);
        put(entry[2], 4);
    }
    return bytes;
}

// The value of an extended attribute of path, or "(none)".
std::string Attribute(const std::string& path, const char* name) {
    char value[512];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

// What a case needs of the machine; the reason it is skipped without it.
enum class Need { Nothing, UserAttributes, AccessLists, Root, RootAndUserAttributes };

struct KeptCase {
    const char* Name;
    Need Needs;
    // Makes the old file at path ("old", mode 0644) into what the case replaces.
    void (*Prepare)(const std::string& path);
    // Replaces it in a child process as the user nobody (and group 12345 besides) instead of
    // as this process.
    bool AsNobody;
    void (*Check)(const std::string& path);
};

// Names the case in test output rather than its bytes.
void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.Name;
}

void CheckMode(const std::string& path, mode_t mode) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
}

const KeptCase kKeptCases[] = {
    {"UserAttribute", Need::UserAttributes,
     [](const std::string& path) {
         ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "site-a", 6, 0), 0);
     },
     false,
     [](const std::string& path) {
         EXPECT_EQ(Attribute(path, "user.origin"), "site-a");
         CheckMode(path, 0644);
     }},
    {"AccessList", Need::AccessLists,
     [](const std::string& path) {
         const std::string acl = AccessListBytes(12345);
         ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0),
                   0);
     },
     false,
     [](const std::string& path) {
         EXPECT_EQ(Attribute(path, "system.posix_acl_access"), AccessListBytes(12345));
         CheckMode(path, 0660);
     }},
    // The folder's default list is for new files: the replacement of a file without a list
    // gets none either, and so lets in no one the old one did not.
    {"NoAccessListWhereTheOldFileHadNone", Need::AccessLists,
     [](const std::string& path) {
         const std::string acl = AccessListBytes(12345);
         const std::string folder = path.substr(0, path.rfind('/'));
         ASSERT_EQ(
             ::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
     },
     false,
     [](const std::string& path) {
         EXPECT_EQ(Attribute(path, "system.posix_acl_access"), "(none)");
         CheckMode(path, 0644);
     }},
    {"OwnerAndGroup", Need::Root,
     [](const std::string& path) { ASSERT_EQ(::chown(path.c_str(), 12345, 12346), 0); }, false,
     [](const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, 12345u);
         EXPECT_EQ(st.st_gid, 12346u);
         CheckMode(path, 0644);
     }},
    // Granted to the old content, not to what replaces it; the other bits stay.
    {"SetIdAndStickyBitsDropped", Need::Nothing,
     [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 07751), 0); }, false,
     [](const std::string& path) { CheckMode(path, 0751); }},
    {"OwnerSetIdBitsDropped", Need::Root,
     [](const std::string& path) {
         ASSERT_EQ(::chown(path.c_str(), 12345, 12346), 0);
         ASSERT_EQ(::chmod(path.c_str(), 06770), 0);
     },
     false,
     [](const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, 12345u);
         CheckMode(path, 0770);
     }},
    // A user who may not give a file away still keeps its group, when he belongs to it.
    {"GroupOnlyForAUserOfIt", Need::Root,
     [](const std::string& path) { ASSERT_EQ(::chown(path.c_str(), 12346, 12345), 0); }, true,
     [](const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, kNobody);
         EXPECT_EQ(st.st_gid, 12345u);
     }},
    // The attributes go on while the owner may still write the file: its read-only mode comes
    // after them.
    {"ReadOnlyFileOfItsOwner", Need::RootAndUserAttributes,
     [](const std::string& path) {
         ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "site-a", 6, 0), 0);
         ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
     },
     true,
     [](const std::string& path) {
         EXPECT_EQ(Attribute(path, "user.origin"), "site-a");
         CheckMode(path, 0444);
     }},
};

// Why folder cannot hold what the case needs; empty when it can.
std::string MissingFor(Need needs, const std::string& folder) {
    const bool root = ::geteuid() == 0;
    const std::string probe = folder + "probe";
    WriteBytes(probe, "");
    const bool user = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    const std::string acl = AccessListBytes(12345);
    const bool lists =
        ::setxattr(probe.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    fs::remove(probe);
    switch (needs) {
        case Need::Nothing:
            return {};
        case Need::UserAttributes:
            return user ? "" : "the file system of " + folder + " keeps no user attributes";
        case Need::AccessLists:
            return lists ? "" : "the file system of " + folder + " keeps no access lists";
        case Need::Root:
            return root ? "" : "only root can give files to other users";
        case Need::RootAndUserAttributes:
            if (!root)
                return "only root can give files to other users";
            return user ? "" : "the file system of " + folder + " keeps no user attributes";
    }
    return {};
}

// Replaces path with "new" as the user nobody in a child process; true when it wrote.
bool WriteAsNobody(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const gid_t extra = 12345;
        if (::setgroups(1, &extra) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(2);
        ::_exit(WriteFileWhole(path, "new") ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

class ReplacedFileKeepsTest : public ::testing::TestWithParam<KeptCase> {
  protected:
    void SetUp() override { gHooks = {}; }
    void TearDown() override { gHooks = {}; }
};

TEST_P(ReplacedFileKeepsTest, WhatItsOldFileHad) {
    const KeptCase& c = GetParam();
    {
        TempDir probe;
        if (const std::string missing = MissingFor(c.Needs, probe.Folder()); !missing.empty())
            GTEST_SKIP() << missing;
    }
    for (const bool refuseUnnamed : {false, true}) {
        SCOPED_TRACE(refuseUnnamed ? "named" : "unnamed");
        TempDir dir;
        const std::string path = dir / "out.js";
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        c.Prepare(path);
        gHooks.RefuseUnnamed = refuseUnnamed;
        if (c.AsNobody) {
            ASSERT_EQ(::chmod(dir.Folder().c_str(), 0777), 0);
            ASSERT_TRUE(WriteAsNobody(path));
        } else {
            std::string error;
            ASSERT_TRUE(WriteFileWhole(path, "new", &error)) << error;
        }
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(FolderNames(dir.Folder()), std::vector<std::string>{"out.js"});
        c.Check(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacedFileKeepsTest, ::testing::ValuesIn(kKeptCases),
                         [](const ::testing::TestParamInfo<KeptCase>& info) {
                             return std::string(info.param.Name);
                         });

}  // namespace
