/*
 * Checks a script template by running a sample page through it and comparing what the resulting
 * script prints with that page. CheckTemplate drives every step in order. It splits the test
 * command and the leave-out list, builds the page from TemplateSampleLines without the left-out
 * groups, and converts it with ConvertStream. It then writes the script into a fresh temporary
 * folder and runs the command there with RunProcess. SameLines finds the first differing line, and
 * UnescapedCause guesses which special characters the template's find texts did not cover.
 * DescribeCheckResult turns the filled result into English lines, with VisibleText and ShownPart
 * writing unprintable bytes as escapes; on Windows the check stops after conversion with
 * NotSupported.
 */
#include "core/TemplateCheck.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/AsciiText.h"
#include "core/ByteStreams.h"
#include "core/ConversionHost.h"
#include "core/ProcessRun.h"
#include "core/StreamConversion.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace velorith {

namespace {

// The long sample line's length, 64 << 10 = 65536 bytes; UnescapedCause also uses it to decide
// that a line is too long for the language.
constexpr std::size_t kLongLineSize = std::size_t{64} << 10;

std::string LongLine() {
    const std::string piece = "long line 0123456789 \"'\\`$#%?[]@{} ";
    std::string line;
    line.reserve(kLongLineSize);
    while (line.size() < kLongLineSize)
        line += piece;
    // The loop overshoots by part of a piece, so the line is cut to one byte below the size and
    // the appended letter brings it to exactly 65536 bytes.
    line.resize(kLongLineSize - 1);
    line += 'z';  // no backslash or blank at its end
    return line;
}

// Each line exercises one family of characters a script language may treat specially. Lines with a
// group can be dropped through TestLeaveOut; lines without one are always present, the empty line
// included. CheckTemplate reports differences by position in this list after left-out lines are
// removed, so reordering changes the reported line numbers.
std::vector<SampleLine> MakeSample() {
    std::vector<SampleLine> lines = {
        {"<p>A plain line of text.</p>"},
        {"double \"quoted\" \"\" text\""},
        {"single 'quoted' '' text'"},
        {"back\\slash \\n \\t \\\\ \\\" \\' \\0 \\x41 \\u0041 \\N{DIGIT ONE} \\e"},
        {"ends with a backslash \\"},
        {"back`tick` `echo hi` ``"},
        {"dollar $ $HOME $1 $$ $_ $( echo hi ) ${x} $x"},
        {"braces { } {{ }} {0} {x} {}"},
        {"hash # #{x} #!/bin/sh # not a comment"},
        {"percent % %s %d %% %n %1$s %(x)s"},
        {"question ? ?? ?\?= ?\?/ <?php echo 1; ?> <?= 2 ?>"},
        {"brackets [ ] [0] [[x]] [x]"},
        {"at @ @x @{[ 1 ]} @array user@example.org"},
        {"<!-- an HTML comment -->"},
        {"<script type=\"text/javascript\">alert('x');</script>"},
        {"end of strings: \"); '); \", \"\\n\"; ', \"\\n\"; EOF __END__ */ //"},
        {"all at once: \"'\\`$#%?[]@{}<>&;|*~^!=+-/"},
        {"\ttab\tinside and at the end\t"},
        {"trailing blanks   "},
        {""},
        {"   leading blanks"},
        {"multi-byte: Gr\xC3\xBC\xC3\x9F"
         "e, na\xC3\xAFve caf\xC3\xA9 \xE2\x80\x94 \xE2\x82\xAC"
         "5 "
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80 \xE2\x80\xA8 end"},
        {"control: \x01\x02 \x1B[1mbold\x1B[0m \x7F end", kLeaveOutControl},
        {"not UTF-8: \xFF \xFE \xC3( \x80 \xED\xA0\x80 \xC0\xAF end", kLeaveOutInvalidUtf8},
        {LongLine(), kLeaveOutLongLine},
        {"</p>The last line."},
    };
    return lines;
}

// A special text of a script language and how a cause names it.
struct SpecialText {
    // The literal substring searched for in a sample line.
    const char* Text;
    // How the text is quoted in a cause message, for example "`$`".
    const char* Name;
};

// Checked before the sequences. Each single that is found and untouched is named and remembered,
// so a sequence holding it is not named again.
constexpr SpecialText kSpecialSingles[] = {
    {"\"", "`\"`"}, {"'", "`'`"}, {"\\", "`\\`"}, {"`", "the backtick"}, {"$", "`$`"},
    {"{", "`{`"},   {"}", "`}`"}, {"#", "`#`"},   {"%", "`%`"},          {"?", "`?`"},
    {"[", "`[`"},   {"]", "`]`"}, {"@", "`@`"},   {"\t", "a tab"},
};
// A sequence is named only when none of its characters was already named as a single.
constexpr SpecialText kSpecialSequences[] = {
    {"${", "`${`"},       {"#{", "`#{`"},   {"{{", "`{{`"},
    {"<!--", "`<!--`"},   {"-->", "`-->`"}, {"</script>", "`</script>`"},
    {"<?php", "`<?php`"}, {"?>", "`?>`"},
};

// True when some find text of script takes part in text: holds it or is part of it.
bool IsTouched(std::string_view text, const ScriptTemplate& script) {
    // Checks both directions: a find text that holds the special text (a find of "\$" holds "$")
    // or a special text that holds a find text ("${" holds a find of "$"). Empty finds are skipped
    // because every string contains the empty string, so one empty find would mark everything as
    // touched.
    for (const std::string& find : script.Find) {
        if (find.empty())
            continue;
        if (find.find(text) != std::string::npos || text.find(find) != std::string_view::npos)
            return true;
    }
    return false;
}

// Decodes each lead byte into a sequence length and the smallest code point that length may carry.
// It rejects truncated sequences, bad continuation bytes, overlong forms, values above 0x10FFFF
// and surrogates. Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF fail at once.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        }
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2, min = 0x80, code = byte & 0x1Fu;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3, min = 0x800, code = byte & 0x0Fu;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4, min = 0x10000, code = byte & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Example: bytes E0 80 80 give length 3 and code 0, which is below min 0x800, so the
        // overlong form is rejected.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
    // Called with a byte of 0x80 or more at i. A slice passes only if it is one whole sequence,
    // because a shorter prefix of a longer sequence is truncated and fails. So the first length
    // that passes is the sequence's own length, and near the text's end fewer lengths are tried.
    for (std::size_t length = 2; length <= 4 && i + length <= text.size(); ++length)
        if (IsValidUtf8(text.substr(i, length)))
            return length;
    return 0;
}

// The tab is not counted, matching the control group's "control characters but the tab". CR, LF
// and DEL do count.
bool HasControl(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

// "a", "a and b", "a, b and c".
std::string JoinedNames(const std::vector<std::string>& names) {
    // An empty list gives an empty string. Only the separator before the last name is " and ":
    // three names give "a, b and c".
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            joined += i + 1 == names.size() ? " and " : ", ";
        joined += names[i];
    }
    return joined;
}

// At most this much of a long line is shown, from a little before its first difference.
constexpr std::size_t kShownBefore = 40;
constexpr std::size_t kShownMost = 160;

// Lines up to 160 bytes are shown whole. A longer line shows a 160-byte window that starts 40
// bytes before the 0-based column, with "..." at each cut end and the full length after it.
// Example: a 65536-byte line differing at column 1000 shows bytes 960 to 1119. The window is cut
// from raw bytes before VisibleText escapes it.
std::string ShownPart(std::string_view line, std::size_t column) {
    if (line.size() <= kShownMost)
        return '"' + VisibleText(line) + '"';
    const std::size_t from = column > kShownBefore ? column - kShownBefore : 0;
    std::string_view part = line.substr(from, kShownMost);
    std::string shown = from > 0 ? "..." : "";
    shown += '"' + VisibleText(part) + '"';
    if (from + part.size() < line.size())
        shown += "...";
    shown += " (" + std::to_string(line.size()) + " bytes)";
    return shown;
}

// Compares the printed output with the expected lines; false and result filled at the first
// difference.
[[maybe_unused]] bool SameLines(const std::vector<std::string_view>& expected,
                                std::string_view output, TemplateCheckResult& result) {
    // at is the start of the next unread output line. Every expected line must match exactly and
    // be followed by LF. LineNumber and Expected are set before each comparison, so a failure
    // leaves them describing that line.
    std::size_t at = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        result.LineNumber = i + 1;
        result.Expected = std::string(expected[i]);
        // The output ran out before this expected line.
        if (at >= output.size()) {
            result.PrintedEnd = true;
            result.Column = 1;
            return false;
        }
        const std::size_t end = output.find('\n', at);
        const std::string_view printed =
            output.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // A matching line with no LF after it still fails, with PrintedNoBreak set.
        if (printed != expected[i] || end == std::string_view::npos) {
            result.Printed = std::string(printed);
            result.PrintedNoBreak = end == std::string_view::npos;
            // Column is the first differing byte, counted from 1. When one line is a prefix of the
            // other, it is one past the shorter: expected "abc" against printed "abX" or "ab" both
            // give Column 3.
            std::size_t column = 0;
            while (column < printed.size() && column < expected[i].size() &&
                   printed[column] == expected[i][column])
                ++column;
            result.Column = column + 1;
            return false;
        }
        at = end + 1;
    }
    // All expected lines matched but output remains: the difference is reported as line count + 1
    // with ExpectedEnd, showing the first extra line.
    if (at < output.size()) {
        result.LineNumber = expected.size() + 1;
        result.Expected.clear();
        result.ExpectedEnd = true;
        const std::size_t end = output.find('\n', at);
        result.Printed = std::string(
            output.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        result.PrintedNoBreak = end == std::string_view::npos;
        result.Column = 1;
        return false;
    }
    return true;
}

// The script's line (from 1) that holds the sample's first line: after the top lines of a
// framed file and the comment line.
[[maybe_unused]] std::size_t FirstSampleScriptLine(const ScriptTemplate& script) {
    // Starts at 2, the script line of the first sample line when the file is not framed. A CR LF
    // pair counts as one break, and a lone CR or LF counts as one. The step after the loop adds
    // one line beyond the breaks: AddTop "a\r\nb" gives 2 + 1 + 1 = 4.
    std::size_t line = 2;
    if (script.AddToFile) {
        const std::string_view top = script.AddTop;
        for (std::size_t i = 0; i < top.size(); ++i) {
            if (top[i] == '\r' && i + 1 < top.size() && top[i + 1] == '\n')
                ++i;
            if (top[i] == '\r' || top[i] == '\n')
                ++line;
        }
        ++line;
    }
    return line;
}

// The line number an error message gives right after the script's name, as compilers and
// interpreters write it ("check.c:4:13:", "check.py\", line 4", "check.php on line 4",
// "check.pl line 4.", "check.sh: 4:"); 0 when there is none.
[[maybe_unused]] std::size_t ErrorScriptLine(std::string_view errors, std::string_view name) {
    // Tries each occurrence of name in turn. After the name it skips quotes, parentheses, comma,
    // colon and blanks, then an optional "on " and "line ", then blanks and colons, and reads up
    // to 9 digits. The first occurrence followed by digits wins. Example: "check.c:4:13:" skips
    // ":" and reads 4. The 9-digit limit keeps the number within size_t.
    for (std::size_t at = errors.find(name); at != std::string_view::npos;
         at = errors.find(name, at + 1)) {
        std::string_view rest = errors.substr(at + name.size());
        auto skip = [&rest](std::string_view chars) {
            while (!rest.empty() && chars.find(rest.front()) != std::string_view::npos)
                rest.remove_prefix(1);
        };
        skip("\"') ,:");
        if (rest.starts_with("on "))
            rest.remove_prefix(3);
        if (rest.starts_with("line "))
            rest.remove_prefix(5);
        skip(" :");
        std::size_t line = 0;
        std::size_t digits = 0;
        while (digits < rest.size() && digits < 9 && rest[digits] >= '0' && rest[digits] <= '9')
            line = line * 10 + static_cast<std::size_t>(rest[digits++] - '0');
        if (digits > 0)
            return line;
    }
    return 0;
}

#ifndef _WIN32
// A fresh folder of this user's for the script, removed with everything in it when it goes.
class CheckFolder {
  public:
    // Uses TMPDIR when set and not empty, otherwise /tmp. mkdtemp fills in the six X's in place
    // and creates the folder for its owner only. On failure path_ stays empty and error_ holds the
    // pattern with the errno text, so callers test Path().empty().
    CheckFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = (base && *base ? std::string(base) : std::string("/tmp"));
        pattern += "/velorith-check-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            error_ = pattern + ": " + std::strerror(errno);
            return;
        }
        // The command runs inside the folder: a relative TMPDIR would not name it from there.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(pattern, error);
        // If the absolute path cannot be made, the pattern is kept as given.
        path_ = error ? pattern : absolute.string();
    }
    // Removes the folder and everything in it, ignoring errors. Every return in CheckTemplate
    // after the folder is made therefore leaves nothing behind.
    ~CheckFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    // Copying is deleted so that two objects never remove the same folder.
    CheckFolder(const CheckFolder&) = delete;
    CheckFolder& operator=(const CheckFolder&) = delete;
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

  private:
    std::string path_;
    std::string error_;
};

