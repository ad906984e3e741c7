/*
 * Builds the HTML fragment that writes a mailto link from a script, so the address never appears
 * whole in the page. GenerateEmailScript checks the box lengths, then has ValidateEmailForScript
 * split the address and draw four numbers. MakeScriptNames turns those draws into five
 * three-character variable names. AssembleEmailScript then writes the script lines, escaping the
 * optional link text and subject on the way. Nothing here holds state between calls; each
 * generation depends only on its request and draws.
 */
#include "core/EmailScript.h"

#include <string>

namespace velorith {

namespace {

// A name is refused when it occurs anywhere in this text, case-sensitively, commas included.
constexpr std::string_view kReservedWords = "for,int,new,try,var";
// These 36 candidates replace a refused name's last character, tried in this order.
constexpr std::string_view kReplacementCharacters = "abcdefghijklmnopqrstuvwxyz0123456789";

char Offset(char base, int by) {
    return static_cast<char>(base + by);
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

// Only earlier indexes are compared, so names[0] can be refused only by the reserved words.
bool IsNameRefused(const ScriptNames& names, std::size_t index) {
    const std::string& name = names[index];
    if (kReservedWords.find(name) != std::string_view::npos)
        return true;
    for (std::size_t earlier = 0; earlier < index; ++earlier) {
        if (EqualIgnoringAsciiCase(names[earlier], name))
            return true;
    }
    return false;
}

// Gives "var name=valueText". The caller's valueText carries any closing ";".
std::string VarLine(const std::string& name, std::string_view valueText) {
    std::string line = "var ";
    line += name;
    line += '=';
    line += valueText;
    return line;
}

// Joins names[0..2], which the script fills with "mai", "lto:" and the address, into the href.
// names[4] follows only when a subject line was written. "H'+'REF" keeps the attribute name
// unbroken only to the script.
std::string LinkLine(const ScriptNames& names, bool withSubject) {
    std::string line = "document.write('<A H'+'REF=\"'+";
    line += names[0];
    line += '+';
    line += names[1];
    line += '+';
    line += names[2];
    if (withSubject) {
        line += '+';
        line += names[4];
    }
    line += "+'\">'+";
    line += names[3];
    line += "+'</A>');";
    return line;
}

}  // namespace

// All zero draws give "ac0", "ki2", "m0g", "d1c", "i01". R3 = 9 turns the third character of
// names[0] into 'b'+9 = 'k'. Within the stated draw ranges, every character stays a lower-case
// letter or a digit.
ScriptNames ScriptNamesFromDraws(const ScriptNameDraws& d) {
    ScriptNames names;
    names[0] = {Offset('a', d.R2), Offset('c', d.R1),
                d.R3 < 9 ? Offset('0', d.R3) : Offset('b', d.R3)};
    names[1] = {Offset('k', d.R1), Offset('i', d.R2),
                d.R3 < 7 ? Offset('2', d.R3) : Offset('d', d.R3)};
    names[2] = {Offset('m', d.R1), d.R4 < 10 ? Offset('0', d.R4) : Offset('f', d.R4),
                Offset('g', d.R2)};
    names[3] = {Offset('d', d.R2), d.R4 < 8 ? Offset('1', d.R4) : Offset('f', d.R4),
                Offset('c', d.R1)};
    char last;
    if (d.R4 < 8)
        last = Offset('1', d.R4);
    else if (d.R3 < 10)
        last = Offset('a', d.R4);
    else
        last = Offset('b', d.R4);
    names[4] = {Offset('i', d.R1), d.R3 < 10 ? Offset('0', d.R3) : Offset('a', d.R3), last};
    return names;
}

void ResolveScriptNameClashes(ScriptNames& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string& name = names[i];
        // Empty names are skipped, since they have no last character to replace.
        if (name.empty())
            continue;
        // At most four earlier names and five words can refuse a candidate, so the 36
        // replacements always leave one that passes.
        for (std::size_t next = 0; IsNameRefused(names, i) && next < kReplacementCharacters.size();
             ++next)
            name.back() = kReplacementCharacters[next];
    }
}

ScriptNames MakeScriptNames(const ScriptNameDraws& draws) {
    ScriptNames names = ScriptNamesFromDraws(draws);
    ResolveScriptNameClashes(names);
    return names;
}

std::string EscapeScriptQuotes(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\'' || c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string EscapeScriptText(std::string_view text) {
    const std::string quoted = EscapeScriptQuotes(text);
    std::string escaped;
    escaped.reserve(quoted.size() + 8);
    // In Shift_JIS, GBK and Big5 pages a byte from 0x80 up may lead a two-byte character whose
    // second byte is 0x5C: a backslash right after it would be swallowed and the string would
    // end early. Closing and reopening the string there puts a quote after it instead, which
    // no such charset takes as a second byte.
    auto backslash = [&escaped] {
        if (!escaped.empty() && static_cast<unsigned char>(escaped.back()) >= 0x80)
            escaped += "'+'";
        escaped += '\\';
    };
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const char c = quoted[i];
        if (c == '\r') {
            backslash();
            escaped += 'r';
        } else if (c == '\n') {
            backslash();
            escaped += 'n';
        } else if (c == '\\') {
            // This backslash came from EscapeScriptQuotes and is written once, so a quote escape
            // survives this second pass with the lead-byte guard.
            backslash();
        } else {
            escaped += c;
            // "</" becomes "<\/".
            if (c == '<' && i + 1 < quoted.size() && quoted[i + 1] == '/')
                escaped += '\\';
        }
    }
    return escaped;
}

std::string LinkTextMarkup(std::string_view text) {
    std::string markup;
    markup.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '&')
            markup += "&amp;";
        else if (c == '<')
            markup += "&lt;";
        else
            markup += c;
    }
    return markup;
}

