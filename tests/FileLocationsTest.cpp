/*
 * Tests how the program finds its files: FindFileLocations turns the executable's folder and an
 * environment lookup into a FileLocations, and PrepareUserFolders then makes the user's folders
 * from it and returns a list of FolderProblem. A Templates folder beside the executable picks the
 * portable layout, where everything sits in that folder. Otherwise the installed layout takes
 * shipped data from prefix/share/velorith and the user's folders from the XDG variables or $HOME.
 * Environments are plain maps, so no test reads the real environment, and problems are checked
 * through the English and German words FolderProblemText gives them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/FileLocations.h"
#include "config/Languages.h"
#include "core/FileReads.h"
#include "core/Utf8Path.h"
#include "support/PosixOnly.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ReadBytes;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace fs = std::filesystem;

namespace {

// Problems as the command line words them.
std::vector<std::string> Worded(const std::vector<FolderProblem>& problems) {
    // Default UiStrings gives the English wording, which the tests search for key phrases.
    std::vector<std::string> texts;
    for (const FolderProblem& problem : problems)
        texts.push_back(FolderProblemText(problem, UiStrings()));
    return texts;
}

using Environment = std::map<std::string, std::string>;

EnvironmentLookup LookupIn(const Environment& environment) {
    // The map is captured by value, so the lookup stays valid after a temporary map passed to
    // LookupIn has gone.
    return [environment](const std::string& name) -> std::optional<std::string> {
        const auto it = environment.find(name);
        if (it == environment.end())
            return std::nullopt;
        return it->second;
    };
}

// An installed tree: prefix/bin/ for the executable, prefix/share/velorith/ for the shipped
// data, and a home folder beside it.
class InstalledTree : public ::testing::Test {
  protected:
    // Two shipped templates, a language file and a tips file under prefix/share/velorith, plus an
    // empty home folder; no user folder exists yet.
    void SetUp() override {
        VELORITH_POSIX_ONLY("the XDG folder layout");
        fs::create_directories(PathFromUtf8(Bin()));
        WriteBytes(Shipped() + "Templates/Perl.ini", "shipped perl");
        WriteBytes(Shipped() + "Templates/PHP.ini", "shipped php");
        WriteBytes(Shipped() + "Languages/Deutsch.lng", "de");
        WriteBytes(Shipped() + "tips.tps", "tips");
        fs::create_directories(PathFromUtf8(Home()));
    }
    // Each folder ends in a slash, so names can be appended with a plain +.
    std::string Bin() const { return root_ / "prefix/bin/"; }
    std::string Shipped() const { return root_ / "prefix/share/velorith/"; }
    std::string Home() const { return root_ / "home/"; }
    // Always starts from the bin folder; only the environment varies.
    FileLocations Find(const Environment& environment) const {
        return FindFileLocations(Bin(), LookupIn(environment));
    }

    // Being a member, it is made before SetUp and removed after each test.
    TempDir root_;
};

TEST(FileLocationsTest, PortableWhenTemplatesAreBesideTheExecutable) {
    TempDir program;
    fs::create_directories(PathFromUtf8(program / "Templates"));
    // HOME is set but ignored: the Templates folder alone picks the portable layout.
    const FileLocations found =
        FindFileLocations(program.Folder(), LookupIn({{"HOME", "/home/ada"}}));
    EXPECT_EQ(found.Layout, FileLayout::Portable);
    EXPECT_EQ(found.SettingsFile, program / "tessvane.ini");
    EXPECT_EQ(found.TemplatesFolder, program / "Templates/");
    EXPECT_EQ(found.LanguageFolders, std::vector<std::string>{program / "Languages/"});
    EXPECT_EQ(found.TipsFiles, std::vector<std::string>{program / "tips.tps"});
    EXPECT_EQ(found.ManualFile, program / "manual/index.html");
    EXPECT_EQ(found.HelpFile, program / "tessvane.chm");
    // The portable layout has no user data folder.
    EXPECT_EQ(found.UserDataFolder, "");
}

TEST(FileLocationsTest, PortableAcceptsAFolderWithoutTrailingSlash) {
    TempDir program;
    fs::create_directories(PathFromUtf8(program / "Templates"));
    std::string folder = program.Folder();
    // The trailing slash is dropped, yet the found paths still come out with one.
    folder.pop_back();
    const FileLocations found = FindFileLocations(folder, LookupIn({}));
    EXPECT_EQ(found.Layout, FileLayout::Portable);
    EXPECT_EQ(found.TemplatesFolder, program / "Templates/");
}

TEST(FileLocationsTest, PortablePreparationCreatesNothing) {
    TempDir program;
    fs::create_directories(PathFromUtf8(program / "Templates"));
    const FileLocations found = FindFileLocations(program.Folder(), LookupIn({}));
    // An empty list means no problems, and the check below shows that not even the settings file
    // is made.
    EXPECT_TRUE(PrepareUserFolders(found).empty());
    EXPECT_FALSE(fs::exists(PathFromUtf8(program / "tessvane.ini")));
}

// The XDG variables: unset, empty and relative values give way to the defaults under $HOME.
struct XdgCase {
    const char* Name;
    std::optional<std::string> ConfigHome;  // nullopt: unset; "@" stands for the temp root
    std::optional<std::string> DataHome;
    std::string ExpectedSettings;  // below the temp root
    std::string ExpectedTemplates;
};

class XdgFolderTest : public InstalledTree, public ::testing::WithParamInterface<XdgCase> {};

// Turns a leading @ into the temp root's folder, so @xdg/config becomes that folder plus
// xdg/config; anything else, nullopt and empty included, passes through unchanged.
std::optional<std::string> Resolve(const std::optional<std::string>& value,
                                   const std::string& root) {
    if (value && !value->empty() && value->front() == '@')
        return root + value->substr(1);
    return value;
}

TEST_P(XdgFolderTest, ChoosesTheUserFolders) {
    const XdgCase& c = GetParam();
    Environment environment{{"HOME", Home()}};
    // Only nullopt leaves a variable unset; an empty value is set as empty.
    if (auto config = Resolve(c.ConfigHome, root_.Folder()))
        environment["XDG_CONFIG_HOME"] = *config;
    if (auto data = Resolve(c.DataHome, root_.Folder()))
        environment["XDG_DATA_HOME"] = *data;
    const FileLocations found = Find(environment);
    EXPECT_EQ(found.Layout, FileLayout::Installed);
    EXPECT_EQ(found.SettingsFile, root_ / c.ExpectedSettings);
    EXPECT_EQ(found.TemplatesFolder, root_ / c.ExpectedTemplates);
    // Help comes from the shipped folder and the manual from prefix/share/doc/velorith, whatever
    // the XDG variables say.
    EXPECT_EQ(found.HelpFile, Shipped() + "tessvane.chm");
    EXPECT_EQ(found.ManualFile, root_ / "prefix/share/doc/velorith/manual/index.html");
}

// In the Relative case cfg and data are ignored in favour of the $HOME defaults; in the Absolute
// case the trailing slash on the data home gives no doubled slash.
INSTANTIATE_TEST_SUITE_P(
    Variables, XdgFolderTest,
    ::testing::Values(XdgCase{"Unset", std::nullopt, std::nullopt,
                              "home/.config/velorith/tessvane.ini",
                              "home/.local/share/velorith/Templates/"},
                      XdgCase{"Empty", "", "", "home/.config/velorith/tessvane.ini",
                              "home/.local/share/velorith/Templates/"},
                      XdgCase{"Relative", "cfg", "data", "home/.config/velorith/tessvane.ini",
                              "home/.local/share/velorith/Templates/"},
                      XdgCase{"Absolute", "@xdg/config", "@xdg/data/",
                              "xdg/config/velorith/tessvane.ini", "xdg/data/velorith/Templates/"}),
    [](const ::testing::TestParamInfo<XdgCase>& info) { return std::string(info.param.Name); });

TEST_F(InstalledTree, ShippedDataIsFoundBesideTheBinFolder) {
    const FileLocations found = Find({{"HOME", Home()}});
    // prefix/bin/ leads to prefix/share/velorith/ beside it.
    EXPECT_EQ(found.ShippedDataFolder, Shipped());
    // With no user data yet, only the shipped language folder and tips file are listed.
    EXPECT_EQ(found.LanguageFolders, std::vector<std::string>{Shipped() + "Languages/"});
    EXPECT_EQ(found.TipsFiles, std::vector<std::string>{Shipped() + "tips.tps"});
}

TEST_F(InstalledTree, UserLanguagesAndTipsComeFirstWhenPresent) {
    // The user data folder under $HOME/.local/share, the default when XDG_DATA_HOME is unset.
    const std::string user = Home() + ".local/share/velorith/";
    WriteBytes(user + "Languages/Mine.lng", "mine");
    WriteBytes(user + "tips.tps", "my tips");
    const FileLocations found = Find({{"HOME", Home()}});
    EXPECT_EQ(found.UserDataFolder, user);
    // User entries come before the shipped ones in both lists.
    EXPECT_EQ(found.LanguageFolders,
              (std::vector<std::string>{user + "Languages/", Shipped() + "Languages/"}));
    EXPECT_EQ(found.TipsFiles,
              (std::vector<std::string>{user + "tips.tps", Shipped() + "tips.tps"}));
}

TEST_F(InstalledTree, FirstStartCopiesTheShippedTemplates) {
    const FileLocations found = Find({{"HOME", Home()}});
    // An empty vector: the first preparation meets no problem.
    EXPECT_EQ(PrepareUserFolders(found), std::vector<FolderProblem>{});
    EXPECT_EQ(ReadBytes(found.TemplatesFolder + "Perl.ini"), "shipped perl");
    EXPECT_EQ(ReadBytes(found.TemplatesFolder + "PHP.ini"), "shipped php");
    // The settings folder is made even though the file in it is not.
    EXPECT_TRUE(fs::is_directory(PathFromUtf8(Home() + ".config/velorith")));
    // The settings file itself is written by the program when it closes.
    EXPECT_FALSE(fs::exists(PathFromUtf8(found.SettingsFile)));
}

TEST_F(InstalledTree, LaterStartsKeepTheUsersTemplates) {
    const FileLocations found = Find({{"HOME", Home()}});
    // The first start copies the templates; then the user edits one, deletes another, and a new
    // template is shipped.
    ASSERT_TRUE(PrepareUserFolders(found).empty());
    WriteBytes(found.TemplatesFolder + "Perl.ini", "edited perl");
    fs::remove(PathFromUtf8(found.TemplatesFolder + "PHP.ini"));
    WriteBytes(Shipped() + "Templates/Shell.ini", "new shipped shell");

    // A fresh Find acts as a new start; the templates folder already exists, so nothing is copied:
    // the edit stays, the deleted file stays gone and the new shipped one is not added.
    EXPECT_TRUE(PrepareUserFolders(Find({{"HOME", Home()}})).empty());
    EXPECT_EQ(ReadBytes(found.TemplatesFolder + "Perl.ini"), "edited perl");
    EXPECT_FALSE(fs::exists(PathFromUtf8(found.TemplatesFolder + "PHP.ini")));
    EXPECT_FALSE(fs::exists(PathFromUtf8(found.TemplatesFolder + "Shell.ini")));
}

TEST_F(InstalledTree, ExistingSettingsFileIsLeftAlone) {
    WriteBytes(Home() + ".config/velorith/tessvane.ini", "[Velorith]\r\n");
    const FileLocations found = Find({{"HOME", Home()}});
    // A settings file already in place causes no problem, and its bytes are kept.
    EXPECT_TRUE(PrepareUserFolders(found).empty());
    EXPECT_EQ(ReadBytes(found.SettingsFile), "[Velorith]\r\n");
}

// Failures to create the user's folders: a file stands where a folder must go.
struct BlockedCase {
    const char* Name;
    std::string Blocker;   // below the home folder
    std::string Mentions;  // a part of the one failure text
};

class BlockedFolderTest : public InstalledTree,
                          public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedFolderTest, IsReported) {
    // A plain file where a folder must be created blocks that folder.
    WriteBytes(Home() + GetParam().Blocker, "in the way");
    const std::vector<std::string> failures = Worded(PrepareUserFolders(Find({{"HOME", Home()}})));
    // Exactly one failure: blocking the settings path does not also fail the templates folder
    // under .local, nor the other way round.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(GetParam().Mentions), std::string::npos) << failures[0];
}

// Blocking .config itself still gives the settings folder text, because the folder below it cannot
// be made.
INSTANTIATE_TEST_SUITE_P(
    Blockers, BlockedFolderTest,
    ::testing::Values(BlockedCase{"ConfigFolder", ".config/velorith", "settings folder"},
                      BlockedCase{"ConfigHome", ".config", "settings folder"},
                      BlockedCase{"TemplatesFolder", ".local/share/velorith", "templates folder"}),
    [](const ::testing::TestParamInfo<BlockedCase>& info) { return std::string(info.param.Name); });

TEST_F(InstalledTree, ReadOnlyConfigFolderIsReported) {
#ifdef _WIN32
    GTEST_SKIP() << "folder modes are POSIX";
#else
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
#endif
    fs::create_directories(PathFromUtf8(Home() + ".config/velorith"));
    // Owner read and execute only, 0500: the folder exists but nothing can be created in it.
    fs::permissions(PathFromUtf8(Home() + ".config/velorith"),
                    fs::perms::owner_read | fs::perms::owner_exec);
    const std::vector<std::string> failures = Worded(PrepareUserFolders(Find({{"HOME", Home()}})));
    // Write permission is given back before the assertions, so TempDir can delete the tree even
    // when an assertion ends the test.
    fs::permissions(PathFromUtf8(Home() + ".config/velorith"), fs::perms::owner_all);
    ASSERT_EQ(failures.size(), 1u);
    // The folder exists, so the failure names the settings file, not the folder.
    EXPECT_NE(failures[0].find("settings file"), std::string::npos) << failures[0];
}

TEST_F(InstalledTree, MissingShippedTemplatesAreReported) {
    // With no shipped templates the copy has no source.
    fs::remove_all(PathFromUtf8(Shipped() + "Templates"));
    const std::vector<std::string> failures = Worded(PrepareUserFolders(Find({{"HOME", Home()}})));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("shipped templates"), std::string::npos) << failures[0];
    // The user's templates folder is not created when there is nothing to copy into it.
    EXPECT_FALSE(fs::exists(PathFromUtf8(Home() + ".local/share/velorith/Templates")));
}

TEST_F(InstalledTree, NoUsableHomeIsReported) {
    // A relative HOME with no XDG variables leaves no usable user folder.
    const FileLocations found = Find({{"HOME", "relative/home"}});
    EXPECT_EQ(found.SettingsFile, "");
    EXPECT_EQ(found.TemplatesFolder, "");
    // Preparing such locations reports exactly one problem.
    EXPECT_EQ(PrepareUserFolders(found).size(), 1u);
}

}  // namespace

namespace {

// Nobody, root included, can create anything under /proc.
TEST(PrepareUserFoldersTest, OnlyAProgramThatWritesTheSettingsHearsOfAnUnwritableFile) {
    // Portable locations put the settings file under /proc, where it cannot be created.
    FileLocations locations = PortableFileLocations("/proc/velorith-test/");
    // The unwritable settings file counts only when writesSettings is true; otherwise no problem
    // is reported.
    EXPECT_EQ(PrepareUserFolders(locations, /*writesSettings=*/true).size(), 1u);
    EXPECT_TRUE(PrepareUserFolders(locations, /*writesSettings=*/false).empty());
}

}  // namespace

