// The command line under faults: inputs that never end or never start, a stop while it waits,
// and a kill in the middle of a write. Every child runs under a deadline, so a hang fails the
// test instead of stopping the suite.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/CliFixture.h"
#include "support/CommandRun.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ChildProcess;
using velorith::testing::FolderNames;
using velorith::testing::RunCommand;
using velorith::testing::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string& kTemplate = velorith::testing::kJavaScriptTemplate;

// Long enough for any child here; only a hang reaches it.
constexpr int kDeadlineSeconds = 20;

class CliFaultsTest : public velorith::testing::CliFixture<> {
  protected:
    bool Start(ChildProcess& child, const std::vector<std::string>& args, int stdinFd = -1) {
        return child.Start(VELORITH_CLI_PATH, args, stdinFd, io_ / "stdout", io_ / "stderr");
    }
    std::string Err() const { return io_.Read("stderr"); }

    TempDir io_;
};

// True once the process has a handler of its own for signal.
bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("SigCgt:")) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask >> (signal - 1)) & 1;
        }
    }
    return false;
}

struct SpecialInput {
    const char* Name;
    // Makes the input inside folder and returns its path.
    std::string (*Make)(const TempDir& folder);
};

const SpecialInput kSpecialInputs[] = {
    {"FifoWithoutWriter",
     [](const TempDir& folder) {
         const std::string path = folder / "pipe.html";
         ::mkfifo(path.c_str(), 0600);
         return path;
     }},
    {"LinkToFifo",
     [](const TempDir& folder) {
         ::mkfifo((folder / "pipe").c_str(), 0600);
         fs::create_symlink("pipe", folder / "link.html");
         return folder / "link.html";
     }},
    {"DevZero", [](const TempDir&) { return std::string("/dev/zero"); }},
    {"DevUrandom", [](const TempDir&) { return std::string("/dev/urandom"); }},
};

TEST_F(CliFaultsTest, SpecialInputsAreRefusedAtOnce) {
    for (const SpecialInput& special : kSpecialInputs) {
        SCOPED_TRACE(special.Name);
        const std::string input = special.Make(dir_);
        ChildProcess child;
        ASSERT_TRUE(Start(child, Args({"-o", dir_ / "out.js", input})));
        EXPECT_EQ(child.Wait(kDeadlineSeconds), 1) << "-1: killed after the deadline";
        EXPECT_NE(Err().find(input + ": is not a regular file"), std::string::npos) << Err();
        EXPECT_FALSE(fs::exists(dir_ / "out.js"));
    }
}

TEST_F(CliFaultsTest, StandardInputBeyondTheMemoryFailsWithAReason) {
    // An address space of 600 MB: the endless input cannot be held, and must be refused
    // with a reason rather than end the program.
    const auto result = RunCommand(
        "sh", {"-c", "ulimit -v 600000 && exec timeout -s KILL 60 \"$0\" \"$@\" </dev/zero",
               VELORITH_CLI_PATH, "convert", "-t", templatePath_, "-o", dir_ / "out.js", "-"});
    EXPECT_EQ(result.ExitStatus, 1) << result.Err;
    EXPECT_NE(result.Err.find("standard input: cannot be read: is too large to hold in memory"),
              std::string::npos)
        << result.Err;
    EXPECT_FALSE(fs::exists(dir_ / "out.js"));
}

