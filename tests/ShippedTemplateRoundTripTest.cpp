// Every shipped template must make its interpreter print each HTML line back byte for byte,
// each line followed by "\n" (the line break every shipped template emits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/ConversionEngine.h"
#include "core/FileReads.h"
#include "core/FileWrites.h"
#include "core/TemplateFile.h"
#include "support/TempDir.h"

using namespace velorith;
using velorith::testing::ReadBytes;
using velorith::testing::TempDir;
using velorith::testing::WriteBytes;

namespace {

const std::string kTemplatesDir = std::string(VELORITH_SOURCE_DIR) + "/data/Templates/";

// Lines that trip up naive escaping in one language or another. All valid UTF-8.
LineList TextCorpus() {
    LineList lines = {
        "",
        "<!DOCTYPE html>",
        "<p class=\"x\" id='y'>It's \"quoted\" & 'single' `back`</p>",
        "back\\slash \\n \\t \\\\ \\' \\\" \\x41 \\u0041 \\u{41} \\N{DASH} \\0 \\101 \\",
        "\\",
        "\\\\",
        "'",
        "\"",
        "''",
        "'\\''",
        "\"'\"'\"",
        "$var ${var} {$var} $$ $1 $_ $(echo hi) `echo hi` $'x' $\"x\"",
        "@array @{[ 'x' ]} @_ user@example.com %hash %ENV %s %d %% %n %1$s {0} {} }} {{ {$",
        "</script><script>alert(1)</script>",
        "<!-- comment <script> --> </SCRIPT > </ script> <!--<script>",
        "<?php echo 1; ?> ?> <? <% %> <%= x %> <?= $x ?>",
        "__END__",
        "__DATA__",
        "__halt_compiler();",
        "EOF",
        "#!/bin/sh",
        "# not a comment",
        "// not a comment",
        "/* not a comment */",
        "  leading and trailing spaces  ",
        "\t tab \t",
        "&&&& %%%% &amp; &#39; &quot;",
        "-n",
        "-e",
        "--",
        "-",
        "\\c \\e \\a \\b \\f \\v",
        "print('x')",
        "');print('injected",
        "\");document.write(\"injected",
        "'; echo injected; '",
        "', \"\\n\"; print 'injected",
        "caf\xc3\xa9 \xe2\x80\x93 \xe2\x80\x9csmart\xe2\x80\x9d \xe2\x82\xac \xf0\x9d\x84\x9e",
        "line\xe2\x80\xa8separator\xe2\x80\xa9paragraph \xef\xbb\xbf bom",
        "\xc2\x85 next line \xc2\xa0 nbsp",
        "</",
        "<\\/",
        "<!--",
        "\\\\</script>\\",
        // Trigraphs, written here with "\?" so that no compiler reads them.
        "?\?= ?\?/ ?\?' ?\?( ?\?) ?\?! ?\?< ?\?> ?\?- ?\?/",
        "#{1 + 1} #@x #@@x #$x [list x] [ ] $x(y) {*}$x",
        "\xe2\x80\xae right-to-left override \xe2\x81\xa6 isolate \xe2\x81\xa9 \xe2\x80\x8f",
    };
    std::string controls;
    for (int c = 1; c < 32; ++c)
        if (c != '\r' && c != '\n')
            controls += static_cast<char>(c);
    controls += '\x7f';
    lines.push_back(controls);
    for (const char c : controls)
        lines.push_back(std::string("x") + c + "y");
    std::string longLine;
    while (longLine.size() < 200000)
        longLine += "<a href=\"x\">\\'$@%{}</a> ";
    lines.push_back(longLine);
    return lines;
}

// The text corpus plus bytes that are not UTF-8: every byte from 1 to 255 but CR and LF.
LineList ByteCorpus() {
    LineList lines = TextCorpus();
    std::string all;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n')
            all += static_cast<char>(c);
    lines.push_back(all);
    for (int c = 128; c < 256; ++c)
        lines.push_back(std::string("\\") + static_cast<char>(c) + "'\"");
    lines.push_back("\xff\xfe\x80\xc3");
    return lines;
}

std::string ExpectedOutput(const LineList& lines) {
    std::string out;
    for (const auto& line : lines)
        out.append(line).append("\n");
    return out;
}

// Where two long outputs part, for a readable failure.
std::string Difference(const std::string& got, const std::string& want) {
    const std::size_t at =
        std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "outputs part at byte " + std::to_string(at) + " of " + std::to_string(want.size()) +
           "\n got: " + got.substr(from, 80) + "\nwant: " + want.substr(from, 80);
}

bool HaveCommand(const std::string& command) {
    return std::system(("command -v " + command + " >/dev/null 2>&1").c_str()) == 0;
}

ScriptTemplate LoadShipped(const std::string& name) {
    ScriptTemplate script;
    std::string reason;
    EXPECT_TRUE(LoadTemplateFile(kTemplatesDir + name + ".ini", script, &reason)) << reason;
    return script;
}

// Converts lines with the real engine in File mode and writes the script to path.
void WriteScript(const ScriptTemplate& script, LineList lines, ConversionMode mode,
                 const std::string& path, LineList* converted = nullptr) {
    LineList output;
    BasicConversionHost host;
    ConvertLines(lines, output, mode, script, CleanupOptions{}, host);
    ASSERT_TRUE(WriteLinesFile(path, output));
    if (converted)
        *converted = output;
}

// Runs command (with "{}" standing for the script) and yields what it printed.
std::string RunScript(const TempDir& dir, const std::string& command) {
    const std::string out = dir / "stdout";
    const std::string err = dir / "stderr";
    const int status = std::system((command + " >" + out + " 2>" + err).c_str());
    EXPECT_EQ(status, 0) << command << "\n" << ReadBytes(err).substr(0, 2000);
    return ReadBytes(out);
}

// Runs a script of document.write calls in node, with document.write printing its text. The
// script and the output are decoded and encoded as encoding: utf8 for UTF-8 pages, latin1 for
// pages in an 8-bit code page, where every byte is one character.
std::string RunJavaScript(const TempDir& dir, const std::string& script,
                          const std::string& encoding) {
    const std::string runner = dir / "runner.js";
    WriteBytes(runner,
               "const fs = require('fs'), vm = require('vm');\n"
               "const encoding = process.argv[3];\n"
               "const parts = [];\n"
               "globalThis.document = { write: (text) => parts.push(text) };\n"
               "vm.runInThisContext(fs.readFileSync(process.argv[2], encoding));\n"
               "fs.writeSync(1, Buffer.from(parts.join(''), encoding));\n");
    return RunScript(dir, "node " + runner + " " + script + " " + encoding);
}

struct RoundTripCase {
    const char* Template;
    const char* Interpreter;  // the command that must exist
    const char* Command;      // how the script is run; the script's path is appended
};

void PrintTo(const RoundTripCase& param, std::ostream* out) {
    *out << param.Template;
}

class ShippedTemplateRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ShippedTemplateRoundTrip, InterpreterPrintsEveryByteBack) {
    const RoundTripCase& param = GetParam();
    ASSERT_TRUE(HaveCommand(param.Interpreter))
        << param.Interpreter << " is missing; scripts/setup installs it";
    const ScriptTemplate script = LoadShipped(param.Template);
    TempDir dir;
    const std::string path = dir / ("script." + script.FileExt);
    const LineList corpus = ByteCorpus();
    WriteScript(script, corpus, ConversionMode::File, path);
    const std::string printed = RunScript(dir, std::string(param.Command) + " " + path);
    EXPECT_TRUE(printed == ExpectedOutput(corpus)) << Difference(printed, ExpectedOutput(corpus));
}