namespace {

// Every start-up problem is worded in the interface language, with its path and the system's
// words, whichever language that is.
TEST(FolderProblemTextTest, EachKindIsWordedInTheLanguage) {
    // The German strings come from the shipped language file in the source tree, read line by line
    // and applied to a fresh UiStrings.
    UiStrings german;
    LineList lines;
    ASSERT_TRUE(
        ReadLinesFile(std::string(VELORITH_SOURCE_DIR) + "/data/Languages/Deutsch.lng", lines));
    LanguageState state;
    AcceptLanguageFile(lines, german, state);
    const struct {
        FolderProblemKind Kind;
        const char* English;
        const char* German;
    } cases[] = {
        {FolderProblemKind::SettingsFolderNotMade, "Cannot create the settings folder /p: why",
         "Der Einstellungsordner /p kann nicht angelegt werden: why"},
        {FolderProblemKind::SettingsNotWritable, "Cannot write the settings file /p: why",
         "Die Einstellungsdatei /p kann nicht geschrieben werden: why"},
        {FolderProblemKind::ShippedTemplatesUnread, "Cannot read the shipped templates in /p: why",
         "Die mitgelieferten Vorlagen in /p können nicht gelesen werden: why"},
        {FolderProblemKind::TemplatesFolderNotMade, "Cannot create the templates folder /p: why",
         "Der Vorlagenordner /p kann nicht angelegt werden: why"},
        {FolderProblemKind::TemplateNotCopied,
         "Cannot copy the template /p into the templates folder: why",
         "Die Vorlage /p kann nicht in den Vorlagenordner kopiert werden: why"},
    };
    for (const auto& c : cases) {
        // The same problem, with path /p and cause why, is worded in both languages: the path
        // takes its place in the sentence and the cause follows the colon.
        const FolderProblem problem{c.Kind, "/p", "why"};
        EXPECT_EQ(FolderProblemText(problem, UiStrings()), c.English);
        EXPECT_EQ(FolderProblemText(problem, german), c.German);
    }
    // No path and no cause; its $ is the variable's name, not a place for one.
    const FolderProblem noHome{FolderProblemKind::NoUserFolders, {}, {}};
    EXPECT_EQ(FolderProblemText(noHome, UiStrings()),
              "Cannot find the user's folders: neither the XDG folders nor $HOME are set to an "
              "absolute path");
    // The German text keeps $HOME as written and differs from the English, so it is really
    // translated.
    EXPECT_NE(FolderProblemText(noHome, german).find("$HOME"), std::string::npos);
    EXPECT_NE(FolderProblemText(noHome, german), FolderProblemText(noHome, UiStrings()));
}

}  // namespace
