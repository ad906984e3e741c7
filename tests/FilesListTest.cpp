/*
 * Tests for FilesList, which keeps its rows sorted by FilenameLess and puts a new row after any
 * rows with an equal name, and for the helpers beside it (ReadableSize, IsHtmlFile,
 * ListCountText). MirroringObserver rebuilds a copy of the rows from the insert and remove
 * notifications alone, so comparing its copy with list.Rows() checks both the list and the order
 * and ranges it announces. The randomized test runs the same changes on a std::vector sorted with
 * std::upper_bound and requires list, model and mirror to agree after every round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "batch/FilesList.h"
#include "core/PathParts.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;

namespace {

// Filenames in list order, so a test can compare the sort without the folders and sizes.
std::vector<std::string> Names(const FilesList& list) {
    std::vector<std::string> names;
    for (const auto& row : list.Rows())
        names.push_back(row.Filename);
    return names;
}

// Keeps a plain copy of the rows through the notifications alone, the way a view would.
class MirroringObserver : public FilesListObserver {
  public:
    // Holds a reference, so the list must outlive the observer; inserted rows are read back from
    // it rather than passed in.
    explicit MirroringObserver(const FilesList& list) : list_(list) {}
    void RowsAboutToBeInserted(std::size_t first, std::size_t count) override {
        // A second announcement before the first is completed would fail here, so every
        // RowsAboutToBeInserted must be followed by its RowsInserted.
        ASSERT_EQ(pending_, 0u);
        // first may equal the current size, which is an append at the end.
        ASSERT_LE(first, Rows.size());
        pendingFirst_ = first;
        pending_ = count;
    }
    void RowsInserted(std::size_t first, std::size_t count) override {
        ASSERT_EQ(first, pendingFirst_);
        ASSERT_EQ(count, pending_);
        // Copies from the list, so this mirror is right only if the list already holds the new
        // rows at first..first+count-1 when RowsInserted is called.
        for (std::size_t i = 0; i < count; ++i)
            Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(first + i),
                        list_.Row(first + i));
        pending_ = 0;
        Log.push_back("+" + std::to_string(first) + "x" + std::to_string(count));
    }
    void RowsAboutToBeRemoved(std::size_t first, std::size_t count) override {
        ASSERT_LE(first + count, Rows.size());
        // Removal must be announced before the list changes, while its size still matches the
        // mirror's.
        ASSERT_EQ(list_.size(), Rows.size());
        pendingFirst_ = first;
        pending_ = count;
    }
    void RowsRemoved(std::size_t first, std::size_t count) override {
        ASSERT_EQ(first, pendingFirst_);
        ASSERT_EQ(count, pending_);
        // Log entries read as first x count: "-6x2" removes indexes 6 and 7.
        const auto from = Rows.begin() + static_cast<std::ptrdiff_t>(first);
        Rows.erase(from, from + static_cast<std::ptrdiff_t>(count));
        pending_ = 0;
        Log.push_back("-" + std::to_string(first) + "x" + std::to_string(count));
    }

    std::vector<FileRow> Rows;
    std::vector<std::string> Log;

  private:
    const FilesList& list_;
    std::size_t pendingFirst_ = 0;
    std::size_t pending_ = 0;
};

// Third field is the size; every row made here has size 1 and, by default, the folder "/d/".
FileRow MakeRow(std::string name, std::string path = "/d/") {
    return {std::move(name), std::move(path), 1};
}

// Folding makes '1', '9' and '_' sort before letters; "10" precedes "9" by bytes; UTF-8 "été"
// starts with byte 0xC3, after all ASCII; "A.htm" precedes "a.htm" on the byte tie-break, and both
// "a.htm" rows are kept.
TEST(FilesList, RowsStayInFilenameOrderWhateverTheInsertOrder) {
    FilesList list;
    for (const char* name : {"b.htm", "A.htm", "c.html", "a.htm", "B.htm", "_x.htm", "10.htm",
                             "9.htm", "\xc3\xa9t\xc3\xa9.htm", "a.htm"})
        list.InsertRow(MakeRow(name));
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"10.htm", "9.htm", "_x.htm", "A.htm", "a.htm", "a.htm",
                                        "B.htm", "b.htm", "c.html", "\xc3\xa9t\xc3\xa9.htm"}));
}

// Only the file name orders rows: /2/x.htm was added first and so stays ahead of /1/x.htm despite
// its folder.
TEST(FilesList, EqualNamesKeepTheOrderTheyWereAddedIn) {
    FilesList list;
    list.InsertRow(MakeRow("x.htm", "/2/"));
    list.InsertRow(MakeRow("a.htm", "/1/"));
    list.InsertRow(MakeRow("x.htm", "/1/"));
    list.InsertRow(MakeRow("x.htm", "/3/"));
    std::vector<std::string> paths;
    for (const auto& row : list.Rows())
        paths.push_back(row.InputPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"/1/a.htm", "/2/x.htm", "/1/x.htm", "/3/x.htm"}));
}

// "A" and "a" fold equal, so bytes decide (65 < 97); "a" is a prefix of "a.htm" and so sorts
// first.
TEST(FilesList, FilenameLessFoldsAsciiOnlyAndBreaksTiesByBytes) {
    const struct {
        const char* A;
        const char* B;
        bool Less;
    } cases[] = {
        {"A.htm", "b.htm", true},
        {"b.htm", "A.htm", false},
        {"A.htm", "a.htm", true},
        {"a.htm", "A.htm", false},
        {"a.htm", "a.htm", false},
        {"a", "a.htm", true},
        {"Z", "_", false},               // "z" (122) after "_" (95) once folded
        {"\xc3\x89", "\xc3\xa9", true},  // non-ASCII letters are not folded
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilenameLess(c.A, c.B), c.Less) << c.A << " < " << c.B;
}

// Sizes show in bytes below a kilobyte, else with one decimal below 100 of a unit and whole
// from there; sizes past 2 and 4 GiB show right (they once showed as their low 32 bits).
TEST(FilesList, ReadableSizes) {
    // -1 shows as "0 bytes", so negative sizes are treated like zero; INT64_MAX is just under 2^63
    // bytes, which is 8 EiB.
    const struct {
        std::int64_t Size;
        const char* Text;
    } cases[] = {
        {0, "0 bytes"},
        {-1, "0 bytes"},
        {312, "312 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1075, "1.0 KB"},     // 1.0498 KB
        {1076, "1.1 KB"},     // 1.0508 KB
        {102348, "99.9 KB"},  // 99.949 KB
        {102349, "100 KB"},   // 99.950 KB rounds up to the whole form
        {512 << 10, "512 KB"},
        {(1 << 20) - 1, "1.0 MB"},  // 1023.999 KB is 1024 KB, said as the next unit
        {300LL << 20, "300 MB"},
        {1288490189LL, "1.2 GB"},
        {2791728742LL, "2.6 GB"},  // the file that showed as -1503238554
        {(1LL << 32) + 5, "4.0 GB"},
        {(9LL << 30) / 2, "4.5 GB"},
        {5LL << 40, "5.0 TB"},
        {INT64_MAX, "8.0 EB"},
    };
    const UiStrings english;
    for (const auto& c : cases)
        EXPECT_EQ(ReadableSize(c.Size, english), c.Text) << c.Size;

    // In the replacement text "$" takes the place of the number: "$ Bytes" with 12 gives "12
    // Bytes".
    UiStrings german;
    german.SetText(static_cast<int>(TextKey::SizeInBytes), "$ Bytes");
    EXPECT_EQ(ReadableSize(12, german), "12 Bytes");
}

// Only the last path part's extension counts, in any case: ".htm" alone is HTML, "dir.htm/readme"
// and "a.htm " (trailing space) are not.
TEST(FilesList, HtmlExtensions) {
    for (const char* yes : {"a.htm", "a.html", "A.HTM", "x/b.HtMl", ".htm", "a.b.htm"})
        EXPECT_TRUE(IsHtmlFile(yes)) << yes;
    for (const char* no : {"a.shtml", "a.xhtml", "notes.h", "a.ht", "readme", "a.htm.bak",
                           "dir.htm/readme", "a.htm ", ""})
        EXPECT_FALSE(IsHtmlFile(no)) << no;
}

// The folder is given without a trailing "/" for page.htm and with one for gone.htm, yet both rows
// store it with one.
TEST(FilesList, AddRowTakesTheSizeNowAndZeroWhenMissing) {
    TempDir dir;
    dir.Write("page.htm", "12345");
    FilesList list;
    list.AddRow(dir.Path(), "page.htm");
    list.AddRow(dir.Path() + "/", "gone.htm");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.Row(0), (FileRow{"gone.htm", dir.Path() + "/", 0}));
    EXPECT_EQ(list.Row(1), (FileRow{"page.htm", dir.Path() + "/", 5}));
    // The size is read once when the row is added; rewriting the file afterwards leaves the row at
    // 5.
    dir.Write("page.htm", "1");
    EXPECT_EQ(list.Row(1).Size, 5);
}

// An empty list has an empty ListFolder.
TEST(FilesList, AddPathsToListSkipsListedPathsOnly) {
    FilesList list;
    EXPECT_EQ(list.ListFolder(), "");
    list.InsertRow({"a.htm", "/d/", 0});
    // None of these paths exist, so they are matched only as exact strings against rows listed
    // before the call: /D/a.htm and /d/A.htm differ from /d/a.htm, and /e/b.htm given twice is
    // added twice.
    const std::size_t added =
        list.AddPathsToList({"/e/b.htm", "/d/a.htm", "/D/a.htm", "/e/b.htm", "/d/A.htm"});
    EXPECT_EQ(added, 4u);
    EXPECT_EQ(list.ListFolder(), "/e/");
    std::vector<std::string> paths;
    for (const auto& row : list.Rows())
        paths.push_back(row.InputPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"/d/A.htm", "/d/a.htm", "/D/a.htm", "/e/b.htm",
                                               "/e/b.htm"}));
    // /e/b.htm is now listed, so a later call skips it.
    EXPECT_EQ(list.AddPathsToList({"/e/b.htm"}), 0u);
    EXPECT_EQ(list.size(), 5u);
}

// Two names of one file are one entry, whichever way the second is spelled: converted twice,
// the second would only find the first one's output. The name listed first stays.
TEST(FilesList, AddPathsToListTakesEachFileOnce) {
    TempDir dir;
    dir.Write("a.html", "a");
    dir.Write("c.html", "c");
    std::filesystem::create_hard_link(PathFromUtf8(dir / "a.html"),
                                      PathFromUtf8(dir / "hard.html"));
#ifndef _WIN32
    std::filesystem::create_symlink("a.html", dir / "link.html");
#endif
    const struct {
        const char* Name;
        std::string Path;
        std::size_t Added;
    } cases[] = {
        {"AnotherSpelling", dir.Path() + "/./a.html", 0},
        {"ThroughItsFolderAgain",
         dir.Path() + "/../" + std::string(FileNamePart(dir.Path())) + "/a.html", 0},
        {"HardLink", dir / "hard.html", 0},
#ifndef _WIN32
        {"SymbolicLink", dir / "link.html", 0},
#endif
        {"AnotherFile", dir / "c.html", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FilesList list;
        list.AddRow(dir.Path(), "a.html");
        EXPECT_EQ(list.AddPathsToList({c.Path}), c.Added);
        ASSERT_EQ(list.size(), 1 + c.Added);
        EXPECT_EQ(list.Row(0).InputPath(), dir / "a.html");
    }
    // Several names in one call (files dropped together, or started with): the first counts.
    FilesList list;
    EXPECT_EQ(list.AddPathsToList(
                  {dir / "hard.html", dir / "a.html", dir.Path() + "/./a.html", dir / "c.html"}),
              2u);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.Row(0).InputPath(), dir / "c.html");
    EXPECT_EQ(list.Row(1).InputPath(), dir / "hard.html");
}

// Indexes are given unsorted, with 2 twice and 99 past the end.
TEST(FilesList, RemoveRowsAnnouncesRunsFromLastToFirst) {
    FilesList list;
    MirroringObserver view(list);
    list.SetObserver(&view);
    for (char c = 'a'; c <= 'h'; ++c)
        list.InsertRow(MakeRow(std::string(1, c)));
    view.Log.clear();
    // The valid set {1,2,4,6,7} forms the runs 1-2, 4 and 6-7, announced from the last so earlier
    // indexes stay valid for the mirror; the duplicate counts once and 99 is ignored.
    list.RemoveRows({6, 1, 2, 99, 2, 7, 4});
    EXPECT_EQ(view.Log, (std::vector<std::string>{"-6x2", "-4x1", "-1x2"}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "d", "f"}));
    EXPECT_EQ(view.Rows, list.Rows());
    // Clear notifies too, as the mirror ends up empty.
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(view.Rows.empty());
    // Asking past the end gives a default FileRow.
    EXPECT_EQ(list.RowOrEmpty(0), FileRow{});
}

// Many inserts and removals across chunk boundaries: the list must always equal a plainly
// sorted vector, and a view fed by the notifications must always equal the list.
TEST(FilesList, MatchesAPlainSortedVectorThroughManyChanges) {
    // A fixed seed keeps the sequence, and any failure, repeatable.
    std::mt19937 rng(11);
    FilesList list;
    MirroringObserver view(list);
    list.SetObserver(&view);
    std::vector<FileRow> model;
    std::uniform_int_distribution<int> nameLength(0, 3);
    std::uniform_int_distribution<int> letter(0, 5);
    // Names of one to four characters from a six-character set collide often, exercising equal
    // folded names and the byte tie-break.
    auto randomName = [&] {
        std::string name;
        for (int n = nameLength(rng); n >= 0; --n)
            name += "aBbA_."[letter(rng)];
        return name;
    };
    int serial = 0;
    for (int round = 0; round < 30; ++round) {
        for (int k = 0; k < 250; ++k) {
            // The serial folder makes every row distinct, so a wrong order among equal names would
            // show in the comparison.
            FileRow row = MakeRow(randomName(), "/" + std::to_string(serial++) + "/");
            // upper_bound puts the row after its equals, the place InsertRow is expected to
            // return.
            const auto at = std::upper_bound(model.begin(), model.end(), row,
                                             [](const FileRow& a, const FileRow& b) {
                                                 return FilenameLess(a.Filename, b.Filename);
                                             });
            const auto expected = static_cast<std::size_t>(at - model.begin());
            model.insert(at, row);
            ASSERT_EQ(list.InsertRow(row), expected);
        }
        std::vector<std::size_t> remove;
        std::uniform_int_distribution<std::size_t> pick(0, model.size() - 1);
        // Every third round removes about a third of the rows (duplicate picks included), the
        // others 20.
        const std::size_t howMany = round % 3 == 0 ? model.size() / 3 : 20;
        for (std::size_t k = 0; k < howMany; ++k)
            remove.push_back(pick(rng));
        list.RemoveRows(remove);
        // The model copies the list's handling of duplicates, then erases from the highest index
        // down so the lower ones keep their meaning.
        std::sort(remove.begin(), remove.end());
        remove.erase(std::unique(remove.begin(), remove.end()), remove.end());
        for (auto it = remove.rbegin(); it != remove.rend(); ++it)
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(*it));
        ASSERT_EQ(list.size(), model.size());
        ASSERT_EQ(list.Rows(), model);
        ASSERT_EQ(view.Rows, model);
        // Checks indexed access at spread positions, not just the whole-vector comparison.
        for (std::size_t i = 0; i < model.size(); i += 37)
            ASSERT_EQ(list.Row(i), model[i]) << i;
    }
    // Removing every index empties the list, and a later insert shows it still works from empty.
    list.RemoveRows([&] {
        std::vector<std::size_t> all(model.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        return all;
    }());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(view.Rows.empty());
    list.InsertRow(MakeRow("again"));
    EXPECT_EQ(Names(list), std::vector<std::string>{"again"});
}

TEST(FilesList, ListCountText) {
    UiStrings strings;
    EXPECT_EQ(ListCountText(strings, 12), "Listed Files: 12");
    // Replacing text 52 changes the label; the count still follows after a single space.
    strings.SetText(52, "Dateien:");
    EXPECT_EQ(ListCountText(strings, 0), "Dateien: 0");
}

}  // namespace
