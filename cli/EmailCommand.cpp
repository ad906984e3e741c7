/*
 * Implements the email subcommand. ParseOptions turns the arguments into an EmailOptions and
 * returns -1 only when the command should go on. RunEmailCommand then seeds a RandomGenerator from
 * --seed or the clock, passes the request to GenerateEmailScript and writes the resulting lines to
 * standard output. Help and success end with kExitOk. Bad arguments end with kExitUsage, and a
 * generation or write failure ends with kExitFailed.
 */
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommon.h"
#include "core/EmailScript.h"
#include "core/Lines.h"
#include "core/RandomGenerator.h"
#include "core/UiStrings.h"

namespace velorith::cli {

namespace {

constexpr const char* kEmailUsage =
    "usage: velorith-cli email [--link-text TEXT] [--subject TEXT] [--noscript] [--seed N] "
    "ADDRESS\n"
    "\n"
    "Prints an HTML fragment whose script assembles a mailto link to ADDRESS from pieces, so\n"
    "the page source never holds the address or the word mailto in one piece.\n"
    "\n"
    "options:\n"
    "  --link-text TEXT  the link's visible text (default: the address)\n"
    "  --subject TEXT    the message subject the mail program is given\n"
    "  --noscript        add a NOSCRIPT line that spells the address out with \"at\" and \"dot\"\n"
    "  --seed N          start the variable-name draws from state N (0 to 4294967295) for a\n"
    "                    reproducible fragment; without it the clock seeds them\n"
    "  -h, --help        show this help\n"
    "\n"
    "Limits: address 50 bytes, link text and subject 100 bytes each.\n";

// Collects what the command line gave. Addresses keeps every operand so that ParseOptions can
// reject none or several, and Seed counts only when HasSeed is set.
struct EmailOptions {
    EmailScriptRequest Request;
    bool HasSeed = false;
    std::uint32_t Seed = 0;
    std::vector<std::string> Addresses;
};

// Only a leading digit and at most ten characters pass the first test; from_chars rejects the
// rest. For example, "4294967296" passes the length test but overflows uint32_t, and "12x" fails
// because end stops at the x. On failure seed is left unchanged.
bool ParseSeed(const std::string& text, std::uint32_t& seed) {
    // Digits only, at most ten of them: no sign, no spaces.
    if (text.empty() || text.size() > 10 || text[0] < '0' || text[0] > '9')
        return false;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    seed = value;
    return true;
}

// HasSeed is set only after a value parsed, so a bad --seed ends the command rather than falling
// back to the clock.
bool TakeSeed(const std::string& text, EmailOptions& options) {
    if (!ParseSeed(text, options.Seed)) {
        PrintUsageError("email",
                        "--seed needs a whole number from 0 to 4294967295, not '" + text + "'");
        return false;
    }
    options.HasSeed = true;
    return true;
}

// Parses the arguments; returns -1 to go on, or the exit status to end with.
int ParseOptions(const std::vector<std::string>& args, EmailOptions& options) {
    ArgumentReader reader(args, "email");
    // Receives the raw --seed text; a repeated --seed is parsed each time, so the last one given
    // wins.
    std::string seed;
    while (reader.Next()) {
        const std::string& arg = reader.Current();
        if (reader.IsOperand()) {
            options.Addresses.push_back(arg);
        } else if (reader.Is({"-h", "--help"})) {
            std::fputs(kEmailUsage, stdout);
            return kExitOk;
        } else if (reader.TakeValue({"--link-text"}, options.Request.LinkText)) {
        } else if (reader.TakeValue({"--subject"}, options.Request.Subject)) {
        } else if (reader.Is({"--noscript"})) {
            options.Request.AddNoScript = true;
        } else if (reader.TakeValue({"--seed"}, seed)) {
            // TakeSeed is skipped when taking the value already failed, so the Failed check below
            // ends the command without a second message.
            if (!reader.Failed() && !TakeSeed(seed, options))
                return kExitUsage;
        } else {
            PrintUsageError("email", "unknown option '" + arg + "'");
            return kExitUsage;
        }
        if (reader.Failed())
            return kExitUsage;
    }
    if (options.Addresses.size() != 1) {
        PrintUsageError(
            "email", options.Addresses.empty() ? "no ADDRESS given" : "give exactly one ADDRESS");
        return kExitUsage;
    }
    // The page's link text box holds one line; a line break would split the script's string.
    if (options.Request.LinkText.find_first_of("\r\n") != std::string::npos) {
        PrintUsageError("email", "--link-text must be a single line");
        return kExitUsage;
    }
    // Only the address is copied here; link text, subject and the noscript flag went into the
    // request directly while parsing.
    options.Request.Address = options.Addresses.front();
    return -1;
}

}  // namespace

int RunEmailCommand(const CliContext& context) {
    EmailOptions options;
    // A status of zero or more ends the command: kExitOk after help, or the usage status after a
    // bad argument.
    if (const int status = ParseOptions(context.Args, options); status >= 0)
        return status;

    RandomGenerator random =
        options.HasSeed ? RandomGenerator(options.Seed) : RandomGenerator::SeededFromClock();
    const UiStrings texts;
    LineList lines;
    // No box shows a placeholder here, so every non-empty text counts as given.
    const EmailScriptFailure failure = GenerateEmailScript(options.Request, "", random, lines);
    if (failure != EmailScriptFailure::None) {
        // The failure is turned into a key and looked up in UiStrings for its message.
        PrintError(texts.Text(EmailScriptFailureKey(failure)));
        return kExitFailed;
    }
    const std::string text = LinesToText(lines);
    // A short write and a failed flush both count as failure, so output that never left the
    // process is not reported as success.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        PrintError("standard output: write failed");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace velorith::cli
