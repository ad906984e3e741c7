/*
 * Reads, checks and writes template files, which hold a header line and then key=value lines.
 * ParseTemplateLines checks the header and the line count, then indexes each key's first value. It
 * copies the values into a fresh ScriptTemplate, which replaces the caller's only on success.
 * TemplateFileLines goes the other way: it writes the keys in a fixed order, strips breaks from
 * one-line values, and splits the encoded AddTop and AddBottom into numbered chunks that
 * JoinChunks joins again. Loading, the list check and the editor's reader wrap the parse in file
 * tests and report failures in different ways.
 */
#include "core/TemplateFile.h"

#include <unordered_map>

#include "core/AsciiText.h"
#include "core/FileQueries.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"

namespace velorith {

namespace {

// A one-line value loses the characters that would end its line or the file on reading.
std::string WithoutBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\r' && c != '\n' && c != '\0')
            out += c;
    return out;
}

// The chunked texts have already had CR and LF turned into codes by EncodeLineBreaks, so only NUL
// must be dropped here.
std::string WithoutNul(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != '\0')
            out += c;
    return out;
}

using KeyTable = std::unordered_map<std::string_view, std::string_view>;

// A missing key reads as an empty string, the same as a key with nothing after "=".
std::string ValueOf(const KeyTable& keys, const std::string& key) {
    const auto it = keys.find(key);
    return it == keys.end() ? std::string() : std::string(it->second);
}

// Joins the chunks stem0, stem1, ... and stops at the first missing number.
std::string JoinChunks(const KeyTable& keys, const std::string& stem) {
    std::string joined;
    // With AddTop0 and AddTop2 present but no AddTop1, only AddTop0 is joined; without AddTop0 the
    // result is empty.
    for (std::size_t n = 0;; ++n) {
        const auto it = keys.find(stem + std::to_string(n));
        if (it == keys.end())
            break;
        joined.append(it->second);
    }
    return joined;
}

}  // namespace

bool IsTemplateHeader(std::string_view line) {
    // Editors on Windows often start a UTF-8 file with a byte-order mark.
    if (line.starts_with("\xEF\xBB\xBF"))
        line.remove_prefix(3);
    return EqualsIgnoringAsciiCase(line, kTemplateHeader) ||
           EqualsIgnoringAsciiCase(line, kLegacyTemplateHeader);
}

std::string DecodeLineBreaks(std::string_view text) {
    // A literal "&&&&" or "%%%%" in saved text cannot be told apart from an encoded break, so it
    // reads back as CR or LF.
    return ReplaceAll(ReplaceAll(text, "&&&&", "\r"), "%%%%", "\n");
}

std::string EncodeLineBreaks(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, "\r", "&&&&"), "\n", "%%%%");
}

bool HoldsLineBreakCodes(std::string_view text) {
    return text.find("&&&&") != std::string_view::npos ||
           text.find("%%%%") != std::string_view::npos;
}

