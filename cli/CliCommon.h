#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/FileLocations.h"

namespace velorith::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // some input could not be converted
inline constexpr int kExitUsage = 2;   // bad command line or unusable template

// What every command gets: its arguments (after the command word) and where its files are.
struct CliContext {
    std::vector<std::string> Args;
    FileLocations Locations;
};

int RunCheckCommand(const CliContext& context);
int RunConvertCommand(const CliContext& context);
int RunEmailCommand(const CliContext& context);
int RunTemplatesCommand(const CliContext& context);

// text with its control characters written as escapes ("\n", "\t", "\x1b", "\u009b"), so a
// file name cannot move the cursor, clear the screen or retitle the terminal.
std::string TerminalSafe(std::string_view text);

// Prints "velorith-cli: message" on standard error, its control characters escaped.
void PrintError(const std::string& message);
// A bad command line (escaped like PrintError): the problem, then where the command's options are
// explained.
void PrintUsageError(const std::string& command, const std::string& message);

// Walks a command's arguments: options (with a value as "--name VALUE" or "--name=VALUE"),
// "--" after which everything is an operand, and operands ("-" included).
class ArgumentReader {
  public:
    // command names the command in the hint that follows a usage error.
    ArgumentReader(const std::vector<std::string>& args, std::string command)
        : args_(args), command_(std::move(command)) {}

    // Moves to the next argument; false at the end. "--" is taken here, not returned.
    bool Next();
    const std::string& Current() const { return args_[at_]; }
    // True when the current argument is not an option.
    bool IsOperand() const;
    // True when the current argument is one of names; no value is taken.
    bool Is(std::initializer_list<const char*> names) const;
    // When the current argument is one of names (or "NAME=VALUE" for a long name), stores its
    // value and returns true. A missing value is reported and counts as a usage error.
    bool TakeValue(std::initializer_list<const char*> names, std::string& value);
    bool Failed() const { return failed_; }

  private:
    const std::vector<std::string>& args_;
    std::string command_;
    std::size_t at_ = static_cast<std::size_t>(-1);
    bool onlyOperands_ = false;
    bool failed_ = false;
};

}  // namespace velorith::cli
