/*
 * Checks the UI text table: English defaults for keys 1 to 99, empty slots for 100 to 111, and
 * further keys from kFirstExtraKey to kLastExtraKey with their own defaults. SetText takes
 * three-digit string keys inside these ranges, and ResetUiStrings brings the defaults back.
 * PutNameInText puts a file name into a text at its first "$", or, when there is no "$", as the
 * caller's rule says.
 */
#include <gtest/gtest.h>

#include "core/UiStrings.h"

using namespace velorith;

namespace {

TEST(UiStringsTest, EnglishDefaultsBeforeAnyLanguage) {
    const UiStrings texts;
    EXPECT_EQ(texts.Text("001"), "File");
    EXPECT_EQ(texts.Text("050"), "Converting:");
    EXPECT_EQ(texts.Text("087"),
              "File with filename \"$\" already exists! Do you want to overwrite it?");
    EXPECT_EQ(texts.Text("099"), "File format does not appear to be a valid Velorith Template!");
    // Text also takes the key as a number; every classic key from 1 to 99 has a nonempty English
    // default.
    for (int key = 1; key <= 99; ++key)
        EXPECT_FALSE(texts.Text(key).empty()) << key;
    // Keys 100 to 111 start empty yet accept SetText, as the reset test below shows.
    for (int key = 100; key <= 111; ++key)
        EXPECT_TRUE(texts.Text(key).empty()) << key;
}

TEST(UiStringsTest, ResetRestoresShownKeysOnly) {
    UiStrings texts;
    ASSERT_TRUE(texts.SetText("028", "Einzelne Datei"));
    ASSERT_TRUE(texts.SetText("100", "stored"));
    // The reset rewrites only keys that have a default, so "100", which has none, keeps the value
    // set above.
    texts.ResetUiStrings();
    EXPECT_EQ(texts.Text("028"), "Single File");
    EXPECT_EQ(texts.Text("100"), "stored");
}

TEST(UiStringsTest, KeysOutsideTheTableAreRejected) {
    UiStrings texts;
    // Zero, one past 111, too few or too many digits, letters, an empty key and a space inside are
    // each refused, and reading them gives an empty string.
    for (const char* key : {"000", "112", "01", "0010", "abc", "", "1 2"}) {
        EXPECT_FALSE(texts.SetText(key, "x")) << key;
        EXPECT_EQ(texts.Text(key), "") << key;
    }
}

TEST(UiStringsTest, FurtherKeysHaveEnglishDefaultsAndAreReset) {
    UiStrings texts;
    EXPECT_EQ(texts.Text("201"), "These files could not be converted:");
    EXPECT_EQ(texts.Text(TextKey::TemplateNotWritten),
              "The template file \"$\" could not be written.");
    int previous = 0;
    for (const UiStrings::ExtraText& extra : UiStrings::ExtraTexts()) {
        EXPECT_FALSE(texts.Text(extra.Key).empty()) << extra.Key;
        // The keys must rise strictly, so the extra list is sorted and holds no key twice.
        EXPECT_GT(extra.Key, previous);
        EXPECT_GE(extra.Key, UiStrings::kFirstExtraKey);
        EXPECT_LE(extra.Key, UiStrings::kLastExtraKey);
        previous = extra.Key;
    }
    ASSERT_TRUE(texts.SetText("201", "Nicht konvertiert:"));
    texts.ResetUiStrings();
    EXPECT_EQ(texts.Text("201"), "These files could not be converted:");
    // Between the classic table and the further keys, in a gap between blocks, and after the
    // last, nothing is stored.
    for (const std::string& key : {std::string("150"), std::string("200"), std::string("298"),
                                   std::to_string(UiStrings::kLastExtraKey + 1)})
        EXPECT_FALSE(texts.SetText(key, "x")) << key;
}

TEST(PutNameInTextTest, FirstPlaceholderOnly) {
    EXPECT_EQ(PutNameInText("File \"$\" and $", "a.js", NameWithoutPlaceholder::Before),
              "File \"a.js\" and $");
    // Before puts the name directly ahead of the text, with no space added.
    EXPECT_EQ(PutNameInText("no marker", "a.js", NameWithoutPlaceholder::Before), "a.jsno marker");
    EXPECT_EQ(PutNameInText("no marker", "a.js", NameWithoutPlaceholder::After), "no markera.js");
    // An empty name just removes the placeholder.
    EXPECT_EQ(PutNameInText("$", "", NameWithoutPlaceholder::After), "");
}

TEST(PutNameInTextTest, EachCallersRuleForATextWithoutPlaceholder) {
    struct Case {
        NameWithoutPlaceholder Rule;
        const char* Expected;
    };
    const Case cases[] = {
        {NameWithoutPlaceholder::Before, "Perl.ini Speichern"},
        {NameWithoutPlaceholder::After, "SpeichernPerl.ini"},
        {NameWithoutPlaceholder::QuotedQuestion, "Speichern \"Perl.ini\"?"},
    };
    // The Before case's text needs its own leading space, since that rule adds none;
    // QuotedQuestion adds the space, the quotes and the question mark itself, so "Speichern"
    // becomes "Speichern \"Perl.ini\"?".
    for (const auto& c : cases)
        EXPECT_EQ(
            PutNameInText(c.Rule == NameWithoutPlaceholder::Before ? " Speichern" : "Speichern",
                          "Perl.ini", c.Rule),
            c.Expected);
    // With a "$" every rule replaces it the same way.
    EXPECT_EQ(
        PutNameInText("Save changes to \"$\"?", "Perl.ini", NameWithoutPlaceholder::QuotedQuestion),
        "Save changes to \"Perl.ini\"?");
}

}  // namespace
