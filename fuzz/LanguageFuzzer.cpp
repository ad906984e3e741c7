// Language files: any file is taken or refused whole; a taken one stores only trimmed,
// non-empty texts, and the Options list's titles turn back into names the same way twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/KeyLines.h"
#include "config/Languages.h"
#include "core/Lines.h"
#include "core/UiStrings.h"
#include "fuzz/FuzzCheck.h"

using namespace velorith;
using velorith::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LineList lines = TextToLines(text);
    UiStrings texts;
    const UiStrings english;
    LanguageState state;
    if (AcceptLanguageFile(lines, texts, state)) {
        Check(TrimControl(state.TranslatorName) == state.TranslatorName,
              "the translator's name is trimmed");
        for (int n = 1; n <= 102; ++n) {
            const std::string& shown = texts.Text(n);
            Check(shown == english.Text(n) || (!shown.empty() && TrimControl(shown) == shown),
                  "a text from the file is trimmed and not empty");
        }
    } else {
        for (int n = 1; n <= 102; ++n)
            Check(texts.Text(n) == english.Text(n), "a refused file changes no text");
    }
    for (const std::string_view line : lines) {
        const std::string name = LanguageNameFromTitle(line);
        Check(LanguageNameFromTitle(name) == name, "a name from a title is its own title");
    }
    return 0;
}
