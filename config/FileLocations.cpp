/*
 * Works out where the program's shipped data, settings, templates, language and tips files live,
 * and readies the user's folders before use. FindFileLocations picks the portable layout when a
 * Templates folder sits beside the executable. Otherwise it builds the installed layout from the
 * shipped tree and from XDG folders read through an EnvironmentLookup. PrepareUserFolders then
 * takes those FileLocations: it copies the shipped templates on a first start, makes the settings
 * folder and checks that it can be written. Each failure becomes a FolderProblem, which
 * FolderProblemText turns into a message.
 */
#include "config/FileLocations.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/Utf8Path.h"

namespace fs = std::filesystem;

namespace velorith {

namespace {

constexpr const char* kAppFolder = "velorith/";
constexpr const char* kSettingsName = "tessvane.ini";
constexpr const char* kTemplates = "Templates/";
constexpr const char* kLanguages = "Languages/";
constexpr const char* kTips = "tips.tps";
constexpr const char* kHelp = "tessvane.chm";
constexpr const char* kManual = "manual/index.html";

// Appends "/" unless the text already ends with one, so that callers can join a folder and a name
// by plain concatenation.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool IsFolder(const std::string& path) {
    // The error_code overload returns false on a failure, such as a missing or unreadable path,
    // instead of throwing, so a lookup never stops the start; IsFile below works the same way.
    std::error_code ec;
    return fs::is_directory(PathFromUtf8(path), ec);
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(PathFromUtf8(path), ec);
}

// An XDG base folder: the variable when it holds an absolute path, else $HOME + fallback;
// empty when neither is usable.
std::string XdgFolder(const EnvironmentLookup& env, const char* variable, const char* fallback) {
    // A variable counts only when it starts with "/", so a relative or empty value is passed over.
    // Example: XDG_CONFIG_HOME unset and HOME "/home/u" give "/home/u/.config/".
    const std::optional<std::string> value = env(variable);
    if (value && !value->empty() && value->front() == '/')
        return WithSlash(*value);
    const std::optional<std::string> home = env("HOME");
    if (home && !home->empty() && home->front() == '/')
        return WithSlash(*home) + fallback;
    return {};
}

std::string Describe(const std::error_code& ec) {
    return ec.message();
}

// A failure when the settings file (or, before it exists, its folder) cannot be written.
std::optional<FolderProblem> SettingsWriteProblem(const std::string& settingsFile) {
    const std::string folder = Utf8FromPath(PathFromUtf8(settingsFile).parent_path());
    // Before the settings file exists, the folder's write access decides whether the file could be
    // created; once it exists, the file itself is checked.
    const std::string& target = IsFile(settingsFile) ? settingsFile : folder;
#ifdef _WIN32
    // Mode 2 asks for write access, as W_OK does on POSIX.
    const bool writable = ::_waccess(WideFromUtf8(target).c_str(), 2) == 0;
#else
    const bool writable = ::access(target.c_str(), W_OK) == 0;
#endif
    if (!writable) {
        // errno is read right after the failed access call, so the cause names that call's reason.
        std::error_code ec(errno, std::generic_category());
        return FolderProblem{FolderProblemKind::SettingsNotWritable, settingsFile, Describe(ec)};
    }
    return std::nullopt;
}

void CopyShippedTemplates(const FileLocations& locations, std::vector<FolderProblem>& failures) {
    const std::string shipped = locations.ShippedDataFolder + kTemplates;
    std::error_code ec;
    // Listed before the user folder is made, so that a failed first start is tried again.
    fs::directory_iterator it(PathFromUtf8(shipped), ec);
    if (ec) {
        failures.push_back({FolderProblemKind::ShippedTemplatesUnread, shipped, Describe(ec)});
        return;
    }
    // Once this succeeds the folder exists, so PrepareUserFolders will not copy again on later
    // starts, even if some of the copies below fail.
    fs::create_directories(PathFromUtf8(locations.TemplatesFolder), ec);
    if (ec) {
        failures.push_back(
            {FolderProblemKind::TemplatesFolderNotMade, locations.TemplatesFolder, Describe(ec)});
        return;
    }
    for (const fs::directory_entry& entry : it) {
        std::error_code fileEc;
        // Subfolders and other entries that are not regular files are skipped; a failed query
        // counts as not a file.
        if (!entry.is_regular_file(fileEc))
            continue;
        const fs::path target = PathFromUtf8(locations.TemplatesFolder) / entry.path().filename();
        // skip_existing leaves a file already in the user folder untouched; a failed copy is
        // reported and the loop goes on with the next template.
        fs::copy_file(entry.path(), target, fs::copy_options::skip_existing, fileEc);
        if (fileEc)
            failures.push_back({FolderProblemKind::TemplateNotCopied, Utf8FromPath(entry.path()),
                                Describe(fileEc)});
    }
}

}  // namespace

FileLocations PortableFileLocations(const std::string& programFolder) {
    FileLocations locations;
    const std::string program = WithSlash(programFolder);
    locations.Layout = FileLayout::Portable;
    locations.ShippedDataFolder = program;
    locations.SettingsFile = program + kSettingsName;
    locations.TemplatesFolder = program + kTemplates;
    locations.LanguageFolders = {program + kLanguages};
    locations.TipsFiles = {program + kTips};
    locations.ManualFile = program + kManual;
    locations.HelpFile = program + kHelp;
    return locations;
}

