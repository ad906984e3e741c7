/*
 * Checks whether text has the shape of an e-mail address, either naming the first problem found or
 * vetting its parts for a script. MaskMatch tests the coarse shape against "*@*.*",
 * SplitEmailAddress cuts the text at its first "@" and the last dot after it, and the character
 * checks then vet each part. ValidateEmailForScript also draws four random numbers along the way,
 * handing parts and draws back only when every check passes.
 */
#include "core/EmailCheck.h"

#include <cctype>
#include <string>

#include "core/AsciiText.h"

namespace velorith {

namespace {

// ASCII letters and digits plus "-", "_" and "."; the local part alone also allows "+".
bool IsAddressCharacter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Cuts every character with a code of 32 or less (space and control characters) from both ends.
std::string_view TrimControlAndSpace(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

}  // namespace

bool MaskMatch(std::string_view text, std::string_view mask) {
    // An empty text matches no mask, not even "*".
    if (text.empty())
        return false;
    const std::string t = LowerAsciiText(text);
    const std::string m = LowerAsciiText(mask);
    // Greedy scan that falls back to the last "*" seen: linear for masks with one "*" and
    // never worse than text length times mask length.
    std::size_t ti = 0;
    std::size_t mi = 0;
    std::size_t starMask = std::string::npos;
    std::size_t starText = 0;
    while (ti < t.size()) {
        // Case is ignored and "?" takes any one character. On a mismatch after a "*", the star
        // takes one more character and matching restarts: "a.b.c" against "*.c" matches "." at the
        // first dot, fails on "b" against "c", then lets the star grow until ".c" lines up with
        // the end.
        if (mi < m.size() && (m[mi] == '?' || (m[mi] != '*' && m[mi] == t[ti]))) {
            ++ti;
            ++mi;
        } else if (mi < m.size() && m[mi] == '*') {
            starMask = mi++;
            starText = ti;
        } else if (starMask != std::string::npos) {
            mi = starMask + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars match nothing, so "ab" fits "ab**".
    while (mi < m.size() && m[mi] == '*')
        ++mi;
    return mi == m.size();
}

bool HasOnlyLocalPartCharacters(std::string_view text) {
    for (char c : text) {
        if (c != '+' && !IsAddressCharacter(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool HasOnlyAddressCharacters(std::string_view text) {
    for (char c : text) {
        if (!IsAddressCharacter(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

EmailAddressParts SplitEmailAddress(std::string_view text) {
    EmailAddressParts parts;
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos) {
        parts.LocalPart = std::string(text);
        return parts;
    }
    parts.LocalPart = std::string(text.substr(0, at));
    const std::string_view rest = text.substr(at + 1);
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos) {
        parts.DomainName = std::string(rest);
        return parts;
    }
    parts.DomainName = std::string(rest.substr(0, dot));
    parts.TopLevel = std::string(rest.substr(dot + 1));
    return parts;
}

EmailReadiness CheckEmailReadiness(std::string_view text) {
    using enum EmailReadiness;
    if (text.empty())
        return Empty;
    // The mask needs a dot after an "@", so with an "@" present the failure means no dot follows
    // any "@".
    if (!MaskMatch(text, "*@*.*"))
        return text.find('@') == std::string_view::npos ? NoAt : NoDot;
    const EmailAddressParts parts = SplitEmailAddress(text);
    // The mask accepts empty parts, so "@x.com" ends here as NoName and "a@.com" as NoDomain.
    if (parts.LocalPart.empty())
        return NoName;
    if (parts.DomainName.empty())
        return NoDomain;
    // Top-level domains run up to 63 characters (".museum", ".online").
    if (parts.TopLevel.size() < 2 || parts.TopLevel.size() > 63)
        return EndingLength;
    return Ready;
}

bool IsEmailReadyForScript(std::string_view text) {
    return CheckEmailReadiness(text) == EmailReadiness::Ready;
}

bool ValidateEmailForScript(std::string_view text, RandomGenerator& random,
                            EmailAddressParts& parts, ScriptNameDraws& draws) {
    const std::string_view trimmed = TrimControlAndSpace(text);
    ScriptNameDraws drawn;
    // Draws are made as checks pass, so a failure still advances random: by one draw when the
    // shape fails, by three when a part fails. parts and draws are written only on success.
    drawn.R1 = static_cast<int>(random.Draw(12));
    if (!MaskMatch(trimmed, "*@*.*"))
        return false;
    drawn.R2 = static_cast<int>(random.Draw(16));
    EmailAddressParts split = SplitEmailAddress(trimmed);
    drawn.R3 = static_cast<int>(random.Draw(22));
    if (split.LocalPart.empty() || !HasOnlyLocalPartCharacters(split.LocalPart))
        return false;
    // Rejects empty parts and a second "@", which the split leaves in the domain.
    for (const std::string* part : {&split.DomainName, &split.TopLevel}) {
        if (part->empty() || !HasOnlyAddressCharacters(*part))
            return false;
    }
    drawn.R4 = static_cast<int>(random.Draw(20));
    parts = std::move(split);
    draws = drawn;
    return true;
}

}  // namespace velorith
