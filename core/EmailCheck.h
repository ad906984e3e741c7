#pragma once

#include <string>
#include <string_view>

#include "core/RandomGenerator.h"

namespace velorith {

// The three pieces the hiding script spells an address out of.
struct EmailAddressParts {
    std::string LocalPart;   // before the first "@"
    std::string DomainName;  // after that "@", up to the last "." that follows it
    std::string TopLevel;    // after that last "."

    friend bool operator==(const EmailAddressParts&, const EmailAddressParts&) = default;
};

// The four numbers that pick the script's variable names, drawn anew for every generation:
// R1 below 12, R2 below 16, R3 below 22, R4 below 20.
struct ScriptNameDraws {
    int R1 = 0;
    int R2 = 0;
    int R3 = 0;
    int R4 = 0;

    friend bool operator==(const ScriptNameDraws&, const ScriptNameDraws&) = default;
};

// Whole-text wildcard match, ignoring letter case: "?" is one character, "*" any run (also
// none). An empty text matches no mask, not even "*".
bool MaskMatch(std::string_view text, std::string_view mask);

// True when every character is an ASCII letter, a digit, "-", "_" or "."; true for an empty
// text, so callers test emptiness first.
bool HasOnlyAddressCharacters(std::string_view text);

// HasOnlyAddressCharacters, and "+" as well: plus-addressing before the "@" ("me+news").
bool HasOnlyLocalPartCharacters(std::string_view text);

// Splits at the first "@" and, after it, at the last ".". Meant for texts that match
// "*@*.*"; without an "@" everything is LocalPart, without a later "." the rest is DomainName.
EmailAddressParts SplitEmailAddress(std::string_view text);

// What the lenient check below finds missing in a text, in the order it looks.
enum class EmailReadiness { Ready, Empty, NoAt, NoDot, NoName, NoDomain, EndingLength };

// The lenient check that enables Start Conversion while the user types: the text as typed
// (spaces count), a non-empty local part and domain, and a last part of 2 to 63 characters.
bool IsEmailReadyForScript(std::string_view text);
// The same check, saying what keeps the text from being ready.
EmailReadiness CheckEmailReadiness(std::string_view text);

// The strict check at generation: trims characters up to code 32 from both ends, then needs
// the mask "*@*.*" and three non-empty parts of address characters only (the local part may also
// hold "+"). The name draws are made inside it (R1 before the mask test, R2 after it, R3 after the
// split, R4 once all tests pass), so a failed check has still used the draws made before it failed.
// On success fills parts and draws and yields true; on failure leaves both unchanged and yields
// false.
bool ValidateEmailForScript(std::string_view text, RandomGenerator& random,
                            EmailAddressParts& parts, ScriptNameDraws& draws);

}  // namespace velorith
