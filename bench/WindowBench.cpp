// Converts one big file on the window's "Single File" page (reading, the engine with its event
// pump and progress bar, writing) and the same file with velorith-cli, and measures how long
// the window takes from an Escape key to the end of a run it stops.
// usage: velorith_window_bench INPUT CLI RUNS
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/FileQueries.h"
#include "core/FileReads.h"
#include "ui/FileDialogs.h"
#include "ui/MainWindow.h"
#include "ui/PercentBar.h"
#include "ui/Platform.h"
#include "ui/WindowPrompts.h"

namespace {

using namespace velorith;
using Clock = std::chrono::steady_clock;

// Every existing output is overwritten; nothing else is asked.
class OverwritePrompts : public WindowPrompts {
  public:
    void ShowErrorMessage(const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    void ShowNotice(const std::string&) override {}
    QuestionAnswer AskQuestion(const std::string&, QuestionButtons) override {
        return QuestionAnswer::Cancel;
    }
    void SetOwner(QWidget*) override {}
    ConflictAnswer AskTargetExistsDialog(const TargetExistsQuestion&) override {
        return ConflictAnswer::Overwrite;
    }
    bool AskRenameDialog(const RenameQuestion&, std::string&) override { return false; }
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: velorith_window_bench INPUT CLI RUNS\n");
        return 2;
    }
    const std::string input = argv[1];
    const QString cli = QString::fromLocal8Bit(argv[2]);
    const int runs = std::max(1, std::atoi(argv[3]));

    // A program folder of its own with the shipped templates beside the CLI.
    QTemporaryDir folder;
    const std::string programFolder = folder.path().toStdString() + "/";
    namespace fs = std::filesystem;
    fs::copy(fs::path(argv[2]).parent_path() / "Templates", programFolder + "Templates",
             fs::copy_options::recursive);
    const std::string output = programFolder + "window-output.js";
    const std::string cliOutput = programFolder + "cli-output.js";

    QtPlatform desktop(programFolder + "bench.lock");
    QtFileDialogs dialogs;
    OverwritePrompts prompts;
    MainWindow window(programFolder, {desktop, dialogs, prompts});
    window.StartUp({QString::fromStdString(input)});
    // The window starts on the first template by name; the command line is given JavaScript.
    const auto& names = window.TemplateList().TemplateNames;
    const auto javaScript = std::find(names.begin(), names.end(), "JavaScript");
    if (javaScript == names.end()) {
        std::fprintf(stderr, "no JavaScript template\n");
        return 1;
    }
    window.Selector().SelectTemplate(static_cast<int>(javaScript - names.begin()));
    // VELORITH_BENCH_CLEANUP=1: both clean-up passes, in the window and in the CLI alike.
    const bool cleanup = qEnvironmentVariableIntValue("VELORITH_BENCH_CLEANUP") == 1;
    window.Settings().DeleteComments = cleanup;
    window.Settings().DeleteEmptyRows = cleanup;
    QStringList cliArguments = {"convert", "-t", "JavaScript", "--overwrite"};
    if (cleanup)
        cliArguments << "--remove-comments"
                     << "--remove-empty-rows";
    cliArguments << "-o" << QString::fromStdString(cliOutput) << QString::fromStdString(input);
    window.findChild<QLineEdit*>(QStringLiteral("outputFileField"))
        ->setText(QString::fromStdString(output));
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    // Timed runs. The first pump of a run and the bar reaching 95 (the end of the engine's
    // line phase, where it tests the stop flag at every line) mark the phase in which an
    // Escape can take effect at once.
    // Window and CLI take turns, so that a noisy neighbour slows both alike; medians are kept.
    std::vector<double> windowTimes, cliTimes, replacePhases, outputPhases;
    long pumps = 0;
    for (int run = 0; run < runs; ++run) {
        Clock::time_point firstPump{}, at95{};
        QTimer::singleShot(0, &window, [&] { firstPump = Clock::now(); });
        // Only without clean-up: the squashing of spaces moves the bar millions of times, and
        // listening to that would slow the window down (its 95 comes before the lines then).
        QMetaObject::Connection connection;
        if (!cleanup)
            connection =
                QObject::connect(window.findChild<PercentBar*>(QStringLiteral("statusProgressBar")),
                                 &PercentBar::Moved, [&](int value) {
                                     if (value >= 95 && at95 == Clock::time_point{})
                                         at95 = Clock::now();
                                 });
        const auto start = Clock::now();
        const long before = window.PumpCount();
        window.StartConversion();
        const auto end = Clock::now();
        if (connection)
            QObject::disconnect(connection);
        windowTimes.push_back(Seconds(end - start));
        replacePhases.push_back(Seconds(at95 - firstPump));
        outputPhases.push_back(Seconds(end - at95));
        pumps = window.PumpCount() - before;

        QProcess process;
        const auto cliStart = Clock::now();
        process.start(cli, cliArguments);
        process.waitForFinished(-1);
        cliTimes.push_back(Seconds(Clock::now() - cliStart));
        if (process.exitCode() != 0) {
            std::fprintf(stderr, "velorith-cli failed: %s\n",
                         process.readAllStandardError().constData());
            return 1;
        }
    }
    const double windowMedian = Median(windowTimes);
    const double cliMedian = Median(cliTimes);
    const double replacePhase = Median(replacePhases);
    const double outputPhase = Median(outputPhases);
    {
        std::string fromWindow, fromCli;
        if (!ReadFileWhole(output, fromWindow) || !ReadFileWhole(cliOutput, fromCli) ||
            fromWindow != fromCli) {
            std::fprintf(stderr, "the window's output differs from the CLI's\n");
            return 1;
        }
    }

