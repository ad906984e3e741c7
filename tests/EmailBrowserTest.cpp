// Loads generated e-mail fragments into headless Chromium and checks the links the browser
// builds from them: what a visitor sees and what a mail program is handed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/EmailScript.h"
#include "core/Lines.h"
#include "core/RandomGenerator.h"
#include "support/CommandRun.h"

using namespace velorith;
using velorith::testing::CommandResult;
using velorith::testing::RunCommand;
using velorith::testing::TempDir;

namespace {

struct BrowserCase {
    const char* Address;
    std::optional<std::string> LinkText;
    std::optional<std::string> Subject;
    bool AddNoScript;
    std::uint32_t Seed;
    const char* Href;  // the link target as written into the page
};

const BrowserCase kCases[] = {
    {"john.smith@example.com", std::nullopt, std::nullopt, false, 1,
     "mailto:john.smith%40example.com"},
    {"a1-b_c.d2@sub-1.mail_x.example.org", R"(Write to "Joe's" desk)", std::nullopt, true, 2,
     "mailto:a1-b_c.d2%40sub-1.mail_x.example.org"},
    {"x_9@d-9.io", std::nullopt, "Hello world from the page", false, 3,
     "mailto:x_9%40d-9.io?subject=Hello world from the page"},
    {"first.last@host.co.uk", R"(It's "here")", R"(Q&A "quoted" it's #5 100% <b> + a=b?c)", false,
     4,
     "mailto:first.last%40host.co.uk?subject=Q%26A %22quoted%22 it's %235 100%25 %3Cb%3E + "
     "a=b?c"},
    {"Upper.Case@Example.COM", std::nullopt, "50% & more ## in  two  spaces", true, 5,
     "mailto:Upper.Case%40Example.COM?subject=50%25 %26 more %23%23 in  two  spaces"},
    {"0@1.23", R"(''""'")", "%41 stays %41; body=no&cc=no", false, 6,
     "mailto:0%401.23?subject=%2541 stays %2541; body=no%26cc=no"},
    {"back.slash@example.com", R"(C:\new \"x\" \\ end\)", std::nullopt, false, 7,
     "mailto:back.slash%40example.com"},
    {"me+news@example.online", std::nullopt, "Hi + bye", true, 8,
     "mailto:me+news%40example.online?subject=Hi + bye"},
    {"info@city.museum", std::nullopt, std::nullopt, false, 9, "mailto:info%40city.museum"},
    // Markup in the boxes stays text: it neither ends the script nor becomes an element.
    {"inj@example.com", "</script><b id=inj>X</b>", std::nullopt, false, 10,
     "mailto:inj%40example.com"},
    {"inj2@example.com", "Tom &amp; Jerry <3 <!--<script>", "</script><i id=inj>Y</i>", true, 11,
     "mailto:inj2%40example.com?subject=%3C/script%3E%3Ci id=inj%3EY%3C/i%3E"},
};

// Run with draws that make clashing names, so the renamed variables are tried in the page.
const BrowserCase kClashCase = {"try.name@clash.net",
                                "It's me",
                                "Don't",
                                false,
                                0,
                                "mailto:try.name%40clash.net?subject=Don't"};

struct ClashDraws {
    ScriptNameDraws Draws;
    const char* Declaration;  // of the renamed variable
};

const ClashDraws kClashDraws[] = {
    {{9, 9, 21, 3}, "var tra=\"lto:\""},     // name 2 drawn as "try"
    {{11, 8, 18, 4}, "var ina=\"mai\""},     // name 1 drawn as "int"
    {{7, 12, 13, 8}, "var pna='?subject="},  // name 5 drawn equal to name 4
};

// Finds a state whose draws for a valid address are exactly want.
std::optional<std::uint32_t> SeedFor(const ScriptNameDraws& want) {
    for (std::uint32_t seed = 0; seed < 5000000; ++seed) {
        RandomGenerator random(seed);
        EmailAddressParts parts;
        ScriptNameDraws draws;
        ValidateEmailForScript("a@b.cc", random, parts, draws);
        if (draws == want)
            return seed;
    }
    return std::nullopt;
}

std::optional<std::string> FindChromium() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        for (const char* name : {"chromium", "chromium-browser"}) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
    }
    return std::nullopt;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What a mail program takes from a mailto link: the recipient and the header fields of the
// query (split at "&", each name=value percent-decoded; "+" is no space in mailto).
struct MailtoParts {
    std::string Recipient;
    std::vector<std::pair<std::string, std::string>> Fields;
    bool HasFragment = false;
};

MailtoParts ParseMailto(std::string href) {
    MailtoParts parts;
    if (const auto hash = href.find('#'); hash != std::string::npos) {
        parts.HasFragment = true;
        href.resize(hash);
    }
    const std::string scheme = "mailto:";
    if (Lower(href.substr(0, scheme.size())) == scheme)
        href.erase(0, scheme.size());
    const auto question = href.find('?');
    parts.Recipient = PercentDecode(href.substr(0, question));
    if (question == std::string::npos)
        return parts;
    std::stringstream query(href.substr(question + 1));
    std::string field;
    while (std::getline(query, field, '&')) {
        const auto equals = field.find('=');
        parts.Fields.emplace_back(
            PercentDecode(field.substr(0, equals)),
            equals == std::string::npos ? std::string() : PercentDecode(field.substr(equals + 1)));
    }
    return parts;
}

