#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/FolderScan.h"
#include "core/Utf8Path.h"
#include "support/DeepTree.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Records the count shown, the stop tests and the pumps, and can stop from a chosen pump.
class RecordingScanHost : public FolderScanHost {
  public:
    void ProcessPendingEvents() override {
        ++Pumps;
        Events.push_back("P");
        if (Pumps == StopAtPump)
            Stop = true;
    }
    bool StopRequested() const override {
        Events.push_back("S");
        return Stop;
    }
    void ShowListCount(const std::string& text) override { Events.push_back(text); }

    mutable std::vector<std::string> Events;
    bool Stop = false;
    int StopAtPump = 0;
    int Pumps = 0;
};

// The rows in the order the scan added them (the list itself sorts them by name).
class AddOrder : public FilesListObserver {
  public:
    explicit AddOrder(const FilesList& list) : list_(list) {}
    void RowsInserted(std::size_t first, std::size_t) override {
        Paths.push_back(list_.Row(first).InputPath());
    }
    std::vector<std::string> Paths;

  private:
    const FilesList& list_;
};

class FolderScanTest : public ::testing::Test {
  protected:
    // Scans root (inside the temporary folder) and returns the added paths, relative to it,
    // in the order of adding.
    std::vector<std::string> Scan(const std::string& root = "") {
        AddOrder order(list_);
        list_.SetObserver(&order);
        result_ = ScanFolder(root.empty() ? dir_.Path() : dir_ / root, list_, strings_, host_);
        list_.SetObserver(nullptr);
        std::vector<std::string> relative;
        for (const auto& path : order.Paths)
            relative.push_back(path.substr(dir_.Path().size() + 1));
        return relative;
    }

    TempDir dir_;
    FilesList list_;
    UiStrings strings_;
    RecordingScanHost host_;
    FolderScanResult result_;
};

TEST_F(FolderScanTest, SubfoldersFirstThenFilesEachByNameIgnoringCase) {
    for (const char* name : {"b.htm", "A.html", "sub2/z.htm", "Sub1/y.htm", "Sub1/inner/x.htm",
                             "sub2/a.HTM", ".hidden/h.htm", ".dot.htm", "c.htm"})
        dir_.Write(name, "x");
    EXPECT_EQ(Scan(), (std::vector<std::string>{".hidden/h.htm", "Sub1/inner/x.htm", "Sub1/y.htm",
                                                "sub2/a.HTM", "sub2/z.htm", ".dot.htm", "A.html",
                                                "b.htm", "c.htm"}));
    EXPECT_EQ(result_.FilesAdded, 9u);
    EXPECT_EQ(result_.FoldersScanned, 5u);
    // The folders as a watch of the tree takes them: entered order, each as its rows name it.
    EXPECT_EQ(result_.Folders,
              (std::vector<std::string>{dir_.Path() + "/", dir_ / ".hidden/", dir_ / "Sub1/",
                                        dir_ / "Sub1/inner/", dir_ / "sub2/"}));
    EXPECT_FALSE(result_.Stopped);
    // Rows are the list's: sorted by file name, the folder with a trailing "/".
    EXPECT_EQ(list_.Row(0), (FileRow{".dot.htm", dir_.Path() + "/", 1}));
}

TEST_F(FolderScanTest, OnlyHtmlExtensionsAndOnlyFiles) {
    for (const char* name : {"a.htm", "b.html", "c.HTM", "d.shtml", "e.xhtml", "f.h", "g.ht",
                             "noext", "h.htm.bak", "folder.htm/inner.txt"})
        dir_.Write(name, "x");
#ifdef _WIN32
    EXPECT_EQ(Scan(), (std::vector<std::string>{"a.htm", "b.html", "c.HTM"}));
#else
    fs::create_symlink(dir_ / "a.htm", dir_ / "link.htm");
    fs::create_symlink(dir_ / "missing.htm", dir_ / "broken.htm");
    ::mkfifo((dir_ / "pipe.htm").c_str(), 0600);
    EXPECT_EQ(Scan(), (std::vector<std::string>{"a.htm", "b.html", "c.HTM", "link.htm"}));
#endif
}

