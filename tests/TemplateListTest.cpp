/*
 * Checks which template names are accepted, and how shipped templates are restored into a user's
 * Templates folder. The second check uses a shipped folder and a user folder made with TempDir. It
 * checks that only templates which are missing, long enough and not already listed are copied.
 * Existing files, folders and links under a template's name must stay as they are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/TemplateFile.h"
#include "core/TemplateList.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

// Surrounding spaces alone do not spoil a name (" padded ", "..."). A name is refused when it is
// blank after trimming, when it trims to "." or "..", or when it holds either slash.
TEST(TemplateNameTest, NamesThatWouldLeaveTheFolderOrNameNothingAreUnusable) {
    struct Case {
        const char* Name;
        bool Usable;
    };
    const Case cases[] = {
        {"PHP", true},        {"my.js", true}, {" padded ", true}, {"...", true},
        {"", false},          {"  \t", false}, {".", false},       {" .. ", false},
        {"../Escape", false}, {"a/b", false},  {"a\\b", false},    {"/abs", false},
    };
    // The name is streamed in quotes so that a failure shows its leading and trailing blanks.
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableTemplateName(c.Name), c.Usable) << '"' << c.Name << '"';
}

TEST(RestoreShippedTemplatesTest, CopiesOnlyWhatIsMissingAndNeverReplacesAnything) {
    TempDir shipped;
    TempDir user;
    // The header line plus 19 FileExt lines makes twenty lines in all. Short.ini below has only
    // the header line and must not be copied.
    const std::string valid = [] {
        std::string text = std::string(kTemplateHeader) + "\r\n";
        for (int i = 1; i < 20; ++i)
            text += "FileExt=x\r\n";
        return text;
    }();
    // Each file meets a different case. Kept already has a user file, Listed is named in the list
    // passed in, and Linked becomes a dangling link. New is simply missing, and Folder is taken by
    // a directory.
    for (const char* name : {"Kept.ini", "Listed.ini", "Linked.ini", "New.ini", "Folder.ini"})
        WriteBytes(shipped / name, valid);
    WriteBytes(shipped / "Short.ini", std::string(kTemplateHeader) + "\r\n");
    WriteBytes(user / "Templates/Kept.ini", "mine");
    std::filesystem::create_directories(PathFromUtf8(user / "Templates/Folder.ini"));
#ifndef _WIN32
    // A dangling link is not replaced by a file, nor written through.
    std::filesystem::create_symlink(PathFromUtf8(user / "nowhere.ini"),
                                    PathFromUtf8(user / "Templates/Linked.ini"));
    // Only New.ini is expected to be copied here.
    const int restored = 1;
#else
    // No links there (Wine has none): the template is simply missing.
    const int restored = 2;
#endif

    // "Listed" is skipped because of the third argument, even though no file of that name exists
    // in the user folder.
    const RestoredTemplates result =
        RestoreShippedTemplates(shipped.Folder(), user / "Templates/", {"Listed"});
    EXPECT_EQ(result.Restored, restored);
    // The skipped folder and link count neither as restored nor as failed.
    EXPECT_TRUE(result.Failed.empty());
    EXPECT_EQ(velorith::testing::ReadBytes(user / "Templates/New.ini"), valid);
    EXPECT_EQ(velorith::testing::ReadBytes(user / "Templates/Kept.ini"), "mine");
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(user / "Templates/Listed.ini")));
    // The link target staying absent shows the copy did not write through the dangling link.
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(user / "nowhere.ini")));
    EXPECT_FALSE(std::filesystem::exists(PathFromUtf8(user / "Templates/Short.ini")));
}

// The user path's parent "gone" does not exist either, so the whole chain of folders has to be
// created.
TEST(RestoreShippedTemplatesTest, MakesAMissingTemplatesFolder) {
    TempDir shipped;
    TempDir user;
    std::string valid = std::string(kTemplateHeader) + "\r\n";
    for (int i = 1; i < 20; ++i)
        valid += "FileExt=x\r\n";
    WriteBytes(shipped / "One.ini", valid);
    const RestoredTemplates result =
        RestoreShippedTemplates(shipped.Folder(), user / "gone/Templates/", {});
    EXPECT_EQ(result.Restored, 1);
    EXPECT_EQ(velorith::testing::ReadBytes(user / "gone/Templates/One.ini"), valid);
}
