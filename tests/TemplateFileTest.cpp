/*
 * Tests how template files are recognised, parsed, written, round-tripped and listed. Most tests
 * build a file's lines with TemplateLines. Some parse those lines directly with
 * ParseTemplateLines, and others write them into a TempDir and read them back through
 * LoadTemplateFile, IsInvalidTemplateFile or ReadTemplateIntoEditor. Writer tests check the fixed
 * 26-line layout, how long texts are cut into numbered chunks and that saved fields load back
 * equal. The last test covers which files in a folder the listing keeps and how it orders them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/TemplateFile.h"
#include "core/TemplateList.h"
#include "core/Utf8Path.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ReadBytes;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

// A template file: the header, the given lines, then empty lines up to lineCount lines.
LineList TemplateLines(const LineList& body, std::size_t lineCount = 20,
                       const std::string& header = kTemplateHeader) {
    // A body longer than lineCount is kept whole; padding only fills up. The default of 20 lines
    // is the least the parser accepts, as the 19-line cases show.
    LineList lines{header};
    for (const std::string_view line : body)
        lines.push_back(line);
    while (lines.size() < lineCount)
        lines.emplace_back();
    return lines;
}

// Collects messages instead of showing them, so tests can check exactly which were reported.
struct RecordingMessages : ErrorMessageSink {
    void ShowErrorMessage(const std::string& text) override { Shown.push_back(text); }
    std::vector<std::string> Shown;
};

TEST(TemplateHeaderTest, AcceptsBothHeadersInAnyLetterCaseAndNothingElse) {
    // A UTF-8 byte-order mark before the header is skipped (Windows editors write one).
    for (const char* good : {"[VRT:TEMPLATE]", "[vrt:template]", "[VRP:PROFILE]", "[Vrp:Profile]",
                             "\xEF\xBB\xBF[VRT:TEMPLATE]", "\xEF\xBB\xBF[vrp:profile]"})
        EXPECT_TRUE(IsTemplateHeader(good)) << good;
    // Rejected: surrounding whitespace, an extra character, a partial or doubled byte-order mark,
    // or a mark with no header after it.
    for (const char* bad : {" [VRT:TEMPLATE]", "[VRT:TEMPLATE] ", "", "[VRT:TEMPLATES]",
                            "VRT:TEMPLATE", "[VRT:TEMPLATE]\t", "\xEF\xBB[VRT:TEMPLATE]",
                            "\xEF\xBB\xBF\xEF\xBB\xBF[VRT:TEMPLATE]", "\xEF\xBB\xBF"})
        EXPECT_FALSE(IsTemplateHeader(bad)) << bad;
}

struct LineBreakCase {
    std::string Encoded;
    std::string Decoded;
};

TEST(LineBreakCodingTest, DecodesCrThenLf) {
    // "&&&&" stands for CR and "%%%%" for LF, each matched from the left: "&&&&&" leaves one "&",
    // and fewer than four markers stay literal.
    const std::vector<LineBreakCase> cases = {
        {"", ""},
        {"a&&&&%%%%b", "a\r\nb"},
        {"&&&&&", "\r&"},
        {"%%%%%%%%", "\n\n"},
        {"&&&", "&&&"},
        {"%%&&&&%%", "%%\r%%"},  // the CR splits what would have been "%%%%"
        {"x%%%%&&&&y", "x\n\ry"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeLineBreaks(c.Encoded), c.Decoded) << c.Encoded;
    // Encoding only replaces the line breaks themselves and leaves every other character
    // untouched.
    EXPECT_EQ(EncodeLineBreaks("a\r\nb\rc\n"), "a&&&&%%%%b&&&&c%%%%");
    // Literal markers are not protected: they come back as line breaks.
    EXPECT_EQ(DecodeLineBreaks(EncodeLineBreaks("50&&&&50")), "50\r50");
}

TEST(ParseTemplateTest, ReadsEveryFieldByItsExactKey) {
    // Find1 to Find5 fill Find[0] to Find[4]. AddTop0 and AddTop1 are joined with no separator and
    // then decoded, giving "<script>\r\n" followed by "var a = 1;".
    const LineList lines = TemplateLines({
        "FileExt=js",
        "StringBefore=  document.write(\"",
        "StringAfter=\");",
        "BeforeComment=// ",
        "AddTop0=<script>&&&&%%%%",
        "AddTop1=var a = 1;",
        "AddBottom0=</script>",
        "AddToFile=1",
        "AddToBlock=1yes",
        "Find1=\\",
        "Repl1=\\\\",
        "Find3=a=b",
        "Repl3=",
        "Find5=x",
    });
    ScriptTemplate script;
    ASSERT_TRUE(ParseTemplateLines(lines, script));
    EXPECT_EQ(script.FileExt, "js");
    EXPECT_EQ(script.StringBefore, "  document.write(\"");  // nothing is trimmed
    EXPECT_EQ(script.StringAfter, "\");");
    EXPECT_EQ(script.BeforeComment, "// ");
    EXPECT_EQ(script.AddTop, "<script>\r\nvar a = 1;");
    EXPECT_EQ(script.AddBottom, "</script>");
    EXPECT_TRUE(script.AddToFile);
    EXPECT_TRUE(script.AddToBlock);
    EXPECT_EQ(script.Find[0], "\\");
    EXPECT_EQ(script.Repl[0], "\\\\");
    EXPECT_EQ(script.Find[1], "");
    EXPECT_EQ(script.Find[2], "a=b");  // everything after the first "="
    EXPECT_EQ(script.Repl[2], "");
    EXPECT_EQ(script.Find[4], "x");
    EXPECT_EQ(script.Repl[4], "");  // missing: the pair deletes
}

// Only the exact spelling "FileExt=" counts: other letter case and a space before "=" are ignored,
// as is the second exact line. Lines with no "=", an empty key or an unknown key are skipped
// without failing the parse.
TEST(ParseTemplateTest, KeysAreExactAndTheFirstOccurrenceWins) {
    const LineList lines = TemplateLines({
        "fileext=lower",
        "FILEEXT=upper",
        "FileExt =spaced",
        "FileExt=first",
        "FileExt=second",
        "no equals sign here",
        "=value without key",
        "Unknown=ignored",
    });
    ScriptTemplate script;
    ASSERT_TRUE(ParseTemplateLines(lines, script));
    EXPECT_EQ(script.FileExt, "first");
}

TEST(ParseTemplateTest, BooleansAreTrueOnlyWhenTheValueBeginsWithOne) {
    // Only the first character is looked at, so "10" is true and " 1" or "-1" are false.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true},     {"1anything", true}, {"10", true},   {"0", false},  {"", false},
        {"true", false}, {" 1", false},       {"yes", false}, {"-1", false},
    };
    for (const auto& [value, expected] : cases) {
        ScriptTemplate script;
        ASSERT_TRUE(ParseTemplateLines(TemplateLines({"AddToFile=" + value}), script));
        EXPECT_EQ(script.AddToFile, expected) << value;
    }
    // Absent keys leave both flags false.
    ScriptTemplate script;
    ASSERT_TRUE(ParseTemplateLines(TemplateLines({}), script));
    EXPECT_FALSE(script.AddToFile);
    EXPECT_FALSE(script.AddToBlock);
}

TEST(ParseTemplateTest, ChunksJoinUntilTheFirstMissingNumberThenDecode) {
    ScriptTemplate script;
    // AddTop2 without AddTop1 ends the chain, so "two" is dropped. AddBottom1 without AddBottom0
    // gives an empty AddBottom.
    ASSERT_TRUE(ParseTemplateLines(
        TemplateLines({"AddTop0=zero", "AddTop2=two", "AddBottom1=one without zero"}), script));
    EXPECT_EQ(script.AddTop, "zero");
    EXPECT_EQ(script.AddBottom, "");
    // A marker cut between two chunks still decodes, since the chunks are joined first.
    ASSERT_TRUE(
        ParseTemplateLines(TemplateLines({"AddTop0=a&&", "AddTop1=&&b", "AddTop01=x"}), script));
    EXPECT_EQ(script.AddTop, "a\rb");
}

TEST(ParseTemplateTest, RejectsAndLeavesTheTemplateUntouched) {
    ScriptTemplate before;
    before.FileExt = "keep";
    before.AddToFile = true;
    // Each failure must give a reason and leave every field as it was, so nothing is half-applied.
    const std::vector<std::pair<const char*, LineList>> cases = {
        {"no lines", {}},
        {"header with a space", TemplateLines({"FileExt=x"}, 20, " [VRT:TEMPLATE]")},
        {"other header", TemplateLines({"FileExt=x"}, 20, "[Velorith]")},
        {"19 lines", TemplateLines({"FileExt=x"}, 19)},
    };
    for (const auto& [name, lines] : cases) {
        ScriptTemplate script = before;
        std::string reason;
        EXPECT_FALSE(ParseTemplateLines(lines, script, &reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
        EXPECT_EQ(script, before) << name;
    }
}

// The output is the input's name with "." and FileExt: an extension holding a path would put
// it anywhere ("/../../escaped" wrote outside the input's folder), a control character would
// hide in its name. Such a file is no valid template for any reader; the rest are.
TEST(TemplateFileTest, FileExtThatLeavesTheInputsFolderMakesNoTemplate) {
    struct Case {
        std::string Ext;
        bool Usable;
    };
    const std::vector<Case> cases = {
        {"js", true},
        {"", true},
        {"min.js", true},
        {"..js", true},
        {".", true},
        {"caf\xc3\xa9", true},
        {"/../../escaped", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"\\..\\..\\escaped", false},
        {"js/", false},
        {"js\t", false},
        {std::string("j\0s", 3), false},
        {"\x1b[2J", false},
        {"js\x7f", false},
    };
    TempDir dir;
    UiStrings texts;
    for (const auto& c : cases) {
        const std::string shown = "\"" + c.Ext + "\"";
        EXPECT_EQ(IsUsableFileExt(c.Ext), c.Usable) << shown;
        const LineList lines = TemplateLines({"FileExt=" + c.Ext});
        ScriptTemplate script;
        script.FileExt = "keep";
        std::string reason;
        EXPECT_EQ(ParseTemplateLines(lines, script, &reason), c.Usable) << shown;
        // A rejected parse keeps the previous "keep".
        EXPECT_EQ(script.FileExt, c.Usable ? c.Ext : "keep") << shown;
        if (c.Ext.find('\0') != std::string::npos)
            continue;  // a NUL ends a file's text, so no file holds this value
        WriteBytes(dir / "t.ini", LinesToText(lines));
        EXPECT_EQ(IsInvalidTemplateFile(dir / "t.ini"), !c.Usable) << shown;
        EXPECT_EQ(LoadTemplateFile(dir / "t.ini", script), c.Usable) << shown;
        RecordingMessages messages;
        EXPECT_EQ(ReadTemplateIntoEditor(dir / "t.ini", script, texts, messages),
                  c.Usable ? EditorReadResult::Read : EditorReadResult::BadFormat)
            << shown;
    }
}

// The listing check accepts a 19-line file, but loading needs at least 20 lines, so such a file is
// shown and then fails to open.
TEST(TemplateFileTest, NineteenLinesAreListedButNotLoaded) {
    TempDir dir;
    WriteBytes(dir / "t19.ini", LinesToText(TemplateLines({"FileExt=x"}, 19)));
    WriteBytes(dir / "t20.ini", LinesToText(TemplateLines({"FileExt=x"}, 20)));
    EXPECT_FALSE(IsInvalidTemplateFile(dir / "t19.ini"));
    EXPECT_FALSE(IsInvalidTemplateFile(dir / "t20.ini"));
    ScriptTemplate script;
    EXPECT_FALSE(LoadTemplateFile(dir / "t19.ini", script));
    EXPECT_TRUE(LoadTemplateFile(dir / "t20.ini", script));
    EXPECT_EQ(script.FileExt, "x");
}

TEST(TemplateFileTest, AByteOrderMarkBeforeTheHeaderIsSkipped) {
    TempDir dir;
    // A byte-order mark written before the whole file still lets both the check and the loader
    // find the header.
    WriteBytes(dir / "bom.ini", "\xEF\xBB\xBF" + LinesToText(TemplateLines({"FileExt=php"})));
    EXPECT_FALSE(IsInvalidTemplateFile(dir / "bom.ini"));
    ScriptTemplate script;
    std::string reason;
    EXPECT_TRUE(LoadTemplateFile(dir / "bom.ini", script, &reason)) << reason;
    EXPECT_EQ(script.FileExt, "php");
}

TEST(TemplateFileTest, AnyLineBreakStyleEndsLines) {
    // Lone LF and lone CR end lines just as CR LF does, so such files load.
    const LineList lines = TemplateLines({"FileExt=php", "AddToFile=1"});
    std::string lf, cr;
    for (const auto& line : lines) {
        lf.append(line).append("\n");
        cr.append(line).append("\r");
    }
    TempDir dir;
    WriteBytes(dir / "lf.ini", lf);
    WriteBytes(dir / "cr.ini", cr);
    for (const char* name : {"lf.ini", "cr.ini"}) {
        ScriptTemplate script;
        EXPECT_TRUE(LoadTemplateFile(dir / name, script)) << name;
        EXPECT_EQ(script.FileExt, "php") << name;
        EXPECT_TRUE(script.AddToFile) << name;
    }
}

// A missing file, a folder, a FIFO and an empty file are all invalid templates.
TEST(TemplateFileTest, InvalidWhenUnreadableOrNotAFile) {
    TempDir dir;
    std::filesystem::create_directories(PathFromUtf8(dir / "folder.ini"));
#ifndef _WIN32  // no FIFOs on Windows
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
#endif
    WriteBytes(dir / "empty.ini", "");
    EXPECT_TRUE(IsInvalidTemplateFile(dir / "missing.ini"));
    EXPECT_TRUE(IsInvalidTemplateFile(dir / "folder.ini"));
    EXPECT_TRUE(IsInvalidTemplateFile(dir / "pipe.ini"));  // never blocks on a pipe
    EXPECT_TRUE(IsInvalidTemplateFile(dir / "empty.ini"));
    ScriptTemplate script;
    std::string reason;
    EXPECT_FALSE(LoadTemplateFile(dir / "pipe.ini", script, &reason));
    EXPECT_FALSE(LoadTemplateFile(dir / "folder.ini", script, &reason));
    // The folder load runs last, so its reason replaces the one left by the pipe.
    EXPECT_EQ(reason, "is a folder");
}

// The writer's layout for empty fields: 26 lines, every key in its place.
TEST(SaveTemplateFileTest, WritesTheFixedLayout) {
    // Header, FileExt, the three strings, one chunk for each added text, the two flags written as
    // 0 or 1, then Find1 to Find5 and Repl1 to Repl5. Blank lines separate the groups.
    const std::string expected =
        "[VRT:TEMPLATE]\r\n\r\nFileExt=\r\n\r\nStringBefore=\r\nStringAfter=\r\n"
        "BeforeComment=\r\n\r\nAddTop0=\r\n\r\nAddBottom0=\r\n\r\nAddToFile=0\r\n"
        "AddToBlock=0\r\n\r\nFind1=\r\nFind2=\r\nFind3=\r\nFind4=\r\nFind5=\r\n\r\n"
        "Repl1=\r\nRepl2=\r\nRepl3=\r\nRepl4=\r\nRepl5=\r\n";
    TempDir dir;
    ASSERT_TRUE(SaveTemplateFile(dir / "empty.ini", ScriptTemplate{}));
    EXPECT_EQ(ReadBytes(dir / "empty.ini"), expected);
    EXPECT_EQ(TemplateFileLines(ScriptTemplate{}).size(), 26u);
}

struct ChunkCase {
    bool Top;
    std::size_t Length;
    std::vector<std::size_t> Chunks;  // length of each chunk line's value
};

// AddTop values are cut at 244 characters and AddBottom at 241, so "AddTop0=" (8) plus 244 and
// "AddBottom0=" (11) plus 241 both give 252. For example, 733 = 3 × 244 + 1 gives four chunks, and
// an empty text still writes chunk 0.
TEST(SaveTemplateFileTest, CutsLongEncodedTextsIntoChunks) {
    const std::vector<ChunkCase> cases = {
        {true, 0, {0}},
        {true, 244, {244}},
        {true, 245, {244, 1}},
        {true, 488, {244, 244}},
        {true, 733, {244, 244, 244, 1}},
        {false, 241, {241}},
        {false, 242, {241, 1}},
    };
    for (const auto& c : cases) {
        ScriptTemplate fields;
        (c.Top ? fields.AddTop : fields.AddBottom) = std::string(c.Length, 'x');
        const LineList lines = TemplateFileLines(fields);
        const std::string stem = c.Top ? "AddTop" : "AddBottom";
        std::vector<std::size_t> chunks;
        for (const auto& line : lines) {
            // Chunk keys must run 0, 1, 2 without gaps, checked by comparing each key's number
            // with the chunks found so far.
            for (std::size_t n = 0; n < 10; ++n) {
                const std::string key = stem + std::to_string(n) + "=";
                if (line.starts_with(key)) {
                    EXPECT_EQ(n, chunks.size()) << line;
                    chunks.push_back(line.size() - key.size());
                }
            }
            EXPECT_LE(line.size(), 252u);
        }
        EXPECT_EQ(chunks, c.Chunks) << stem << " " << c.Length;
        ScriptTemplate back;
        ASSERT_TRUE(ParseTemplateLines(lines, back));
        EXPECT_EQ(back, fields);
    }
    // The limit counts encoded characters: a CR LF pair takes eight.
    ScriptTemplate fields;
    // 236 characters plus the eight marker characters fill chunk 0 exactly at line index 8. One
    // more "y" spills into AddTop1 at index 9, the next line.
    fields.AddTop = std::string(236, 'x') + "\r\n";
    EXPECT_EQ(TemplateFileLines(fields)[8], "AddTop0=" + std::string(236, 'x') + "&&&&%%%%");
    fields.AddTop += "y";
    EXPECT_EQ(TemplateFileLines(fields)[9], "AddTop1=y");
}

TEST(SaveTemplateFileTest, WhatIsWrittenReadsBackTheSame) {
    // Covers "=" inside values, a 600-character text spanning chunks, a lone LF, a non-UTF-8 byte,
    // and a Repl whose Find is empty.
    ScriptTemplate fields;
    fields.FileExt = "php";
    fields.StringBefore = "echo '";
    fields.StringAfter = "', \"\\n\";";
    fields.BeforeComment = "// ";
    fields.AddTop = "<?php\r\n" + std::string(600, 'a') + "\r\n$x = '=';";
    fields.AddBottom = "\r\n?>\n";
    fields.AddToFile = true;
    fields.Find = {"\\", "'", "", "=", "\xe4"};
    fields.Repl = {"\\\\", "\\'", "unused", "", "&auml;"};
    TempDir dir;
    ASSERT_TRUE(SaveTemplateFile(dir / "php.ini", fields));
    ScriptTemplate back;
    ASSERT_TRUE(LoadTemplateFile(dir / "php.ini", back));
    EXPECT_EQ(back, fields);
    // Saving again replaces the file whole.
    fields.FileExt = "phtml";
    ASSERT_TRUE(SaveTemplateFile(dir / "php.ini", fields));
    ASSERT_TRUE(LoadTemplateFile(dir / "php.ini", back));
    EXPECT_EQ(back.FileExt, "phtml");
    // Saving into a folder that does not exist reports failure.
    EXPECT_FALSE(SaveTemplateFile(dir / "no/such/folder.ini", fields));
}

TEST(SaveTemplateFileTest, LeavesOutWhatWouldBreakTheFile) {
    ScriptTemplate fields;
    // 19 bytes: raw CR, LF and NUL are dropped from a one-line field. "FileExt=evil" therefore
    // stays inside StringBefore, the real FileExt stays empty, and the layout keeps 26 lines.
    fields.StringBefore = std::string("a\r\nFileExt=evil\nb\0c", 19);
    fields.AddTop = std::string("top\0end", 7);
    fields.Find[0] = "x";
    fields.Repl[0] = "y";
    const LineList lines = TemplateFileLines(fields);
    EXPECT_EQ(lines.size(), 26u);
    ScriptTemplate back;
    ASSERT_TRUE(ParseTemplateLines(TextToLines(LinesToText(lines)), back));
    EXPECT_EQ(back.StringBefore, "aFileExt=evilbc");
    EXPECT_EQ(back.FileExt, "");
    EXPECT_EQ(back.AddTop, "topend");
    EXPECT_EQ(back.Repl[0], "y");  // nothing after the NUL was lost
}

// Only BadFormat shows a message, using the text stored under 99. Missing and empty files count as
// Unreadable and stay silent.
TEST(ReadTemplateIntoEditorTest, ReportsOnlyABadFormat) {
    TempDir dir;
    WriteBytes(dir / "good.ini", LinesToText(TemplateLines({"FileExt=pl", "AddTop0=a&&&&%%%%b"})));
    WriteBytes(dir / "empty.ini", "");
    WriteBytes(dir / "header.ini", LinesToText(TemplateLines({}, 20, "[Template]")));
    WriteBytes(dir / "short.ini", LinesToText(TemplateLines({}, 19)));
    struct Case {
        const char* File;
        EditorReadResult Result;
        bool Message;
    };
    const std::vector<Case> cases = {
        {"good.ini", EditorReadResult::Read, false},
        {"missing.ini", EditorReadResult::Unreadable, false},
        {"empty.ini", EditorReadResult::Unreadable, false},
        {"header.ini", EditorReadResult::BadFormat, true},
        {"short.ini", EditorReadResult::BadFormat, true},
    };
    UiStrings texts;
    texts.SetText(99, "Kein Velorith-Template!");
    for (const auto& c : cases) {
        RecordingMessages messages;
        ScriptTemplate fields;
        fields.FileExt = "old";
        EXPECT_EQ(ReadTemplateIntoEditor(dir / c.File, fields, texts, messages), c.Result)
            << c.File;
        EXPECT_EQ(messages.Shown, c.Message ? std::vector<std::string>{"Kein Velorith-Template!"}
                                            : std::vector<std::string>{})
            << c.File;
        if (c.Result == EditorReadResult::Read) {
            EXPECT_EQ(fields.FileExt, "pl");
            EXPECT_EQ(fields.AddTop, "a\r\nb");
        } else {
            // On any failure the editor's fields keep their old values.
            EXPECT_EQ(fields.FileExt, "old") << c.File;
        }
    }
}

// Only names ending in ".ini", in any letter case, that hold a valid header are listed; the
// 19-line file counts. Names are shown without the extension and sorted by byte value, so upper
// case comes before lower case. The file names come back in the same order.
TEST(ListTemplateFilesTest, ListsValidIniFilesSortedByCharacterCode) {
    TempDir dir;
    const std::string valid = LinesToText(TemplateLines({"FileExt=x"}));
#ifdef _WIN32
    // Names there are UTF-16, so 8-bit names are UTF-8 ("\xc3\xa4" is a-umlaut), and letter case
    // does not tell two files apart.
    const std::string eightBit = "\xc3\xa4rger";
    const std::vector<std::string> expected = {"Zeta",  "alpha",    "beta",  "lfonly",
                                               "short", "two.dots", eightBit};
    const std::size_t betaRow = 2;
#else
    const std::string eightBit = "\xe4rger";
    WriteBytes(dir / "Beta.ini", valid);
    const std::vector<std::string> expected = {"Beta",   "Zeta",  "alpha",    "beta",
                                               "lfonly", "short", "two.dots", eightBit};
    const std::size_t betaRow = 3;
#endif
    for (const std::string& name :
         {std::string("alpha.ini"), std::string("Zeta.ini"), std::string("beta.INI"),
          std::string("gamma.ini.bak"), std::string("delta.txt"), std::string("short.ini"),
          std::string("epsilon"), eightBit + ".ini", std::string("two.dots.ini")})
        WriteBytes(dir / name, valid);
    WriteBytes(dir / "short.ini", LinesToText(TemplateLines({}, 19)));
    WriteBytes(dir / "broken.ini", LinesToText(TemplateLines({}, 20, "[Broken]")));
    // A header plus 25 lone LFs makes 26 lines, enough to be listed.
    WriteBytes(dir / "lfonly.ini", std::string("[VRT:TEMPLATE]\n") + std::string(25, '\n'));
    std::filesystem::create_directories(PathFromUtf8(dir / "folder.ini"));
#ifndef _WIN32  // no FIFOs on Windows
    ASSERT_EQ(::mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
#endif

    std::vector<std::string> files;
    const std::vector<std::string> names = ListTemplateFiles(dir.Folder(), &files);
    EXPECT_EQ(names, expected);
    ASSERT_EQ(files.size(), names.size());
    EXPECT_EQ(files[betaRow], "beta.INI");
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(ListTemplateFiles(dir / "missing/").empty());
}

}  // namespace