// O_EXCL makes open fail when the path already exists, and O_NOFOLLOW refuses a symbolic link, so
// only a newly created file with mode 0600 receives the bytes.
bool WriteNewFile(const std::string& path, std::string_view bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    while (!bytes.empty()) {
        // write may take fewer bytes than asked. The loop resumes after the part written and
        // retries when a signal interrupts it.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // A failing close is reported like a failing write.
    if (::close(fd) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
#endif

// Two decimals followed by " s": 0.084 gives "0.08 s".
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// Each LF-separated line gets the prefix, its VisibleText escaping and an LF. A final LF adds no
// empty line, but an empty middle line gives the prefix alone. Empty input gives empty output.
std::string Indented(std::string_view lines, std::string_view prefix) {
    std::string out;
    std::size_t at = 0;
    while (at < lines.size()) {
        std::size_t end = lines.find('\n', at);
        if (end == std::string_view::npos)
            end = lines.size();
        out += prefix;
        out += VisibleText(lines.substr(at, end - at));
        out += '\n';
        at = end + 1;
    }
    return out;
}

}  // namespace

// Built once on the first call. The vector lives until the program ends, which CheckTemplate needs
// because its expected lines are views into these strings.
const std::vector<SampleLine>& TemplateSampleLines() {
    static const std::vector<SampleLine> lines = MakeSample();
    return lines;
}

// Names are runs between blanks, tabs and commas: "control, long-line" and "control,,long-line"
// both give two names. An empty value gives no names and true. Duplicates are kept. The first
// unknown name stops parsing, leaving groups with the names before it.
bool ParseLeaveOut(std::string_view value, std::vector<std::string>& groups, std::string& unknown) {
    groups.clear();
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t start = value.find_first_not_of(" \t,", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = value.find_first_of(" \t,", start);
        if (end == std::string_view::npos)
            end = value.size();
        const std::string name(value.substr(start, end - start));
        if (name != kLeaveOutInvalidUtf8 && name != kLeaveOutControl && name != kLeaveOutLongLine &&
            name != kLeaveOutNul) {
            unknown = name;
            return false;
        }
        groups.push_back(name);
        at = end;
    }
    return true;
}

// Quoted and plain pieces join into one argument until a blank separates them: a'b c'"d" gives the
// single argument "ab cd". inArgument is set by any non-blank character, so '' alone yields an
// empty argument.
bool SplitTestCommand(std::string_view command, std::vector<std::string>& args,
                      std::string& error) {
    args.clear();
    std::string current;
    bool inArgument = false;
    std::size_t i = 0;
    while (i < command.size()) {
        const char c = command[i];
        if (c == ' ' || c == '\t') {
            if (inArgument)
                args.push_back(std::move(current));
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\'') {
            const std::size_t close = command.find('\'', i + 1);
            if (close == std::string_view::npos) {
                error = "a single quote is not closed";
                return false;
            }
            // Everything between single quotes is copied as it stands, backslashes included.
            current.append(command.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '"') {
            ++i;
            for (;;) {
                if (i >= command.size()) {
                    error = "a double quote is not closed";
                    return false;
                }
                const char d = command[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                // Inside double quotes a backslash before any other character stays: "a\nb" keeps
                // both the backslash and the n.
                if (d == '\\' && i + 1 < command.size() &&
                    std::strchr("\"\\$`", command[i + 1]) != nullptr) {
                    current += command[i + 1];
                    i += 2;
                } else {
                    current += d;
                    ++i;
                }
            }
        } else if (c == '\\') {
            if (i + 1 >= command.size()) {
                error = "a backslash ends the command";
                return false;
            }
            // Outside quotes a backslash keeps the next character literally, including a blank, so
            // it does not end the argument.
            current += command[i + 1];
            i += 2;
        } else {
            current += c;
            ++i;
        }
    }
    if (inArgument)
        args.push_back(std::move(current));
    return true;
}

std::string SubstituteScriptPaths(std::string_view arg, std::string_view file,
                                  std::string_view folder) {
    // "{dir}" first: its replacement may hold "{}", which must stay as it is.
    std::string out;
    std::size_t start = 0;
    // start moves past each five-byte "{dir}". Folder text is appended as it is and never searched
    // for "{}". Example: "--out={dir}/a.out" becomes "--out=" + folder + "/a.out".
    for (std::size_t at = arg.find("{dir}"); at != std::string_view::npos;
         at = arg.find("{dir}", start)) {
        out += ReplaceAll(arg.substr(start, at - start), "{}", file);
        out.append(folder);
        start = at + 5;
    }
    out += ReplaceAll(arg.substr(start), "{}", file);
    return out;
}

// Tab, CR and LF become \t, \r and \n. Other C0 controls and DEL become \xNN. A byte of 0x80 or
// more that starts no valid sequence becomes \xNN alone, and the next byte is tried afresh. Valid
// sequences are copied whole.
std::string VisibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char escape[8];
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\t') {
            out += "\\t";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else if (byte >= 0x80) {
            // A nonzero length means at least two bytes are present, so the text[i + 1] read below
            // stays in range.
            const std::size_t length = Utf8SequenceAt(text, i);
            if (length == 0) {
                std::snprintf(escape, sizeof escape, "\\x%02x", byte);
                out += escape;
            } else if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
                // U+0080 to U+009F: a terminal may take these as control codes too.
                std::snprintf(escape, sizeof escape, "\\u%04x",
                              static_cast<unsigned char>(text[i + 1]));
                out += escape;
                i += 2;
                continue;
            } else {
                out.append(text.substr(i, length));
                i += length;
                continue;
            }
        } else {
            out += static_cast<char>(byte);
        }
        ++i;
    }
    return out;
}

// Builds the cause in priority order. First come the untouched specials. Next comes one note on
// content the language may not hold: invalid UTF-8 before control characters, before length. These
// two join with "; ". Only when both are empty come the weaker hints: any non-ASCII byte, then
// trailing blank or tab, then trailing backslash. Example: "$ ${x}" with no find touching "$", "{"
// or "}" gives "`$`, `{` and `}` are not escaped".
std::string UnescapedCause(std::string_view line, const ScriptTemplate& script) {
    std::vector<std::string> names;
    std::string reportedSingles;
    for (const SpecialText& special : kSpecialSingles) {
        if (line.find(special.Text) != std::string_view::npos && !IsTouched(special.Text, script)) {
            names.emplace_back(special.Name);
            reportedSingles += special.Text;
        }
    }
    for (const SpecialText& special : kSpecialSequences) {
        const std::string_view text = special.Text;
        if (line.find(text) == std::string_view::npos || IsTouched(text, script))
            continue;
        // "${" says no more than "$" and "{" already do.
        if (text.find_first_of(reportedSingles) != std::string_view::npos)
            continue;
        names.emplace_back(special.Name);
    }
    std::string cause;
    if (!names.empty())
        cause = JoinedNames(names) + (names.size() == 1 ? " is" : " are") + " not escaped";
    // What the language may not hold at all is named beside the unescaped characters.
    std::string holds;
    if (!IsValidUtf8(line))
        holds = std::string("the line holds bytes that are not UTF-8 (TestLeaveOut=") +
                kLeaveOutInvalidUtf8 + " leaves them out)";
    else if (HasControl(line))
        holds = std::string("the line holds control characters (TestLeaveOut=") + kLeaveOutControl +
                " leaves them out)";
    else if (line.size() >= kLongLineSize)
        holds = "the line is " + std::to_string(line.size()) +
                " bytes long (TestLeaveOut=" + kLeaveOutLongLine + " leaves it out)";
    if (!holds.empty())
        return cause.empty() ? holds : cause + "; " + holds;
    if (!cause.empty())
        return cause;
    for (const char c : line)
        if (static_cast<unsigned char>(c) >= 0x80)
            return "the line holds multi-byte UTF-8 characters";
    if (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        return "the line ends in blanks";
    if (!line.empty() && line.back() == '\\')
        return "the line ends in a backslash";
    return {};
}

// One trailing LF is dropped first so it does not count as an empty last line. Walking back count
// LFs gives the start, and with fewer lines the whole text is returned. Example: "a\nb\nc\n" with
// count 2 returns "b\nc", with no trailing LF.
std::string LastLines(std::string_view text, std::size_t count) {
    if (count == 0)
        return {};
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    std::size_t start = text.size();
    for (std::size_t n = 0; n < count; ++n) {
        // The start == 0 guard avoids start - 1 wrapping around when the text begins with LF.
        const std::size_t at = start == 0 ? std::string_view::npos : text.rfind('\n', start - 1);
        if (at == std::string_view::npos)
            return std::string(text);
        start = at;
    }
    return std::string(text.substr(start + 1));
}

// The command and the leave-out list are checked before anything is converted. A command that
// splits into no arguments returns the default NoCommand, and nothing is run.
TemplateCheckResult CheckTemplate(const ScriptTemplate& script,
                                  const TemplateCheckOptions& options) {
    TemplateCheckResult result;
    std::vector<std::string> args;
    std::string error;
    if (!SplitTestCommand(script.TestCommand, args, error)) {
        result.Outcome = CheckOutcome::CouldNotRun;
        result.Problem = CheckProblem::BadCommand;
        result.Reason = "TestCommand: " + error;
        return result;
    }
    if (args.empty())
        return result;  // no test command
    result.Program = args[0];
    std::string unknown;
    if (!ParseLeaveOut(script.TestLeaveOut, result.LeftOut, unknown)) {
        result.Outcome = CheckOutcome::CouldNotRun;
        result.Problem = CheckProblem::BadLeaveOut;
        result.Reason = "TestLeaveOut: '" + unknown + "' is none of " + kLeaveOutInvalidUtf8 +
                        ", " + kLeaveOutControl + ", " + kLeaveOutLongLine + ", " + kLeaveOutNul;
        return result;
    }

    // The sample without the groups left out, as an HTML file would hold it.
    std::vector<std::string_view> expected;
    std::string page;
    for (const SampleLine& line : TemplateSampleLines()) {
        // A line is dropped when its group equals any left-out name; lines with a null group are
        // always kept.
        bool left = false;
        for (const std::string& group : result.LeftOut)
            left = left || (line.Group && group == line.Group);
        if (left)
            continue;
        expected.push_back(line.Text);
        // Each kept line is followed by LF, so the page is exactly what the script should print
        // back.
        page += line.Text;
        page += '\n';
    }
    result.LineCount = expected.size();

    MemoryByteSource source(page);
    KeptBytes converted;
    BasicConversionHost host;
    // Any conversion outcome other than Converted stops the check before a folder is made.
    if (ConvertStream(source, converted, ConversionMode::File, script, CleanupOptions{}, host)
            .Outcome != StreamOutcome::Converted) {
        result.Outcome = CheckOutcome::CouldNotRun;
        result.Problem = CheckProblem::Conversion;
        result.Reason = "the sample could not be converted";
        return result;
    }
    result.Script = std::string(converted.View());

    // Set before running, so every early return below carries CouldNotRun; only Passed and Differs
    // replace it.
    result.Outcome = CheckOutcome::CouldNotRun;
#ifdef _WIN32
    static_cast<void>(options);
    result.Problem = CheckProblem::NotSupported;
    result.Reason = "running a test command is not supported on Windows";
    return result;
#else
    CheckFolder folder;
    if (folder.Path().empty()) {
        result.Problem = CheckProblem::NoFolder;
        result.Reason = "no temporary folder: " + folder.Error();
        return result;
    }
    // The script is "check" plus "." and FileExt when one is set. ErrorScriptLine later looks for
    // this name in error messages.
    const std::string file =
        folder.Path() + "/check" + (script.FileExt.empty() ? "" : "." + script.FileExt);
    if (!WriteNewFile(file, result.Script, error)) {
        result.Problem = CheckProblem::NoFolder;
        result.Reason = "the script cannot be written: " + error;
        return result;
    }
    // Substitution comes after the file exists, so "{}" names its real absolute path.
    for (std::string& arg : args)
        arg = SubstituteScriptPaths(arg, file, folder.Path());

    ProcessLimits limits;
    limits.Seconds = options.Seconds;
    limits.OutputCap = options.OutputCap;
    limits.Stop = options.Stop;
    if (options.Host)
        limits.Checkpoint = [host = options.Host] { return StopAtCheckpoint(*host); };
    // The command runs with the temporary folder as its working folder.
    ProcessResult run = RunProcess(args, folder.Path(), limits);
    result.Seconds = run.Seconds;
    result.Output = std::move(run.Output);
    result.Errors = run.ErrorTail;
    // ErrorTail keeps the last 10 lines for messages, while Errors keeps all that RunProcess
    // returned.
    result.ErrorTail = LastLines(run.ErrorTail, 10);
    result.Reason = run.Reason;
    switch (run.End) {
        case ProcessEnd::Exited:
            // Exit status 0 leaves the switch and goes on to the comparison after it.
            if (run.ExitStatus != 0) {
                result.ExitStatus = run.ExitStatus;
                // Where a script that printed something went wrong is the better clue: an
                // unescaped quote prints a line wrong, or ends the script there. Without
                // output (a compile error) its standard error says more.
                TemplateCheckResult compared = result;
                // compared is a copy. When the only difference is extra output (ExpectedEnd),
                // result stays untouched and the exit-status path is taken instead.
                if (!result.Output.empty() && !SameLines(expected, result.Output, compared) &&
                    !compared.ExpectedEnd) {
                    result = std::move(compared);
                    result.Outcome = CheckOutcome::Differs;
                    result.Cause = UnescapedCause(result.Expected, script);
                    return result;
                }
                result.Problem = CheckProblem::ExitStatus;
                // A compile error names a line of the script; each sample line is one.
                const std::string name = file.substr(folder.Path().size() + 1);
                // The head of standard error is tried first, then the kept tail.
                std::size_t scriptLine = ErrorScriptLine(run.ErrorHead, name);
                if (scriptLine == 0)
                    scriptLine = ErrorScriptLine(result.Errors, name);
                const std::size_t first = FirstSampleScriptLine(script);
                if (scriptLine >= first && scriptLine - first < expected.size()) {
                    result.LineNumber = scriptLine - first + 1;
                    result.Expected = std::string(expected[result.LineNumber - 1]);
                    result.Cause = UnescapedCause(result.Expected, script);
                }
                return result;
            }
            break;
        case ProcessEnd::Signalled:
            result.Problem = CheckProblem::Signal;
            result.ExitStatus = run.ExitStatus;
            return result;
        case ProcessEnd::NotFound:
            result.Problem = CheckProblem::NotFound;
            return result;
        case ProcessEnd::CannotStart:
            // A command that cannot start is reported under NoFolder, with RunProcess's Reason.
            result.Problem = CheckProblem::NoFolder;
            return result;
        case ProcessEnd::TimeLimit:
            result.Problem = CheckProblem::TimeLimit;
            return result;
        case ProcessEnd::OutputCap:
            result.Problem = CheckProblem::OutputCap;
            return result;
        case ProcessEnd::Stopped:
            result.Problem = CheckProblem::Stopped;
            return result;
        case ProcessEnd::NotSupported:
            result.Problem = CheckProblem::NotSupported;
            return result;
    }

    // SameLines fills result directly. On a pass, the fields it set for the last compared line are
    // reset.
    if (SameLines(expected, result.Output, result)) {
        result.Outcome = CheckOutcome::Passed;
        result.LineNumber = 0;
        result.Column = 0;
        result.Expected.clear();
        return result;
    }
    result.Outcome = CheckOutcome::Differs;
    if (!result.ExpectedEnd)
        result.Cause = UnescapedCause(result.Expected, script);
    return result;
#endif
}

// A pass gives one line. A difference gives a header with line, column and cause, the expected and
// printed text, and, when the command also failed, its status and standard error tail. A command
// that could not run gives the problem's own text, or Reason for problems without one, then the
// error tail and the named sample line where they apply.
std::string DescribeCheckResult(const TemplateCheckResult& result) {
    std::string leftOut;
    if (!result.LeftOut.empty())
        leftOut = "; left out: " + JoinedNames(result.LeftOut);
    switch (result.Outcome) {
        case CheckOutcome::NoCommand:
            return "no test command set\n";
        case CheckOutcome::Passed:
            return "passed (" + VisibleText(result.Program) + ", " +
                   std::to_string(result.LineCount) + " lines, " + Seconds(result.Seconds) +
                   leftOut + ")\n";
        case CheckOutcome::Differs: {
            std::string text = "differs at line " + std::to_string(result.LineNumber) +
                               ", column " + std::to_string(result.Column);
            if (!result.Cause.empty())
                text += ": " + result.Cause;
            text += " (" + VisibleText(result.Program) + leftOut + ")\n";
            text += "  expected: ";
            text += result.ExpectedEnd ? "the end of the output"
                                       : ShownPart(result.Expected, result.Column - 1);
            text += "\n  printed:  ";
            if (result.PrintedEnd) {
                text += "nothing more (the output ends)";
            } else {
                text += ShownPart(result.Printed, result.Column - 1);
                if (result.PrintedNoBreak)
                    text += " with no line break after it";
            }
            text += "\n";
            if (result.ExitStatus != 0) {
                text += "  then " + VisibleText(result.Program) + " ended with exit status " +
                        std::to_string(result.ExitStatus) + "\n";
                text += Indented(result.ErrorTail, "  | ");
            }
            return text;
        }
        case CheckOutcome::CouldNotRun:
            break;
    }
    std::string text = "could not run: ";
    switch (result.Problem) {
        case CheckProblem::NotFound:
            text += "command not found: " + VisibleText(result.Program);
            break;
        case CheckProblem::ExitStatus:
            text += VisibleText(result.Program) + " ended with exit status " +
                    std::to_string(result.ExitStatus);
            break;
        case CheckProblem::Signal:
            text += VisibleText(result.Program) + " was ended by signal " +
                    std::to_string(result.ExitStatus);
            break;
        case CheckProblem::TimeLimit:
            text += "time limit reached (" + Seconds(result.Seconds) + ")";
            break;
        case CheckProblem::OutputCap:
            text +=
                "the output is over the cap of " + std::to_string(result.Output.size()) + " bytes";
            break;
        case CheckProblem::Stopped:
            text += "stopped";
            break;
        // BadCommand, BadLeaveOut, Conversion, NoFolder, NotSupported and None end here and print
        // Reason.
        default:
            text += VisibleText(result.Reason);
            break;
    }
    text += '\n';
    // Standard error is shown only for problems where the command actually ran and may have
    // written to it.
    if (!result.ErrorTail.empty() &&
        (result.Problem == CheckProblem::ExitStatus || result.Problem == CheckProblem::Signal ||
         result.Problem == CheckProblem::TimeLimit))
        text += Indented(result.ErrorTail, "  | ");
    if (result.Problem == CheckProblem::ExitStatus && result.LineNumber > 0) {
        text += "  the error is at line " + std::to_string(result.LineNumber) + " of the sample";
        if (!result.Cause.empty())
            text += ": " + result.Cause;
        text += "\n  line " + std::to_string(result.LineNumber) + ": " +
                ShownPart(result.Expected, 0) + "\n";
    }
    return text;
}

}  // namespace velorith
