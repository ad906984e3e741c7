#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs program with args through the shell, standard output and error captured in files
// inside scratch (which must exist).
inline CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& scratch) {
    const auto outPath = scratch / "command.out";
    const auto errPath = scratch / "command.err";
    std::string line = ShellQuote(program);
    for (const auto& arg : args)
        line += " " + ShellQuote(arg);
    line +=
        " >" + ShellQuote(outPath.string()) + " 2>" + ShellQuote(errPath.string()) + " </dev/null";
    const int raw = std::system(line.c_str());
    CommandResult result;
    if (raw != -1 && WIFEXITED(raw))
        result.ExitStatus = WEXITSTATUS(raw);
    result.Out = ReadWholeFile(outPath);
    result.Err = ReadWholeFile(errPath);
    return result;
}

// A fresh folder under the system's temporary folder, removed again on destruction.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velorith-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool IsReady() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace velorith::testing
