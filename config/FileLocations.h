#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/UiStrings.h"

namespace velorith {

// Where the program's files live: beside the executable (a build folder, an unpacked archive)
// or in an installed tree with the user's files in the XDG folders.
enum class FileLayout { Portable, Installed };

// The value of an environment variable; nullopt when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Every folder path ends with "/".
struct FileLocations {
    FileLayout Layout = FileLayout::Portable;
    std::string SettingsFile;     // the settings file ("tessvane.ini")
    std::string TemplatesFolder;  // the one templates folder the program lists, edits and uses
    // Searched in order; a user folder is listed only when it existed at the lookup.
    std::vector<std::string> LanguageFolders;
    // Tried in order; a user file is listed only when it existed at the lookup.
    std::vector<std::string> TipsFiles;
    std::string ManualFile;  // the user manual's first page (HTML)
    std::string HelpFile;    // an old help file ("tessvane.chm"), opened when the manual is missing
    std::string ShippedDataFolder;  // the read-only data that came with the program
    std::string UserDataFolder;     // installed layout: $XDG_DATA_HOME/velorith/; else empty
};

// The file locations for the executable in programFolder (with or without a trailing "/").
// The portable layout is chosen when programFolder holds a "Templates" folder; otherwise the
// shipped data is read from programFolder/../share/velorith/, the manual from
// programFolder/../share/doc/velorith/manual/, and the user's files follow the
// XDG rules (an unset, empty or relative XDG variable gives way to the default under $HOME).
// When neither the XDG variable nor $HOME is usable, the user paths stay empty and
// PrepareUserFolders reports it.
FileLocations FindFileLocations(const std::string& programFolder, const EnvironmentLookup& env);

// The portable layout for the executable in programFolder: everything beside it.
FileLocations PortableFileLocations(const std::string& programFolder);

// The lookup of the running process's environment.
EnvironmentLookup ProcessEnvironment();

// Makes the user's folders ready, once per start: in the installed layout it creates the
// settings folder and, when the user templates folder does not exist yet, creates it and copies
// the shipped templates into it (never replacing a file); in both layouts it checks that the
// settings file can be written. Returns one problem per failure, empty when all went well.
// A program that never writes the settings (the command line) passes false for
// writesSettings: its settings folder is then neither made nor checked.
enum class FolderProblemKind {
    NoUserFolders,           // neither the XDG folders nor $HOME are absolute
    SettingsFolderNotMade,   // Path: the settings folder
    SettingsNotWritable,     // Path: the settings file
    ShippedTemplatesUnread,  // Path: the shipped templates folder
    TemplatesFolderNotMade,  // Path: the user's templates folder
    TemplateNotCopied,       // Path: the shipped template
};
struct FolderProblem {
    FolderProblemKind Kind = FolderProblemKind::NoUserFolders;
    std::string Path;
    std::string Cause;  // the system's own words, when it gave any
    friend bool operator==(const FolderProblem&, const FolderProblem&) = default;
};
std::vector<FolderProblem> PrepareUserFolders(const FileLocations& locations,
                                              bool writesSettings = true);
// A problem in the words of texts: "Cannot write the settings file PATH: CAUSE".
std::string FolderProblemText(const FolderProblem& problem, const UiStrings& texts);

}  // namespace velorith