// The page reports every link as one line: case number, link count, then the href attribute,
// the href the browser resolved and the visible text, each URI-component encoded so the DOM
// dump carries them without HTML escapes. A second block counts the elements whose id starts
// with "inj", which only markup that escaped from a box could have made.
constexpr const char* kCollector = R"(<pre id="results"></pre><pre id="markup-count"></pre>
<script>
(function () {
  var out = '';
  var blocks = document.querySelectorAll('div.case');
  for (var i = 0; i < blocks.length; i++) {
    var links = blocks[i].getElementsByTagName('a');
    var a = links[0];
    out += blocks[i].getAttribute('data-case') + '\t' + links.length + '\t' +
        (a ? encodeURIComponent(a.getAttribute('href')) + '\t' + encodeURIComponent(a.href) +
             '\t' + encodeURIComponent(a.textContent) : '\t\t') + '\n';
  }
  document.getElementById('results').textContent = out;
  document.getElementById('markup-count').textContent =
      document.querySelectorAll('[id^="inj"]').length;
})();
</script>
)";

struct LinkReport {
    int Links = 0;
    std::string HrefAttribute;
    std::string ResolvedHref;
    std::string Text;
};

std::vector<std::optional<LinkReport>> ReadReports(const std::string& dom, std::size_t count) {
    std::vector<std::optional<LinkReport>> reports(count);
    const std::string open = "<pre id=\"results\">";
    const auto begin = dom.find(open);
    if (begin == std::string::npos)
        return reports;
    const auto end = dom.find("</pre>", begin);
    std::stringstream lines(dom.substr(begin + open.size(), end - begin - open.size()));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        fields.resize(5);
        const std::size_t index = static_cast<std::size_t>(std::atoi(fields[0].c_str()));
        if (index >= count)
            continue;
        reports[index] = LinkReport{std::atoi(fields[1].c_str()), PercentDecode(fields[2]),
                                    PercentDecode(fields[3]), PercentDecode(fields[4])};
    }
    return reports;
}

// The number in the block that counts the injected elements, or -1 when it is missing.
int InjectedElements(const std::string& dom) {
    const std::string open = "<pre id=\"markup-count\">";
    const auto begin = dom.find(open);
    if (begin == std::string::npos || begin + open.size() >= dom.size() ||
        !std::isdigit(static_cast<unsigned char>(dom[begin + open.size()])))
        return -1;
    return std::atoi(dom.c_str() + begin + open.size());
}

TEST(EmailBrowserTest, LinksWorkInChromium) {
    const std::optional<std::string> chromium = FindChromium();
    ASSERT_TRUE(chromium.has_value())
        << "chromium is not installed; scripts/setup installs it (Debian package chromium)";
    TempDir scratch;
    ASSERT_FALSE(scratch.Path().empty());

    std::vector<BrowserCase> cases(std::begin(kCases), std::end(kCases));
    std::vector<std::string> declarations(cases.size());
    for (const ClashDraws& clash : kClashDraws) {
        const std::optional<std::uint32_t> seed = SeedFor(clash.Draws);
        ASSERT_TRUE(seed.has_value());
        cases.push_back(kClashCase);
        cases.back().Seed = *seed;
        declarations.push_back(clash.Declaration);
    }

    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>e-mail links</title>"
        "</head><body>\n";
    std::vector<std::string> fragments;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BrowserCase& c = cases[i];
        EmailScriptRequest request{c.Address, c.LinkText.value_or(""), c.Subject.value_or(""),
                                   c.AddNoScript};
        RandomGenerator random(c.Seed);
        LineList lines;
        ASSERT_EQ(GenerateEmailScript(request, "", random, lines), EmailScriptFailure::None)
            << c.Address;
        const std::string fragment = LinesToText(lines);
        EXPECT_NE(fragment.find(declarations[i]), std::string::npos) << fragment;
        // The point of the fragment: no harvester finds the address or mailto in the source.
        EXPECT_EQ(Lower(fragment).find(Lower(c.Address)), std::string::npos) << fragment;
        EXPECT_EQ(Lower(fragment).find("mailto"), std::string::npos) << fragment;
        fragments.push_back(fragment);
        page += "<div class=\"case\" data-case=\"" + std::to_string(i) + "\">\n" + fragment +
                "</div>\n";
    }
    page += kCollector;
    page += "</body></html>\n";
    const std::filesystem::path pagePath = std::filesystem::path(scratch / "links.html");
    {
        std::ofstream out(pagePath, std::ios::binary);
        out << page;
    }

    const CommandResult run = RunCommand(
        "timeout",
        {"120", *chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + (scratch / "profile"), "--dump-dom", "file://" + pagePath.string()},
        "", scratch.Path());
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;

    EXPECT_EQ(InjectedElements(run.Out), 0) << run.Out;
    const auto reports = ReadReports(run.Out, cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BrowserCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.Address + "\n" + fragments[i]);
        if (!reports[i]) {
            ADD_FAILURE() << "no report for the case in the page:\n" << run.Out;
            continue;
        }
        const LinkReport& report = *reports[i];
        EXPECT_EQ(report.Links, 1);
        EXPECT_EQ(report.HrefAttribute, c.Href);
        EXPECT_EQ(report.Text, c.LinkText.value_or(c.Address));

        // The link as the browser hands it to the mail program.
        const MailtoParts mail = ParseMailto(report.ResolvedHref);
        EXPECT_TRUE(report.ResolvedHref.starts_with("mailto:")) << report.ResolvedHref;
        EXPECT_FALSE(mail.HasFragment) << report.ResolvedHref;
        EXPECT_EQ(mail.Recipient, c.Address);
        if (c.Subject) {
            using Field = std::pair<std::string, std::string>;
            EXPECT_EQ(mail.Fields, std::vector<Field>{Field("subject", *c.Subject)})
                << report.ResolvedHref;
        } else {
            EXPECT_TRUE(mail.Fields.empty()) << report.ResolvedHref;
        }
    }
}

