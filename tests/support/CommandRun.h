#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace velorith::testing {

// What a finished child process left behind.
struct CommandResult {
    int ExitStatus = -1;  // -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

// Quotes one argument for /bin/sh so any bytes but NUL pass through unchanged.
inline std::string ShellQuote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs program with args through the shell from the folder cwd (the current one when empty),
// input on standard input, standard output and error captured.
inline CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                                const std::string& input = "", const std::string& cwd = "") {
    TempDir io;
    const std::string in = io.Write("stdin", input);
    std::string line;
    if (!cwd.empty())
        line = "cd " + ShellQuote(cwd) + " && ";
    line += ShellQuote(program);
    for (const auto& arg : args)
        line += " " + ShellQuote(arg);
    line += " <" + ShellQuote(in) + " >" + ShellQuote(io / "stdout") + " 2>" +
            ShellQuote(io / "stderr");
    const int raw = std::system(line.c_str());
    CommandResult result;
    if (raw != -1 && WIFEXITED(raw))
        result.ExitStatus = WEXITSTATUS(raw);
    result.Out = io.Read("stdout");
    result.Err = io.Read("stderr");
    return result;
}

// Runs the command-line tool.
inline CommandResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                            const std::string& cwd = "") {
    return RunCommand(VELORITH_CLI_PATH, args, input, cwd);
}

}  // namespace velorith::testing
