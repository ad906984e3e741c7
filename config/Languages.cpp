/*
 * Lists, loads and applies the program's interface language files. ListLanguages scans the
 * language folders for .lng files and keeps those whose header passes. It fills the names and
 * titles in LanguageState in matching order and picks the file whose cp key equals the installer
 * language. LoadLanguage later resets the texts, finds the chosen file in the same folder order,
 * and lets AcceptLanguageFile copy its texts and settings into UiStrings and LanguageState before
 * the host applies them. The remaining helpers map a title back to a file name, map a language
 * name to a locale, and order the tips files to try.
 */
#include "config/Languages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "config/KeyLines.h"
#include "core/FileQueries.h"
#include "core/FileReads.h"
#include "core/PathParts.h"
#include "core/Utf8Path.h"

namespace fs = std::filesystem;

namespace velorith {

namespace {

// A file's header passes when "program" is exactly "vrt" and "version" begins with "2".
bool HasAcceptableHeader(const KeyLineTable& keys) {
    const std::string_view* program = keys.Find("program");
    const std::string_view* version = keys.Find("version");
    // A file that lacks either key fails; both values are trimmed, so "program= vrt " passes,
    // while "vrt2", or a version of "12", does not.
    if (!program || !version)
        return false;
    const std::string_view versionText = TrimControl(*version);
    return TrimControl(*program) == "vrt" && !versionText.empty() && versionText[0] == '2';
}

// The tips file a language file names: beside the language file first, then in the other
// languages folders. Only a plain file name is taken, so a language file cannot point into
// another folder.
std::string FindLanguageTipsFile(const std::string& name, const std::string& languagePath,
                                 const std::vector<std::string>& languageFolders) {
    // A name holding a separator, and the dot entries, are refused, so the result always lies
    // directly in one of the searched folders.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return {};
    // The language file's own folder goes first; it may appear again in languageFolders, which
    // costs only a second check.
    std::vector<std::string> folders{std::string(FolderPart(languagePath))};
    folders.insert(folders.end(), languageFolders.begin(), languageFolders.end());
    for (const std::string& folder : folders)
        if (IsExistingFile(folder + name))
            return folder + name;
    return {};
}

bool EndsWithLngNoCase(const std::string& name) {
    // Compares the last four characters without regard to case, so "Deutsch.LNG" counts.
    return name.size() >= 4 &&
           LowerAsciiText(std::string_view(name).substr(name.size() - 4)) == ".lng";
}

}  // namespace

void ListLanguages(const std::string& programFolder, const InstallerLanguageSource& installer,
                   LanguageState& state, std::string& language) {
    ListLanguages(std::vector<std::string>{programFolder + kLanguagesFolder}, installer, state,
                  language);
}

void ListLanguages(const std::vector<std::string>& languageFolders,
                   const InstallerLanguageSource& installer, LanguageState& state,
                   std::string& language) {
    // Asked once, before the scan, and then compared as text with each file's cp value.
    const std::string installerLanguage = installer.InstallerLanguage();

    // File name and the folder it is read from; the first folder holding a name wins.
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& folder : languageFolders) {
        if (!IsExistingFolder(folder))
            continue;
        std::error_code ec;
        // Errors arrive through error_code: an unreadable folder, or a failure partway through,
        // ends that folder's scan quietly, and the next folder is tried.
        fs::directory_iterator it(PathFromUtf8(folder), ec);
        const fs::directory_iterator end;
        for (; !ec && it != end; it.increment(ec)) {
            std::string fileName = Utf8FromPath(it->path().filename());
            // The name check comes first, so only .lng names reach the disk query; a folder named
            // like "x.lng" is left out.
            if (!EndsWithLngNoCase(fileName) || !IsExistingFile(Utf8FromPath(it->path())))
                continue;
            // Names compare exactly here, so the first folder holding "Deutsch.lng" wins, while
            // "deutsch.lng" in another folder is kept as a separate entry.
            const bool known = std::any_of(files.begin(), files.end(), [&](const auto& file) {
                return file.first == fileName;
            });
            if (!known)
                files.emplace_back(std::move(fileName), folder);
        }
    }
    // Without regard to letter case; names equal that way keep a fixed order by character code.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const std::string la = LowerAsciiText(a.first), lb = LowerAsciiText(b.first);
        // Example: "deutsch.lng" and "Deutsch.lng" lower-case alike, so byte order decides and
        // puts "Deutsch.lng" first, giving the same list on every run.
        return la != lb ? la < lb : a.first < b.first;
    });

    for (const auto& [fileName, folder] : files) {
        const std::string name = fileName.substr(0, fileName.size() - 4);
        LineList lines;
        // An unreadable file, or one with a bad header, is skipped before anything is pushed, so
        // LanguageNames and LanguageTitles grow together and stay index-aligned.
        if (!ReadLinesFile(folder + fileName, lines))
            continue;
        const KeyLineTable keys(lines);
        if (!HasAcceptableHeader(keys))
            continue;
        state.LanguageNames.push_back(name);
        // A later match overwrites an earlier one, so when several files carry the installer's cp,
        // the last in sorted order is chosen; without a match, language keeps its value.
        if (!installerLanguage.empty()) {
            const std::string_view* cp = keys.Find("cp");
            if (cp && TrimControl(*cp) == installerLanguage)
                language = name;
        }
        const std::string_view display = TrimControl(keys.Value("display"));
        const std::string shown = display.empty() ? name : std::string(display);
        const std::string_view* lang = keys.Find("lang");
        // A lang key that is present but empty still adds " - ", as in "Deutsch - ".
        state.LanguageTitles.push_back(lang ? shown + " - " + std::string(TrimControl(*lang))
                                            : shown);
    }
}

