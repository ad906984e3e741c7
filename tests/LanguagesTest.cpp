/*
 * Tests the language files a user can choose. ListLanguages scans language folders for ".lng"
 * files with an accepted header, fills the names and titles offered, and picks one by the
 * installer's language identifier. LoadLanguage reads the chosen file through AcceptLanguageFile
 * and re-applies the interface texts through a LanguageHost, which is also told of a missing file.
 * Further tests cover the tips file a language may name, cutting a title back to a name, and
 * mapping an environment locale to a Windows language identifier. Each test writes its files into
 * a fresh temporary folder and uses a recording host in place of the window.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/Languages.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// Stands in for the window. It keeps each error text it is asked to show and counts the calls that
// re-apply the interface texts, so a test can check how many messages and re-applications one load
// caused.
struct RecordingLanguageHost : LanguageHost {
    void ShowErrorMessage(const std::string& text) override { Messages.push_back(text); }
    void ApplyInterfaceTexts() override { ++Applied; }
    std::vector<std::string> Messages;
    int Applied = 0;
};

// The header an accepted file needs. The tests show that "program" must be exactly "vrt". Versions
// "2" and "2.1" pass, while "1", "1.9", "12" and a blank version fail. No section line is needed.
const std::string kGoodHeader = "[Language]\r\nprogram=vrt\r\nversion=2.1\r\n";

// Each test gets a fresh temporary folder, empty state and texts, and the built-in English as the
// chosen language. AddLanguage writes into the folder's "Languages" subfolder.
class LanguagesTest : public ::testing::Test {
  protected:
    void AddLanguage(const std::string& fileName, const std::string& text) {
        WriteBytes(dir_ / ("Languages/" + fileName), text);
    }

    TempDir dir_;
    LanguageState state_;
    UiStrings texts_;
    RecordingLanguageHost host_;
    std::string language_ = kEnglishInternal;
};

TEST_F(LanguagesTest, ListsAcceptableFilesByNameWithoutRegardToCase) {
    AddLanguage("Deutsch.lng", kGoodHeader + "lang =not this key\r\nlang= German \r\ncp=1031\r\n");
    AddLanguage("francais.lng", kGoodHeader + "lang=French\r\ncp=1036\r\n");
    AddLanguage("Bare.lng", kGoodHeader);
    AddLanguage("Caps.lng", "program=VRT\r\nversion=2\r\n");
    AddLanguage("Old.lng", "program=vrt\r\nversion=1.9\r\n");
    AddLanguage("NoVersion.lng", "program=vrt\r\n");
    AddLanguage("Upper.LNG", kGoodHeader + "lang=Shouting\r\n");
    AddLanguage("notes.txt", kGoodHeader);
    AddLanguage("Empty.lng", "");
    std::filesystem::create_directories(PathFromUtf8(dir_ / "Languages/Folder.lng"));
#ifndef _WIN32  // no FIFOs on Windows
    // A FIFO with a ".lng" name must be passed over, like the folder above.
    ASSERT_EQ(::mkfifo((dir_ / "Languages/Pipe.lng").c_str(), 0600), 0);
#endif
    // An empty installer identifier picks no file, so the language stays English. Only ".lng"
    // names in any case with an accepted header are listed, sorted without regard to case and
    // after the built-in English, so "francais" comes before "Upper". A title adds " - " and the
    // trimmed value of the first "lang" line. "lang =" is a different key, because its blank
    // belongs to it. A file without "lang" is titled by its name alone.
    ListLanguages(dir_.Folder(), FixedInstallerLanguage(""), state_, language_);
    EXPECT_EQ(state_.LanguageNames,
              (std::vector<std::string>{kEnglishInternal, "Bare", "Deutsch", "francais", "Upper"}));
    EXPECT_EQ(state_.LanguageTitles,
              (std::vector<std::string>{kEnglishInternal, "Bare", "Deutsch - German",
                                        "francais - French", "Upper - Shouting"}));
    EXPECT_EQ(language_, kEnglishInternal);
}

TEST_F(LanguagesTest, TheInstallerLanguagePicksTheFileWithThatCp) {
    AddLanguage("A.lng", kGoodHeader + "cp=1031\r\n");
    AddLanguage("B.lng", kGoodHeader + "cp= 1031 \r\n");  // a later match wins
    AddLanguage("C.lng", kGoodHeader + "cp=1036\r\n");
    // The chosen file is the listed one whose trimmed "cp" value equals the installer's
    // identifier. No file carries "1033", and "" picks nothing, so both leave the language as it
    // was.
    ListLanguages(dir_.Folder(), FixedInstallerLanguage("1031"), state_, language_);
    EXPECT_EQ(language_, "B");
    std::string other = kEnglishInternal;
    LanguageState fresh;
    ListLanguages(dir_.Folder(), FixedInstallerLanguage("1033"), fresh, other);
    EXPECT_EQ(other, kEnglishInternal);
    ListLanguages(dir_.Folder(), FixedInstallerLanguage(""), fresh, other);
    EXPECT_EQ(other, kEnglishInternal);
}

// The user's folder comes first: its file hides the shipped one of the same name, and the
// names of both folders are listed together in one order.
TEST_F(LanguagesTest, EarlierFoldersHideTheSameNameInLaterOnes) {
    WriteBytes(dir_ / "user/Languages/Deutsch.lng", kGoodHeader + "lang=Mine\r\n006=Datei!\r\n");
    WriteBytes(dir_ / "shipped/Languages/Deutsch.lng", kGoodHeader + "lang=German\r\n");
    WriteBytes(dir_ / "shipped/Languages/Francais.lng", kGoodHeader + "lang=French\r\n");
    WriteBytes(dir_ / "user/Languages/Allemand.lng", kGoodHeader);
    // The first folder does not exist and is passed over.
    const std::vector<std::string> folders = {dir_ / "missing/Languages/", dir_ / "user/Languages/",
                                              dir_ / "shipped/Languages/"};
    ListLanguages(folders, FixedInstallerLanguage(""), state_, language_);
    EXPECT_EQ(state_.LanguageTitles,
              (std::vector<std::string>{kEnglishInternal, "Allemand", "Deutsch - Mine",
                                        "Francais - French"}));

    const struct {
        std::string Language;
        std::string File;  // the text of key 006 expected afterwards comes from this file
        bool Applied;
    } cases[] = {{"Deutsch", "user", true}, {"Francais", "shipped", true}, {"Nowhere", "", false}};
    for (const auto& c : cases) {
        std::string language = c.Language;
        RecordingLanguageHost host;
        EXPECT_EQ(LoadLanguage(folders, language, texts_, state_, host), c.Applied) << c.Language;
        EXPECT_EQ(texts_.Text(6) == "Datei!", c.File == "user") << c.Language;
        EXPECT_EQ(host.Messages.size(), c.Applied ? 0u : 1u) << c.Language;
        if (!c.Applied) {
            EXPECT_EQ(language, kEnglishInternal);
            EXPECT_NE(host.Messages.front().find("Languages/Nowhere.lng"), std::string::npos);
        }
    }
}

// With no language file written, only English is listed and the installer identifier has nothing
// to pick.
TEST_F(LanguagesTest, WithoutAFolderOnlyEnglishIsOffered) {
    ListLanguages(dir_.Folder(), FixedInstallerLanguage("1031"), state_, language_);
    EXPECT_EQ(state_.LanguageNames, std::vector<std::string>{kEnglishInternal});
    EXPECT_EQ(state_.LanguageTitles, std::vector<std::string>{kEnglishInternal});
}

TEST_F(LanguagesTest, AcceptTakesTrimmedNonEmptyTextsOnly) {
    const LineList lines = TextToLines(kGoodHeader +
                                       "name=  Ada Lovelace \r\n"
                                       "EMAIL=\tada@example.org\r\n"
                                       "001=  Datei  \r\n"
                                       "002=\r\n"
                                       "003=   \r\n"
                                       "028=Einzelne \xc4nderung\xa0\r\n"  // 8-bit bytes are kept
                                       "028=second line of a key is ignored\r\n"
                                       "087=Datei \"$\" existiert = ja\r\n"
                                       "101=stored\r\n"
                                       "103=never stored\r\n"
                                       "1=not a key\r\n");
    // Keys match without case, so "EMAIL" sets the translator's address. Values are trimmed, only
    // the first "028" line counts, and "087" keeps its later "=" and quotes.
    ASSERT_TRUE(AcceptLanguageFile(lines, texts_, state_));
    EXPECT_EQ(state_.TranslatorName, "Ada Lovelace");
    EXPECT_EQ(state_.TranslatorEmail, "ada@example.org");
    EXPECT_EQ(texts_.Text("001"), "Datei");
    // An empty or blank text leaves the English default in place.
    EXPECT_EQ(texts_.Text("002"), "Open File");
    EXPECT_EQ(texts_.Text("003"), "Save File as...");
    EXPECT_EQ(texts_.Text("028"), "Einzelne \xc4nderung\xa0");
    EXPECT_EQ(texts_.Text("087"), "Datei \"$\" existiert = ja");
    EXPECT_EQ(texts_.Text("101"), "stored");
    // The file sets 103, yet it reads empty while 101 is stored, so only keys the text table
    // already holds take a text.
    EXPECT_EQ(texts_.Text("103"), "");
}

TEST_F(LanguagesTest, AcceptRejectsABadHeaderAndChangesNothing) {
    // Each of these is rejected: no text, a missing program or version, a program value in
    // capitals, version 12, a blank version, or a key with a leading blank.
    const std::vector<std::string> bad = {
        "",
        "program=vrt\r\n001=x\r\n",
        "version=2\r\n001=x\r\n",
        "program=VRT\r\nversion=2\r\n001=x\r\n",
        "program=vrt\r\nversion=12\r\n001=x\r\n",
        "program=vrt\r\nversion= \r\n001=x\r\n",
        " program=vrt\r\nversion=2\r\n001=x\r\n",
    };
    for (const auto& text : bad) {
        state_.TranslatorName = "before";
        EXPECT_FALSE(AcceptLanguageFile(TextToLines(text), texts_, state_)) << text;
        // Every rejected file has a "001" line, yet 001 keeps its English text and the translator
        // name stays "before", so a rejection changes neither texts nor state.
        EXPECT_EQ(texts_.Text("001"), "File") << text;
        EXPECT_EQ(state_.TranslatorName, "before") << text;
    }
    // Blanks around the header values are trimmed.
    EXPECT_TRUE(
        AcceptLanguageFile(TextToLines("PROGRAM= vrt\t\r\nVersion=  2\r\n"), texts_, state_));
}

TEST_F(LanguagesTest, LoadingReplacesThePreviousLanguageWholly) {
    // Each load starts again from English, so Francais, which has no 001, gets "File" back, and
    // Bea replaces Ada. Choosing English reads no file and returns false, but it still re-applies
    // the texts without a message, so three loads give three re-applications.
    AddLanguage("Deutsch.lng", kGoodHeader + "name=Ada\r\n001=Datei\r\n");
    AddLanguage("Francais.lng", kGoodHeader + "name=Bea\r\n002=Ouvrir\r\n");
    language_ = "Deutsch";
    EXPECT_TRUE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host_));
    EXPECT_EQ(texts_.Text("001"), "Datei");
    EXPECT_EQ(state_.TranslatorName, "Ada");
    language_ = "Francais";
    EXPECT_TRUE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host_));
    EXPECT_EQ(texts_.Text("001"), "File");
    EXPECT_EQ(texts_.Text("002"), "Ouvrir");
    EXPECT_EQ(state_.TranslatorName, "Bea");
    language_ = kEnglishInternal;
    EXPECT_FALSE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host_));
    EXPECT_EQ(texts_.Text("002"), "Open File");
    EXPECT_EQ(state_.TranslatorName, "");
    EXPECT_EQ(host_.Applied, 3);
    EXPECT_TRUE(host_.Messages.empty());
}

TEST_F(LanguagesTest, FurtherTextsAndTheToolkitLocaleFollowTheFile) {
    struct Case {
        const char* FileName;
        const char* Body;
        const char* Summary;  // text "201" after loading
        const char* Locale;
    };
    // The cases share texts_, state_ and the folder, so each load must undo the one before.
    // Klingon's summary is English again after Deutsch, and Unknown's blank 201 keeps it English.
    // Deutsch gets locale "de" without a "locale" line, Klingon takes its line as written, and
    // Unknown gets none.
    const Case cases[] = {
        {"Deutsch.lng", "201=Nicht konvertiert:\r\n", "Nicht konvertiert:", "de"},
        {"Klingon.lng", "locale=tlh\r\n", "These files could not be converted:", "tlh"},
        {"Unknown.lng", "201=  \r\n", "These files could not be converted:", ""},
    };
    for (const Case& c : cases) {
        AddLanguage(c.FileName, kGoodHeader + c.Body);
        // The language name is the file name without its four-character ".lng".
        language_ = std::string(c.FileName).substr(0, std::string(c.FileName).size() - 4);
        ASSERT_TRUE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host_)) << c.FileName;
        EXPECT_EQ(texts_.Text(TextKey::FailedFilesSummary), c.Summary) << c.FileName;
        EXPECT_EQ(state_.Locale, c.Locale) << c.FileName;
    }
    // Back to the built-in English: the further texts and Qt's texts too.
    language_ = kEnglishInternal;
    LoadLanguage(dir_.Folder(), language_, texts_, state_, host_);
    EXPECT_EQ(texts_.Text(TextKey::FailedFilesSummary), "These files could not be converted:");
    EXPECT_EQ(state_.Locale, "");
}

TEST_F(LanguagesTest, AMissingFileIsReportedAndEnglishTakesOver) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Klingon", "File with filename \"Languages/Klingon.lng\" not found!"},
        {"", "File with filename \"Languages/.lng\" not found!"},
    };
    // The name goes into the message as it stands, so an empty one yields "Languages/.lng". Each
    // failed load returns false, resets the language to English and still re-applies the texts
    // once.
    for (const auto& [name, message] : cases) {
        RecordingLanguageHost host;
        language_ = name;
        EXPECT_FALSE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host));
        EXPECT_EQ(host.Messages, std::vector<std::string>{message});
        EXPECT_EQ(language_, kEnglishInternal);
        EXPECT_EQ(host.Applied, 1);
    }
}

TEST_F(LanguagesTest, TheMissingFileMessageIsTheEnglishOne) {
    // Loading restores the English texts first, so a translated "097" never reports a missing
    // language file.
    AddLanguage("Deutsch.lng", kGoodHeader + "097=Datei \"$\" fehlt!\r\n");
    language_ = "Deutsch";
    ASSERT_TRUE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host_));
    language_ = "Gone";
    LoadLanguage(dir_.Folder(), language_, texts_, state_, host_);
    EXPECT_EQ(host_.Messages,
              std::vector<std::string>{"File with filename \"Languages/Gone.lng\" not found!"});
}

TEST_F(LanguagesTest, AFileWithABadHeaderIsIgnoredSilently) {
    AddLanguage("Old.lng", "program=vrt\r\nversion=1\r\n001=Alt\r\n");
    language_ = "Old";
    // Unlike a missing file, a file with a rejected header gives false without a message. The
    // chosen name stays "Old", and the English texts are re-applied once.
    EXPECT_FALSE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host_));
    EXPECT_EQ(language_, "Old");
    EXPECT_EQ(texts_.Text("001"), "File");
    EXPECT_TRUE(host_.Messages.empty());
    EXPECT_EQ(host_.Applied, 1);
}

// A "display" value shows the language by a name its file name cannot spell; the list keeps
// the file name, which is what the settings store.
TEST_F(LanguagesTest, TheDisplayNameStandsInForTheFileNameInTheTitle) {
    struct Case {
        const char* FileName;
        const char* Keys;
        const char* Title;
    };
    // A trimmed "display" value takes the file name's place in the title, and stands alone when
    // there is no "lang". A blank one falls back to the file name.
    const Case cases[] = {
        {"Francais.lng",
         "lang=French\r\ndisplay= Fran\xC3\xA7"
         "ais \r\n",
         "Fran\xC3\xA7"
         "ais - French"},
        {"Russkij.lng", "display=\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9\r\n",
         "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9"},
        {"Espanol.lng", "lang=Spanish\r\ndisplay=  \r\n", "Espanol - Spanish"},
        {"Old.lng", "lang=Old\r\n", "Old - Old"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / (std::string("Languages/") + c.FileName), kGoodHeader + c.Keys);
        LanguageState state;
        std::string language = kEnglishInternal;
        ListLanguages(dir.Folder(), FixedInstallerLanguage(""), state, language);
        const std::string name = std::string(c.FileName).substr(0, std::strlen(c.FileName) - 4);
        EXPECT_EQ(state.LanguageNames, (std::vector<std::string>{kEnglishInternal, name}));
        EXPECT_EQ(state.LanguageTitles, (std::vector<std::string>{kEnglishInternal, c.Title}))
            << c.FileName;
    }
}

// Keys a reader does not know are passed over, so a file written for a later program stays
// usable, and an older file without the newer keys loads as before.
TEST_F(LanguagesTest, UnknownKeysAreIgnoredAndOlderFilesStayValid) {
    // Unknown keys such as "shape", "A99" and "600" do not make the load fail. With no "tips" key,
    // no tips file is set.
    AddLanguage("Newer.lng", kGoodHeader +
                                 "display=Neu\r\nshape=round\r\n001=Datei\r\n"
                                 "A99=x\r\n600=beyond the table\r\n");
    AddLanguage("Older.lng", kGoodHeader + "001=Fichier\r\n");
    for (const auto& [name, file] : {std::pair{"Newer", "Datei"}, std::pair{"Older", "Fichier"}}) {
        language_ = name;
        EXPECT_TRUE(LoadLanguage(dir_.Folder(), language_, texts_, state_, host_)) << name;
        EXPECT_EQ(texts_.Text(TextKey::File), file);
        EXPECT_EQ(state_.TipsFile, "") << name;
    }
    EXPECT_TRUE(host_.Messages.empty());
}

// A language file may name a tips file of its own; the window then tries it before the English
// tips. Only a file name is taken, found beside the language file or in a later folder.
TEST_F(LanguagesTest, TheTipsFileALanguageNamesIsFoundBesideIt) {
    struct Case {
        const char* Tips;   // the "tips" value
        const char* Where;  // which folders hold a file of that name: "user", "shipped", ""
        const char* Found;  // the folder it is taken from, "" for none
    };
    // Values that reach into another folder, such as "../tips.tps", "sub/Deutsch.tps" or "..",
    // find nothing, and an empty value names nothing. Otherwise the user folder, which holds the
    // language file, is tried before the shipped one.
    const Case cases[] = {
        {"Deutsch.tps", "user", "user"},
        {"Deutsch.tps", "shipped", "shipped"},
        {"Deutsch.tps", "user shipped", "user"},
        {"Deutsch.tps", "", ""},
        {"", "user", ""},
        {"../tips.tps", "user", ""},
        {"sub/Deutsch.tps", "user", ""},
        {"..", "", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string user = dir / "user/Languages/";
        const std::string shipped = dir / "shipped/Languages/";
        WriteBytes(user + "Deutsch.lng", kGoodHeader + "tips=" + c.Tips + "\r\n");
        // Puts a file where "../tips.tps" would lead from the user's language folder, so that case
        // fails because the value is refused, not because the file is missing.
        WriteBytes(dir / "user/tips.tps", "000=\r\n");
        for (const auto& [folder, path] : {std::pair{"user", user}, std::pair{"shipped", shipped}})
            if (std::string(c.Where).find(folder) != std::string::npos)
                WriteBytes(path + c.Tips, "000=Tipps\r\n");
        std::string language = "Deutsch";
        LanguageState state;
        RecordingLanguageHost host;
        ASSERT_TRUE(LoadLanguage({user, shipped}, language, texts_, state, host)) << c.Tips;
        // TipsFileName keeps the value as written, even when nothing is found for it.
        EXPECT_EQ(state.TipsFileName, c.Tips);
        const std::string expected = std::string(c.Found).empty()
                                         ? ""
                                         : dir / (std::string(c.Found) + "/Languages/" + c.Tips);
        EXPECT_EQ(state.TipsFile, expected) << c.Tips << " in " << c.Where;
        // LanguageTipsFiles puts the found tips file, if there is one, ahead of the English files
        // it is given.
        std::vector<std::string> tried{"english.tps"};
        if (!expected.empty())
            tried.insert(tried.begin(), expected);
        EXPECT_EQ(LanguageTipsFiles(state, {"english.tps"}), tried);
        // The built-in English has none.
        language = kEnglishInternal;
        LoadLanguage({user, shipped}, language, texts_, state, host);
        EXPECT_EQ(state.TipsFile, "");
        EXPECT_EQ(state.TipsFileName, "");
    }
}

// The title is cut at the first '-', even inside a word, and blanks are then trimmed. A leading
// dash, which would leave nothing, cuts nothing.
TEST(LanguageNameFromTitleTest, CutsAtTheFirstDashAndTrims) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"English (internal)", "English (internal)"},
        {"Deutsch - German", "Deutsch"},
        {"Deutsch", "Deutsch"},
        {"Serbo-Croatian - x", "Serbo"},
        {"-Dash first", "-Dash first"},
        {"  Padded \t", "Padded"},
        {"", ""},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(LanguageNameFromTitle(title), name) << title;
}

// The codeset after "." and the modifier after "@" are ignored, "-" works as a separator like "_",
// and case does not matter. A region without its own identifier falls back to the language's main
// one. "C", "POSIX", an empty or unknown language, and a missing language part give no identifier.
TEST(InstallerLanguageTest, MapsLocalesToWindowsLanguageIdentifiers) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"de_DE.UTF-8", "1031"},
        {"de_AT.UTF-8", "3079"},
        {"de_CH", "2055"},
        {"de", "1031"},
        {"de_BE.UTF-8", "1031"},  // unknown region: the main one
        {"fr_FR.UTF-8", "1036"},
        {"fr_CA.UTF-8", "3084"},
        {"fr_FR@euro", "1036"},
        {"en_US.UTF-8", "1033"},
        {"en_GB.UTF-8", "2057"},
        {"en-GB", "2057"},
        {"EN_us", "1033"},
        {"pt_BR.UTF-8", "1046"},
        {"pt_PT.UTF-8", "2070"},
        {"zh_TW.UTF-8", "1028"},
        {"zh_CN.UTF-8", "2052"},
        {"sr_Latn_RS", "3098"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"", ""},
        {"xx_YY", ""},
        {"_DE", ""},
    };
    for (const auto& [locale, identifier] : cases)
        EXPECT_EQ(WindowsLanguageIdForLocale(locale), identifier) << locale;
}

// MessagesLocaleName reads variables through the lookup it is given, preferring LC_ALL, then
// LC_MESSAGES, then LANG. A variable set to an empty string counts as unset, and with none set the
// name is empty.
TEST(InstallerLanguageTest, LcAllOverridesLcMessagesOverridesLang) {
    using Environment = std::map<std::string, std::string>;
    const std::vector<std::pair<Environment, std::string>> cases = {
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}}, "fr_FR"},
        {{{"LANG", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "en_GB"}}, "en_GB"},
        {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, "de_DE"},
        {{}, ""},
    };
    for (const auto& [environment, locale] : cases) {
        // Answers like getenv: null for an unset name, otherwise a pointer into the map, which
        // outlives the call.
        const std::string found = MessagesLocaleName([&environment](const char* name) {
            const auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(found, locale);
    }
}

}  // namespace
