#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Utf8Path.h"
#include "support/TempDir.h"

namespace velorith::testing {

// What a finished child process left behind.
struct CommandResult {
    int ExitStatus = -1;  // -1 when it did not exit normally
    std::string Out;
    std::string Err;
};

#ifndef _WIN32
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

#else
// Quotes one argument so that the program's command-line parser gives it back unchanged.
inline std::wstring CommandLineQuote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quote, which itself gets one.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Runs program with args as a Windows process from the folder cwd (the current one when
// empty), input on standard input, standard output and error captured through files.
inline CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args,
                                const std::string& input = "", const std::string& cwd = "") {
    TempDir io;
    const std::string in = io.Write("stdin", input);
    io.Write("stdout", "");
    io.Write("stderr", "");
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto open = [&](const std::string& path, DWORD access, DWORD disposition) {
        return ::CreateFileW(WideFromUtf8(path).c_str(), access,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE stdIn = open(in, GENERIC_READ, OPEN_EXISTING);
    HANDLE stdOut = open(io / "stdout", GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE stdErr = open(io / "stderr", GENERIC_WRITE, CREATE_ALWAYS);
    const std::wstring application =
        std::filesystem::absolute(PathFromUtf8(program)).make_preferred().native();
    std::wstring line = CommandLineQuote(application);
    for (const auto& arg : args)
        line += L" " + CommandLineQuote(WideFromUtf8(arg));
    const std::wstring folder = WideFromUtf8(cwd);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = stdIn;
    startup.hStdOutput = stdOut;
    startup.hStdError = stdErr;
    PROCESS_INFORMATION process{};
    CommandResult result;
    DWORD started = 0;
    if (::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(process.hProcess, &code))
            result.ExitStatus = static_cast<int>(code);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    } else {
        started = ::GetLastError();
    }
    ::CloseHandle(stdIn);
    ::CloseHandle(stdOut);
    ::CloseHandle(stdErr);
    result.Out = io.Read("stdout");
    result.Err = io.Read("stderr");
    if (started != 0)
        result.Err += "(not started: system error " + std::to_string(started) + ")";
    return result;
}
#endif

// Runs the command-line tool.
inline CommandResult RunCli(const std::vector<std::string>& args, const std::string& input = "",
                            const std::string& cwd = "") {
    return RunCommand(VELORITH_CLI_PATH, args, input, cwd);
}

}  // namespace velorith::testing