std::string EncodeMailSubject(std::string_view subject) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(subject.size() + 8);
    for (char c : subject) {
        const auto byte = static_cast<unsigned char>(c);
        // The byte test runs on the unsigned value, so bytes from 0x80 up pass unchanged. For
        // example, "50% off" becomes "50%25 off".
        if (byte < 32 || c == '"' || c == '%' || c == '&' || c == '#' || c == '<' || c == '>') {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

bool IsOptionalBoxGiven(std::string_view text, std::string_view placeholder) {
    return !text.empty() && text != placeholder;
}

LineList AssembleEmailScript(const ScriptNames& names, const EmailScriptContent& content) {
    const EmailAddressParts& parts = content.Parts;
    LineList lines;
    // Eleven lines at most: two openers, three address lines, subject, link text, link line, two
    // closers and NOSCRIPT.
    lines.reserve(11);
    lines.emplace_back("<SCRIPT LANGUAGE=javascript>");
    lines.emplace_back("<!--");
    lines.push_back(VarLine(names[0], "\"mai\""));
    lines.push_back(VarLine(names[1], "\"lto:\""));
    // The parts go in unescaped. They rely on ValidateEmailForScript, which allows only letters,
    // digits, "-", "_", "." and "+". The "@" is written as "%40", so no whole address appears in
    // the source.
    lines.push_back(VarLine(names[2], "'" + parts.LocalPart + "'+'%40'+'" + parts.DomainName +
                                          "'+'.'+'" + parts.TopLevel + "';"));
    // The subject variable must be declared before LinkLine refers to names[4].
    if (content.Subject) {
        lines.push_back(VarLine(
            names[4], "'?subject=" + EscapeScriptText(EncodeMailSubject(*content.Subject)) + "';"));
    }
    if (content.LinkText)
        lines.push_back(
            VarLine(names[3], "'" + EscapeScriptText(LinkTextMarkup(*content.LinkText)) + "';"));
    else
        lines.push_back(VarLine(names[3], names[2] + ".replace(/%40/ig, '@');"));
    lines.push_back(LinkLine(names, content.Subject.has_value()));
    lines.emplace_back("//-->");
    lines.emplace_back("</SCRIPT>");
    if (content.AddNoScript) {
        // The NOSCRIPT line spells the address out in words and tags, never with an "@".
        lines.push_back("<NOSCRIPT>" + parts.LocalPart + " <I>at</I> " + parts.DomainName +
                        " <I>dot</I> " + parts.TopLevel + "</NOSCRIPT>");
    }
    return lines;
}

EmailScriptFailure GenerateEmailScript(const EmailScriptRequest& request,
                                       std::string_view placeholder, RandomGenerator& random,
                                       LineList& lines) {
    // The limits are tested on the raw text before validation, so a too-long box uses no draws.
    if (request.Address.size() > kLongestEmailAddress)
        return EmailScriptFailure::AddressTooLong;
    if (request.LinkText.size() > kLongestLinkText)
        return EmailScriptFailure::LinkTextTooLong;
    if (request.Subject.size() > kLongestMessageSubject)
        return EmailScriptFailure::SubjectTooLong;
    EmailScriptContent content;
    ScriptNameDraws draws;
    // A failed validation has still taken some draws from random, and lines stays untouched.
    if (!ValidateEmailForScript(request.Address, random, content.Parts, draws))
        return EmailScriptFailure::IncorrectAddress;
    // One placeholder serves both optional boxes, compared exactly.
    if (IsOptionalBoxGiven(request.LinkText, placeholder))
        content.LinkText = request.LinkText;
    if (IsOptionalBoxGiven(request.Subject, placeholder))
        content.Subject = request.Subject;
    content.AddNoScript = request.AddNoScript;
    // lines is assigned only here, after every check has passed.
    lines = AssembleEmailScript(MakeScriptNames(draws), content);
    return EmailScriptFailure::None;
}

int EmailScriptFailureKey(EmailScriptFailure failure) {
    // Keys run downward in the order the checks run: 49 for the first refusal, 46 for the last.
    switch (failure) {
        case EmailScriptFailure::AddressTooLong:
            return 49;
        case EmailScriptFailure::LinkTextTooLong:
            return 48;
        case EmailScriptFailure::SubjectTooLong:
            return 47;
        case EmailScriptFailure::IncorrectAddress:
            return 46;
        case EmailScriptFailure::None:
            break;
    }
    return 0;
}

}  // namespace velorith