bool IsUsableFileExt(std::string_view ext) {
    // Only the exact text ".." is refused here; "." or "..." hold no separator and pass the loop.
    if (ext == "..")
        return false;
    for (const char c : ext) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 letters are allowed; NUL is caught by byte < 0x20.
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

bool ParseTemplateLines(const LineList& lines, ScriptTemplate& script, std::string* reason) {
    auto fail = [reason](const char* why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (lines.empty())
        return fail("the file is empty");
    // The header is tested before the length, so a short file with a wrong header reports the
    // header.
    if (!IsTemplateHeader(lines[0]))
        return fail("the first line is not [VRT:TEMPLATE]");
    if (lines.size() < kTemplateMinLines)
        return fail("a template file has at least 20 lines");

    KeyTable keys;
    // The table holds views into lines, so it is valid only while lines is unchanged.
    keys.reserve(lines.size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        // emplace keeps an existing key, and keys match exactly: "fileext" or "FileExt " with a
        // space is another key.
        keys.emplace(line.substr(0, eq), line.substr(eq + 1));  // the first occurrence stays
    }

    // Filled locally so a refused FileExt below leaves script as it was.
    ScriptTemplate loaded;
    loaded.FileExt = ValueOf(keys, "FileExt");
    // An extension such as "/../../x" would put the output outside the input's folder.
    if (!IsUsableFileExt(loaded.FileExt))
        return fail("the file extension holds a path or control characters");
    loaded.StringBefore = ValueOf(keys, "StringBefore");
    loaded.StringAfter = ValueOf(keys, "StringAfter");
    loaded.BeforeComment = ValueOf(keys, "BeforeComment");
    loaded.AddTop = DecodeLineBreaks(JoinChunks(keys, "AddTop"));
    loaded.AddBottom = DecodeLineBreaks(JoinChunks(keys, "AddBottom"));
    // Any value starting with '1' is true, e.g. "1" or "10"; an empty or missing value is false.
    loaded.AddToFile = ValueOf(keys, "AddToFile").starts_with('1');
    loaded.AddToBlock = ValueOf(keys, "AddToBlock").starts_with('1');
    // File keys count from 1 (Find1, Repl1) while the arrays count from 0.
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k) {
        loaded.Find[k] = ValueOf(keys, "Find" + std::to_string(k + 1));
        loaded.Repl[k] = ValueOf(keys, "Repl" + std::to_string(k + 1));
    }
    loaded.TestCommand = ValueOf(keys, "TestCommand");
    loaded.TestLeaveOut = ValueOf(keys, "TestLeaveOut");
    script = std::move(loaded);
    return true;
}

bool LoadTemplateFile(const std::string& path, ScriptTemplate& script, std::string* reason) {
    if (!IsExistingFile(path)) {
        if (reason)
            *reason = IsExistingFolder(path) ? "is a folder" : "no such file";
        return false;
    }
    LineList lines;
    if (!ReadLinesFile(path, lines, reason))
        return false;
    return ParseTemplateLines(lines, script, reason);
}

bool IsInvalidTemplateFile(const std::string& path) {
    LineList lines;
    // This uses 19 lines, not the 20 that loading needs, and checks only FileExt rather than
    // running the full parse.
    if (!IsExistingFile(path) || !ReadLinesFile(path, lines))
        return true;
    if (lines.empty() || !IsTemplateHeader(lines[0]) || lines.size() < kTemplateListMinLines)
        return true;
    // The first FileExt counts, as on loading.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].starts_with("FileExt="))
            return !IsUsableFileExt(lines[i].substr(8));
    // No FileExt line is accepted, as loading reads it as empty and IsUsableFileExt accepts an
    // empty extension.
    return false;
}

LineList TemplateFileLines(const ScriptTemplate& fields) {
    LineList lines;
    lines.reserve(32);
    auto add = [&lines](std::string_view key, std::string_view value) {
        lines.push_back(std::string(key) + "=" + WithoutBreaks(value));
    };
    auto addChunks = [&lines](const std::string& key, std::string_view text, std::size_t size) {
        // Encoding comes before cutting, so a "&&&&" code may straddle two chunks; JoinChunks
        // joins them before decoding, which rebuilds it.
        const std::string encoded = WithoutNul(EncodeLineBreaks(text));
        std::string_view rest = encoded;
        std::size_t number = 0;
        // The do-while always writes at least one line, so empty text still gives "AddTop0=". With
        // 500 encoded characters and size 244 the chunks are 244, 244 and 12.
        do {
            const std::string_view chunk = rest.substr(0, size);
            lines.push_back(key + std::to_string(number++) + "=" + std::string(chunk));
            rest.remove_prefix(chunk.size());
        } while (!rest.empty());
    };
    // The blank lines hold no "=", so the parser skips them.
    lines.emplace_back(kTemplateHeader);
    lines.emplace_back();
    add("FileExt", fields.FileExt);
    lines.emplace_back();
    add("StringBefore", fields.StringBefore);
    add("StringAfter", fields.StringAfter);
    add("BeforeComment", fields.BeforeComment);
    lines.emplace_back();
    addChunks("AddTop", fields.AddTop, kAddTopChunkSize);
    lines.emplace_back();
    addChunks("AddBottom", fields.AddBottom, kAddBottomChunkSize);
    lines.emplace_back();
    add("AddToFile", fields.AddToFile ? "1" : "0");
    add("AddToBlock", fields.AddToBlock ? "1" : "0");
    lines.emplace_back();
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
        add("Find" + std::to_string(k + 1), fields.Find[k]);
    lines.emplace_back();
    for (int k = 0; k < ScriptTemplate::kPairCount; ++k)
        add("Repl" + std::to_string(k + 1), fields.Repl[k]);
    // Written only when set, so a template without a test reads as before in older readers.
    if (!fields.TestCommand.empty() || !fields.TestLeaveOut.empty())
        lines.emplace_back();
    if (!fields.TestCommand.empty())
        add("TestCommand", fields.TestCommand);
    if (!fields.TestLeaveOut.empty())
        add("TestLeaveOut", fields.TestLeaveOut);
    return lines;
}

bool SaveTemplateFile(const std::string& path, const ScriptTemplate& fields) {
    // The reason pointer is null, so a failed write shows only as false.
    return WriteLinesFile(path, TemplateFileLines(fields), nullptr, Durability::Durable);
}

EditorReadResult ReadTemplateIntoEditor(const std::string& path, ScriptTemplate& fields,
                                        const UiStrings& texts, ErrorMessageSink& messages) {
    LineList lines;
    // An empty file counts as Unreadable and shows no message; a non-empty file that fails the
    // parse is BadFormat.
    if (!IsExistingFile(path) || !ReadLinesFile(path, lines) || lines.empty())
        return EditorReadResult::Unreadable;
    // Any parse failure, a refused FileExt included, gives the same message, and fields keep their
    // values.
    if (!ParseTemplateLines(lines, fields)) {
        messages.ShowErrorMessage(texts.Text(TextKey::InvalidTemplateFormat));
        return EditorReadResult::BadFormat;
    }
    return EditorReadResult::Read;
}

}  // namespace velorith
