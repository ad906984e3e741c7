// The command line as a build step: outputs into a folder of their own, several files at a
// time, and a stop in the middle of that.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/FileReads.h"
#include "core/Utf8Path.h"
#include "support/ChildProcess.h"
#include "support/CliFixture.h"
#include "support/CommandRun.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ChildProcess;
using velorith::testing::RunCli;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Caps both the wait for the first output to appear and the wait for the interrupted child to end;
// the Wait check reads -1 as the child being killed after this limit.
constexpr int kDeadlineSeconds = 60;

// The helpers flatten a folder tree into one sorted value, so a whole tree can be compared with a
// single EXPECT_EQ.
class CliPipelineTest : public velorith::testing::CliFixture<> {
  protected:
    // Every entry below folder, relative to it, with the content of each file, one a line.
    static std::string Content(const std::string& folder) {
        std::vector<std::string> out;
        const fs::path base = PathFromUtf8(folder);
        // Recursive iteration order is unspecified, hence the sort below before the entries are
        // joined.
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            const std::string name = entry.path().lexically_relative(base).generic_string();
            // The link test comes first because is_directory follows links: a link to a folder
            // would be listed as a folder, and a link to a file would be read through instead of
            // shown as a link.
            if (entry.is_symlink())
                out.push_back(name + " -> link");
            else if (entry.is_directory())
                out.push_back(name + "/");
            else
                out.push_back(name + "=" + ReadWhole(Utf8FromPath(entry.path())));
        }
        std::sort(out.begin(), out.end());
        std::string all;
        // A file's content may itself hold line breaks, so this text is only for comparing whole
        // trees, not for splitting back into entries.
        for (const auto& e : out)
            all += e + "\n";
        return all;
    }
    static std::string ReadWhole(const std::string& path) {
        std::string data;
        ReadFileWhole(path, data);
        return data;
    }
    // Names only, with folders marked by a trailing "/", so tests can list the expected tree
    // exactly.
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> out;
        const fs::path base = PathFromUtf8(folder);
        // A missing folder gives an empty list instead of an iterator error, so a test can assert
        // that nothing was made.
        if (!fs::exists(base))
            return out;
        for (const auto& entry : fs::recursive_directory_iterator(base))
            out.push_back(entry.path().lexically_relative(base).generic_string() +
                          (entry.is_directory() ? "/" : ""));
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A folder input keeps its tree below the output folder, and a single file lands at its top. Both
// .htm and .html become .js, and the missing parents out/js are created.
TEST_F(CliPipelineTest, OutputDirKeepsEachFolderInputsTree) {
    dir_.Write("site/index.html", "i");
    dir_.Write("site/a/b.htm", "b");
    dir_.Write("site/a/deep/c.html", "c");
    dir_.Write("single/page.html", "p");
    const auto result =
        RunCli(Args({"-d", dir_ / "out/js", dir_ / "site", dir_ / "single/page.html"}));
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(Names(dir_ / "out"),
              (std::vector<std::string>{"js/", "js/a/", "js/a/b.js", "js/a/deep/", "js/a/deep/c.js",
                                        "js/index.js", "js/page.js"}));
    // The inputs are left as they were: no outputs are written beside them when -d is given.
    EXPECT_EQ(Names(dir_ / "site"), (std::vector<std::string>{"a/", "a/b.htm", "a/deep/",
                                                              "a/deep/c.html", "index.html"}));
    EXPECT_NE(dir_.Read("out/js/a/deep/c.js").find("document.write(\"c\");"), std::string::npos);
    // Four converted: the three pages found in site plus the single page.
    EXPECT_EQ(result.Err, "velorith-cli: 4 converted, 0 skipped, 0 failed\n");
}

