#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/InstallerLanguage.h"
#include "config/Settings.h"
#include "core/Lines.h"
#include "core/MessageSink.h"
#include "core/UiStrings.h"

namespace velorith {

// The folder of language files inside the program folder.
inline constexpr const char* kLanguagesFolder = "Languages/";

// The installed languages and the translator of the loaded one. Entry 0 of both lists is the
// built-in English.
struct LanguageState {
    std::vector<std::string> LanguageNames{kEnglishInternal};  // file names without ".lng"
    // "name" or "name - lang", where the file's "display" value (which may hold any letters,
    // "Français") stands in for its file name.
    std::vector<std::string> LanguageTitles{kEnglishInternal};
    std::string TranslatorName;
    std::string TranslatorEmail;
    // The locale of the toolkit's own texts (such as "de") for the loaded file: its "locale"
    // value, else the locale its name is known by; empty for the built-in English.
    std::string Locale;
    // The loaded file's "tips" value: the name of its own tips file beside it.
    std::string TipsFileName;
    // Where that tips file was found in the languages folders; empty for the built-in English,
    // a file that names none, or one whose tips file is missing or named with a folder.
    std::string TipsFile;
};

// What the main window does when a language is loaded.
class LanguageHost : public ErrorMessageSink {
  public:
    // Puts the texts of UiStrings into every caption, hint and label of the window.
    virtual void ApplyInterfaceTexts() = 0;
};

// Appends the acceptable language files of the Languages folder to the lists, in the order of
// their names without regard to letter case. When the installer's language equals a file's
// "cp" value, language becomes that file's name (the last such file wins).
void ListLanguages(const std::string& programFolder, const InstallerLanguageSource& installer,
                   LanguageState& state, std::string& language);
// The same over several language folders (each ending with "/"), searched in order: a file
// name found in an earlier folder hides the same name in later ones.
void ListLanguages(const std::vector<std::string>& languageFolders,
                   const InstallerLanguageSource& installer, LanguageState& state,
                   std::string& language);

// Takes the lines of a language file: false when there are none or the header is not
// acceptable ("program" must be "vrt", "version" must begin with "2"); otherwise stores the
// translator, the locale, the tips file's name and every non-empty text "001" to "102" and the
// further keys, and yields true. Keys it does not know are ignored.
bool AcceptLanguageFile(const LineList& lines, UiStrings& texts, LanguageState& state);

// Loads the language named by language: the English texts first, then the file's texts, and
// ends with ApplyInterfaceTexts. A missing or unreadable file is reported with UiStrings "097"
// and language falls back to the built-in English; a file with an unacceptable header is
// ignored silently. True only when a language file was applied.
bool LoadLanguage(const std::string& programFolder, std::string& language, UiStrings& texts,
                  LanguageState& state, LanguageHost& host);
// The same, reading the language's file from the first of languageFolders that holds it.
bool LoadLanguage(const std::vector<std::string>& languageFolders, std::string& language,
                  UiStrings& texts, LanguageState& state, LanguageHost& host);

// The tips files to try, in order, for the loaded language: its own tips file, then the usual
// ones (the English tips.tps), so that a language without tips of its own shows English ones.
std::vector<std::string> LanguageTipsFiles(const LanguageState& state,
                                           const std::vector<std::string>& usual);

// The locale a language file's name is known by ("Deutsch" and "German" are "de"), ignoring
// ASCII letter case; empty for an unknown name.
std::string LocaleOfLanguageName(std::string_view language);

// The language name an entry of the Options dialog's list stands for: the built-in English
// unchanged, otherwise the title cut before its first "-" after the first character, trimmed.
std::string LanguageNameFromTitle(std::string_view title);

}  // namespace velorith
