// The watch without a process: the settling of changed paths on a made-up clock, the polling
// watcher's reading of folder listings, and a watch session driven turn by turn with a
// converter that writes its outputs as the convert command would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/FileWatcher.h"
#include "cli/WatchMode.h"
#include "core/PathParts.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using namespace velorith::cli;
using velorith::testing::TempDir;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

const WatchClock::time_point kStart{};

WatchClock::time_point At(int ms) {
    return kStart + milliseconds(ms);
}

struct SettleStep {
    int AtMs;
    const char* Path;  // null: take what has settled
    bool Writing = false;
};

struct SettleCase {
    const char* Name;
    std::vector<SettleStep> Steps;
    // What each take found, in the order of the takes.
    std::vector<std::vector<std::string>> Taken;
};

TEST(SettleQueueTest, PathsSettleOnceQuietLongEnough) {
    // Settle 100 ms; a file still being written waits 1000 ms unless its close comes.
    const SettleCase cases[] = {
        {"WrittenSettlesAfterTheSettleTime",
         {{0, "a"}, {99, nullptr}, {100, nullptr}, {500, nullptr}},
         {{}, {"a"}, {}}},
        {"EverySaveStartsTheWaitAgain",
         {{0, "a"}, {80, "a"}, {160, "a"}, {200, nullptr}, {260, nullptr}},
         {{}, {"a"}}},
        {"BeingWrittenWaitsForTheClose",
         {{0, "a", true}, {500, nullptr}, {600, "a"}, {700, nullptr}},
         {{}, {"a"}}},
        {"WriterThatNeverClosesSettlesAfterTheLongerQuiet",
         {{0, "a", true}, {999, nullptr}, {1000, nullptr}},
         {{}, {"a"}}},
        {"NewWritingAfterAnEarlierSaveWaitsAgain",
         {{0, "a"}, {50, "a", true}, {150, nullptr}, {1050, nullptr}},
         {{}, {"a"}}},
        {"EachPathByItself", {{0, "b"}, {60, "a"}, {100, nullptr}, {160, nullptr}}, {{"b"}, {"a"}}},
        {"SettledTogetherInPathOrder", {{0, "b"}, {10, "a"}, {200, nullptr}}, {{"a", "b"}}},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SettleQueue queue(milliseconds(100), milliseconds(1000));
        std::vector<std::vector<std::string>> taken;
        for (const SettleStep& step : c.Steps) {
            if (step.Path)
                queue.Note(step.Path, step.Writing, At(step.AtMs));
            else
                taken.push_back(queue.TakeSettled(At(step.AtMs)));
        }
        EXPECT_EQ(taken, c.Taken);
        EXPECT_TRUE(queue.Empty());
    }
}

TEST(SettleQueueTest, DropForgetsAndNextSettleIsTheEarliest) {
    SettleQueue queue(milliseconds(100), milliseconds(1000));
    EXPECT_FALSE(queue.NextSettle());
    queue.Note("slow", true, At(0));
    queue.Note("gone", false, At(0));
    queue.Note("quick", false, At(50));
    queue.Drop("gone");
    EXPECT_EQ(queue.NextSettle(), At(150));
    EXPECT_EQ(queue.TakeSettled(At(150)), std::vector<std::string>{"quick"});
    EXPECT_EQ(queue.NextSettle(), At(1000));
}

// The polling watcher is the one every system without inotify uses; it runs here too.
class PollingWatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.Write("a.html", "a");
        dir_.Write("sub/b.html", "b");
        folder_ = WithTrailingSeparator(dir_.Path());
        ASSERT_TRUE(watcher_.Watch(folder_, nullptr));
    }
    std::vector<WatchEvent> Events(std::vector<WatchEventKind> kinds,
                                   std::vector<std::string> names) const {
        std::vector<WatchEvent> events;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            events.push_back({folder_, names[i], kinds[i]});
        return events;
    }

    TempDir dir_;
    std::string folder_;
    PollingWatcher watcher_{milliseconds(0)};
};

TEST_F(PollingWatcherTest, NothingChangedTellsNothing) {
    EXPECT_TRUE(watcher_.PollNow().empty());
    std::string reason;
    EXPECT_TRUE(watcher_.Watch(folder_, &reason)) << "watched already";
    EXPECT_FALSE(watcher_.Watch(dir_ / "missing/", &reason));
    EXPECT_EQ(reason, "is not a folder that can be watched");
}

TEST_F(PollingWatcherTest, ChangeIsWritingUntilTheNextListingFindsItAsItWas) {
    dir_.Write("a.html", "longer now");
    dir_.Write("new.html", "n");
    EXPECT_EQ(watcher_.PollNow(),
              Events({WatchEventKind::Writing, WatchEventKind::Writing}, {"a.html", "new.html"}));
    dir_.Write("new.html", "still growing");
    EXPECT_EQ(watcher_.PollNow(),
              Events({WatchEventKind::Written, WatchEventKind::Writing}, {"a.html", "new.html"}));
    EXPECT_EQ(watcher_.PollNow(), Events({WatchEventKind::Written}, {"new.html"}));
    EXPECT_TRUE(watcher_.PollNow().empty());
}