// Link texts and subjects in the bytes of a double-byte charset, some ending in a lead byte
// that meets a quote, backslash or line break: the page in that charset still runs every
// script, and each link shows what the charset makes of the text's bytes.
struct CharsetCase {
    const char* Charset;
    std::string LinkText;
    std::string Subject;
    std::string ShownText;    // UTF-8
    std::string SubjectHref;  // the query after "?subject=", UTF-8; empty when no subject
};

TEST(EmailBrowserTest, LeadBytesCannotSwallowEscapes) {
    const std::optional<std::string> chromium = FindChromium();
    ASSERT_TRUE(chromium.has_value())
        << "chromium is not installed; scripts/setup installs it (Debian package chromium)";
    const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD, for a lead byte without its pair
    const CharsetCase cases[] = {
        // Shift_JIS: 0x83 0x41 is katakana A; 0x83 with a backslash would be "so".
        {"shift_jis", "\x83\x41\x83'x", "", "\xE3\x82\xA2" + replacement + "'x", ""},
        {"shift_jis", "ok", "\x83'ok\x83\\", "ok", replacement + "'ok" + replacement + "\\"},
        // GBK: 0xD6 0xD0 is the character for "middle".
        {"gbk", "\xD6\xD0\xD6\\", "", "\xE4\xB8\xAD" + replacement + "\\", ""},
        {"gbk", "\xD6'", "\xD6\"", replacement + "'", replacement + "%22"},
        // Big5: 0xA4 0xA4 is the same character.
        {"big5", "\xA4\xA4\xA4'", "", "\xE4\xB8\xAD" + replacement + "'", ""},
        {"big5", "a\xA4", "\xA4'\xA4", "a" + replacement, replacement + "'" + replacement},
    };
    TempDir scratch;
    ASSERT_FALSE(scratch.Path().empty());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const CharsetCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + " in " + c.Charset);
        EmailScriptRequest request{"lead@example.com", c.LinkText, c.Subject, false};
        RandomGenerator random(static_cast<std::uint32_t>(i + 1));
        LineList lines;
        ASSERT_EQ(GenerateEmailScript(request, "", random, lines), EmailScriptFailure::None);
        const std::string fragment = LinesToText(lines);
        const std::string page = std::string("<!DOCTYPE html>\n<html><head><meta charset=\"") +
                                 c.Charset + "\"><title>lead bytes</title></head><body>\n" +
                                 "<div class=\"case\" data-case=\"0\">\n" + fragment + "</div>\n" +
                                 kCollector + "</body></html>\n";
        const std::filesystem::path pagePath =
            std::filesystem::path(scratch / ("lead" + std::to_string(i) + ".html"));
        {
            std::ofstream out(pagePath, std::ios::binary);
            out << page;
        }
        const CommandResult run = RunCommand(
            "timeout",
            {"120", *chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + (scratch / "profile"), "--dump-dom",
             "file://" + pagePath.string()},
            "", scratch.Path());
        ASSERT_EQ(run.ExitStatus, 0) << run.Err;
        const auto reports = ReadReports(run.Out, 1);
        ASSERT_TRUE(reports[0].has_value()) << fragment << "\n" << run.Out;
        EXPECT_EQ(reports[0]->Links, 1) << fragment;
        EXPECT_EQ(reports[0]->Text, c.ShownText) << fragment;
        EXPECT_EQ(reports[0]->HrefAttribute,
                  "mailto:lead%40example.com" +
                      (c.Subject.empty() ? std::string() : "?subject=" + c.SubjectHref))
            << fragment;
    }
}

}  // namespace
