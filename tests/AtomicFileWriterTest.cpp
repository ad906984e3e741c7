// The replace-by-rename writer: link chains, and what reaches the disk when. fsync is hooked
// in this test program (it passes through to the system) so the tests can see which syncs a
// write makes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "core/AtomicFileWriter.h"
#include "core/FileIo.h"
#include "core/TemplateFile.h"
#include "tests/TestFiles.h"

using namespace velorith;
using velorith::test::ReadBytes;
using velorith::test::TempFolder;
using velorith::test::WriteBytes;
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
};

SystemHooks gHooks;

}  // namespace

extern "C" int fsync(int fd) {
    if (gHooks.Syncs) {
        struct stat st {};
        ::fstat(fd, &st);
        gHooks.Syncs->push_back({S_ISDIR(st.st_mode), ReadBytes(gHooks.WatchedPath)});
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

// Every name in the folder (hidden ones too), sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileWriterTest : public ::testing::Test {
  protected:
    void SetUp() override { gHooks = {}; }
    void TearDown() override { gHooks = {}; }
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
    {"LinesFileWriter",
     [](const std::string& path) {
         LinesFileWriter writer;
         if (!writer.Open(path))
             return false;
         writer.AppendLine("new");
         return writer.Commit();
     },
     false},
};

// Durable: the file is synced while the old one still stands, the folder once the new one is
// in place.
TEST_F(AtomicFileWriterTest, SettingsAndTemplatesReachTheDiskOutputsDoNot) {
    for (const DurabilityCase& c : kDurabilityCases) {
        SCOPED_TRACE(c.Name);
        TempFolder dir;
        const std::string path = dir / "file.ini";
        WriteBytes(path, "old");
        std::vector<SyncRecord> syncs;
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
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"file.ini"});
    }
}

}  // namespace