TEST_F(CliPipelineTest, OutputDirOfAFolderGivenWithATrailingSlashOrAsDot) {
    dir_.Write("site/a/b.htm", "b");
    for (const std::string& input : {dir_ / "site/", std::string(".")}) {
        SCOPED_TRACE(input);
        // A fresh output folder for each input, so the second run cannot find the first run's
        // outputs.
        TempDir out;
        // Run from inside site, so that "." names that folder; both spellings must root the
        // outputs at the folder's contents.
        const auto result = velorith::testing::RunCommand(
            VELORITH_CLI_PATH, Args({"-d", out.Path(), input}), "", dir_ / "site");
        ASSERT_EQ(result.ExitStatus, 0) << result.Err;
        EXPECT_EQ(Names(out.Path()), (std::vector<std::string>{"a/", "a/b.js"}));
    }
}

// Decided before anything is written: no output, not even the output folder.
TEST_F(CliPipelineTest, TwoInputsForOneOutputAreAnErrorBeforeAnythingIsWritten) {
    dir_.Write("x/page.html", "x");
    dir_.Write("y/page.html", "y");
    dir_.Write("z/page.htm", "z1");
    dir_.Write("z/page.html", "z2");
    // Rest is appended to the fixture's arguments. First and Second are the clashing inputs in the
    // order the message names them, and Output is the path they share.
    const struct {
        std::vector<std::string> Rest;
        std::string First, Second, Output;
    } cases[] = {
        {{"-d", dir_ / "out", dir_ / "x/page.html", dir_ / "y/page.html"},
         dir_ / "x/page.html",
         dir_ / "y/page.html",
         dir_ / "out/page.js"},
        {{"-d", dir_ / "out", dir_ / "x", dir_ / "y/page.html"},
         dir_ / "x/page.html",
         dir_ / "y/page.html",
         dir_ / "out/page.js"},
        {{dir_ / "z"}, dir_ / "z/page.htm", dir_ / "z/page.html", dir_ / "z/page.js"},
        {{"--overwrite", "-j", "4", dir_ / "z"},
         dir_ / "z/page.htm",
         dir_ / "z/page.html",
         dir_ / "z/page.js"},
    };
    // The last two cases clash inside one folder, because page.htm and page.html both map to
    // page.js. Neither --overwrite nor -j 4 turns that into a success.
    for (const auto& c : cases) {
        std::vector<std::string> args = Args({});
        args.insert(args.end(), c.Rest.begin(), c.Rest.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.ExitStatus, 2) << result.Err;
        EXPECT_EQ(result.Err, "velorith-cli: " + c.First + " and " + c.Second +
                                  " would both be written to " + c.Output +
                                  "; nothing converted\n");
        // Checked after every case: not even the output folder of the -d cases is created.
        EXPECT_FALSE(fs::exists(PathFromUtf8(dir_ / "out")));
        EXPECT_FALSE(fs::exists(PathFromUtf8(dir_ / "z/page.js")));
    }
}

