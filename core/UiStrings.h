#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/TextKey.h"

namespace velorith {

// The table of interface texts under the keys "001" to "111", and the program's own further
// texts from "201" on. Keys "001" to "099" and the further keys carry English defaults and are
// the ones shown; a language file may also set "100" to "102".
class UiStrings {
  public:
    static constexpr int kFirstKey = 1;
    static constexpr int kLastKey = 111;
    static constexpr int kLastShownKey = 99;
    // Texts the classic table has no key for (messages, summaries); a language file without
    // them leaves them English.
    // Room for them; which keys in it are used is ExtraTexts().
    static constexpr int kFirstExtraKey = 201;
    static constexpr int kLastExtraKey = 499;

    struct ExtraText {
        int Key;
        std::string_view English;
    };

    UiStrings() { ResetUiStrings(); }

    // Puts the English defaults into keys "001" to "099" and the further keys; "100" to "111"
    // are left as they are.
    void ResetUiStrings();

    // The text under a key given as a number (1 to 111, or a further key); an unknown key reads
    // as empty.
    const std::string& Text(int key) const;
    const std::string& Text(TextKey key) const { return Text(static_cast<int>(key)); }
    // The text under a three-digit key such as "087"; anything else reads as empty.
    const std::string& Text(std::string_view key) const;

    // Sets the text under a key; false (nothing changed) for a key that is not in the table.
    bool SetText(int key, std::string text);
    bool SetText(std::string_view key, std::string text);

    // The number of a three-digit key "001" to "111" or a further key, or 0 when key is not one.
    static int KeyNumber(std::string_view key);
    // The English default of a shown key (1 to 99, or a further key), empty for others.
    static std::string_view EnglishDefault(int key);
    static bool IsKey(int key);
    // The further keys in use, in ascending order, with their English defaults.
    static std::span<const ExtraText> ExtraTexts();

  private:
    std::array<std::string, kLastExtraKey + 1> texts_{};  // unused numbers stay empty
};

// Where a text holds no "$", each caller says where the name goes instead.
enum class NameWithoutPlaceholder {
    Before,          // name, then the whole text ("087" output exists, "096" recycle bin)
    After,           // the whole text, then name ("097" file not found)
    QuotedQuestion,  // the text, a space, the name in double quotes, "?" ("085" save changes)
};

// Puts name in place of the first "$" of text; later "$" stay. Without a "$" the name is
// joined to the whole text as the caller names.
std::string PutNameInText(std::string_view text, std::string_view name,
                          NameWithoutPlaceholder withoutPlaceholder);

}  // namespace velorith