// Names are UTF-8 bytes here; on Windows they go to the system as UTF-16, not the ANSI code page.
TEST_F(FolderScanTest, NamesOutsideAsciiAreFoundUnderTheirOwnNames) {
    for (const char* name : {"z.htm", "caf\xc3\xa9.html", "\xe6\x97\xa5\xe6\x9c\xac/p.htm"})
        dir_.Write(name, "x");
    EXPECT_EQ(Scan(), (std::vector<std::string>{"\xe6\x97\xa5\xe6\x9c\xac/p.htm",
                                                "caf\xc3\xa9.html", "z.htm"}));
    // The sizes too are read through the name (a name the system cannot find shows as 0).
    for (std::size_t row = 0; row < list_.size(); ++row)
        EXPECT_EQ(list_.Row(row).Size, 1) << list_.Row(row).Filename;
}

TEST_F(FolderScanTest, CountStopTestAndPumpOncePerFolder) {
    dir_.Write("a/x.htm", "x");
    dir_.Write("b/y.htm", "x");
    dir_.Write("z.htm", "x");
    Scan();
    EXPECT_EQ(host_.Events,
              (std::vector<std::string>{"Listed Files: 0", "S", "P", "Listed Files: 0", "S", "P",
                                        "Listed Files: 1", "S", "P"}));
}

TEST_F(FolderScanTest, StopSeenAtNextFolderKeepsRowsFoundAndFilesOfEnteredFolders) {
    dir_.Write("a/x.htm", "x");
    dir_.Write("a/deep/w.htm", "x");
    dir_.Write("b/y.htm", "x");
    dir_.Write("z.htm", "x");
    host_.StopAtPump = 2;  // the pump of folder a
    EXPECT_EQ(Scan(), (std::vector<std::string>{"a/x.htm", "z.htm"}));
    EXPECT_TRUE(result_.Stopped);
    // a/deep and b only show the count and find the stop.
    EXPECT_EQ(host_.Pumps, 2);
    EXPECT_EQ(host_.Events,
              (std::vector<std::string>{"Listed Files: 0", "S", "P", "Listed Files: 0", "S", "P",
                                        "Listed Files: 0", "S", "Listed Files: 1", "S"}));
}

TEST_F(FolderScanTest, StopAlreadySetScansNothing) {
    dir_.Write("z.htm", "x");
    host_.Stop = true;
    EXPECT_TRUE(Scan().empty());
    EXPECT_EQ(host_.Events, (std::vector<std::string>{"Listed Files: 0", "S"}));
}

// A link to a folder leads wherever its maker chose (an administrator's home folder, the
// whole disk): it is never entered, whether it leads out of the tree, back into it or round.
TEST_F(FolderScanTest, LinksToFoldersAreNotEnteredNorFollowedRound) {
    VELORITH_POSIX_ONLY("links");
    dir_.Write("top/a.htm", "x");
    dir_.Write("top/sub/b.htm", "x");
    fs::create_directory_symlink(dir_ / "top", dir_ / "top/sub/loop");
    fs::create_directory_symlink("..", dir_ / "top/sub/up");
    EXPECT_EQ(Scan("top"), (std::vector<std::string>{"top/sub/b.htm", "top/a.htm"}));
    EXPECT_EQ(result_.FoldersScanned, 2u);
    EXPECT_EQ(result_.Folders, (std::vector<std::string>{dir_ / "top/", dir_ / "top/sub/"}));
    EXPECT_EQ(
        result_.PassedOverLinks,
        (std::vector<PassedOverLink>{{dir_ / "top/sub/loop", "is a link to a folder; not entered"},
                                     {dir_ / "top/sub/up", "is a link to a folder; not entered"}}));
}

