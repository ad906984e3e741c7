/*
 * Tests the address checks that gate script generation: whole-text wildcard matching, the two
 * character-class tests, splitting an address at its first '@' and last dot, the lenient readiness
 * check with its reason codes, and the strict validation that also yields the parts and four
 * random draws. Most tests are tables of input and expected result, run row by row, with the
 * failing row streamed into the message. The validation tests compare the generator's state with a
 * reference generator to pin how many draws a call makes, and to show that a failed call leaves
 * its outputs alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/EmailCheck.h"
#include "core/RandomGenerator.h"

using namespace velorith;

namespace {

// One row: the text, the mask, and whether the mask must cover the whole text.
struct MaskCase {
    const char* Text;
    const char* Mask;
    bool Matches;
};

// The rows show that an empty text never matches, not even "*". A '*' takes any run including
// none, so "@." fits "*@*.*", and '?' takes exactly one character. Case is ignored, and the match
// is anchored at both ends, so "abcd" fails "a*c". In the last row the mask's '*' covers the
// text's literal '*'.
TEST(MaskMatchTest, WholeTextWildcardsIgnoringCase) {
    const MaskCase cases[] = {
        {"", "*", false},
        {"", "", false},
        {"a", "*", true},
        {"@.", "*@*.*", true},
        {"USER@HOST.ORG", "*@*.*", true},
        {"User@Host", "*@*.*", false},
        {"a.b@c", "*@*.*", false},
        {"x@y.z", "X@Y.Z", true},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"abc", "a?", false},
        {"abc", "a*c", true},
        {"abcd", "a*c", false},
        {"aXbXc", "*b*c", true},
        {"aaa", "*a*a*a*", true},
        {"aa", "*a*a*a*", false},
        {"a*b", "a*b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskMatch(c.Text, c.Mask), c.Matches) << c.Text << " / " << c.Mask;
}

// Empty text passes because no character in it is refused. Only ASCII letters, digits, '-', '_'
// and '.' are allowed, so spaces, '@', '+', tabs, a byte from 0x80 up, quotes, slashes and
// brackets each fail.
TEST(HasOnlyAddressCharactersTest, LettersDigitsDashUnderscoreDot) {
    EXPECT_TRUE(HasOnlyAddressCharacters(""));
    EXPECT_TRUE(HasOnlyAddressCharacters("AZaz09-_."));
    for (const char* text : {"a b", "a@b", "a+b", "a\tb", "\xE9", "a'b", "a/b", "[a]"})
        EXPECT_FALSE(HasOnlyAddressCharacters(text)) << text;
}

// The allowed set is the same plus '+', which may stand anywhere, even first or last. '%' still
// fails, so percent-encoded text is refused.
TEST(HasOnlyLocalPartCharactersTest, AddressCharactersAndPlus) {
    EXPECT_TRUE(HasOnlyLocalPartCharacters("me+news"));
    EXPECT_TRUE(HasOnlyLocalPartCharacters("+AZaz09-_.+"));
    for (const char* text : {"a b", "a@b", "a\tb", "\xE9", "a'b", "a/b", "[a]", "a%2Bb"})
        EXPECT_FALSE(HasOnlyLocalPartCharacters(text)) << text;
}

struct SplitCase {
    const char* Text;
    EmailAddressParts Parts;
};

TEST(SplitEmailAddressTest, FirstAtThenLastDot) {
    const SplitCase cases[] = {
        {"john.smith@mail.example.com", {"john.smith", "mail.example", "com"}},
        {"a@b@c.de", {"a", "b@c", "de"}},
        {"@.", {"", "", ""}},
        {"User@Example.COM", {"User", "Example", "COM"}},
        {"a@.b.c", {"a", ".b", "c"}},
        {"no-at-sign", {"no-at-sign", "", ""}},
        {"a@nodot", {"a", "nodot", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitEmailAddress(c.Text), c.Parts) << c.Text;
}

// Each address is checked both ways, so the table shows where the lenient and strict checks
// disagree.
struct ReadyCase {
    const char* Text;
    bool Ready;      // enables Start Conversion while typing
    bool Generates;  // passes the check at generation
};

// The two checks side by side: they differ in trimming, characters and the last part's length.
const ReadyCase kAddressCases[] = {
    {"", false, false},
    {"john.smith@example", false, false},
    {"john.smith.example@com", false, false},
    {"@example.com", false, false},
    {"john@.com", false, false},
    {"john@example.c", false, true},
    {"john@example.co", true, true},
    {"john@example.com", true, true},
    {"john@example.info", true, true},
    {"john@example.museum", true, true},
    {"me@example.online", true, true},
    {"info@city.museum", true, true},
    {"a@b.abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk", true, true},
    {"a@b.abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl", false, true},
    {"jo.hn@mail.example.com", true, true},
    {"JOHN@EXAMPLE.COM", true, true},
    {"john@doe@example.com", true, false},
    {"jo hn@example.com", true, false},
    {"john@example.com ", true, true},
    {"john@example.com  ", true, true},
    {" john@example.com", true, true},
    {"\t john@example.com\r\n", true, true},
    {"a_1-b@c-2_d.e3", true, true},
    {"john@example.c-m", true, true},
    {"john+x@example.com", true, true},
    {"me+news@example.com", true, true},
    {"john@exam+ple.com", true, false},
    {"john@example.c+m", true, false},
    {"john@exam ple.com", true, false},
    {"john@example.c m", true, false},
    {"john@example.", false, false},
    {"   ", false, false},
};

// The lenient check refuses a one-letter ending and an ending of 64 characters, though both still
// generate. It accepts spaces, a second '@' and a '+' after the '@', all of which generation
// refuses. Blanks around an address are allowed, yet "   " alone is not ready.
TEST(IsEmailReadyForScriptTest, LenientCheckOnTheTextAsTyped) {
    for (const auto& c : kAddressCases)
        EXPECT_EQ(IsEmailReadyForScript(c.Text), c.Ready) << '"' << c.Text << '"';
}

struct ReadinessCase {
    const char* Text;
    EmailReadiness Expected;
};

// The page says why Start is off, so each missing piece must be told apart from the others.
TEST(CheckEmailReadinessTest, NamesWhatIsMissing) {
    using enum EmailReadiness;
    // Dots before the '@' do not count, so "john.smith.example@com" reports NoDot. An empty ending
    // after the last dot is reported as EndingLength, like a one-letter ending.
    const ReadinessCase cases[] = {
        {"", Empty},
        {"john.smith", NoAt},
        {"x@localhost", NoDot},
        {"john.smith.example@com", NoDot},
        {"@example.com", NoName},
        {"john@.com", NoDomain},
        {"john@example.c", EndingLength},
        {"john@example.", EndingLength},
        {"john@example.com", Ready},
        {"me+news@a.b.example.org", Ready},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckEmailReadiness(c.Text), c.Expected) << '"' << c.Text << '"';
}

// Each row gets a fresh generator, so no row depends on draws made by an earlier one.
TEST(ValidateEmailForScriptTest, StrictCheckAfterTrimming) {
    for (const auto& c : kAddressCases) {
        RandomGenerator random(1);
        EmailAddressParts parts;
        ScriptNameDraws draws;
        EXPECT_EQ(ValidateEmailForScript(c.Text, random, parts, draws), c.Generates)
            << '"' << c.Text << '"';
    }
}

TEST(ValidateEmailForScriptTest, YieldsTheTrimmedPartsWithTheirCase) {
    RandomGenerator random(1);
    EmailAddressParts parts;
    ScriptNameDraws draws;
    // The blanks and the trailing control character are trimmed before the split, and the parts
    // keep their letters' case.
    ASSERT_TRUE(ValidateEmailForScript("  Jo.Hn@Mail.Example.COM \x01", random, parts, draws));
    EXPECT_EQ(parts, (EmailAddressParts{"Jo.Hn", "Mail.Example", "COM"}));
}

// DrawsUsed is how many draws the call has made by the time it returns.
struct DrawCountCase {
    const char* Text;
    int DrawsUsed;
};

// R1 comes before the mask test, R2 after it, R3 after the split, R4 after all tests.
TEST(ValidateEmailForScriptTest, DrawsAreMadeWhereTheCheckHasGot) {
    // "", "   " and "no-at.sign" fail the "*@*.*" mask after R1 alone. The next four pass the
    // mask, since '*' may match nothing, then fail once the parts are tested after R3. Only a
    // valid address reaches R4.
    const DrawCountCase cases[] = {
        {"", 1},          {"   ", 1},           {"no-at.sign", 1},        {"@example.com", 3},
        {"john@.com", 3}, {"john@example.", 3}, {"jo hn@example.com", 3}, {"john@example.com", 4},
    };
    for (const auto& c : cases) {
        RandomGenerator random(4242);
        // The reference is advanced with limit 2, so equal states afterwards hold only if one draw
        // moves the state by one step whatever its limit.
        RandomGenerator reference(4242);
        for (int i = 0; i < c.DrawsUsed; ++i)
            reference.Draw(2);
        // These are sentinel values: a refused address must leave both outputs exactly as given.
        EmailAddressParts parts{"keep", "keep", "keep"};
        ScriptNameDraws draws{1, 2, 3, 4};
        const bool ok = ValidateEmailForScript(c.Text, random, parts, draws);
        EXPECT_EQ(random.State(), reference.State()) << '"' << c.Text << '"';
        if (!ok) {
            EXPECT_EQ(parts, (EmailAddressParts{"keep", "keep", "keep"})) << c.Text;
            EXPECT_EQ(draws, (ScriptNameDraws{1, 2, 3, 4})) << c.Text;
        }
    }
}

TEST(ValidateEmailForScriptTest, DrawsAreTakenInOrderWithTheirLimits) {
    RandomGenerator random(12345);  // draws 4 below 12, 4 below 16, 1 below 22, 11 below 20
    EmailAddressParts parts;
    ScriptNameDraws draws;
    ASSERT_TRUE(ValidateEmailForScript("a@b.cc", random, parts, draws));
    // The draws land in their fields in the order they are taken, R1 first.
    EXPECT_EQ(draws, (ScriptNameDraws{4, 4, 1, 11}));

    // Spreads 2000 seeds over the 32-bit range by multiplication, wrapping modulo 2^32. Each draw
    // must stay inside its own range: R1 in 0..11, R2 in 0..15, R3 in 0..21 and R4 in 0..19.
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        random.SetState(seed * 2654435761u);
        ASSERT_TRUE(ValidateEmailForScript("a@b.cc", random, parts, draws));
        ASSERT_TRUE(draws.R1 >= 0 && draws.R1 < 12 && draws.R2 >= 0 && draws.R2 < 16 &&
                    draws.R3 >= 0 && draws.R3 < 22 && draws.R4 >= 0 && draws.R4 < 20);
    }
}

}  // namespace