TEST_F(CliFaultsTest, StopSignalEndsAWaitForStandardInput) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        ChildProcess child;
        // Nothing is ever written into the pipe, and its writing end stays open here.
        ASSERT_TRUE(Start(child, Args({"-o", dir_ / "out.js", "-"}), pipeFds[0]));
        ::close(pipeFds[0]);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
        while (!child.HasEnded() && !CatchesSignal(child.Pid(), signal) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Sent again and again: one that comes before the read only raises the flag.
        while (!child.HasEnded() && std::chrono::steady_clock::now() < deadline) {
            ::kill(child.Pid(), signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(child.Wait(1), 1) << "-1: killed after the deadline";
        ::close(pipeFds[1]);
        EXPECT_NE(Err().find("standard input: cannot be read: interrupted"), std::string::npos)
            << Err();
        EXPECT_FALSE(fs::exists(dir_ / "out.js"));
    }
}

// A stop that comes while standard input is read ends the run at once, whether the input
// keeps it waiting (the stop may come just before the read) or keeps coming without an end.
TEST_F(CliFaultsTest, OneStopSignalEndsAReadOfStandardInput) {
    for (const bool flowing : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(flowing ? "flowing" : "waiting") + " " +
                         std::to_string(signal));
            int pipeFds[2];
            ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
            ChildProcess child;
            ASSERT_TRUE(Start(child, Args({"-o", dir_ / "out.js", "-"}), pipeFds[0]));
            ::close(pipeFds[0]);
            std::atomic<bool> done{false};
            // Writes lines until the reader is gone (EPIPE, its signal blocked here).
            std::thread writer([&] {
                if (!flowing)
                    return;
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                const std::string lines(std::size_t{64} << 10, 'a');
                while (!done && ::write(pipeFds[1], lines.data(), lines.size()) > 0) {
                }
            });
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
            while (!child.HasEnded() && !CatchesSignal(child.Pid(), signal) &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ::kill(child.Pid(), signal);
            const int status = child.Wait(kDeadlineSeconds);
            done = true;
            writer.join();
            ::close(pipeFds[1]);
            EXPECT_EQ(status, 1) << "-1: killed after the deadline";
            EXPECT_NE(Err().find("standard input: cannot be read: interrupted"), std::string::npos)
                << Err();
            EXPECT_FALSE(fs::exists(dir_ / "out.js"));
        }
    }
}

// Standard input is held whole up to a limit: an endless one fails soon with a reason. The
// limit of 1 GiB is lowered here through the test's own variable.
TEST_F(CliFaultsTest, StandardInputPastItsLimitFailsSoon) {
    const auto result = RunCommand(
        "sh", {"-c",
               "VELORITH_TEST_STDIN_LIMIT=1048576 exec timeout -s KILL 20 \"$0\" \"$@\" "
               "</dev/zero",
               VELORITH_CLI_PATH, "convert", "-t", templatePath_, "-o", dir_ / "out.js", "-"});
    EXPECT_EQ(result.ExitStatus, 1) << result.Err;
    EXPECT_NE(result.Err.find("standard input is larger than 1 MiB"), std::string::npos)
        << result.Err;
    EXPECT_FALSE(fs::exists(dir_ / "out.js"));

    // Exactly the limit is taken.
    const auto atLimit =
        RunCommand("sh",
                   {"-c", "VELORITH_TEST_STDIN_LIMIT=6 exec \"$0\" \"$@\"", VELORITH_CLI_PATH,
                    "convert", "-t", templatePath_, "-o", dir_ / "six.js", "-"},
                   "<p>x\r\n");
    EXPECT_EQ(atLimit.ExitStatus, 0) << atLimit.Err;
    EXPECT_NE(dir_.Read("six.js").find("<p>x"), std::string::npos);
}