TEST_F(PollingWatcherTest, FoldersAndRemovalsAreTold) {
    fs::create_directory(PathFromUtf8(dir_ / "made"));
    fs::remove(PathFromUtf8(dir_ / "a.html"));
    fs::remove_all(PathFromUtf8(dir_ / "sub"));
    EXPECT_EQ(watcher_.PollNow(), Events({WatchEventKind::FolderAppeared, WatchEventKind::Gone,
                                          WatchEventKind::FolderGone},
                                         {"made", "a.html", "sub"}));
    // A name that turns from folder to file is both.
    fs::remove_all(PathFromUtf8(dir_ / "made"));
    dir_.Write("made", "x");
    EXPECT_EQ(watcher_.PollNow(),
              Events({WatchEventKind::FolderGone, WatchEventKind::Writing}, {"made", "made"}));
}

TEST_F(PollingWatcherTest, UnwatchedFolderTellsNothing) {
    watcher_.Unwatch(folder_);
    dir_.Write("a.html", "changed size");
    EXPECT_TRUE(watcher_.PollNow().empty());
}

#ifdef __linux__
// The inotify watcher, read without a process: a save in place, a rename over, a new folder.
TEST(InotifyWatcherTest, SavesAndFoldersAreToldAsTheyHappen) {
    TempDir dir;
    dir.Write("a.html", "a");
    std::string reason;
    const auto watcher = MakeInotifyWatcher(&reason);
    ASSERT_TRUE(watcher) << reason;
    const std::string folder = WithTrailingSeparator(dir.Path());
    ASSERT_TRUE(watcher->Watch(folder, &reason)) << reason;
    EXPECT_FALSE(watcher->Watch(dir / "missing/", &reason));

    {
        std::FILE* file = std::fopen((dir / "a.html").c_str(), "wb");
        ASSERT_TRUE(file);
        std::fputs("saved", file);
        std::fclose(file);
    }
    dir.Write("b.html.tmp", "b");
    fs::rename(dir / "b.html.tmp", dir / "b.html");
    fs::create_directory(dir / "made");
    fs::remove(dir / "b.html");
    std::vector<WatchEvent> events;
    for (int turn = 0; turn < 100 && events.size() < 6; ++turn) {
        const auto more = watcher->Wait(milliseconds(100));
        events.insert(events.end(), more.begin(), more.end());
    }
    auto has = [&](const std::string& name, WatchEventKind kind) {
        return std::find(events.begin(), events.end(), WatchEvent{folder, name, kind}) !=
               events.end();
    };
    EXPECT_TRUE(has("a.html", WatchEventKind::Writing));
    EXPECT_TRUE(has("a.html", WatchEventKind::Written));
    EXPECT_TRUE(has("b.html", WatchEventKind::Written)) << "the rename over it";
    EXPECT_TRUE(has("b.html.tmp", WatchEventKind::Gone));
    EXPECT_TRUE(has("made", WatchEventKind::FolderAppeared));
    EXPECT_TRUE(has("b.html", WatchEventKind::Gone));
}
#endif

// Converts as the convert command would, into NAME.js beside each input, and remembers what
// it was asked.
class FakeConverter : public WatchConverter {
  public:
    void Convert(WatchRound& round) override {
        std::vector<std::string> inputs(round.Inputs.begin(), round.Inputs.end());
        if (round.First)
            inputs = FirstInputs;
        for (const std::string& input : inputs) {
            const std::string output = OutputPathFor(input, Ext);
            if (!round.Replace && !round.First && fs::exists(PathFromUtf8(output)))
                continue;
            std::string text;
            ReadFileWhole(input, text);
            WriteFileWhole(output, Prefix + text);
            round.Written.emplace_back(input, output);
        }
        Rounds.push_back({round.Replace, inputs});
    }
    bool ReloadTemplate(bool& outputsMoved) override {
        outputsMoved = false;
        ++Reloads;
        return true;
    }
    bool StopRequested() const override { return false; }

    struct Seen {
        bool Replace;
        std::vector<std::string> Inputs;
        friend bool operator==(const Seen&, const Seen&) = default;
        friend void PrintTo(const Seen& seen, std::ostream* out) {
            *out << (seen.Replace ? "replace" : "as the options say")
                 << ::testing::PrintToString(seen.Inputs);
        }
    };
    std::vector<std::string> FirstInputs;
    std::vector<Seen> Rounds;
    std::string Ext = "js";
    std::string Prefix;
    int Reloads = 0;
};

// A session on the polling watcher with no settle time: each turn lists the folders, so what
// a turn converts follows from the files alone. A change shows as Writing in one turn and as
// Written in the next, which settles at once.
class WatchSessionTest : public ::testing::Test {
  protected:
    void Begin(std::vector<std::string> inputs, std::vector<std::string> first) {
        WatchSetup setup;
        setup.Inputs = std::move(inputs);
        setup.TemplateFile = templatePath_;
        setup.Quiet = true;
        setup.Settle = milliseconds(0);
        setup.WritingQuiet = std::chrono::hours(1);
        converter_.FirstInputs = std::move(first);
        session_ = std::make_unique<WatchSession>(setup, converter_, watcher_);
        ASSERT_TRUE(session_->Start());
        session_->FirstRun();
        converter_.Rounds.clear();
    }
    // Turns until the polling watcher has seen a change through (Writing, then Written).
    void Turns() {
        for (int i = 0; i < 3; ++i)
            session_->Turn(milliseconds(0));
    }

