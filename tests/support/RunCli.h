/*
 * Runs the tool through the shell with every argument quoted, standard input read from a file and
 * both outputs written into files of a TempDir, then reads those files back. The folder is removed
 * when RunCli returns.
 */
#pragma once

#include <sys/wait.h>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace velorith::testing {

struct CliResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Each single quote closes the quote, adds an escaped one and reopens it: it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs the command-line tool with args, feeding input on standard input, from folder cwd.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                        const std::string& cwd = "") {
    TempDir io;
    const std::string in = io.Write("stdin", input);
    std::string command;
    if (!cwd.empty())
        command = "cd " + ShellQuote(cwd) + " && ";
    command += ShellQuote(VELORITH_CLI_PATH);
    for (const auto& arg : args)
        command += " " + ShellQuote(arg);
    command += " <" + ShellQuote(in) + " >" + ShellQuote(io / "stdout") + " 2>" +
               ShellQuote(io / "stderr");
    const int raw = std::system(command.c_str());
    CliResult result;
    // The status is -1 when the shell did not exit normally.
    result.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.Out = io.Read("stdout");
    result.Err = io.Read("stderr");
    return result;
}

}  // namespace velorith::testing