bool AcceptLanguageFile(const LineList& lines, UiStrings& texts, LanguageState& state) {
    if (lines.empty())
        return false;
    const KeyLineTable keys(lines);
    if (!HasAcceptableHeader(keys))
        return false;
    state.TranslatorName = std::string(TrimControl(keys.Value("name")));
    state.TranslatorEmail = std::string(TrimControl(keys.Value("email")));
    // The classic texts, then the program's further ones.
    auto takeText = [&](int n) {
        // The number is written as three zero-padded digits, so 7 reads key "007" and 102 reads
        // "102"; this holds for numbers below 1000.
        char key[4];
        key[0] = static_cast<char>('0' + n / 100);
        key[1] = static_cast<char>('0' + n / 10 % 10);
        key[2] = static_cast<char>('0' + n % 10);
        key[3] = '\0';
        const std::string_view text = TrimControl(keys.Value(key));
        // An empty or missing text keeps whatever UiStrings already holds, which after the reset
        // in LoadLanguage is the built-in default.
        if (!text.empty())
            texts.SetText(n, std::string(text));
    };
    for (int n = 1; n <= 102; ++n)
        takeText(n);
    for (const UiStrings::ExtraText& extra : UiStrings::ExtraTexts())
        takeText(extra.Key);
    state.Locale = std::string(TrimControl(keys.Value("locale")));
    state.TipsFileName = std::string(TrimControl(keys.Value("tips")));
    return true;
}

bool LoadLanguage(const std::string& programFolder, std::string& language, UiStrings& texts,
                  LanguageState& state, LanguageHost& host) {
    return LoadLanguage(std::vector<std::string>{programFolder + kLanguagesFolder}, language, texts,
                        state, host);
}