    TempDir dir_;
    TempDir tmpl_;
    std::string templatePath_ = tmpl_.Write("t.ini", "template");
    PollingWatcher watcher_{milliseconds(0)};
    FakeConverter converter_;
    std::unique_ptr<WatchSession> session_;
};

TEST_F(WatchSessionTest, ChangedInputsAreReplacedAndNewOnesConvertedAsTheOptionsSay) {
    const std::string a = dir_.Write("site/a.html", "a");
    dir_.Write("site/b.html", "b");
    Begin({dir_ / "site"}, {a});  // b's output was kept by the first run
    Turns();
    EXPECT_TRUE(converter_.Rounds.empty()) << "the first run's own outputs";

    dir_.Write("site/a.html", "a2");
    dir_.Write("site/b.html", "b2");
    const std::string n = dir_.Write("site/new/n.html", "n");
    Turns();
    // The new folder's file at once, as its folder is listed; the saves once written.
    EXPECT_EQ(converter_.Rounds, (std::vector<FakeConverter::Seen>{
                                     {false, {n}}, {true, {a}}, {false, {dir_ / "site/b.html"}}}));
    EXPECT_EQ(dir_.Read("site/new/n.js"), "n");
    converter_.Rounds.clear();
    Turns();
    EXPECT_TRUE(converter_.Rounds.empty());
}

TEST_F(WatchSessionTest, OutputsThatAreInputsToo) {
    converter_.Ext = "html";
    converter_.Prefix = "converted ";
    const std::string a = dir_.Write("a.htm", "a");
    Begin({dir_.Path()}, {a});
    Turns();
    EXPECT_TRUE(converter_.Rounds.empty());
    dir_.Write("a.htm", "a2");
    Turns();
    EXPECT_EQ(converter_.Rounds, (std::vector<FakeConverter::Seen>{{true, {a}}}));
    EXPECT_EQ(dir_.Read("a.html"), "converted a2");
    // Edited by hand, the output is an input like any other.
    dir_.Write("a.html", "by hand");
    Turns();
    ASSERT_EQ(converter_.Rounds.size(), 2u);
    EXPECT_EQ(converter_.Rounds[1].Inputs, std::vector<std::string>{dir_ / "a.html"});
}

TEST_F(WatchSessionTest, TemplateChangeConvertsEveryInputButNotTheDeleted) {
    const std::string a = dir_.Write("site/a.html", "a");
    const std::string b = dir_.Write("site/sub/b.html", "b");
    const std::string c = dir_.Write("c.htm", "c");
    Begin({dir_ / "site", c}, {a, b, c});
    fs::remove(PathFromUtf8(b));
    tmpl_.Write("t.ini", "template changed");
    Turns();
    EXPECT_EQ(converter_.Reloads, 1);
    EXPECT_EQ(converter_.Rounds, (std::vector<FakeConverter::Seen>{{true, {c, a}}}));
    EXPECT_EQ(dir_.Read("site/sub/b.js"), "b");
}

// Tells only what the test queues.
class ScriptedWatcher : public FileWatcher {
  public:
    bool Watch(const std::string&, std::string*) override { return true; }
    void Unwatch(const std::string&) override {}
    std::vector<WatchEvent> Wait(milliseconds) override { return std::exchange(Queued, {}); }
    std::vector<WatchEvent> Queued;
};

// Lost events leave the watch blind to what changed meanwhile: it looks at every input and
// converts those that differ from when it last saw them, never its own outputs.
TEST(WatchSessionOverflowTest, LostEventsConvertWhatDiffers) {
    TempDir dir;
    const std::string a = dir.Write("a.htm", "a");
    const std::string b = dir.Write("b.htm", "b");
    ScriptedWatcher watcher;
    FakeConverter converter;
    converter.Ext = "html";
    converter.FirstInputs = {a, b};
    WatchSetup setup;
    setup.Inputs = {dir.Path()};
    setup.Quiet = true;
    WatchSession session(setup, converter, watcher);
    ASSERT_TRUE(session.Start());
    session.FirstRun();
    converter.Rounds.clear();

    dir.Write("b.htm", "b changed");
    const std::string n = dir.Write("n.htm", "new");
    watcher.Queued = {{{}, {}, WatchEventKind::Overflow}};
    session.Turn(milliseconds(0));
    EXPECT_EQ(converter.Rounds, (std::vector<FakeConverter::Seen>{{true, {b}}, {false, {n}}}));
    // The outputs (HTML files of the tree by now) are the watch's own.
    converter.Rounds.clear();
    watcher.Queued = {{{}, {}, WatchEventKind::Overflow}};
    session.Turn(milliseconds(0));
    EXPECT_TRUE(converter.Rounds.empty());
}

}  // namespace
