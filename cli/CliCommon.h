#pragma once

#include <string>
#include <vector>

namespace velorith::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // some input could not be converted
inline constexpr int kExitUsage = 2;   // bad command line or unusable template

// What every command gets: its arguments (after the command word) and where the program lives.
struct CliContext {
    std::vector<std::string> Args;
    std::string ProgramFolder;  // with a trailing separator
};

int RunConvertCommand(const CliContext& context);
int RunEmailCommand(const CliContext& context);
int RunTemplatesCommand(const CliContext& context);

// Prints "velorith-cli: message" on standard error.
void PrintError(const std::string& message);

}  // namespace velorith::cli
