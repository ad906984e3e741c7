/*
 * Escapes control bytes so text can go to a terminal, prints errors with the program name in
 * front, and walks a command's arguments. ArgumentReader keeps one cursor that Next advances.
 * Current, IsOperand, Is and TakeValue all read the argument under that cursor, so Next must have
 * returned true first.
 */
#include "cli/CliCommon.h"

#include <cstdio>
#include <cstring>

namespace velorith::cli {

std::string TerminalSafe(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    char escape[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            safe += "\\n";
        } else if (byte == '\r') {
            safe += "\\r";
        } else if (byte == '\t') {
            safe += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            // The longest escape, "\x7f", is four characters plus the terminator, so it fits the
            // 8-byte buffer.
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            safe += escape;
        } else if (byte == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080 to U+009F: a terminal may take these as control codes too.
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[++i]));
            safe += escape;
        } else {
            safe += text[i];
        }
    }
    return safe;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "velorith-cli: %s\n", TerminalSafe(message).c_str());
}

void PrintUsageError(const std::string& command, const std::string& message) {
    std::fprintf(stderr, "velorith-cli: %s\nTry 'velorith-cli %s --help'.\n",
                 TerminalSafe(message).c_str(), TerminalSafe(command).c_str());
}

bool ArgumentReader::Next() {
    // The cursor starts at the largest size_t, so the first increment wraps it to 0.
    ++at_;
    if (!onlyOperands_ && at_ < args_.size() && args_[at_] == "--") {
        onlyOperands_ = true;
        ++at_;
    }
    return at_ < args_.size();
}

bool ArgumentReader::IsOperand() const {
    const std::string& arg = Current();
    // An empty argument and a lone "-" count as operands; anything else starting with "-" is an
    // option.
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
                // This returns true even on failure, so the caller's chain of option tests stops
                // here and its Failed check ends the parse.
                return true;
            }
            value = args_[++at_];
            return true;
        }
        const std::size_t length = std::strlen(name);
        // Only names longer than two characters accept "=VALUE": "--jobs=4" yields "4", while
        // "-j=4" matches nothing.
        if (length > 2 && arg.size() > length && arg.compare(0, length, name) == 0 &&
            arg[length] == '=') {
            value = arg.substr(length + 1);
            return true;
        }
    }
    return false;
}

}  // namespace velorith::cli
