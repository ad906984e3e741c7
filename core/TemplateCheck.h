#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConversionHost.h"
#include "core/ScriptTemplate.h"

namespace velorith {

// The template check: a sample page that holds every character a script language treats
// specially is converted as a file, the script is run by the template's test command in a
// fresh temporary folder, and what it prints must be the sample's lines, each followed by LF.
// The window's Test button and 'velorith-cli check' both call CheckTemplate.

// Groups of sample lines a template may leave out (TestLeaveOut=, names separated by blanks
// or commas) because its language cannot hold them in a source file.
inline constexpr const char* kLeaveOutInvalidUtf8 = "invalid-utf8";  // bytes that are not UTF-8
inline constexpr const char* kLeaveOutControl = "control";     // control characters but the tab
inline constexpr const char* kLeaveOutLongLine = "long-line";  // the line of 64 KiB
// A NUL byte: a page's text ends at its first one, so no sample line holds one; a template
// names it only to say its language could not print one.
inline constexpr const char* kLeaveOutNul = "nul";

struct SampleLine {
    std::string Text;
    const char* Group = nullptr;  // one of the groups above, or null when always present
};

// The sample page, every line in order (the empty line included).
const std::vector<SampleLine>& TemplateSampleLines();

// Reads a TestLeaveOut value into the list of group names; false and unknown set to the first
// name that is no group.
bool ParseLeaveOut(std::string_view value, std::vector<std::string>& groups, std::string& unknown);

// Splits a TestCommand into arguments without a shell: blanks separate them; 'single quotes'
// keep everything; "double quotes" keep everything but a backslash before " \ $ or `, which
// stands for that character; elsewhere a backslash makes the next character plain. False and
// error set for an unclosed quote or a backslash at the end.
bool SplitTestCommand(std::string_view command, std::vector<std::string>& args, std::string& error);

// arg with every "{dir}" replaced by folder, then every "{}" by file.
std::string SubstituteScriptPaths(std::string_view arg, std::string_view file,
                                  std::string_view folder);

inline constexpr double kCheckSeconds = 10;
inline constexpr std::size_t kCheckOutputCap = std::size_t{16} << 20;

struct TemplateCheckOptions {
    double Seconds = kCheckSeconds;           // for the whole command, a compile step included
    std::size_t OutputCap = kCheckOutputCap;  // most bytes of standard output read back
    const std::atomic<bool>* Stop = nullptr;  // set to end a running check (Escape)
    // When set, pumped while the command runs, and its stop flag ends the check too.
    ConversionHost* Host = nullptr;
};

enum class CheckOutcome { Passed, Differs, CouldNotRun, NoCommand };

// Why a check could not run.
enum class CheckProblem {
    None,
    BadCommand,    // TestCommand cannot be split: Reason says why
    BadLeaveOut,   // TestLeaveOut names no group: Reason names it
    Conversion,    // the sample could not be converted
    NoFolder,      // no temporary folder or script file: Reason says why
    NotFound,      // the program was not found
    ExitStatus,    // it ended with a status other than 0 (a compile error shows in ErrorTail)
    Signal,        // it was ended by signal ExitStatus
    TimeLimit,     // still running at the time limit
    OutputCap,     // printed more than the cap
    Stopped,       // the caller stopped it
    NotSupported,  // this system cannot run it
};

struct TemplateCheckResult {
    CheckOutcome Outcome = CheckOutcome::NoCommand;
    CheckProblem Problem = CheckProblem::None;
    std::string Program;               // the command's first argument
    std::size_t LineCount = 0;         // lines in the sample
    double Seconds = 0;                // the command's run
    std::vector<std::string> LeftOut;  // groups left out, as named in TestLeaveOut

    // Differs: the first line that differs, counted from 1, and from which byte (from 1).
    // CouldNotRun with an exit status: the sample's line the error message names, or 0, with
    // its text in Expected and the cause in Cause.
    std::size_t LineNumber = 0;
    std::size_t Column = 0;
    std::string Expected;
    std::string Printed;
    bool ExpectedEnd = false;     // the output goes on after the last line
    bool PrintedEnd = false;      // the output ends before this line
    bool PrintedNoBreak = false;  // the printed line is not followed by LF
    // The likely cause, in words ("`$` is not escaped"); empty when none is seen.
    std::string Cause;

    // CouldNotRun, and Differs when the command then failed (0: it did not)
    int ExitStatus = 0;
    std::string Reason;
    std::string ErrorTail;  // the end of standard error

    std::string Script;  // the converted sample as written
    std::string Output;  // what the command printed (up to the cap)
    std::string Errors;  // the end of its standard error
};

// Runs the check for script. No test command: NoCommand, nothing is run. The temporary folder
// is removed afterwards in every case.
TemplateCheckResult CheckTemplate(const ScriptTemplate& script,
                                  const TemplateCheckOptions& options = {});

// text with its control characters, its bytes that are not UTF-8 and the C1 controls written as
// escapes ("\t", "\x1b", "\xff", "\u0085"); other UTF-8 stays as it is.
std::string VisibleText(std::string_view text);

// The special texts of line that no find text of script touches, in words ("`$` and `@` are
// not escaped"); empty when there are none.
std::string UnescapedCause(std::string_view line, const ScriptTemplate& script);

// The last count lines of text (a last line without LF counts).
std::string LastLines(std::string_view text, std::size_t count);

// The result in English: its first line as "passed (node, 236 lines, 0.08 s)", "differs at
// line 6, column 8: `$` is not escaped", "could not run: exit status 1" or "no test command
// set"; for a difference or a failure, indented lines follow with the expected and printed
// text or the end of standard error. Every line ends with LF.
std::string DescribeCheckResult(const TemplateCheckResult& result);

}  // namespace velorith
