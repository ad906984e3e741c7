/*
 * Holds the English texts of the interface and the per-object table that answers lookups by key.
 * Keys 1 to 99 come from a positional array, and the further keys come from a sorted list of key
 * and text pairs that is checked at compile time. ResetUiStrings, which the constructor calls,
 * copies both into texts_, an array indexed directly by key number. Text and SetText pass each key
 * through IsKey before touching texts_, and their string-key overloads first turn keys such as
 * "087" into numbers through KeyNumber, whose 0 for anything malformed is never a key.
 * PutNameInText fills the "$" slot of a text once it has been looked up.
 */
#include "core/UiStrings.h"

#include <charconv>

namespace velorith {

namespace {

// Position i holds the text of key i + 1, so "File" at index 0 is key 1 and the last entry is key
// 99; sizing the array by kLastShownKey ties its length to the shown range.
constexpr std::array<std::string_view, UiStrings::kLastShownKey> kEnglishDefaults{
    "File",                                                                   // 001
    "Open File",                                                              // 002
    "Save File as...",                                                        // 003
    "Add Files",                                                              // 004
    "Add Folder",                                                             // 005
    "Remove from List",                                                       // 006
    "Options",                                                                // 007
    "Start Conversion",                                                       // 008
    "Stop Conversion",                                                        // 009
    "Script Templates Editor",                                                // 010
    "Exit",                                                                   // 011
    "Edit",                                                                   // 012
    "Select All",                                                             // 013
    "Cut",                                                                    // 014
    "Copy",                                                                   // 015
    "Paste",                                                                  // 016
    "Delete",                                                                 // 017
    "Undo",                                                                   // 018
    "Redo",                                                                   // 019
    "View",                                                                   // 020
    "Word Wrap",                                                              // 021
    "Font",                                                                   // 022
    "Line Numbers",                                                           // 023
    "Help",                                                                   // 024
    "Help Topics",                                                            // 025
    "About Program",                                                          // 026
    "Show Next Tip",                                                          // 027
    "Single File",                                                            // 028
    "Input HTML File:",                                                       // 029
    "Output Script File:",                                                    // 030
    "Tip of the Day",                                                         // 031
    "Files List",                                                             // 032
    "Filename",                                                               // 033
    "Path",                                                                   // 034
    "Size",                                                                   // 035
    "Text Block",                                                             // 036
    "Input HTML Code:",                                                       // 037
    "Output Script Code:",                                                    // 038
    "Email To JavaScript",                                                    // 039
    "Your Email Address:",                                                    // 040
    "Your Link Text:",                                                        // 041
    "Your Message Subject:",                                                  // 042
    "Add <NOSCRIPT> Tag",                                                     // 043
    "[optional]",                                                             // 044
    "Get HTML Code",                                                          // 045
    "Incorrect E-mail Address!",                                              // 046
    "Too Long Message Subject!",                                              // 047
    "Too Long Link Text!",                                                    // 048
    "Too Long E-mail Address!",                                               // 049
    "Converting:",                                                            // 050
    "Copied to Clipboard",                                                    // 051
    "Listed Files:",                                                          // 052
    "Open",                                                                   // 053
    "Output:",                                                                // 054
    "Program Settings",                                                       // 055
    "Remember Last Opened Tab on Exit",                                       // 056
    "Remember Input Directory Address (for Single File Only)",                // 057
    "Remember Output Directory Address (for Single File Only)",               // 058
    "Copy Output Code To Clipboard Automatically (for Text Blocks Only)",     // 059
    "Processing",                                                             // 060
    "Remove Unnecessary Spaces and Empty Rows",                               // 061
    "Remove HTML Comments",                                                   // 062
    "Clear Email Addresses List:",                                            // 063
    "Clear",                                                                  // 064
    "Interface Language",                                                     // 065
    "Languages:",                                                             // 066
    "By Default",                                                             // 067
    "Cancel",                                                                 // 068
    "File Extension:",                                                        // 069
    "String Formatting",                                                      // 070
    "Insert Before HTML String:",                                             // 071
    "Insert After HTML String:",                                              // 072
    "Insert Before Comment:",                                                 // 073
    "Add Script Identificators",                                              // 074
    "Add to Top:",                                                            // 075
    "Add to Bottom:",                                                         // 076
    "Add To Files",                                                           // 077
    "Add To Blocks",                                                          // 078
    "Replace",                                                                // 079
    "Find:",                                                                  // 080
    "Replace With:",                                                          // 081
    "New",                                                                    // 082
    "Save",                                                                   // 083
    "Save as",                                                                // 084
    "Save changes to \"$\"?",                                                 // 085
    "Target file exists!",                                                    // 086
    "File with filename \"$\" already exists! Do you want to overwrite it?",  // 087
    "Overwrite",                                                              // 088
    "Overwrite All",                                                          // 089
    "Skip",                                                                   // 090
    "Skip All",                                                               // 091
    "Rename",                                                                 // 092
    "Cancel All",                                                             // 093
    "Rename Output File",                                                     // 094
    "New Script Language Name",                                               // 095
    "Are you sure you want to send \"$\" to the Recycle Bin?",                // 096
    "File with filename \"$\" not found!",                                    // 097
    "Visit Tamberlin Web Site to find out more our Products:",                // 098
    "File format does not appear to be a valid Velorith Template!",           // 099
};

// Each further text under its key; keys are grouped in blocks by subject, with room between.
constexpr UiStrings::ExtraText kExtraDefaults[]{
    {201, "These files could not be converted:"},
    {202, "... and $ more."},
    {203, "The output file \"$\" could not be written:"},
    {204, "The template file \"$\" could not be written."},
    {205, "Text Files."},
    {206, "does not exist"},
    {207, "is a folder"},
    {208, "the output folder does not exist"},
    {209, "cannot be read:"},
    {210, "cannot be written:"},
    {211, "is not a regular file"},
    {212, "These files hold a NUL byte; only the text before it was converted:"},
    {213, "NUL byte at offset $; the text ends there"},
    {214, "the file starts with a UTF-16 byte-order mark: save it as UTF-8"},
    {215, "A template named \"$\" already exists. Choose another name."},
    {216, "A template name must not be empty, \".\" or \"..\", and must not hold \"/\" or \"\\\"."},
    {217, "Templates are kept in the folder \"$\". Save the template there."},
    {218, "Restore shipped templates"},
    {219, "Shipped templates restored: $."},
    {220, "No shipped template was missing; nothing was restored."},
    {221, "The shipped template \"$\" could not be restored."},
    {230, "The input file \"$\" could not be converted:"},
    {231, "Written: $"},
    {232, "Not converted: $"},
    {233, "$ converted"},
    {234, "$ skipped"},
    {235, "$ failed"},
    {236, "Stopped: $"},
    {237, "Stopped; nothing written"},
    {238, "Cancelled; nothing written"},
    {239, "$ bytes"},
    {270, "is a link; passed over"},
    {271, "A file extension may not hold \"/\", \"\\\", \"..\" or control characters."},
    {281, "appeared while its input was converted; not replaced"},
    {283, "could not be put back; its old content is kept in"},
    {290, "not enough memory"},
    {291, "the output would grow past $"},
    {310, "Cancelled: $"},
    {311, "$ new outputs deleted"},
    {312, "$ old outputs put back"},
    {313, "$ could not be put back (their old content is kept beside them)"},
    {314, "$ left as the run wrote them"},
    {315,
     "No copy of $ can be kept, so Cancel All could not give its old content back. Write "
     "over it anyway?"},
    {316, "left by an interrupted run: the old content of a file that run wrote over"},
    {317, "Copies an interrupted run left behind (look at each, then delete it):"},
    {318,
     "The top or bottom lines hold \"&&&&\" or \"%%%%\", which a template file uses for "
     "line breaks: they will read back as line breaks. Save anyway?"},
    {320, "Test"},
    {321, "Test command:"},
    {322, "Testing the template..."},
    {323, "Template test"},
    {324, "The template passed the test."},
    {325, "The script the template wrote printed something other than expected."},
    {326, "The test command could not run."},
    {327, "This template has no test command. Enter one under \"Test command:\", such as: sh {}"},
    {328, "The test was cancelled."},
    {340, "Progress"},
    {341, "Progress:"},
    {342, "About Velorith"},
    {343, "Version $"},
    {344, "Copyright \xC2\xA9 Tamberlin. All rights reserved."},
    {345, "Homepage:"},
    {346, "Support Email:"},
    {347, "Translation by:"},
    {348, "OK"},
    {349, "Tamberlin on the Web"},
    {350, "HTML files"},
    {351, "All Files"},
    {352, "Script Files"},
    {353, "Script Template"},
    {354, "Are you sure you want to move \"$\" to the Trash?"},
    {355, "File 'Tips.tps' not Found!"},
    {356, "File \"Tips.tps\" not Found!"},
    {357, "English (internal)"},
    {400, "Start needs the e-mail address to hide."},
    {401, "Start needs an \"@\" between the name and the domain, as in name@example.com."},
    {402, "Start needs a domain with a dot after the \"@\", as in name@example.com."},
    {403, "Start needs a name before the \"@\"."},
    {404, "Start needs a domain name between the \"@\" and the last dot."},
    {405, "Start needs 2 to 63 characters after the last dot."},
    {406, "Template:"},
    {407, "Conversion progress"},
};

// Every further text needs its place in the table of texts, and the lookup needs them sorted.
static_assert([] {
    // Starting one below kFirstExtraKey lets the first entry be 201 but nothing lower; each later
    // key must exceed the one before, so a repeated or out-of-order key fails the build.
    int previous = UiStrings::kFirstExtraKey - 1;
    for (const UiStrings::ExtraText& extra : kExtraDefaults) {
        // The upper bound keeps every further key a valid index into texts_, whose size is
        // kLastExtraKey + 1, so a key such as 500 would stop the build rather than write past the
        // array.
        if (extra.Key <= previous || extra.Key > UiStrings::kLastExtraKey)
            return false;
        previous = extra.Key;
    }
    return true;
}());

// Text returns a reference, so an unknown key needs an empty string that outlives the call; this
// one has static storage and, being const, never changes.
const std::string kEmpty;

}  // namespace

// Overwrites every slot it fills, so texts set through SetText are lost for keys 1 to 99 and the
// further keys, while 100 to 111, index 0 and the gaps between further keys keep whatever they
// hold.
void UiStrings::ResetUiStrings() {
    // The key runs from 1, so its index in the positional array is key - 1; slot 0 of texts_ is
    // never written here.
    for (int key = 1; key <= kLastShownKey; ++key)
        texts_[key] = std::string(kEnglishDefaults[key - 1]);
    // Each further entry lands at its own number, e.g. {233, "$ converted"} fills texts_[233]; the
    // static_assert above guarantees that number is inside texts_.
    for (const ExtraText& extra : kExtraDefaults)
        texts_[extra.Key] = std::string(extra.English);
}

// The span views the static table itself, so it stays valid for the whole run of the program and
// lists keys in ascending order.
std::span<const UiStrings::ExtraText> UiStrings::ExtraTexts() {
    return kExtraDefaults;
}

// Keys 1 to 111 are accepted outright, including 100 to 111, which have no default; any other
// number counts only if the further-key table gives it a non-empty text. So 250, in a gap of that
// table, is rejected, as are 0, negatives and 112 to 200.
bool UiStrings::IsKey(int key) {
    if (key >= kFirstKey && key <= kLastKey)
        return true;
    return !EnglishDefault(key).empty();
}

// Any rejection gives 0, and since IsKey(0) is false, passing that 0 on to Text or SetText reads
// as empty or changes nothing.
int UiStrings::KeyNumber(std::string_view key) {
    // Exactly three digits: no sign.
    int number = 0;
    // The first-character test keeps out "-12", which from_chars would parse as an int, and the
    // ptr check demands that all three characters be digits, so "8a7" or "87 " give 0. Example:
    // "087" parses to 87, a key, so 87 comes back; "112" parses but is not a key and yields 0.
    if (key.size() != 3 || key[0] < '0' || key[0] > '9' ||
        std::from_chars(key.data(), key.data() + 3, number).ptr != key.data() + 3)
        return 0;
    return IsKey(number) ? number : 0;
}

// Further keys are looked for entry by entry in kExtraDefaults; a number inside 201 to 499 with no
// entry, such as 250, gives an empty view rather than falling through to the shown-key test.
std::string_view UiStrings::EnglishDefault(int key) {
    if (key >= kFirstExtraKey && key <= kLastExtraKey) {
        for (const ExtraText& extra : kExtraDefaults)
            if (extra.Key == key)
                return extra.English;
        return {};
    }
    // Keys 1 to 99 index the positional array; 100 to 111 get an empty view although they are
    // keys, which is why IsKey accepts that whole range before it asks this function.
    return key >= 1 && key <= kLastShownKey ? kEnglishDefaults[key - 1] : std::string_view{};
}

// The IsKey check keeps the index within texts_, since the numbers it accepts are 1 to 111 and the
// further keys, all at most 499. The reference points into this object, so it lasts as long as the
// object but shows later changes made by SetText or ResetUiStrings.
const std::string& UiStrings::Text(int key) const {
    return IsKey(key) ? texts_[key] : kEmpty;
}

const std::string& UiStrings::Text(std::string_view key) const {
    return Text(KeyNumber(key));
}

// Takes the text by value so a caller can move a string in; a rejected key leaves the table
// untouched and the text passed in is dropped.
bool UiStrings::SetText(int key, std::string text) {
    if (!IsKey(key))
        return false;
    texts_[key] = std::move(text);
    return true;
}

// The string key goes through KeyNumber, so a malformed key becomes 0 and the call returns false.
bool UiStrings::SetText(std::string_view key, std::string text) {
    return SetText(KeyNumber(key), std::move(text));
}

// Builds the result in one new string: with a "$", the text before it, the name, then the text
// after it; without one, the name is joined to the text as withoutPlaceholder says.
std::string PutNameInText(std::string_view text, std::string_view name,
                          NameWithoutPlaceholder withoutPlaceholder) {
    std::string out;
    const std::size_t dollar = text.find('$');
    if (dollar == std::string_view::npos) {
        switch (withoutPlaceholder) {
            case NameWithoutPlaceholder::Before:
                // E.g. text " was not found" with name "a.html" gives "a.html was not found";
                // nothing is added between the two, so any space must come from the text.
                out.append(name).append(text);
                break;
            case NameWithoutPlaceholder::After:
                out.append(text).append(name);
                break;
            // E.g. text "Save changes to" with name "a.html" gives Save changes to "a.html"? with
            // the space, the quotes and the question mark all supplied here.
            case NameWithoutPlaceholder::QuotedQuestion:
                out.append(text).append(" \"").append(name).append("\"?");
                break;
        }
        return out;
    }
    // substr(dollar + 1) is valid even when "$" is the last character, since it then yields an
    // empty view; e.g. "Written: $" with name "out.js" gives "Written: out.js".
    out.append(text.substr(0, dollar)).append(name).append(text.substr(dollar + 1));
    return out;
}

}  // namespace velorith