TEST_F(FolderScanTest, LinkedFolderOutsideIsNotEntered) {
    VELORITH_POSIX_ONLY("links");
    dir_.Write("shared/s.htm", "x");
    dir_.Write("tree/own.htm", "x");
    fs::create_directory_symlink(dir_ / "shared", dir_ / "tree/link1");
    fs::create_directory_symlink(dir_ / "shared", dir_ / "tree/Link2");
    fs::create_directory_symlink(dir_ / "nowhere", dir_ / "tree/broken");
    EXPECT_EQ(Scan("tree"), (std::vector<std::string>{"tree/own.htm"}));
    EXPECT_EQ(result_.FoldersScanned, 1u);
    ASSERT_EQ(result_.PassedOverLinks.size(), 2u);  // the dangling link is no folder
}

// Whatever way links lead between folders, none is entered: every file once, under its own
// folder.
struct LinkCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Links;  // link -> target, both in the dir
    const char* Root;
    std::vector<std::string> Expected;
};

class FolderScanLinkTest : public FolderScanTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(FolderScanLinkTest, EveryFileIsListedOnce) {
    VELORITH_POSIX_ONLY("links");
    const LinkCase& c = GetParam();
    for (const char* name : {"tree/a.htm", "tree/sub/b.htm", "tree/sub/deep/c.htm", "zone/o.htm"})
        dir_.Write(name, "x");
    for (const auto& [link, target] : c.Links)
        fs::create_directory_symlink(dir_ / target, dir_ / link);
    EXPECT_EQ(Scan(c.Root), c.Expected);
    EXPECT_EQ(result_.PassedOverLinks.size(), c.Links.size() - (c.Root == std::string("tree")));
}