INSTANTIATE_TEST_SUITE_P(
    Interpreters, ShippedTemplateRoundTrip,
    ::testing::Values(RoundTripCase{"PHP", "php", "php -n"}, RoundTripCase{"Perl", "perl", "perl"},
                      RoundTripCase{"Python", "/usr/bin/python3", "/usr/bin/python3 -I"},
                      RoundTripCase{"Shell", "sh", "sh"}),
    [](const auto& info) { return std::string(info.param.Template); });

// A template's own TestCommand= line says how its script is run: "{}" stands for the script,
// "{dir}" for its folder, which is also the working folder. TestLeaveOut= names the bytes the
// language cannot hold; a template that leaves out invalid UTF-8 is proven with the text
// corpus, any other with every byte.
struct TemplateCommandCase {
    const char* Name;  // the test's name
    const char* Template;
    const char* Tool;         // the command that must exist
    const char* LeaveOut;     // what the template must declare it cannot print
    const char* Environment;  // set for the run, such as a locale
};

void PrintTo(const TemplateCommandCase& param, std::ostream* out) {
    *out << param.Name;
}

std::string TemplateKey(const std::string& templateName, const std::string& key) {
    LineList lines;
    EXPECT_TRUE(ReadLinesFile(kTemplatesDir + templateName + ".ini", lines));
    for (const auto& line : lines)
        if (line.starts_with(key + "="))
            return std::string(line.substr(key.size() + 1));
    return {};
}