    // Escape during a run: a second thread waits from the run's first pump and then queues an
    // Escape key press, as the desktop would deliver it. Returns seconds from the press to the
    // end of the run, or a negative number when the run had ended before.
    auto stopAfter = [&](double delay) -> double {
        fs::remove(output);
        Clock::time_point pressed{};
        std::thread presser;
        QTimer::singleShot(0, &window, [&] {
            presser = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::duration<double>(delay));
                pressed = Clock::now();
                QMetaObject::invokeMethod(
                    &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); },
                    Qt::QueuedConnection);
            });
        });
        window.StartConversion();
        const auto ended = Clock::now();
        presser.join();
        if (pressed == Clock::time_point{} || fs::exists(output))
            return -1;
        return Seconds(ended - pressed);
    };
    double worstStop = 0;
    double sumStop = 0;
    for (int run = 0; run < runs; ++run) {
        // Spread over the first four fifths of the replacement phase: a long file's conversion
        // keeps both cores busy, so the thread that presses the key may wake a little late.
        const double stop = stopAfter(replacePhase * 0.8 * (run + 0.5) / runs);
        if (stop < 0) {
            std::fprintf(stderr,
                         "the run ended before the Escape key (replacement phase %.0f ms)\n",
                         1000 * replacePhase);
            return 1;
        }
        worstStop = std::max(worstStop, stop);
        sumStop += stop;
    }
    const double duringOutput = stopAfter(replacePhase + outputPhase / 2);

    const auto size = FileSizeOf(input);
    std::printf("input: %.1f MB\n", size / 1e6);
    std::printf("window, Single File page:   %.3f s median (%ld event pumps)\n", windowMedian,
                pumps);
    std::printf("velorith-cli:               %.3f s median\n", cliMedian);
    std::printf("window / CLI:               %.2fx (medians of %d interleaved runs each)\n",
                windowMedian / cliMedian, runs);
    if (!cleanup)
        std::printf("phases: replacements %.0f ms, output %.0f ms\n", 1000 * replacePhase,
                    1000 * outputPhase);
    std::printf(
        "Escape to end of run:       %.1f ms mean, %.1f ms worst (%d runs, Escape during "
        "the replacements)\n",
        1000 * sumStop / runs, 1000 * worstStop, runs);
    if (duringOutput >= 0)
        std::printf(
            "Escape while the output is written: %.1f ms (no stop test there: the output "
            "is finished, then dropped)\n",
            1000 * duringOutput);
    window.close();
    return 0;
}