// Every case must exit with status 2 and name its problem. The --jobs range is 1 to 256, so 0, -1,
// 257, a non-number and a value too large for an int are all refused.
TEST_F(CliPipelineTest, BadValuesAreUsageErrors) {
    dir_.Write("a.html", "a");
    dir_.Write("file", "not a folder");
    const struct {
        std::vector<std::string> Rest;
        const char* Says;
    } cases[] = {
        {{"-d", dir_ / "file", dir_ / "a.html"}, "the output folder is not a folder"},
        {{"-d", "", dir_ / "a.html"}, "--output-dir needs a path"},
        {{"-d", dir_ / "out", "-o", dir_ / "b.js", dir_ / "a.html"}, "exclude each other"},
        {{"--jobs", "0", dir_ / "a.html"}, "--jobs needs a whole number from 1 to 256, not '0'"},
        {{"-j", "x", dir_ / "a.html"}, "not 'x'"},
        {{"-j", "-1", dir_ / "a.html"}, "not '-1'"},
        {{"-j", "257", dir_ / "a.html"}, "not '257'"},
        {{"--jobs=99999999999", dir_ / "a.html"}, "not '99999999999'"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = Args({});
        args.insert(args.end(), c.Rest.begin(), c.Rest.end());
        const auto result = RunCli(args);
        EXPECT_EQ(result.ExitStatus, 2) << c.Says;
        EXPECT_NE(result.Err.find(c.Says), std::string::npos) << result.Err;
        // A usage error stops the run before the valid input a.html is converted.
        EXPECT_FALSE(fs::exists(PathFromUtf8(dir_ / "a.js")));
        EXPECT_FALSE(fs::exists(PathFromUtf8(dir_ / "out")));
    }
}

// A link planted below the output folder is not followed to make folders or write outputs.
TEST_F(CliPipelineTest, LinkInTheOutputTreeIsNotFollowed) {
    dir_.Write("site/sub/b.html", "b");
    TempDir elsewhere;
    // out/sub is where site/sub/b.html would be written, so a link there is met while making
    // folders.
    fs::create_directories(PathFromUtf8(dir_ / "out"));
    fs::create_directory_symlink(PathFromUtf8(elsewhere.Path()), PathFromUtf8(dir_ / "out/sub"));
    const auto result = RunCli(Args({"-d", dir_ / "out", dir_ / "site"}));
    // Only a non-zero status is required here, not the usage status 2.
    EXPECT_NE(result.ExitStatus, 0);
    EXPECT_NE(result.Err.find(dir_ / "out/sub/: is a link; no outputs are written through it"),
              std::string::npos)
        << result.Err;
    // Nothing may reach the link's target, neither a folder nor an output.
    EXPECT_TRUE(Names(elsewhere.Path()).empty());
}

// The output folder itself may be a link: the user named it, so it is followed.
TEST_F(CliPipelineTest, OutputDirThatIsALinkIsFollowed) {
    dir_.Write("site/a.html", "a");
    dir_.Write("site/sub/b.html", "b");
    dir_.Write("c.html", "c");
    TempDir real;
    fs::create_directory_symlink(PathFromUtf8(real.Path()), PathFromUtf8(dir_ / "out"));
    // The link is named with a trailing slash, and the outputs must still land in the folder it
    // leads to.
    const auto result = RunCli(Args({"-d", dir_ / "out/", dir_ / "site", dir_ / "c.html"}));
    ASSERT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_EQ(Names(real.Path()), (std::vector<std::string>{"a.js", "c.js", "sub/", "sub/b.js"}));
    fs::remove(PathFromUtf8(real.Path() + "/a.js"));
    fs::create_directory_symlink(PathFromUtf8(dir_ / "nowhere"), PathFromUtf8(dir_ / "dangling"));
    // A link whose target does not exist is a usage error with status 2, not a folder to create.
    const auto dangling = RunCli(Args({"-d", dir_ / "dangling", dir_ / "c.html"}));
    EXPECT_EQ(dangling.ExitStatus, 2);
    EXPECT_NE(dangling.Err.find(dir_ / "dangling: the output folder is a link that leads nowhere"),
              std::string::npos)
        << dangling.Err;
}

TEST_F(CliPipelineTest, UpdateWithAnOutputDirConvertsOnlyTheTouchedInput) {
    for (const char* name : {"site/a.html", "site/b.html", "site/sub/c.html"})
        dir_.Write(name, name);
    // -v makes each conversion print "input -> output", and -u converts only the inputs newer than
    // their outputs.
    auto run = [&] { return RunCli(Args({"-u", "-v", "-d", dir_ / "out", dir_ / "site"})); };
    const auto first = run();
    ASSERT_EQ(first.ExitStatus, 0) << first.Err;
    EXPECT_NE(first.Err.find("3 converted, 0 up to date"), std::string::npos) << first.Err;
    // Older outputs, so that the touch below is newer whatever the clock's steps; the
    // template older still.
    fs::last_write_time(PathFromUtf8(templatePath_),
                        fs::last_write_time(PathFromUtf8(templatePath_)) - std::chrono::hours(3));
    for (const char* name : {"out/a.js", "out/b.js", "out/sub/c.js"})
        fs::last_write_time(PathFromUtf8(dir_ / name),
                            fs::last_write_time(PathFromUtf8(dir_ / name)) - std::chrono::hours(1));
    // Example: b.html at T, its output written just after T and then moved to about T-1h. a.html
    // and c.html go to T-2h, older than their outputs, so only b.html counts as touched.
    fs::last_write_time(
        PathFromUtf8(dir_ / "site/a.html"),
        fs::last_write_time(PathFromUtf8(dir_ / "site/b.html")) - std::chrono::hours(2));
    fs::last_write_time(
        PathFromUtf8(dir_ / "site/sub/c.html"),
        fs::last_write_time(PathFromUtf8(dir_ / "site/b.html")) - std::chrono::hours(2));
    const auto second = run();
    ASSERT_EQ(second.ExitStatus, 0) << second.Err;
    // Only b.html is named as converted, with its output path under out.
    EXPECT_NE(second.Err.find(dir_ / "site/b.html -> " + dir_ / "out/b.js"), std::string::npos)
        << second.Err;
    EXPECT_NE(second.Err.find("1 converted, 2 up to date, 0 skipped, 0 failed"), std::string::npos)
        << second.Err;
}

// One job or many: every output, every byte and every message the same, in input order.
TEST_F(CliPipelineTest, OneJobOrManyWriteAndSayTheSame) {
    // The build gives every run the same input tree. It holds 40 small pages spread over p0 to p6,
    // a 3 MiB page, a page with a NUL byte, and four kinds of existing output in the way: two old
    // files, a folder and a link.
    auto build = [](const TempDir& root) {
        for (int i = 0; i < 40; ++i)
            root.Write("site/p" + std::to_string(i % 7) + "/page" + std::to_string(i) + ".html",
                       "<p>\"" + std::to_string(i) + "\"</p>\n\t<br>\r\n");
        std::string big;
        while (big.size() < (std::size_t{3} << 20))
            big += "<td>'cell' \\ </td>\n";
        root.Write("site/big.html", big);
        // The length 3 keeps the embedded NUL; a constructor from a plain char pointer would stop
        // at it.
        root.Write("site/nul.htm", std::string("a\0b", 3));
        root.Write("site/p1/page1.js", "old");  // an existing output
        root.Write("site/p2/page2.js", "old");
        fs::create_directory(PathFromUtf8(root / "site/p3/page3.js"));  // cannot be replaced
        // The link's target is relative, so it resolves inside p4, where page4.html is written.
        fs::create_symlink("page4.html", PathFromUtf8(root / "site/p4/page4.js"));  // a link
    };
    for (const char* option : {"", "--overwrite", "--skip-existing"}) {
        for (const bool outputDir : {false, true}) {
            SCOPED_TRACE(std::string(option) + (outputDir ? " -d" : ""));
            std::vector<std::string> contents;
            std::vector<std::string> messages;
            std::vector<int> statuses;
            // Each job count runs in a fresh root, so no run sees another's outputs.
            for (const char* jobs : {"1", "2", "5"}) {
                TempDir root;
                build(root);
                std::vector<std::string> args = Args({"-v", "-j", jobs, root / "site"});
                if (*option)
                    args.push_back(option);
                if (outputDir) {
                    args.push_back("-d");
                    args.push_back(root / "out");
                    // The same conflicts in the output folder.
                    root.Write("out/p1/page1.js", "old");
                    fs::create_directories(PathFromUtf8(root / "out/p3/page3.js"));
                }
                const auto result = RunCli(args);
                std::string err = result.Err;
                // Each run's root is a different temporary folder, so every occurrence of its path
                // becomes ROOT before the messages are compared.
                for (std::size_t at; (at = err.find(root.Path())) != std::string::npos;)
                    err.replace(at, root.Path().size(), "ROOT");
                // The whole root is captured, so inputs, outputs in either place and the
                // conflicting entries are all compared byte for byte.
                contents.push_back(Content(root.Path()));
                messages.push_back(err);
                statuses.push_back(result.ExitStatus);
            }
            EXPECT_EQ(contents[1], contents[0]);
            EXPECT_EQ(contents[2], contents[0]);
            EXPECT_EQ(messages[1], messages[0]);
            EXPECT_EQ(messages[2], messages[0]);
            EXPECT_EQ(statuses[1], statuses[0]);
            EXPECT_EQ(statuses[2], statuses[0]);
            // The summary line always contains "failed", so this holds whenever the run got as far
            // as printing its counts.
            EXPECT_NE(messages[0].find("failed"), std::string::npos) << messages[0];
        }
    }
}

// Ctrl+C while several files convert: every thread stops, no output is left half written,
// no temporary file stays, and the summary says what was written.
TEST_F(CliPipelineTest, InterruptDuringJobsLeavesNothingUnfinished) {
    std::string text;
    // Each page is at least 24 MiB (24 << 20 = 25,165,824 bytes), ten of them, so a stop soon
    // after the first output should find work unfinished.
    while (text.size() < (std::size_t{24} << 20))
        text += "<div class=\"row\">some text of a page, \"quoted\"</div>\n";
    for (int i = 0; i < 10; ++i)
        dir_.Write("site/big" + std::to_string(i) + ".html", text);
    TempDir one;
    one.Write("big.html", text);
    // One page converted alone gives the reference output that every output left after the stop
    // must equal.
    ASSERT_EQ(RunCli(Args({one / "big.html"})).ExitStatus, 0);
    const std::string whole = one.Read("big.js");

    TempDir io;
    ChildProcess child;
    ASSERT_TRUE(child.Start(VELORITH_CLI_PATH, Args({"-j", "3", dir_ / "site"}), -1, io / "stdout",
                            io / "stderr"));
    // Once the first output is there the threads are at work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
    // Looks only at the top level of site, where every output of this run is written.
    auto anyOutput = [&] {
        for (const auto& entry : fs::directory_iterator(PathFromUtf8(dir_ / "site")))
            if (entry.path().extension() == ".js")
                return true;
        return false;
    };
    // Polls every 5 ms. It stops waiting when the child has ended, an output has appeared or the
    // deadline has passed, so a run that finishes too fast still gets checked below.
    while (!child.HasEnded() && !anyOutput() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child.Pid(), SIGINT);
    // Status 1 is expected after an interrupt.
    EXPECT_EQ(child.Wait(kDeadlineSeconds), 1) << "-1: killed after the deadline";
    const std::string err = io.Read("stderr");
    std::size_t written = 0;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(dir_ / "site"))) {
        const std::string name = entry.path().filename().generic_string();
        if (name.ends_with(".html"))
            continue;
        // Any name other than an input or a .js output fails here, which catches a leftover
        // temporary file.
        ASSERT_TRUE(name.ends_with(".js")) << "left behind: " << name;
        EXPECT_EQ(dir_.Read("site/" + name), whole) << name << " is not whole";
        ++written;
    }
    // If all ten outputs were written, the interrupt hit no running conversion and the test proves
    // nothing.
    EXPECT_LT(written, 10u) << "the stop came too late to test anything";
    // The converted count in the summary must equal the number of whole outputs found on disk.
    EXPECT_NE(err.find("velorith-cli: " + std::to_string(written) +
                       " converted, 0 skipped, 0 "
                       "failed; interrupted"),
              std::string::npos)
        << err;
    // At least one input stopped mid-conversion must report that nothing was written for it.
    EXPECT_NE(err.find(": interrupted; nothing written"), std::string::npos) << err;
}

}  // namespace