INSTANTIATE_TEST_SUITE_P(
    Links, FolderScanLinkTest,
    ::testing::Values(
        // Two links into each other's folders (the one in zone lies outside the scan).
        LinkCase{"Loop",
                 {{"tree/sub/toZone", "zone"}, {"zone/back", "tree/sub"}},
                 "tree",
                 {"tree/sub/deep/c.htm", "tree/sub/b.htm", "tree/a.htm"}},
        // A link deep down to the chosen folder and one to the folder above it.
        LinkCase{"BackToAncestors",
                 {{"tree/sub/deep/top", "tree"}, {"tree/sub/deep/above", "."}},
                 "tree/sub",
                 {"tree/sub/deep/c.htm", "tree/sub/b.htm"}},
        // Two links to one folder, and the folder itself met after them.
        LinkCase{"TwoLinksToOneFolder",
                 {{"tree/sub/first", "zone"}, {"tree/sub/second", "zone"}},
                 "",
                 {"tree/sub/deep/c.htm", "tree/sub/b.htm", "tree/a.htm", "zone/o.htm"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A link to a file is converted as the file it ends at, and that file must lie in the tree:
// page.html -> /etc/shadow would otherwise become an output anyone may read.
struct FileLinkCase {
    const char* Name;
    const char* Target;  // as the link holds it; "@" stands for the temporary folder
    bool Taken;
};

class FolderScanFileLinkTest : public FolderScanTest,
                               public ::testing::WithParamInterface<FileLinkCase> {};

TEST_P(FolderScanFileLinkTest, TakenOnlyWhenItEndsInsideTheTree) {
    VELORITH_POSIX_ONLY("links");
    const FileLinkCase& c = GetParam();
    dir_.Write("tree/sub/in.htm", "x");
    dir_.Write("tree/own.htm", "x");
    dir_.Write("outside/secret.txt", "x");
    dir_.Write("tree2.htm", "x");
    fs::create_symlink(dir_ / "outside/secret.txt", dir_ / "outside/hop.htm");
    fs::create_symlink(dir_ / "tree/sub/in.htm", dir_ / "outside/back.htm");
    std::string target = c.Target;
    if (target.starts_with("@"))
        target = dir_.Path() + target.substr(1);
    fs::create_symlink(target, dir_ / "tree/link.htm");
    std::vector<std::string> expected{"tree/sub/in.htm"};
    if (c.Taken)
        expected.push_back("tree/link.htm");
    expected.push_back("tree/own.htm");
    EXPECT_EQ(Scan("tree"), expected);
    if (c.Taken)
        EXPECT_TRUE(result_.PassedOverLinks.empty());
    else
        EXPECT_EQ(
            result_.PassedOverLinks,
            (std::vector<PassedOverLink>{
                {dir_ / "tree/link.htm", "is a link to a file outside the folder; passed over"}}));
}

INSTANTIATE_TEST_SUITE_P(
    FileLinks, FolderScanFileLinkTest,
    ::testing::Values(FileLinkCase{"BesideIt", "own.htm", true},
                      FileLinkCase{"InASubfolder", "sub/in.htm", true},
                      FileLinkCase{"AbsoluteInside", "@/tree/sub/in.htm", true},
                      FileLinkCase{"OutAndBackIn", "../outside/back.htm", true},
                      FileLinkCase{"AbsoluteOutside", "@/outside/secret.txt", false},
                      FileLinkCase{"RelativeOutside", "../outside/secret.txt", false},
                      FileLinkCase{"InsideThenOut", "../outside/hop.htm", false},
                      FileLinkCase{"SystemFile", "/etc/passwd", false},
                      FileLinkCase{"BesideTheTreeWithItsNameAsPrefix", "../tree2.htm", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The chosen folder is the user's own choice: a link to it is scanned, and a link inside that
// ends in the folder it leads to is taken.
TEST_F(FolderScanTest, ChosenFolderMayBeALink) {
    VELORITH_POSIX_ONLY("links");
    dir_.Write("real/a.htm", "x");
    fs::create_symlink("a.htm", dir_ / "real/b.htm");
    fs::create_directory_symlink(dir_ / "real", dir_ / "chosen");
    const std::vector<std::string> added = Scan("chosen");
    EXPECT_EQ(added, (std::vector<std::string>{"chosen/a.htm", "chosen/b.htm"}));
    EXPECT_TRUE(result_.PassedOverLinks.empty());
}

#ifdef __linux__
// The file systems that are views of the running system, as /proc/self/mounts names them.
bool IsKernelViewType(const std::string& type) {
    for (const char* view : {"proc", "sysfs", "devpts", "cgroup", "cgroup2", "debugfs", "tracefs",
                             "securityfs", "pstore", "bpf", "configfs", "fusectl"})
        if (type == view)
            return true;
    return false;
}

// Every mount point of this machine that can be read: views of the system are virtual, the
// file systems that hold files (ext4, tmpfs, overlay, ...) are not.
TEST(IsVirtualFileSystemFolder, TellsKernelViewsFromFileSystemsThatHoldFiles) {
    std::ifstream mounts("/proc/self/mounts");
    ASSERT_TRUE(mounts) << "no /proc here";
    std::string line;
    int views = 0;
    int real = 0;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device, folder, type;
        fields >> device >> folder >> type;
        // Names with escaped characters, and folders this user may not open, are left out.
        if (folder.find('\\') != std::string::npos || ::access(folder.c_str(), R_OK | X_OK) != 0)
            continue;
        const bool view = IsKernelViewType(type);
        (view ? views : real)++;
        EXPECT_EQ(IsVirtualFileSystemFolder(folder), view) << folder << " (" << type << ")";
    }
    EXPECT_GT(views, 0);
    EXPECT_GT(real, 0);
    EXPECT_TRUE(IsVirtualFileSystemFolder("/proc/self"));
    TempDir dir;
    EXPECT_FALSE(IsVirtualFileSystemFolder(dir.Path()));
    EXPECT_FALSE(IsVirtualFileSystemFolder(dir / "missing"));
}

// A scan of / met /proc/PID/cwd and /proc/PID/root of every process and listed files again
// and again under them. Here the link to /proc/self would lead to the working folder (which
// holds an HTML file) and to the root of the whole machine.
TEST_F(FolderScanTest, LinkIntoProcIsPassedOver) {
    dir_.Write("scan/own.htm", "x");
    dir_.Write("work/page.htm", "x");
    fs::create_directory_symlink("/proc/self", dir_ / "scan/proc");
    const fs::path before = fs::current_path();
    fs::current_path(dir_ / "work");
    host_.StopAtPump = 300;  // were it followed, the scan would run on through the machine
    const std::vector<std::string> added = Scan("scan");
    fs::current_path(before);
    EXPECT_EQ(added, std::vector<std::string>{"scan/own.htm"});
    EXPECT_EQ(result_.FoldersScanned, 1u);
    EXPECT_FALSE(result_.Stopped);
}

TEST_F(FolderScanTest, ChosenVirtualFolderListsNothing) {
    host_.StopAtPump = 300;
    AddOrder order(list_);
    list_.SetObserver(&order);
    result_ = ScanFolder("/proc", list_, strings_, host_);
    list_.SetObserver(nullptr);
    EXPECT_TRUE(order.Paths.empty());
    EXPECT_EQ(result_.FoldersScanned, 0u);
    EXPECT_TRUE(result_.UnreadableFolders.empty());
}
#endif

TEST_F(FolderScanTest, FilesAlreadyListedAreAddedAgain) {
    dir_.Write("a.htm", "x");
    Scan();
    Scan();
    EXPECT_EQ(list_.size(), 2u);
}

TEST_F(FolderScanTest, MissingFolderOrFileAddsNothing) {
    dir_.Write("file.htm", "x");
    EXPECT_TRUE(Scan("missing").empty());
    EXPECT_TRUE(Scan("file.htm").empty());
    EXPECT_TRUE(result_.UnreadableFolders.empty());
    EXPECT_EQ(host_.Pumps, 2);
}

TEST_F(FolderScanTest, UnreadableFolderIsPassedOver) {
#ifdef _WIN32
    GTEST_SKIP() << "folder modes are POSIX";
#else
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
#endif
    dir_.Write("locked/a.htm", "x");
    dir_.Write("open/b.htm", "x");
    fs::permissions(dir_ / "locked", fs::perms::none);
    EXPECT_EQ(Scan(), (std::vector<std::string>{"open/b.htm"}));
    EXPECT_EQ(result_.UnreadableFolders, std::vector<std::string>{dir_ / "locked"});
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

#ifndef _WIN32
// A tree deeper than the system's path limit is listed whole, like any other; a link down there
// is passed over with its reason, as where it ends cannot be told by its path.
TEST_F(FolderScanTest, FoldersPastThePathLimitAreListed) {
    const velorith::testing::DeepTree deep(dir_.Path());
    ASSERT_TRUE(deep.Write("deep.htm", "12345"));
    ASSERT_TRUE(deep.Link("deep.htm", "link.htm"));
    dir_.Write("top.htm", "x");
    const std::vector<std::string> paths = Scan();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(dir_ / paths[0], deep / "deep.htm");
    EXPECT_EQ(paths[1], "top.htm");
    EXPECT_EQ(list_.Row(0).Size, 5);
    EXPECT_TRUE(result_.UnreadableFolders.empty());
    EXPECT_EQ(result_.PassedOverLinks,
              (std::vector<PassedOverLink>{
                  {deep / "link.htm", "is a link whose path is too long to follow; passed over"}}));
}
#endif

#ifdef _WIN32
TEST_F(FolderScanTest, HiddenAndSystemEntriesAreListedLikeAnyOther) {
    for (const char* name : {"b.htm", "A.html", "hidden.htm", "system.htm", "Hid/x.htm"})
        dir_.Write(name, "x");
    ::SetFileAttributesW(WideFromUtf8(dir_ / "hidden.htm").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::SetFileAttributesW(WideFromUtf8(dir_ / "system.htm").c_str(), FILE_ATTRIBUTE_SYSTEM);
    ::SetFileAttributesW(WideFromUtf8(dir_ / "Hid").c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Scan(), (std::vector<std::string>{"Hid/x.htm", "A.html", "b.htm", "hidden.htm",
                                                "system.htm"}));
}
#endif

}  // namespace
