#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "batch/RunUndo.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/Utf8Path.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

class RunUndoTest : public ::testing::Test {
  protected:
    // Writes the way a run does: prepared, replaced whole through a temporary file, finished.
    void RunWrites(const std::string& name, const std::string& data) {
        undo_.Prepare(dir_ / name);
        undo_.Finish(WriteFileWhole(dir_ / name, data));
    }
    std::vector<std::string> Listing() const { return velorith::testing::FolderNames(dir_.Path()); }

    TempDir dir_;
    RunUndo undo_;
};

TEST_F(RunUndoTest, UndoDeletesNewOutputsAndGivesReplacedOnesTheirContentBack) {
    dir_.Write("old.js", "user's old");
    RunWrites("new.js", "run's new");
    RunWrites("old.js", "run's old");
    EXPECT_EQ(dir_.Read("old.js"), "run's old");
    const UndoCounts counts = undo_.Undo();
    EXPECT_EQ(counts.Deleted, 1u);
    EXPECT_EQ(counts.Restored, 1u);
    EXPECT_EQ(Listing(), std::vector<std::string>{"old.js"});
    EXPECT_EQ(dir_.Read("old.js"), "user's old");
}

TEST_F(RunUndoTest, AnOutputWrittenTwiceIsUndoneNewestFirst) {
    RunWrites("a.js", "first");
    RunWrites("a.js", "second");  // the same output again: what it replaces is the run's own
    const UndoCounts counts = undo_.Undo();
    EXPECT_EQ(counts.Deleted, 1u);
    EXPECT_EQ(counts.Restored, 1u);
    EXPECT_TRUE(Listing().empty());
}

TEST_F(RunUndoTest, ThroughALinkTheTargetIsPutBackAndTheLinkStays) {
    VELORITH_POSIX_ONLY("links");
    dir_.Write("real.js", "user's");
    fs::create_symlink("real.js", dir_ / "a.js");
    RunWrites("a.js", "run's");
    EXPECT_EQ(dir_.Read("real.js"), "run's");
    EXPECT_EQ(undo_.Undo().Restored, 1u);
    EXPECT_TRUE(fs::is_symlink(PathFromUtf8(dir_ / "a.js")));
    EXPECT_EQ(dir_.Read("real.js"), "user's");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.js", "real.js"}));
}

TEST_F(RunUndoTest, KeptFilesGoWhenTheRunEndsOrAWriteDoesNotHappen) {
    const struct {
        const char* Name;
        bool Written;
        bool EndWithKeep;  // Keep() rather than the destructor
    } cases[] = {
        {"written, kept at the end", true, true},
        {"written, run object gone", true, false},
        {"not written (stop or failure)", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        dir.Write("a.js", "user's");
        {
            RunUndo undo;
            undo.Prepare(dir / "a.js");
            EXPECT_EQ(std::distance(fs::directory_iterator(PathFromUtf8(dir.Path())),
                                    fs::directory_iterator()),
                      2);  // the output and its kept copy
            if (c.Written)
                WriteFileWhole(dir / "a.js", "run's");
            undo.Finish(c.Written);
            if (c.EndWithKeep)
                undo.Keep();
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(PathFromUtf8(dir.Path())),
                                fs::directory_iterator()),
                  1);
        EXPECT_EQ(dir.Read("a.js"), c.Written ? "run's" : "user's");
    }
}

TEST(KeepBeside, AHiddenUniqueNameHoldingTheOldContent) {
    TempDir dir;
    const std::string path = dir.Write("page.js", "old");
    const std::string first = KeepBeside(path);
    const std::string second = KeepBeside(path);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    const std::string name = Utf8FromPath(PathFromUtf8(first).filename());
    EXPECT_TRUE(name.starts_with(".vlr-kept-")) << first;
    EXPECT_EQ(name.size(), 16u) << first;  // short whatever the output's name
    // Replaced the way outputs are (a new file renamed over it), the kept name still has it.
    WriteFileWhole(path, "new");
    std::string kept;
    ReadFileWhole(first, kept);
    EXPECT_EQ(kept, "old");
    EXPECT_TRUE(KeepBeside(dir / "missing.js").empty());
}

// The step that keeps a copy fails (a name the folder refuses, a hard link refused and no
// room for a copy): the write must not go ahead, since Cancel All could not undo it.
TEST_F(RunUndoTest, WithoutAKeptCopyTheOverwriteIsRefused) {
    const KeepStep saved = ReplaceKeepStep([](const std::string&) { return std::string(); });
    dir_.Write("old.js", "user's");
    EXPECT_FALSE(undo_.Prepare(dir_ / "old.js"));
    EXPECT_TRUE(undo_.Prepare(dir_ / "new.js"));  // nothing there to lose
    ReplaceKeepStep(saved);
    EXPECT_EQ(Listing(), std::vector<std::string>{"old.js"});
}

// A 255-byte output name leaves no room for a longer hidden name beside it.
TEST_F(RunUndoTest, AnOutputWithTheLongestNameIsPutBack) {
#ifdef _WIN32
    GTEST_SKIP() << "the whole path of such a name passes the Windows path limit";
#endif
    const std::string longest = std::string(252, 'n') + ".js";
    dir_.Write(longest, "user's");
    RunWrites(longest, "run's");
    EXPECT_EQ(dir_.Read(longest), "run's");
    const UndoCounts counts = undo_.Undo();
    EXPECT_EQ(counts.Restored, 1u);
    EXPECT_EQ(dir_.Read(longest), "user's");
    EXPECT_EQ(Listing(), std::vector<std::string>{longest});
}

// A file put at an output after the run wrote it is not the run's: Cancel All neither deletes
// it nor writes the old content over it, and the kept copy of the old content stays, named.
TEST_F(RunUndoTest, OutputsChangedAfterTheRunAreLeftAndTheirCopiesKept) {
    dir_.Write("old.js", "user's old");
    RunWrites("new.js", "run's new");
    RunWrites("old.js", "run's old");
    dir_.Write("new.js", "user's later");
    dir_.Write("old.js", "user's later");
    const UndoCounts counts = undo_.Undo();
    EXPECT_EQ(counts.Deleted, 0u);
    EXPECT_EQ(counts.Left, 1u);
    EXPECT_EQ(counts.Restored, 0u);
    ASSERT_EQ(counts.NotRestored.size(), 1u);
    EXPECT_EQ(counts.NotRestored[0].Path, dir_ / "old.js");
    EXPECT_EQ(dir_.Read("new.js"), "user's later");
    EXPECT_EQ(dir_.Read("old.js"), "user's later");
    std::string kept;
    ASSERT_TRUE(ReadFileWhole(counts.NotRestored[0].Kept, kept));
    EXPECT_EQ(kept, "user's old");
    // The run object going away does not take the only copy with it.
    undo_.Keep();
    EXPECT_TRUE(fs::exists(PathFromUtf8(counts.NotRestored[0].Kept)));
}

}  // namespace
