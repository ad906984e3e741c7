#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/EmailCheck.h"
#include "core/Lines.h"
#include "core/RandomGenerator.h"

namespace velorith {

// The longest box texts a generation accepts, in bytes of the raw text.
inline constexpr std::size_t kLongestEmailAddress = 50;
inline constexpr std::size_t kLongestLinkText = 100;
inline constexpr std::size_t kLongestMessageSubject = 100;

// The script's five variables: "mai", "lto:", the address in pieces, the link text, the
// subject query. Each name is three characters.
using ScriptNames = std::array<std::string, 5>;

// The names the draws give before clashes are resolved.
ScriptNames ScriptNamesFromDraws(const ScriptNameDraws& draws);

// Refuses a name equal (ignoring ASCII case) to an earlier one or found inside
// "for,int,new,try,var", replacing its last character by "a".."z", "0".."9" in turn until it
// passes, so the script never reuses a variable or trips over a keyword.
void ResolveScriptNameClashes(ScriptNames& names);

// The five names of one generation, clashes resolved.
ScriptNames MakeScriptNames(const ScriptNameDraws& draws);

// Puts a backslash before every ', " and \ so the text fits a quoted script string and the
// browser shows it as typed (a single backslash would start an escape: "C:\new" would break
// the line).
std::string EscapeScriptQuotes(std::string_view text);

// A text made fit for a single-quoted string inside the page's script element:
// EscapeScriptQuotes, then "</" written as "<\/" (the same string to the script, but no
// "</script>" can end the element early) and CR, LF as "\r", "\n" (a raw line break would end
// the string). No backslash follows a byte from 0x80 up: there the string is closed and
// reopened ("'+'"), so a lead byte of a double-byte charset cannot swallow it.
std::string EscapeScriptText(std::string_view text);

// The link text as markup: "&" and "<" become "&amp;" and "&lt;", so the page shows it exactly
// as typed and never takes a part of it for a tag.
std::string LinkTextMarkup(std::string_view text);

// Percent-encodes what would break or cut the subject inside a double-quoted mailto link:
// " % & # < > and bytes below 32 as %XX (upper-case hex). Spaces and all else stay.
std::string EncodeMailSubject(std::string_view subject);

// An optional box counts when its text is not empty and not exactly the placeholder text
// (case-sensitive, untrimmed: spaces count as given).
bool IsOptionalBoxGiven(std::string_view text, std::string_view placeholder);

// What goes into one script, after the checks.
struct EmailScriptContent {
    EmailAddressParts Parts;
    std::optional<std::string> LinkText;  // as typed; absent when not given
    std::optional<std::string> Subject;   // as typed; absent when not given
    bool AddNoScript = false;
};

// The fragment's lines (each to be followed by CR LF): the script block that assembles the
// link from the named pieces, then the NOSCRIPT line when asked for.
LineList AssembleEmailScript(const ScriptNames& names, const EmailScriptContent& content);

// The raw texts of the page's boxes.
struct EmailScriptRequest {
    std::string Address;
    std::string LinkText;
    std::string Subject;
    bool AddNoScript = false;
};

// Why a generation was refused, in the order the checks run.
enum class EmailScriptFailure {
    None,
    AddressTooLong,
    LinkTextTooLong,
    SubjectTooLong,
    IncorrectAddress
};

// Runs the length limits, then the address check (which makes the name draws), and on
// success fills lines with the fragment. Yields None on success; lines is untouched otherwise.
EmailScriptFailure GenerateEmailScript(const EmailScriptRequest& request,
                                       std::string_view placeholder, RandomGenerator& random,
                                       LineList& lines);

// The interface text key of a refusal's message ("046" to "049"); 0 for None.
int EmailScriptFailureKey(EmailScriptFailure failure);

}  // namespace velorith