// A file that needs more memory than the process may have fails alone: the batch goes on,
// the summary is printed and the exit status says a file failed.
TEST_F(CliFaultsTest, AFileBeyondTheMemoryFailsAndTheBatchGoesOn) {
    {
        std::ofstream big(dir_ / "a-big.html", std::ios::binary);
        big << "<p>\r\n";
        const std::string piece(std::size_t{1} << 20, 'a');
        for (int i = 0; i < 256; ++i)
            big << piece;  // one line of 256 MiB
        big << "\r\n";
    }
    dir_.Write("b-small.html", "<p>small</p>\r\n");
    // An address space of 200 MB: the comment removal holds the text whole, which does not
    // fit; the small file converts.
    const auto result =
        RunCommand("sh", {"-c", "ulimit -v 200000 && exec timeout -s KILL 60 \"$0\" \"$@\"",
                          VELORITH_CLI_PATH, "convert", "-t", templatePath_, "--remove-comments",
                          dir_ / "a-big.html", dir_ / "b-small.html"});
    EXPECT_EQ(result.ExitStatus, 1) << result.Err;
    EXPECT_NE(result.Err.find("a-big.html: not enough memory"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find("1 converted, 0 skipped, 1 failed"), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(dir_ / "a-big.js"));
    EXPECT_NE(dir_.Read("b-small.js").find("<p>small</p>"), std::string::npos);

    // Without clean-up the long line goes through the pairs (a find of two bytes among them)
    // as it is read, and converts in the same memory.
    std::string tags = kTemplate;
    tags.replace(tags.find("Find3="), 6, "Find3=</");
    tags.replace(tags.find("Repl3="), 6, "Repl3=<\\/");
    const std::string tagsPath = tmpl_.Write("tags.ini", tags);
    const auto plain =
        RunCommand("sh", {"-c", "ulimit -v 200000 && exec timeout -s KILL 60 \"$0\" \"$@\"",
                          VELORITH_CLI_PATH, "convert", "-t", tagsPath, "--overwrite",
                          dir_ / "a-big.html", dir_ / "b-small.html"});
    EXPECT_EQ(plain.ExitStatus, 0) << plain.Err;
    EXPECT_NE(plain.Err.find("2 converted, 0 skipped, 0 failed"), std::string::npos) << plain.Err;
    EXPECT_EQ(fs::file_size(dir_ / "a-big.js"), fs::file_size(dir_ / "a-big.html") + 85);
    EXPECT_NE(dir_.Read("b-small.js").find("<p>small<\\/p>"), std::string::npos);
}

// Pairs that make every x a hundred of them, five times over, fail the file with a reason.
TEST_F(CliFaultsTest, ATemplateThatMultipliesTheTextFailsTheFile) {
    std::string multiplying = kTemplate.substr(0, kTemplate.find("Find1="));
    for (int k = 1; k <= 5; ++k)
        multiplying += "Find" + std::to_string(k) + "=x\r\nRepl" + std::to_string(k) + "=" +
                       std::string(100, 'x') + "\r\n";
    const std::string growing = tmpl_.Write("growing.ini", multiplying);
    dir_.Write("a.html", "<p>\r\n" + std::string(std::size_t{3} << 20, 'x') + "\r\n");
    dir_.Write("b.html", "<p>b</p>\r\n");
    const auto result =
        velorith::testing::RunCli({"convert", "-t", growing, dir_ / "a.html", dir_ / "b.html"});
    EXPECT_EQ(result.ExitStatus, 1) << result.Err;
    EXPECT_NE(result.Err.find("a.html: the output would grow past 4 GiB"), std::string::npos)
        << result.Err;
    EXPECT_NE(result.Err.find("1 converted, 0 skipped, 1 failed"), std::string::npos) << result.Err;
    EXPECT_FALSE(fs::exists(dir_ / "a.js"));
    EXPECT_TRUE(fs::exists(dir_ / "b.js"));
}

TEST_F(CliFaultsTest, DanglingOutputLinkIsNotWrittenThrough) {
    const std::string input = dir_.Write("a.html", "a");
    fs::create_symlink("missing.js", dir_ / "link.js");
    const auto result = velorith::testing::RunCli(Args({"-o", dir_ / "link.js", input}));
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_NE(result.Err.find("link.js: cannot be written: is a dangling symbolic link"),
              std::string::npos)
        << result.Err;
    EXPECT_FALSE(fs::exists(dir_ / "missing.js"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.js"));
}

// A link planted where a batch output goes (atk/page.js -> /victim/secret.txt) is not written
// through, with or without --overwrite, and whether the batch comes from a folder or a file.
TEST_F(CliFaultsTest, OutputLinkInABatchIsPassedOver) {
    TempDir victim;
    const std::string secret = victim.Write("secret.txt", "secret");
    dir_.Write("page.html", "<p>");
    dir_.Write("other.html", "<b>");
    fs::create_symlink(secret, dir_ / "page.js");
    const std::vector<std::vector<std::string>> runs = {
        Args({dir_.Path()}),
        Args({"--overwrite", dir_.Path()}),
        Args({"--skip-existing", dir_.Path()}),
        Args({"--overwrite", dir_ / "page.html", dir_ / "other.html"}),
    };
    for (const auto& args : runs) {
        fs::remove(dir_ / "other.js");
        const auto result = velorith::testing::RunCli(args);
        EXPECT_EQ(result.ExitStatus, 1) << args[3];
        EXPECT_NE(result.Err.find(dir_ / "page.js" + ": is a link; passed over"), std::string::npos)
            << result.Err;
        EXPECT_NE(result.Err.find("1 converted, 0 skipped, 1 failed"), std::string::npos)
            << result.Err;
        EXPECT_EQ(victim.Read("secret.txt"), "secret");
        EXPECT_TRUE(fs::is_symlink(dir_ / "page.js"));
        EXPECT_TRUE(fs::exists(dir_ / "other.js"));
    }
}

// A link named with -o is the user's choice: resolved once, its target gets the output (a
// chain of links included), and the links stay links. An existing target is named as such.
TEST_F(CliFaultsTest, OutputLinkNamedWithOIsResolvedOnce) {
    TempDir out;
    const std::string real = out.Write("real.js", "old");
    const std::string input = dir_.Write("a.html", "a");
    fs::create_symlink(real, dir_ / "link.js");
    fs::create_symlink("link.js", dir_ / "chain.js");
    const auto refused = velorith::testing::RunCli(Args({"-o", dir_ / "chain.js", input}));
    EXPECT_EQ(refused.ExitStatus, 1);
    EXPECT_NE(refused.Err.find(real), std::string::npos) << refused.Err;
    EXPECT_EQ(out.Read("real.js"), "old");
    const auto result =
        velorith::testing::RunCli(Args({"--overwrite", "-o", dir_ / "chain.js", input}));
    EXPECT_EQ(result.ExitStatus, 0) << result.Err;
    EXPECT_NE(out.Read("real.js").find("document.write("), std::string::npos)
        << out.Read("real.js");
    EXPECT_EQ(fs::read_symlink(dir_ / "chain.js"), "link.js");
    EXPECT_EQ(fs::read_symlink(dir_ / "link.js"), real);
    EXPECT_EQ(FolderNames(dir_.Path()),
              (std::vector<std::string>{"a.html", "chain.js", "link.js"}));
}

// An output that appears while -o converts is met as one that was there before: reported and
// kept (status 1), passed over with --skip-existing and said so with -v, replaced with
// --overwrite. Standard input keeps the conversion waiting until the file is there.
TEST_F(CliFaultsTest, OutputThatAppearsDuringAnOConversionIsMetAsAnExistingOne) {
    const std::string out = dir_ / "out.js";
    const struct {
        const char* Option;
        int Status;
        bool Replaced;
        std::string Said;
    } cases[] = {
        {"--skip-existing", 0, false, "standard input: passed over; " + out + " exists\n"},
        {"--overwrite", 0, true, "standard input -> " + out + "\n"},
        {"--verbose", 1, false,
         out + ": exists; nothing written (use --overwrite to replace it or --skip-existing to "
               "pass it over)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Option);
        fs::remove(out);
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        ChildProcess child;
        ASSERT_TRUE(Start(child, Args({"-v", c.Option, "-o", out, "-"}), pipeFds[0]));
        ::close(pipeFds[0]);
        const std::string line = "<p>x</p>\n";
        ASSERT_EQ(::write(pipeFds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        // Once the line is read the output has been looked at and found missing.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
        int waiting = 1;
        while (!child.HasEnded() && ::ioctl(pipeFds[1], FIONREAD, &waiting) == 0 && waiting > 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(waiting, 0);
        dir_.Write("out.js", "theirs");
        ::close(pipeFds[1]);
        EXPECT_EQ(child.Wait(kDeadlineSeconds), c.Status) << Err();
        EXPECT_EQ(dir_.Read("out.js") != "theirs", c.Replaced);
        EXPECT_NE(Err().find(c.Said), std::string::npos) << Err();
    }
}

// An input only its owner may read (page.html -> /etc/shadow, run as root) must not become an
// output anyone may read: a new output gets at most its input's permission bits.
TEST_F(CliFaultsTest, NewOutputGetsNoMorePermissionThanItsInput) {
    const mode_t mask = ::umask(022);
    const struct {
        mode_t Input;
        mode_t Output;
    } cases[] = {{0600, 0600}, {0644, 0644}, {0640, 0640}, {0755, 0644}, {0666, 0644}};
    for (const auto& c : cases) {
        TempDir folder;
        const std::string input = folder.Write("page.html", "<p>");
        ASSERT_EQ(::chmod(input.c_str(), c.Input), 0);
        for (const std::string& output : {folder / "page.js", folder / "chosen.js"}) {
            const auto args =
                output.ends_with("page.js") ? Args({input}) : Args({"-o", output, input});
            const auto result = velorith::testing::RunCli(args);
            EXPECT_EQ(result.ExitStatus, 0) << result.Err;
            struct stat st {};
            ASSERT_EQ(::stat(output.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.Output) << std::oct << c.Input << " " << output;
        }
    }
    ::umask(mask);
}

// Writes an HTML file of about 60 MB.
void WriteLargeInput(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const std::string line =
        "<p class=\"row\">Some text with \"quotes\" and \\ slashes 0123456789 abcdef</p>\n";
    for (std::size_t written = 0; written < 60u * 1024 * 1024; written += line.size())
        out << line;
}

// The size of the file the process has open in folder, other than skip; -1 while it has none.
long long OpenFileSizeIn(pid_t pid, const std::string& folder, const std::string& skip) {
    std::error_code ec;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : fs::directory_iterator(fds, ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (ec || !target.string().starts_with(folder + "/") || target.string() == skip)
            continue;
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) == 0)
            return st.st_size;
    }
    return -1;
}

// kill -9 in the middle of writing the output: the output is the old one or absent, and no
// temporary file is left beside it.
TEST_F(CliFaultsTest, KillDuringAConversionLeavesNoTrace) {
    const std::string input = dir_ / "big.html";
    WriteLargeInput(input);
    for (const bool overOld : {false, true}) {
        SCOPED_TRACE(overOld ? "over an old output" : "new output");
        if (overOld)
            dir_.Write("big.js", "old");
        ChildProcess child;
        ASSERT_TRUE(Start(child, Args({"--overwrite", "-o", dir_ / "big.js", input})));
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
        while (!child.HasEnded() && OpenFileSizeIn(child.Pid(), dir_.Path(), input) <= 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(child.HasEnded()) << "the conversion ended before it could be killed";
        child.Kill();

        const std::vector<std::string> names = FolderNames(dir_.Path());
        const std::vector<std::string> expected =
            overOld ? std::vector<std::string>{"big.html", "big.js"}
                    : std::vector<std::string>{"big.html"};
        EXPECT_EQ(names, expected);
        if (overOld) {
            EXPECT_EQ(dir_.Read("big.js"), "old");
        }
    }
}

// True while the process has the file at path open.
bool HasOpen(pid_t pid, const std::string& path) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (fs::read_symlink(entry.path(), ec).string() == path)
            return true;
    return false;
}

// kill -9 in the middle of a batch: the outputs already written are whole, the one being
// written is absent, and nothing else is left in the folder.
TEST_F(CliFaultsTest, KillDuringABatchLeavesWholeOutputsAndNoTrace) {
    dir_.Write("a.html", "<p>a</p>");
    dir_.Write("b.html", "<p>b</p>");
    WriteLargeInput(dir_ / "c.html");
    dir_.Write("d.html", "<p>d</p>");
    dir_.Write("b.js", "old b");
    const std::string wholeA = velorith::testing::RunCli(Args({"-o", "-", dir_ / "a.html"})).Out;
    ChildProcess child;
    // One job, so that d.html waits for c.html.
    ASSERT_TRUE(Start(child, Args({"--overwrite", "-j", "1", dir_.Path()})));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kDeadlineSeconds);
    // Killed once the large input is being read and its output has bytes in it.
    while (!child.HasEnded() &&
           !(HasOpen(child.Pid(), dir_ / "c.html") &&
             OpenFileSizeIn(child.Pid(), dir_.Path(), dir_ / "c.html") > 0) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(child.HasEnded()) << "the batch ended before it could be killed";
    child.Kill();

    EXPECT_EQ(FolderNames(dir_.Path()),
              (std::vector<std::string>{"a.html", "a.js", "b.html", "b.js", "c.html", "d.html"}));
    EXPECT_EQ(dir_.Read("a.js"), wholeA);
    EXPECT_NE(dir_.Read("b.js"), "old b");
    EXPECT_TRUE(dir_.Read("b.js").ends_with("</script>\r\n"));
}

// A small file system of its own, where one can be mounted (as root); removed with the test.
class FullDiskTest : public CliFaultsTest {
  protected:
    void SetUp() override {
        CliFaultsTest::SetUp();
        if (::mount("tmpfs", disk_.Path().c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_)
            ::umount2(disk_.Path().c_str(), MNT_DETACH);
    }
    // A page whose output is about twice its size: every character is a quote to escape.
    static std::string QuotesPage(std::size_t bytes) {
        std::string page;
        while (page.size() < bytes)
            page += std::string(62, '"') + "\n";
        return page;
    }

    TempDir disk_;
    bool mounted_ = false;
};

TEST_F(FullDiskTest, AnOutputThatDoesNotFitFailsAndLeavesTheOldOne) {
    const std::string input = dir_.Write("big.html", QuotesPage(200 * 1024));
    disk_.Write("big.js", "old");
    const auto result =
        velorith::testing::RunCli(Args({"--overwrite", "-o", disk_ / "big.js", input}));
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_NE(result.Err.find("big.js: cannot be written: No space left on device"),
              std::string::npos)
        << result.Err;
    EXPECT_EQ(FolderNames(disk_.Path()), std::vector<std::string>{"big.js"});
    EXPECT_EQ(disk_.Read("big.js"), "old");
}

TEST_F(FullDiskTest, ABatchWritesWhatFitsAndNamesWhatDoesNot) {
    disk_.Write("a.html", "<p>a</p>");
    disk_.Write("b.html", QuotesPage(100 * 1024));
    disk_.Write("c.html", "<p>c</p>");
    const auto result = velorith::testing::RunCli(Args({disk_.Path()}));
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_NE(result.Err.find("b.js: cannot be written: No space left on device"),
              std::string::npos)
        << result.Err;
    EXPECT_NE(result.Err.find("2 converted, 0 skipped, 1 failed"), std::string::npos) << result.Err;
    EXPECT_EQ(FolderNames(disk_.Path()),
              (std::vector<std::string>{"a.html", "a.js", "b.html", "c.html", "c.js"}));
    EXPECT_TRUE(disk_.Read("c.js").ends_with("</script>\r\n"));
}

// A device or a pipe as the output is left as it is: renamed over, it would become a plain
// file (as root, -o /dev/null would replace the system's /dev/null).
TEST_F(CliFaultsTest, AnOutputThatIsNoRegularFileIsRefused) {
    const std::string input = dir_.Write("a.html", "a");
    dir_.Write("b.html", "b");
    ASSERT_EQ(::mkfifo((dir_ / "pipe.js").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_ / "b.js").c_str(), 0600), 0);  // the output of b.html in a batch
    std::vector<std::string> outputs{dir_ / "pipe.js"};
    // A copy of /dev/null's device, where this user may make one.
    if (::mknod((dir_ / "null.js").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        outputs.push_back(dir_ / "null.js");
    else
        std::printf("[ NOTE     ] no device file can be made here: %s\n", std::strerror(errno));
    for (const std::string& output : outputs) {
        const auto result = velorith::testing::RunCli(Args({"--overwrite", "-o", output, input}));
        EXPECT_EQ(result.ExitStatus, 1);
        EXPECT_NE(result.Err.find(output + ": cannot be written: is not a regular file"),
                  std::string::npos)
            << result.Err;
    }
    const auto batch = velorith::testing::RunCli(Args({"--overwrite", dir_ / "b.html"}));
    EXPECT_EQ(batch.ExitStatus, 1);
    EXPECT_NE(batch.Err.find(dir_ / "b.js" + ": cannot be written: is not a regular file"),
              std::string::npos)
        << batch.Err;
    outputs.push_back(dir_ / "b.js");
    for (const std::string& output : outputs) {
        struct stat st {};
        ASSERT_EQ(::stat(output.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << output;
    }
}

}  // namespace

// A long conversion hands part of its work to a second thread. Where the system gives none,
// it runs on one thread and writes the same file, plain and with both clean-up passes.
TEST_F(CliFaultsTest, ALongConversionRunsOnOneThreadWhenNoNewThreadIsGiven) {
    std::string html;
    for (int i = 0; html.size() < (std::size_t{3} << 19); ++i)
        html += "  <p class=\"x\">line  " + std::to_string(i) + "</p>  <!-- note -->\r\n\r\n";
    const std::string input = dir_.Write("long.html", html);
    const std::vector<std::vector<std::string>> modes = {
        {}, {"--remove-comments", "--remove-empty-rows"}};
    for (const auto& mode : modes) {
        auto args = [&](const std::string& output) {
            std::vector<std::string> args = Args({"--overwrite", "-o", output});
            args.insert(args.end(), mode.begin(), mode.end());
            args.push_back(input);
            return args;
        };
        const auto usual = RunCommand(VELORITH_CLI_PATH, args(dir_ / "usual.js"));
        std::vector<std::string> alone = {"LD_PRELOAD=" VELORITH_NO_THREADS_SHIM,
                                          VELORITH_CLI_PATH};
        const std::vector<std::string> rest = args(dir_ / "alone.js");
        alone.insert(alone.end(), rest.begin(), rest.end());
        const auto result = RunCommand("env", alone);
        ASSERT_EQ(usual.ExitStatus, 0) << usual.Err;
        ASSERT_EQ(result.ExitStatus, 0) << result.Err;
        EXPECT_EQ(dir_.Read("alone.js"), dir_.Read("usual.js")) << mode.size();
    }
}
