/*
 * Checks how KeyLineTable finds a key's value among "key=value" lines and how TrimControl trims;
 * Find, Has and Value must agree on whether a key is present.
 */
#include <gtest/gtest.h>

#include "config/KeyLines.h"

using namespace velorith;

namespace {

TEST(KeyLineTable, WhichLineAKeyTakesItsValueFrom) {
    const LineList lines = TextToLines(
        "[Section]\r\n"
        "Name=first\r\n"
        "name=second\r\n"  // the first line of a key counts, whatever its case
        "=no key\r\n"
        "no equals sign\r\n"
        "Path=a=b\r\n"  // the value runs from the first "="
        "Empty=\r\n"
        " Spaced = kept \r\n"
        "\xc4Umlaut=high\r\n");
    const KeyLineTable table(lines);
    // A key is only the text before a line's first "=", with its blanks, and ASCII letters match
    // without case. A line without "=", or with nothing before it, carries no key.
    const struct {
        const char* Key;
        const char* Value;  // null: no line carries the key
    } cases[] = {
        {"name", "first"},      {"NAME", "first"},       {"Path", "a=b"},
        {"empty", ""},          {" spaced ", " kept "},  {"spaced", nullptr},
        {"", nullptr},          {"[section]", nullptr},  {"no equals sign", nullptr},
        {"\xc4umlaut", "high"}, {"\xe4umlaut", nullptr},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        const std::string_view* found = table.Find(c.Key);
        ASSERT_EQ(found != nullptr, c.Value != nullptr) << c.Key;
        EXPECT_EQ(table.Has(c.Key), c.Value != nullptr) << c.Key;
        // Value gives an empty string for a missing key just as for "Empty=", so only Find or Has
        // can tell them apart.
        EXPECT_EQ(table.Value(c.Key), c.Value ? c.Value : "") << c.Key;
        if (found) {
            EXPECT_EQ(*found, c.Value) << c.Key;
        }
    }
}

TEST(KeyLineTable, TrimControlTable) {
    // Bytes 0x01 to 0x20 are trimmed at both ends and inner blanks stay. A text made only of
    // control bytes becomes empty.
    const std::pair<std::string, std::string> cases[] = {
        {" \t value \r", "value"},
        {"\x01\x1f\x20", ""},
        {"", ""},
        {"\xa0x\xa0", "\xa0x\xa0"},  // 8-bit characters are kept
        {"a b", "a b"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TrimControl(text), expected) << text;
}

}  // namespace