std::string ReplaceEvery(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Converts lines with the template in File mode and runs the script as its TestCommand= says.
std::string RunTemplateCommand(const TemplateCommandCase& param, const LineList& lines) {
    const std::string command = TemplateKey(param.Template, "TestCommand");
    EXPECT_FALSE(command.empty());
    const ScriptTemplate script = LoadShipped(param.Template);
    TempDir dir;
    const std::string folder = dir.Path();
    const std::string path = dir / ("script." + script.FileExt);
    WriteScript(script, lines, ConversionMode::File, path);
    // The command's quoting is a subset of the shell's, so the shell runs it as written.
    const std::string run =
        ReplaceEvery(ReplaceEvery(command, "{dir}", "'" + folder + "'"), "{}", "'" + path + "'");
    return RunScript(dir, "cd '" + folder + "' && " + param.Environment + " " + run);
}

class ShippedTemplateCommand : public ::testing::TestWithParam<TemplateCommandCase> {};

TEST_P(ShippedTemplateCommand, PrintsEveryLineItCanHoldBack) {
    const TemplateCommandCase& param = GetParam();
    ASSERT_TRUE(HaveCommand(param.Tool)) << param.Tool << " is missing; scripts/setup installs it";
    const std::string leaveOut = TemplateKey(param.Template, "TestLeaveOut");
    EXPECT_EQ(leaveOut, param.LeaveOut);
    const LineList corpus =
        leaveOut.find("invalid-utf8") != std::string::npos ? TextCorpus() : ByteCorpus();
    const std::string printed = RunTemplateCommand(param, corpus);
    EXPECT_TRUE(printed == ExpectedOutput(corpus)) << Difference(printed, ExpectedOutput(corpus));
}

// A page without lines still makes a script that builds and runs (Go refuses an unused import).
TEST_P(ShippedTemplateCommand, PrintsNothingForAnEmptyPage) {
    const TemplateCommandCase& param = GetParam();
    ASSERT_TRUE(HaveCommand(param.Tool)) << param.Tool << " is missing; scripts/setup installs it";
    EXPECT_EQ(RunTemplateCommand(param, LineList{}), "");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ShippedTemplateCommand,
    ::testing::Values(TemplateCommandCase{"C", "C", "cc", "nul", ""},
                      TemplateCommandCase{"CPlusPlus", "C++", "c++", "nul", ""},
                      TemplateCommandCase{"Go", "Go", "go", "invalid-utf8,nul", ""},
                      TemplateCommandCase{"Rust", "Rust", "rustc", "invalid-utf8", ""},
                      TemplateCommandCase{"Lua", "Lua", "lua", "", ""},
                      TemplateCommandCase{"Ruby", "Ruby", "ruby", "", ""},
                      // The script reads itself again as Latin-1 whatever the locale.
                      TemplateCommandCase{"TclUtf8Locale", "Tcl", "tclsh", "", "LC_ALL=C.UTF-8"},
                      TemplateCommandCase{"TclAsciiLocale", "Tcl", "tclsh", "", "LC_ALL=C"},
                      TemplateCommandCase{"JavaScriptModule", "JavaScript-Module", "node",
                                          "invalid-utf8", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ShippedJavaScriptTemplate, NodePrintsUtf8PageBack) {
    ASSERT_TRUE(HaveCommand("node")) << "node is missing; scripts/setup installs it";
    const ScriptTemplate script = LoadShipped("JavaScript");
    TempDir dir;
    const LineList corpus = TextCorpus();
    WriteScript(script, corpus, ConversionMode::File, dir / "page.js");
    const std::string printed = RunJavaScript(dir, dir / "page.js", "utf8");
    EXPECT_TRUE(printed == ExpectedOutput(corpus)) << Difference(printed, ExpectedOutput(corpus));
}

TEST(ShippedJavaScriptTemplate, NodePrintsEightBitPageBack) {
    ASSERT_TRUE(HaveCommand("node")) << "node is missing; scripts/setup installs it";
    const ScriptTemplate script = LoadShipped("JavaScript");
    TempDir dir;
    const LineList corpus = ByteCorpus();
    WriteScript(script, corpus, ConversionMode::File, dir / "page.js");
    const std::string printed = RunJavaScript(dir, dir / "page.js", "latin1");
    EXPECT_TRUE(printed == ExpectedOutput(corpus)) << Difference(printed, ExpectedOutput(corpus));
}

// A converted block goes inline into a page: nothing in it may end the script element or start
// a comment that changes how the HTML parser looks for the element's end.
TEST(ShippedJavaScriptTemplate, InlineBlockCannotCloseItsScriptElement) {
    ASSERT_TRUE(HaveCommand("node")) << "node is missing; scripts/setup installs it";
    const ScriptTemplate script = LoadShipped("JavaScript");
    TempDir dir;
    const LineList corpus = TextCorpus();
    LineList converted;
    WriteScript(script, corpus, ConversionMode::Block, dir / "block.html", &converted);
    ASSERT_EQ(converted.size(), corpus.size() + 3);
    EXPECT_EQ(converted.front(), "<script type=\"text/javascript\">");
    EXPECT_EQ(converted.back(), "</script>");
    const LineList body(converted.begin() + 1, converted.end() - 1);
    for (const auto& line : body) {
        EXPECT_EQ(line.find("</"), std::string::npos) << line.substr(0, 200);
        EXPECT_EQ(line.find("<!--"), std::string::npos) << line.substr(0, 200);
    }
    ASSERT_TRUE(WriteLinesFile(dir / "body.js", body));
    const std::string printed = RunJavaScript(dir, dir / "body.js", "utf8");
    EXPECT_TRUE(printed == ExpectedOutput(corpus)) << Difference(printed, ExpectedOutput(corpus));
}

}  // namespace
