/*
 * Turns the user's locale into a decimal Windows language identifier for the installer.
 * MessagesLocaleName picks the locale from the environment variables in order of priority.
 * WindowsLanguageIdForLocale normalises that name and looks it up in a fixed table, first with its
 * region, then by the language alone. SystemInstallerLanguage chains the two over the process
 * environment.
 */
#include "config/InstallerLanguage.h"

#include <cstdlib>

#include "config/KeyLines.h"

namespace velorith {

namespace {

struct LocaleId {
    std::string_view Locale;  // "de" for the language alone, "de_at" with a region
    int Identifier;
};

// Windows language identifiers; an entry without a region is the language's main one.
constexpr LocaleId kLocaleIds[] = {
    {"af", 1078},    {"ar", 1025},    {"ar_eg", 3073}, {"be", 1059},     {"bg", 1026},
    {"ca", 1027},    {"cs", 1029},    {"da", 1030},    {"de", 1031},     {"de_at", 3079},
    {"de_ch", 2055}, {"de_li", 5127}, {"de_lu", 4103}, {"el", 1032},     {"en", 1033},
    {"en_au", 3081}, {"en_ca", 4105}, {"en_gb", 2057}, {"en_ie", 6153},  {"en_in", 16393},
    {"en_nz", 5129}, {"en_za", 7177}, {"es", 3082},    {"es_ar", 11274}, {"es_mx", 2058},
    {"et", 1061},    {"eu", 1069},    {"fa", 1065},    {"fi", 1035},     {"fr", 1036},
    {"fr_be", 2060}, {"fr_ca", 3084}, {"fr_ch", 4108}, {"fr_lu", 5132},  {"ga", 2108},
    {"gl", 1110},    {"he", 1037},    {"hi", 1081},    {"hr", 1050},     {"hu", 1038},
    {"id", 1057},    {"is", 1039},    {"it", 1040},    {"it_ch", 2064},  {"ja", 1041},
    {"ka", 1079},    {"kk", 1087},    {"ko", 1042},    {"lt", 1063},     {"lv", 1062},
    {"mk", 1071},    {"ms", 1086},    {"nb", 1044},    {"nl", 1043},     {"nl_be", 2067},
    {"nn", 2068},    {"no", 1044},    {"pl", 1045},    {"pt", 2070},     {"pt_br", 1046},
    {"ro", 1048},    {"ru", 1049},    {"sk", 1051},    {"sl", 1060},     {"sq", 1052},
    {"sr", 3098},    {"sv", 1053},    {"sv_fi", 2077}, {"th", 1054},     {"tr", 1055},
    {"uk", 1058},    {"vi", 1066},    {"zh", 2052},    {"zh_hk", 3076},  {"zh_sg", 4100},
    {"zh_tw", 1028},
};

// Scans the table linearly for an exact match of the already lower-cased name; 0 means not found,
// and no entry uses it.
int FindIdentifier(std::string_view locale) {
    for (const LocaleId& entry : kLocaleIds)
        if (entry.Locale == locale)
            return entry.Identifier;
    return 0;
}

}  // namespace

std::string WindowsLanguageIdForLocale(std::string_view locale) {
    // Drop ".codeset" and "@modifier"; "-" (BCP 47) separates the region like "_".
    const std::size_t cut = locale.find_first_of(".@");
    // Without a "." or "@", cut is npos and the whole name is kept. Example: "de_DE.UTF-8" becomes
    // "de_de", and "en-GB" becomes "en_gb" after the loop below.
    std::string name = LowerAsciiText(locale.substr(0, cut));
    for (char& c : name)
        if (c == '-')
            c = '_';
    if (name.empty() || name == "c" || name == "posix")
        return {};
    const std::size_t underscore = name.find('_');
    const std::string language = name.substr(0, underscore);
    int identifier = 0;
    if (underscore != std::string::npos) {
        // Only the region right after the language counts: "sr_latn_rs" has a script first.
        const std::size_t regionEnd = name.find('_', underscore + 1);
        // When no further "_" follows, regionEnd is npos and the count wraps to a huge value, so
        // substr takes the rest of the name. Example: "de_de" tries "de_de", which the table
        // lacks, then falls back to "de"; "sr_latn_rs" tries "sr_latn", then "sr".
        identifier = FindIdentifier(language + "_" +
                                    name.substr(underscore + 1, regionEnd - underscore - 1));
    }
    if (identifier == 0)
        identifier = FindIdentifier(language);
    return identifier == 0 ? std::string() : std::to_string(identifier);
}

std::string MessagesLocaleName(const std::function<const char*(const char*)>& lookup) {
    // An empty value counts as unset and passes on to the next variable; when none has a value,
    // the result is empty, and WindowsLanguageIdForLocale turns that into an empty identifier.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(variable);
        if (value && *value)
            return value;
    }
    return {};
}

std::string SystemInstallerLanguage::InstallerLanguage() const {
    return WindowsLanguageIdForLocale(
        MessagesLocaleName([](const char* variable) { return std::getenv(variable); }));
}

}  // namespace velorith