FileLocations FindFileLocations(const std::string& programFolder, const EnvironmentLookup& env) {
    const std::string program = WithSlash(programFolder);
    if (IsFolder(program + kTemplates))
        return PortableFileLocations(program);

    FileLocations locations;
    locations.Layout = FileLayout::Installed;
    // lexically_normal folds the ".." without touching the disk: a program folder "/usr/bin" gives
    // "/usr/share/velorith/" here and "/usr/share/doc/velorith/manual/index.html" as the manual
    // below.
    const std::string shipped =
        WithSlash(Utf8FromPath((PathFromUtf8(program) / "../share/velorith").lexically_normal()));
    locations.ShippedDataFolder = shipped;
    locations.HelpFile = shipped + kHelp;
    locations.ManualFile =
        WithSlash(
            Utf8FromPath((PathFromUtf8(program) / "../share/doc/velorith").lexically_normal())) +
        kManual;

    const std::string config = XdgFolder(env, "XDG_CONFIG_HOME", ".config/");
    const std::string data = XdgFolder(env, "XDG_DATA_HOME", ".local/share/");
    // An empty config or data folder leaves the matching user paths empty; in this layout
    // PrepareUserFolders reports that as NoUserFolders.
    if (!config.empty())
        locations.SettingsFile = config + kAppFolder + kSettingsName;
    if (!data.empty()) {
        locations.UserDataFolder = data + kAppFolder;
        locations.TemplatesFolder = locations.UserDataFolder + kTemplates;
        // The user's language folder and tips file are pushed before the shipped ones, so they are
        // searched first, and only when they exist at this moment.
        if (IsFolder(locations.UserDataFolder + kLanguages))
            locations.LanguageFolders.push_back(locations.UserDataFolder + kLanguages);
        if (IsFile(locations.UserDataFolder + kTips))
            locations.TipsFiles.push_back(locations.UserDataFolder + kTips);
    }
    // The shipped entries are always added, and always last, whether or not they exist.
    locations.LanguageFolders.push_back(shipped + kLanguages);
    locations.TipsFiles.push_back(shipped + kTips);
    return locations;
}

EnvironmentLookup ProcessEnvironment() {
    // The lambda captures nothing and reads the environment on each call; a variable that is set
    // but empty gives an empty string, not nullopt.
    return [](const std::string& name) -> std::optional<std::string> {
#ifdef _WIN32
        // As UTF-16, so that a home outside the ANSI code page arrives whole.
        const wchar_t* value = ::_wgetenv(WideFromUtf8(name).c_str());
        if (!value)
            return std::nullopt;
        return Utf8FromWide(value);
#else
        const char* value = std::getenv(name.c_str());
        if (!value)
            return std::nullopt;
        return std::string(value);
#endif
    };
}

std::string FolderProblemText(const FolderProblem& problem, const UiStrings& texts) {
    // NoUserFolders returns its text at once, with no path or cause; every other kind sets key and
    // goes on to the shared formatting below.
    TextKey key = TextKey::NoUserFolders;
    switch (problem.Kind) {
        case FolderProblemKind::NoUserFolders:
            return texts.Text(TextKey::NoUserFolders);
        case FolderProblemKind::SettingsFolderNotMade:
            key = TextKey::SettingsFolderNotMade;
            break;
        case FolderProblemKind::SettingsNotWritable:
            key = TextKey::SettingsNotWritable;
            break;
        case FolderProblemKind::ShippedTemplatesUnread:
            key = TextKey::ShippedTemplatesUnread;
            break;
        case FolderProblemKind::TemplatesFolderNotMade:
            key = TextKey::TemplatesFolderNotMade;
            break;
        case FolderProblemKind::TemplateNotCopied:
            key = TextKey::TemplateNotCopied;
            break;
    }
    // The path goes where the text's placeholder is, or after the text when it has none; the
    // system's cause follows a colon only when there is one.
    std::string text = PutNameInText(texts.Text(key), problem.Path, NameWithoutPlaceholder::After);
    if (!problem.Cause.empty())
        text += ": " + problem.Cause;
    return text;
}

std::vector<FolderProblem> PrepareUserFolders(const FileLocations& locations, bool writesSettings) {
    std::vector<FolderProblem> failures;
    // Only the installed layout has user folders to make; in the portable layout only the write
    // check below runs.
    if (locations.Layout == FileLayout::Installed) {
        if (locations.SettingsFile.empty() || locations.TemplatesFolder.empty())
            failures.push_back({FolderProblemKind::NoUserFolders, {}, {}});
        // The shipped templates are copied only while the user folder is missing, so templates a
        // user deleted from an existing folder do not come back.
        if (!locations.TemplatesFolder.empty() && !IsFolder(locations.TemplatesFolder))
            CopyShippedTemplates(locations, failures);
        if (writesSettings && !locations.SettingsFile.empty()) {
            const std::string folder =
                Utf8FromPath(PathFromUtf8(locations.SettingsFile).parent_path());
            std::error_code ec;
            fs::create_directories(PathFromUtf8(folder), ec);
            if (ec) {
                failures.push_back(
                    {FolderProblemKind::SettingsFolderNotMade, folder, Describe(ec)});
                // Returning here skips the write check: the failure to make the folder already
                // explains why the settings cannot be written.
                return failures;
            }
        }
    }
    if (writesSettings && !locations.SettingsFile.empty())
        if (std::optional<FolderProblem> problem = SettingsWriteProblem(locations.SettingsFile))
            failures.push_back(*problem);
    return failures;
}

}  // namespace velorith
