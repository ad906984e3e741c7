#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <filesystem>

#include "batch/FolderScan.h"
#include "core/Utf8Path.h"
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

TEST_F(FolderScanTest, LinkCycleIsFollowedOnce) {
    VELORITH_POSIX_ONLY("links");
    dir_.Write("top/a.htm", "x");
    dir_.Write("top/sub/b.htm", "x");
    fs::create_directory_symlink(dir_ / "top", dir_ / "top/sub/loop");
    fs::create_directory_symlink("..", dir_ / "top/sub/up");
    EXPECT_EQ(Scan("top"), (std::vector<std::string>{"top/sub/b.htm", "top/a.htm"}));
    EXPECT_EQ(result_.FoldersScanned, 2u);
}

TEST_F(FolderScanTest, LinkedFolderOutsideIsScannedOnceThroughTheFirstLink) {
    VELORITH_POSIX_ONLY("links");
    dir_.Write("shared/s.htm", "x");
    dir_.Write("tree/own.htm", "x");
    fs::create_directory_symlink(dir_ / "shared", dir_ / "tree/link1");
    fs::create_directory_symlink(dir_ / "shared", dir_ / "tree/Link2");
    fs::create_directory_symlink(dir_ / "nowhere", dir_ / "tree/broken");
    EXPECT_EQ(Scan("tree"), (std::vector<std::string>{"tree/link1/s.htm", "tree/own.htm"}));
}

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
