#include "cli/CliCommon.h"

#include <cstdio>
#include <cstring>

namespace velorith::cli {

void PrintError(const std::string& message) {
    std::fprintf(stderr, "velorith-cli: %s\n", message.c_str());
}

void PrintUsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "velorith-cli: %s\nTry 'velorith-cli %s --help'.\n", message.c_str(),
                 command.c_str());
}

bool ArgumentReader::Next() {
    ++at_;
    if (!onlyOperands_ && at_ < args_.size() && args_[at_] == "--") {
        onlyOperands_ = true;
        ++at_;
    }
    return at_ < args_.size();
}

bool ArgumentReader::IsOperand() const {
    const std::string& arg = Current();
    return onlyOperands_ || arg.empty() || arg == "-" || arg[0] != '-';
}

bool ArgumentReader::Is(std::initializer_list<const char*> names) const {
    for (const char* name : names)
        if (Current() == name)
            return true;
    return false;
}

bool ArgumentReader::TakeValue(std::initializer_list<const char*> names, std::string& value) {
    const std::string& arg = Current();
    for (const char* name : names) {
        if (arg == name) {
            if (at_ + 1 >= args_.size()) {
                PrintUsageError(command_, std::string("option ") + name + " needs a value");
                failed_ = true;
                return true;
            }
            value = args_[++at_];
            return true;
        }
        const std::size_t length = std::strlen(name);
        if (length > 2 && arg.size() > length && arg.compare(0, length, name) == 0 &&
            arg[length] == '=') {
            value = arg.substr(length + 1);
            return true;
        }
    }
    return false;
}

}  // namespace velorith::cli
