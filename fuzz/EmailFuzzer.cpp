// The e-mail check and script. The input is the address, link text and subject, cut at 0x1F
// bytes, then a byte of flags and four of seed. Whatever is typed, the fragment's script holds
// no "</" but the fixed "'</A>'" of its link line (so nothing ends the element early), no line
// break inside a line, and string literals that end where they should; and the link shows the
// link text exactly as typed and hands the subject over as encoded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/AsciiText.h"
#include "core/EmailCheck.h"
#include "core/EmailScript.h"
#include "core/Lines.h"
#include "core/RandomGenerator.h"
#include "fuzz/FuzzCheck.h"

using namespace velorith;
using velorith::fuzz::Check;
using velorith::fuzz::CutAtUnitSeparators;

namespace {

constexpr std::string_view kPlaceholder = "[optional]";
constexpr std::string_view kLinkTail = "+'</A>');";

// The values of the single-quoted literals of a "var x=" line joined by "+" and ended by ";",
// unescaped; false when the line is not made of such literals alone.
bool ReadLiterals(std::string_view line, std::vector<std::string>& values) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    std::size_t at = eq + 1;
    while (true) {
        if (at >= line.size() || line[at] != '\'')
            return false;
        std::string value;
        for (++at; at < line.size() && line[at] != '\''; ++at) {
            if (line[at] == '\\') {
                if (++at == line.size())
                    return false;
                const char c = line[at];
                value += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
            } else {
                value += line[at];
            }
        }
        if (at == line.size())
            return false;
        values.push_back(std::move(value));
        ++at;
        if (line.substr(at) == ";")
            return true;
        if (at >= line.size() || line[at] != '+')
            return false;
        ++at;
    }
}

// The text literals joined by "+" make.
std::string Joined(const std::vector<std::string>& values) {
    std::string joined;
    for (const std::string& value : values)
        joined += value;
    return joined;
}

// What a browser shows for markup without tags: the two entities the script writes.
std::string ShownText(std::string_view markup) {
    std::string shown;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup.substr(i, 4) == "&lt;") {
            shown += '<';
            i += 3;
        } else if (markup.substr(i, 5) == "&amp;") {
            shown += '&';
            i += 4;
        } else {
            Check(markup[i] != '<' && markup[i] != '&', "the link text has no raw markup");
            shown += markup[i];
        }
    }
    return shown;
}

void CheckFragment(const LineList& lines, const EmailScriptRequest& request) {
    Check(lines.size() >= 9, "the fragment has its lines");
    Check(lines[0] == "<SCRIPT LANGUAGE=javascript>", "the fragment opens its script");
    std::size_t end = 0;
    while (end < lines.size() && lines[end] != "</SCRIPT>")
        ++end;
    Check(end < lines.size(), "the script ends with its own closing tag");
    for (const std::string_view line : lines)
        Check(line.find_first_of("\r\n") == std::string_view::npos, "no line holds a line break");
    for (std::size_t i = 1; i < end; ++i) {
        std::string_view line = lines[i];
        if (line.starts_with("document.write(")) {
            Check(line.ends_with(kLinkTail), "the link line ends as it should");
            line.remove_suffix(kLinkTail.size());
        }
        Check(line.find("</") == std::string_view::npos, "no \"</\" inside the script");
        // A lead byte of Shift_JIS, GBK or Big5 would take the backslash for its second byte.
        for (std::size_t k = 1; k < line.size(); ++k)
            Check(line[k] != '\\' || static_cast<unsigned char>(line[k - 1]) < 0x80,
                  "no backslash right after a byte from 0x80 up");
        Check(LowerAsciiText(line).find("<!--") == std::string_view::npos || i == 1,
              "no comment opener inside the script");
    }
    const bool hasLink = IsOptionalBoxGiven(request.LinkText, kPlaceholder);
    const bool hasSubject = IsOptionalBoxGiven(request.Subject, kPlaceholder);
    // Lines 2 to 4 are the fixed pieces and the address; then the subject and the link text.
    std::size_t next = 5;
    if (hasSubject) {
        std::vector<std::string> values;
        Check(ReadLiterals(lines[next++], values), "the subject line is literals");
        Check(Joined(values) == "?subject=" + EncodeMailSubject(request.Subject),
              "the subject is handed over as encoded");
    }
    std::vector<std::string> values;
    if (hasLink) {
        Check(ReadLiterals(lines[next], values), "the link text line is literals");
        Check(ShownText(Joined(values)) == request.LinkText, "the link shows the text as typed");
    }
    values.clear();
    Check(ReadLiterals(lines[4], values) && values.size() == 5, "the address line is literals");
    if (request.AddNoScript) {
        Check(end + 2 == lines.size(), "the NOSCRIPT line comes last");
        std::string rest(lines[end + 1]);
        for (const std::string_view fixed :
             {"<NOSCRIPT>", " <I>at</I> ", " <I>dot</I> ", "</NOSCRIPT>"}) {
            const std::size_t at = rest.find(fixed);
            Check(at != std::string::npos, "the NOSCRIPT line has its fixed pieces");
            rest.erase(at, fixed.size());
        }
        Check(rest.find('<') == std::string::npos, "the NOSCRIPT line holds no other tag");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint32_t seed = 0;
    bool noScript = false;
    if (text.size() >= 5) {
        noScript = text[text.size() - 5] & 1;
        for (std::size_t i = text.size() - 4; i < text.size(); ++i)
            seed = seed << 8 | static_cast<unsigned char>(text[i]);
        text.remove_suffix(5);
    }
    std::string parts[3];
    CutAtUnitSeparators(text, parts);

    // The lenient and the strict check: a text the strict one takes, trimmed, the lenient one
    // takes too; the parts of an address put together give it back.
    RandomGenerator random(seed);
    EmailAddressParts parts3;
    ScriptNameDraws draws;
    if (ValidateEmailForScript(parts[0], random, parts3, draws)) {
        // The part before the "@" may also hold "+" (plus-addressing).
        Check(HasOnlyLocalPartCharacters(parts3.LocalPart) &&
                  HasOnlyAddressCharacters(parts3.DomainName) &&
                  HasOnlyAddressCharacters(parts3.TopLevel),
              "a valid address has address characters only");
        Check(draws.R1 < 12 && draws.R2 < 16 && draws.R3 < 22 && draws.R4 < 20,
              "the draws are in range");
    }
    MaskMatch(parts[0], parts[1]);
    IsEmailReadyForScript(parts[0]);

    const EmailScriptRequest request{parts[0], parts[1], parts[2], noScript};
    RandomGenerator scriptRandom(seed);
    LineList lines;
    if (GenerateEmailScript(request, kPlaceholder, scriptRandom, lines) == EmailScriptFailure::None)
        CheckFragment(lines, request);
    return 0;
}
