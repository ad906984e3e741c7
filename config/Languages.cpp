#include "config/Languages.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "config/KeyLines.h"
#include "core/FileIo.h"
#include "core/Utf8Path.h"

namespace fs = std::filesystem;

namespace velorith {

namespace {

// A file's header passes when "program" is exactly "vrt" and "version" begins with "2".
bool HasAcceptableHeader(const KeyLineTable& keys) {
    const std::string_view* program = keys.Find("program");
    const std::string_view* version = keys.Find("version");
    if (!program || !version)
        return false;
    const std::string_view versionText = TrimControl(*version);
    return TrimControl(*program) == "vrt" && !versionText.empty() && versionText[0] == '2';
}

bool EndsWithLngNoCase(const std::string& name) {
    return name.size() >= 4 &&
           LowerAsciiText(std::string_view(name).substr(name.size() - 4)) == ".lng";
}

}  // namespace

void ListLanguages(const std::string& programFolder, const InstallerLanguageSource& installer,
                   LanguageState& state, std::string& language) {
    const std::string installerLanguage = installer.InstallerLanguage();
    const std::string folder = programFolder + kLanguagesFolder;
    if (!IsExistingFolder(folder))
        return;

    std::vector<std::string> files;
    std::error_code ec;
    fs::directory_iterator it(PathFromUtf8(folder), ec);
    const fs::directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        std::string fileName = Utf8FromPath(it->path().filename());
        if (EndsWithLngNoCase(fileName) && IsExistingFile(Utf8FromPath(it->path())))
            files.push_back(std::move(fileName));
    }
    // Without regard to letter case; names equal that way keep a fixed order by character code.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LowerAsciiText(a), lb = LowerAsciiText(b);
        return la != lb ? la < lb : a < b;
    });

    for (const std::string& fileName : files) {
        const std::string name = fileName.substr(0, fileName.size() - 4);
        LineList lines;
        if (!ReadLinesFile(folder + fileName, lines))
            continue;
        const KeyLineTable keys(lines);
        if (!HasAcceptableHeader(keys))
            continue;
        state.LanguageNames.push_back(name);
        if (!installerLanguage.empty()) {
            const std::string_view* cp = keys.Find("cp");
            if (cp && TrimControl(*cp) == installerLanguage)
                language = name;
        }
        const std::string_view* lang = keys.Find("lang");
        state.LanguageTitles.push_back(lang ? name + " - " + std::string(TrimControl(*lang))
                                            : name);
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
    for (int n = 1; n <= 102; ++n) {
        char key[4];
        key[0] = static_cast<char>('0' + n / 100);
        key[1] = static_cast<char>('0' + n / 10 % 10);
        key[2] = static_cast<char>('0' + n % 10);
        key[3] = '\0';
        const std::string_view text = TrimControl(keys.Value(key));
        if (!text.empty())
            texts.SetText(n, std::string(text));
    }
    return true;
}

bool LoadLanguage(const std::string& programFolder, std::string& language, UiStrings& texts,
                  LanguageState& state, LanguageHost& host) {
    texts.ResetUiStrings();
    state.TranslatorName.clear();
    state.TranslatorEmail.clear();
    bool applied = false;
    if (language != kEnglishInternal) {
        const std::string shownPath = kLanguagesFolder + language + ".lng";
        LineList lines;
        if (!IsExistingFile(programFolder + shownPath) ||
            !ReadLinesFile(programFolder + shownPath, lines)) {
            host.ShowErrorMessage(PutNameInText(texts.Text(TextKey::FileNotFound), shownPath,
                                                NameWithoutPlaceholder::After));
            language = kEnglishInternal;
        } else {
            applied = AcceptLanguageFile(lines, texts, state);
        }
    }
    host.ApplyInterfaceTexts();
    return applied;
}

std::string LanguageNameFromTitle(std::string_view title) {
    if (title == kEnglishInternal)
        return std::string(title);
    if (title.size() > 1) {
        const std::size_t dash = title.find('-', 1);
        if (dash != std::string_view::npos)
            title = title.substr(0, dash);
    }
    return std::string(TrimControl(title));
}

}  // namespace velorith