bool LoadLanguage(const std::vector<std::string>& languageFolders, std::string& language,
                  UiStrings& texts, LanguageState& state, LanguageHost& host) {
    // Everything is reset first, so that a failed load or a kEnglishInternal choice leaves the
    // built-in texts and no leftover translator, locale or tips values.
    texts.ResetUiStrings();
    state.TranslatorName.clear();
    state.TranslatorEmail.clear();
    state.Locale.clear();
    state.TipsFileName.clear();
    state.TipsFile.clear();
    bool applied = false;
    if (language != kEnglishInternal) {
        const std::string fileName = language + ".lng";
        // The error message shows this short form, not the folder that was actually searched.
        const std::string shownPath = kLanguagesFolder + fileName;
        std::string path;
        for (const std::string& folder : languageFolders) {
            if (IsExistingFile(folder + fileName)) {
                path = folder + fileName;
                break;
            }
        }
        LineList lines;
        if (path.empty() || !ReadLinesFile(path, lines)) {
            host.ShowErrorMessage(PutNameInText(texts.Text(TextKey::FileNotFound), shownPath,
                                                NameWithoutPlaceholder::After));
            // The caller's choice falls back to kEnglishInternal to match the reset texts; a file
            // that is found but rejected by AcceptLanguageFile leaves language unchanged and
            // returns false.
            language = kEnglishInternal;
        } else {
            applied = AcceptLanguageFile(lines, texts, state);
            // Files written before the "locale" key are known by their names.
            if (applied && state.Locale.empty())
                state.Locale = LocaleOfLanguageName(language);
            if (applied)
                state.TipsFile = FindLanguageTipsFile(state.TipsFileName, path, languageFolders);
        }
    }
    // The host applies the texts in every case, including kEnglishInternal and a failed load.
    host.ApplyInterfaceTexts();
    return applied;
}

std::vector<std::string> LanguageTipsFiles(const LanguageState& state,
                                           const std::vector<std::string>& usual) {
    std::vector<std::string> files;
    // The language's own tips file is tried before the usual ones; when it is unset, it is left
    // out rather than added as an empty path.
    if (!state.TipsFile.empty())
        files.push_back(state.TipsFile);
    files.insert(files.end(), usual.begin(), usual.end());
    return files;
}

std::string LanguageNameFromTitle(std::string_view title) {
    if (title == kEnglishInternal)
        return std::string(title);
    if (title.size() > 1) {
        // The search starts at index 1, so a leading dash stays part of the name. Example:
        // "Deutsch - German" gives "Deutsch ", and trimming then gives "Deutsch".
        const std::size_t dash = title.find('-', 1);
        if (dash != std::string_view::npos)
            title = title.substr(0, dash);
    }
    return std::string(TrimControl(title));
}

std::string LocaleOfLanguageName(std::string_view language) {
    struct Known {
        std::string_view Name;
        std::string_view Locale;
    };
    static constexpr Known kKnown[] = {
        {"deutsch", "de"},    {"german", "de"},     {"francais", "fr"},  {"french", "fr"},
        {"espanol", "es"},    {"spanish", "es"},    {"italiano", "it"},  {"italian", "it"},
        {"nederlands", "nl"}, {"dutch", "nl"},      {"polski", "pl"},    {"polish", "pl"},
        {"portugues", "pt"},  {"portuguese", "pt"}, {"russian", "ru"},   {"czech", "cs"},
        {"svenska", "sv"},    {"swedish", "sv"},    {"dansk", "da"},     {"danish", "da"},
        {"suomi", "fi"},      {"finnish", "fi"},    {"magyar", "hu"},    {"hungarian", "hu"},
        {"japanese", "ja"},   {"chinese", "zh_CN"}, {"korean", "ko"},    {"turkish", "tr"},
        {"ukrainian", "uk"},  {"norsk", "nb"},      {"norwegian", "nb"}, {"slovak", "sk"},
    };
    std::string lower;
    // Only ASCII letters are lower-cased; other bytes, such as accented UTF-8, stay as they are,
    // and the names below hold none. An unknown name gives an empty locale.
    for (char c : language)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    for (const Known& known : kKnown)
        if (lower == known.Name)
            return std::string(known.Locale);
    return {};
}

}  // namespace velorith
