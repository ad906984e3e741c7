/*
 * Tests the pieces that build the mail-link script and their assembly: turning four draws into
 * five three-character variable names, and replacing names that hit a keyword or an earlier name.
 * It also tests escaping text for quoted script strings, marking up link text, percent-encoding
 * the subject, deciding whether an optional box was filled, and laying out the lines for each mix
 * of boxes. The last group runs GenerateEmailScript end to end, covering the length limits and
 * their order, the incorrect-address refusal, reproducible output for a seed, and how the
 * placeholder decides which boxes count.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/EmailScript.h"
#include "core/Lines.h"
#include "core/RandomGenerator.h"
#include "support/EmailRequests.h"

using namespace velorith;
using velorith::testing::AddressOfLength;
using velorith::testing::Request;

namespace {

// ---- Variable names ----

struct NamesCase {
    // The four draws and the five names they must map to.
    ScriptNameDraws Draws;
    ScriptNames Names;
};

// The rows pin the character table. The second row holds the draws of seed 12345, and the last
// four vary R3 and R4 across the values where the chosen character changes.
TEST(ScriptNamesTest, TableOfCharacters) {
    const NamesCase cases[] = {
        {{0, 0, 0, 0}, {"ac0", "ki2", "m0g", "d1c", "i01"}},
        {{4, 4, 1, 11}, {"eg1", "om3", "qqk", "hqg", "m1l"}},
        {{11, 15, 21, 19}, {"pnw", "vxy", "xyv", "syn", "tvu"}},
        // the thresholds: R3 8/9 and 6/7 and 9/10, R4 7/8 and 9/10
        {{1, 2, 8, 7}, {"cd8", "lkl", "n7i", "f8d", "j88"}},
        {{1, 2, 9, 9}, {"cdk", "lkm", "n9i", "fod", "j9j"}},
        {{1, 2, 10, 10}, {"cdl", "lkn", "npi", "fpd", "jkl"}},
        {{1, 2, 6, 8}, {"cd6", "lk8", "n8i", "fnd", "j6i"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScriptNamesFromDraws(c.Draws), c.Names)
            << c.Draws.R1 << ' ' << c.Draws.R2 << ' ' << c.Draws.R3 << ' ' << c.Draws.R4;
    }
}

struct ClashCase {
    ScriptNameDraws Draws;
    int Index;  // 0-based name number
    const char* Drawn;
    const char* Resolved;
};

// Each row picks draws that cause one clash, and the drawn names show it. MakeScriptNames replaces
// only that name, setting its last character to 'a' ("int" becomes "ina"), while the other four
// stay as drawn.
TEST(ScriptNamesTest, EveryClashTheDrawsCanMakeIsResolved) {
    const ClashCase cases[] = {
        {{11, 8, 18, 0}, 0, "int", "ina"},                                    // name 1 is a keyword
        {{2, 13, 21, 0}, 0, "new", "nea"}, {{9, 9, 21, 0}, 1, "try", "tra"},  // name 2 is a keyword
        {{0, 0, 13, 18}, 4, "int", "ina"},                                    // name 5 is a keyword
        {{8, 15, 7, 18}, 3, "sxk", "sxa"},  // name 4 equals name 2 ("sxk")
        {{7, 12, 13, 8}, 4, "pnj", "pna"},  // name 5 equals name 4 ("pnj")
    };
    for (const auto& c : cases) {
        const ScriptNames drawn = ScriptNamesFromDraws(c.Draws);
        EXPECT_EQ(drawn[c.Index], c.Drawn) << c.Drawn;
        const ScriptNames names = MakeScriptNames(c.Draws);
        EXPECT_EQ(names[c.Index], c.Resolved) << c.Drawn;
        for (int i = 0; i < 5; ++i) {
            if (i != c.Index) {
                EXPECT_EQ(names[i], drawn[i]) << c.Drawn << " name " << i + 1;
            }
        }
    }
}

TEST(ScriptNamesTest, ResolutionIgnoresCaseAndStepsThroughTheSequence) {
    ScriptNames names = {"qqa", "qqb", "QQA", "for", "zz9"};
    ResolveScriptNameClashes(names);
    // "QQA" is refused as "qqa", then "QQa" as "qqa" and "QQb" as "qqb"; the fourth starts
    // afresh at "a".
    EXPECT_EQ(names, (ScriptNames{"qqa", "qqb", "QQc", "foa", "zz9"}));

    // Each name is checked only against keywords and earlier names. "var" becomes "vaa"; the
    // second "vaa" then steps past the first to "vab", which pushes the third to "vac" and the
    // fourth to "vad"; and "int" becomes "ina".
    names = {"var", "vaa", "vab", "vac", "int"};
    ResolveScriptNameClashes(names);
    EXPECT_EQ(names, (ScriptNames{"vaa", "vab", "vac", "vad", "ina"}));
}

// Says why a drawn name would need replacing: it is a keyword, or else it equals the first earlier
// drawn name that matches it. An empty result means no clash. Only drawn names are compared, never
// resolved ones.
std::string ClashKind(const ScriptNames& drawn, int index) {
    static const std::set<std::string> kWords = {"for", "int", "new", "try", "var"};
    if (kWords.count(drawn[index]))
        return "name " + std::to_string(index + 1) + " is " + drawn[index];
    for (int earlier = 0; earlier < index; ++earlier) {
        if (drawn[earlier] == drawn[index])
            return "name " + std::to_string(index + 1) + " equals name " +
                   std::to_string(earlier + 1);
    }
    return "";
}

// Over every possible draw: the clashes that occur are exactly the known ones, one
// replacement settles each, and the five names are always usable script identifiers.
TEST(ScriptNamesTest, AllDrawsGiveFiveDistinctIdentifiers) {
    std::set<std::string> kinds;
    // The loops cover every value each draw can take, 12 × 16 × 22 × 20 = 84,480 combinations.
    for (int r1 = 0; r1 < 12; ++r1) {
        for (int r2 = 0; r2 < 16; ++r2) {
            for (int r3 = 0; r3 < 22; ++r3) {
                for (int r4 = 0; r4 < 20; ++r4) {
                    const ScriptNameDraws draws{r1, r2, r3, r4};
                    const ScriptNames drawn = ScriptNamesFromDraws(draws);
                    const ScriptNames names = MakeScriptNames(draws);
                    std::set<std::string> lower;
                    for (int i = 0; i < 5; ++i) {
                        const std::string& name = names[i];
                        ASSERT_EQ(name.size(), 3u);
                        // Each name must be three characters, start with a lowercase letter, and
                        // hold only lowercase letters and digits.
                        ASSERT_TRUE(std::islower(static_cast<unsigned char>(name[0])));
                        for (char ch : name) {
                            ASSERT_TRUE(std::islower(static_cast<unsigned char>(ch)) ||
                                        std::isdigit(static_cast<unsigned char>(ch)));
                        }
                        // A three-character name without commas can only be found in this
                        // comma-joined list if it equals one keyword.
                        ASSERT_EQ(std::string("for,int,new,try,var").find(name), std::string::npos);
                        // The names were checked to be lowercase, so five set entries mean five
                        // distinct names even when case is ignored.
                        lower.insert(name);
                        const std::string kind = ClashKind(drawn, i);
                        if (kind.empty()) {
                            ASSERT_EQ(name, drawn[i]);
                        } else {
                            kinds.insert(kind);
                            // One replacement settles each clash: the fixed name is the drawn one
                            // with 'a' as its last character.
                            ASSERT_EQ(name, drawn[i].substr(0, 2) + "a") << kind;
                        }
                    }
                    ASSERT_EQ(lower.size(), 5u) << r1 << ' ' << r2 << ' ' << r3 << ' ' << r4;
                }
            }
        }
    }
    // Only these six clash kinds occur: no drawn name is "for" or "var", and only two pairs of
    // names ever coincide.
    EXPECT_EQ(kinds, (std::set<std::string>{"name 1 is int", "name 1 is new", "name 2 is try",
                                            "name 5 is int", "name 4 equals name 2",
                                            "name 5 equals name 4"}));
}

// ---- Escaping ----

TEST(EscapeScriptQuotesTest, BackslashBeforeEachQuoteAndBackslash) {
    EXPECT_EQ(EscapeScriptQuotes(""), "");
    EXPECT_EQ(EscapeScriptQuotes("plain text"), "plain text");
    // Both quote kinds get a backslash, so the text can sit inside a single- or double-quoted
    // string.
    EXPECT_EQ(EscapeScriptQuotes(R"(Joe's "desk")"), R"(Joe\'s \"desk\")");
    // Backslashes are doubled, so the browser shows them as typed.
    EXPECT_EQ(EscapeScriptQuotes(R"(a\b \' '')"), R"(a\\b \\\' \'\')");
}

// Beyond quotes and backslashes, "</" in any letter case gains a backslash before the slash, and
// CR and LF become the two-character escapes \r and \n. A '<' not directly followed by '/' stays
// as it is.
TEST(EscapeScriptTextTest, NothingInTheStringCanEndTheScriptOrTheLine) {
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"plain text", "plain text"},
        {R"(Joe's "desk" \)", R"(Joe\'s \"desk\" \\)"},
        {"</script>", R"(<\/script>)"},
        {"</SCRIPT></a>", R"(<\/SCRIPT><\/a>)"},
        {"<</", R"(<<\/)"},
        {"< / <b>", "< / <b>"},
        {"a\r\nb\nc\r", R"(a\r\nb\nc\r)"},
        // A backslash before the slash is doubled first, then "</" is looked for.
        {R"(<\/)", R"(<\\/)"},
        // A byte from 0x80 up may be a lead byte in Shift_JIS, GBK or Big5 pages, and it
        // would take a backslash right after it for its second byte: a quote comes between.
        {"\x83'", "\x83'+'\\'"},
        {"\xD6\\x", "\xD6'+'\\\\x"},
        {"\xA4\r\n", "\xA4'+'\\r\\n"},
        {"\xE4\xB8\xAD\"", "\xE4\xB8\xAD'+'\\\""},
        {"\x83\x5C", "\x83'+'\\\\"},
        {"\x83</", "\x83<\\/"},
        {"\x83\x41'", "\x83\x41\\'"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(EscapeScriptText(text), expected) << text;
}

// Only '&' and '<' are replaced, by "&amp;" and "&lt;"; '>' and both quotes stay. An entity
// already typed is encoded again, so it shows literally.
TEST(LinkTextMarkupTest, AmpersandAndLessThanAreShownAsTyped) {
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"Write to me", "Write to me"},
        {"</script><b id=inj>X</b>", "&lt;/script>&lt;b id=inj>X&lt;/b>"},
        {"Tom &amp; Jerry", "Tom &amp;amp; Jerry"},
        {"a > b \"c\" 'd'", "a > b \"c\" 'd'"},
    };
    for (const auto& [text, expected] : rows)
        EXPECT_EQ(LinkTextMarkup(text), expected) << text;
}

// Encodes as %XX with uppercase hex: '&', '"', '#', '%', '<', '>' and control characters below
// 0x20. Space, apostrophe, '!', '(', ')', '+', '=', '?' and ',' stay, as do 0x7F and bytes from
// 0x80 up.
TEST(EncodeMailSubjectTest, EncodesWhatBreaksTheLinkOnly) {
    EXPECT_EQ(EncodeMailSubject(""), "");
    EXPECT_EQ(EncodeMailSubject("Hello there, it's me! (a+b=c?)"),
              "Hello there, it's me! (a+b=c?)");
    EXPECT_EQ(EncodeMailSubject(R"(Q&A "now" #5 100% <b>)"), "Q%26A %22now%22 %235 100%25 %3Cb%3E");
    // '%' is encoded even when it already begins a valid escape.
    EXPECT_EQ(EncodeMailSubject("%41"), "%2541");
    EXPECT_EQ(EncodeMailSubject(std::string("a\tb\r\n\x1F\x01") + "\x7F\xE9"),
              "a%09b%0D%0A%1F%01\x7F\xE9");
}

// A box counts as given when its text is non-empty and not exactly the placeholder. Case and
// blanks make a difference, and with an empty placeholder any non-empty text counts.
TEST(IsOptionalBoxGivenTest, ExactComparisonWithThePlaceholder) {
    EXPECT_FALSE(IsOptionalBoxGiven("", "[optional]"));
    EXPECT_FALSE(IsOptionalBoxGiven("[optional]", "[optional]"));
    EXPECT_TRUE(IsOptionalBoxGiven("[OPTIONAL]", "[optional]"));
    EXPECT_TRUE(IsOptionalBoxGiven(" [optional]", "[optional]"));
    EXPECT_TRUE(IsOptionalBoxGiven(" ", "[optional]"));
    EXPECT_TRUE(IsOptionalBoxGiven("[optional]", ""));
}

// ---- Assembly ----

const ScriptNames kNames = {"aa1", "bb2", "cc3", "dd4", "ee5"};
const EmailAddressParts kParts = {"jo.e", "mail.example", "com"};

// std::nullopt leaves a box out; any string, even an empty one, puts it in.
struct AssemblyCase {
    const char* Title;
    std::optional<std::string> LinkText;
    std::optional<std::string> Subject;
    bool AddNoScript;
    LineList Expected;
};

TEST(AssembleEmailScriptTest, TheFourCasesOfTheOptionalBoxes) {
    // The first two lines open the script, two variables hold the halves of "mailto:", and the
    // third holds the address pieces with '@' written as %40. A given subject's line comes before
    // dd4, which holds the escaped link text or, without one, the address with %40 turned back
    // into '@'. The subject is encoded, then escaped, keeping its blanks, while link text is
    // marked up, then escaped. NOSCRIPT adds one line after </SCRIPT>.
    const AssemblyCase cases[] = {
        {"neither",
         std::nullopt,
         std::nullopt,
         false,
         {"<SCRIPT LANGUAGE=javascript>", "<!--", R"(var aa1="mai")", R"(var bb2="lto:")",
          R"(var cc3='jo.e'+'%40'+'mail.example'+'.'+'com';)",
          R"(var dd4=cc3.replace(/%40/ig, '@');)",
          R"(document.write('<A H'+'REF="'+aa1+bb2+cc3+'">'+dd4+'</A>');)", "//-->", "</SCRIPT>"}},
        {"neither, NOSCRIPT",
         std::nullopt,
         std::nullopt,
         true,
         {"<SCRIPT LANGUAGE=javascript>", "<!--", R"(var aa1="mai")", R"(var bb2="lto:")",
          R"(var cc3='jo.e'+'%40'+'mail.example'+'.'+'com';)",
          R"(var dd4=cc3.replace(/%40/ig, '@');)",
          R"(document.write('<A H'+'REF="'+aa1+bb2+cc3+'">'+dd4+'</A>');)", "//-->", "</SCRIPT>",
          "<NOSCRIPT>jo.e <I>at</I> mail.example <I>dot</I> com</NOSCRIPT>"}},
        {"link text only",
         R"(Joe's "desk" \ here)",
         std::nullopt,
         false,
         {"<SCRIPT LANGUAGE=javascript>", "<!--", R"(var aa1="mai")", R"(var bb2="lto:")",
          R"(var cc3='jo.e'+'%40'+'mail.example'+'.'+'com';)",
          R"(var dd4='Joe\'s \"desk\" \\ here';)",
          R"(document.write('<A H'+'REF="'+aa1+bb2+cc3+'">'+dd4+'</A>');)", "//-->", "</SCRIPT>"}},
        {"subject only",
         "",  // an empty text is given here; whether a box counts is decided before
         std::nullopt,
         false,
         {"<SCRIPT LANGUAGE=javascript>", "<!--", R"(var aa1="mai")", R"(var bb2="lto:")",
          R"(var cc3='jo.e'+'%40'+'mail.example'+'.'+'com';)", R"(var dd4='';)",
          R"(document.write('<A H'+'REF="'+aa1+bb2+cc3+'">'+dd4+'</A>');)", "//-->", "</SCRIPT>"}},
        {"subject only",
         std::nullopt,
         "  Hi there  ",
         false,
         {"<SCRIPT LANGUAGE=javascript>", "<!--", R"(var aa1="mai")", R"(var bb2="lto:")",
          R"(var cc3='jo.e'+'%40'+'mail.example'+'.'+'com';)",
          R"(var ee5='?subject=  Hi there  ';)", R"(var dd4=cc3.replace(/%40/ig, '@');)",
          R"(document.write('<A H'+'REF="'+aa1+bb2+cc3+ee5+'">'+dd4+'</A>');)", "//-->",
          "</SCRIPT>"}},
        {"both, NOSCRIPT",
         "Write",
         R"(Q&A it's "new" #1 50% <b>)",
         true,
         {"<SCRIPT LANGUAGE=javascript>", "<!--", R"(var aa1="mai")", R"(var bb2="lto:")",
          R"(var cc3='jo.e'+'%40'+'mail.example'+'.'+'com';)",
          R"(var ee5='?subject=Q%26A it\'s %22new%22 %231 50%25 %3Cb%3E';)", R"(var dd4='Write';)",
          R"(document.write('<A H'+'REF="'+aa1+bb2+cc3+ee5+'">'+dd4+'</A>');)", "//-->",
          "</SCRIPT>", "<NOSCRIPT>jo.e <I>at</I> mail.example <I>dot</I> com</NOSCRIPT>"}},
        {"markup and line breaks in both",
         "</script><b id=inj>X</b>\r\n&",
         "</script>\r\n<i>",
         false,
         {"<SCRIPT LANGUAGE=javascript>", "<!--", R"(var aa1="mai")", R"(var bb2="lto:")",
          R"(var cc3='jo.e'+'%40'+'mail.example'+'.'+'com';)",
          R"(var ee5='?subject=%3C/script%3E%0D%0A%3Ci%3E';)",
          R"(var dd4='&lt;/script>&lt;b id=inj>X&lt;/b>\r\n&amp;';)",
          R"(document.write('<A H'+'REF="'+aa1+bb2+cc3+ee5+'">'+dd4+'</A>');)", "//-->",
          "</SCRIPT>"}},
    };
    for (const auto& c : cases) {
        EmailScriptContent content;
        content.Parts = kParts;
        content.LinkText = c.LinkText;
        content.Subject = c.Subject;
        content.AddNoScript = c.AddNoScript;
        EXPECT_EQ(AssembleEmailScript(kNames, content), c.Expected) << c.Title;
    }
}

// ---- Generation: limits, placeholder, draws ----

struct LimitCase {
    // The lengths of the address, link text and subject, and the failure they must give.
    std::size_t Address;
    std::size_t LinkText;
    std::size_t Subject;
    EmailScriptFailure Failure;
};

// The limits are 50 for the address and 100 each for link text and subject, tested in that order,
// so when several are too long the address is reported. A refused length returns before any draw
// and leaves the lines as they were.
TEST(GenerateEmailScriptTest, LengthLimitsInTheirOrder) {
    const LimitCase cases[] = {
        {50, 100, 100, EmailScriptFailure::None},
        {51, 0, 0, EmailScriptFailure::AddressTooLong},
        {20, 101, 0, EmailScriptFailure::LinkTextTooLong},
        {20, 0, 101, EmailScriptFailure::SubjectTooLong},
        {51, 101, 101, EmailScriptFailure::AddressTooLong},
        {50, 101, 101, EmailScriptFailure::LinkTextTooLong},
    };
    for (const auto& c : cases) {
        RandomGenerator random(99);
        // A sentinel line: a refusal must not touch the output.
        LineList lines = {"untouched"};
        const auto failure =
            GenerateEmailScript(Request(AddressOfLength(c.Address), std::string(c.LinkText, 'l'),
                                        std::string(c.Subject, 's')),
                                "[optional]", random, lines);
        EXPECT_EQ(failure, c.Failure) << c.Address << ' ' << c.LinkText << ' ' << c.Subject;
        if (failure != EmailScriptFailure::None) {
            EXPECT_EQ(lines, LineList{"untouched"});
            EXPECT_EQ(random.State(), 99u) << "a refused length makes no draw";
        }
    }
    // The limits count the raw text: a long run of spaces around a short address is refused.
    RandomGenerator random(1);
    LineList lines;
    EXPECT_EQ(
        GenerateEmailScript(Request(std::string(48, ' ') + "a@b.cc"), "[optional]", random, lines),
        EmailScriptFailure::AddressTooLong);
}

TEST(GenerateEmailScriptTest, IncorrectAddressAfterTheLimits) {
    RandomGenerator random(5);
    LineList lines;
    EXPECT_EQ(GenerateEmailScript(Request("a@b@c.de"), "[optional]", random, lines),
              EmailScriptFailure::IncorrectAddress);
    EXPECT_TRUE(lines.empty());
}

TEST(GenerateEmailScriptTest, SeededGenerationIsReproducible) {
    // Seed 12345 draws 4, 4, 1, 11: names eg1, om3, qqk, hqg, m1l.
    RandomGenerator random(12345);
    LineList lines;
    // The blanks around the address are trimmed before it is split.
    ASSERT_EQ(GenerateEmailScript(Request(" jo.e@mail.example.com "), "[optional]", random, lines),
              EmailScriptFailure::None);
    // LinesToText ends each line, the last included, with CR LF.
    EXPECT_EQ(LinesToText(lines),
              "<SCRIPT LANGUAGE=javascript>\r\n"
              "<!--\r\n"
              "var eg1=\"mai\"\r\n"
              "var om3=\"lto:\"\r\n"
              "var qqk='jo.e'+'%40'+'mail.example'+'.'+'com';\r\n"
              "var hqg=qqk.replace(/%40/ig, '@');\r\n"
              "document.write('<A H'+'REF=\"'+eg1+om3+qqk+'\">'+hqg+'</A>');\r\n"
              "//-->\r\n"
              "</SCRIPT>\r\n");

    RandomGenerator again(12345);
    LineList second;
    ASSERT_EQ(GenerateEmailScript(Request(" jo.e@mail.example.com "), "[optional]", again, second),
              EmailScriptFailure::None);
    // A second generator with the same seed gives the same lines.
    EXPECT_EQ(second, lines);
}

// LineCount is 9 for the base script, plus one for a given subject and one for NOSCRIPT.
struct BoxCase {
    const char* LinkText;
    const char* Subject;
    bool NoScript;
    std::size_t LineCount;
    bool HasOwnText;
    bool HasSubject;
};

// Own link text is detected by the absence of the replace line. "[OPTIONAL]" counts as given
// because the comparison is exact, and a single blank counts as a subject, adding its line.
TEST(GenerateEmailScriptTest, PlaceholderDecidesWhichBoxesCount) {
    const BoxCase cases[] = {
        {"[optional]", "[optional]", false, 9, false, false},
        {"", "", false, 9, false, false},
        {"[optional]", "", true, 10, false, false},
        {"[OPTIONAL]", "[optional]", false, 9, true, false},
        {"[optional]", " ", false, 10, false, true},
        {"Mail me", "Hello", true, 11, true, true},
    };
    for (const auto& c : cases) {
        RandomGenerator random(3);
        LineList lines;
        ASSERT_EQ(GenerateEmailScript(Request("a@b.cc", c.LinkText, c.Subject, c.NoScript),
                                      "[optional]", random, lines),
                  EmailScriptFailure::None);
        ASSERT_EQ(lines.size(), c.LineCount) << c.LinkText << " / " << c.Subject;
        bool ownText = true;
        bool subject = false;
        for (const auto& line : lines) {
            if (line.find(".replace(/%40/ig, '@');") != std::string::npos)
                ownText = false;
            if (line.find("='?subject=") != std::string::npos)
                subject = true;
        }
        EXPECT_EQ(ownText, c.HasOwnText) << c.LinkText;
        EXPECT_EQ(subject, c.HasSubject) << c.Subject;
        EXPECT_EQ(lines.back().starts_with("<NOSCRIPT>"), c.NoScript);
    }
}

}  // namespace
