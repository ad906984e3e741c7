#pragma once

#include <array>
#include <string>

namespace velorith {

// The one template in force: how HTML lines become statements of one scripting language.
// Texts are used exactly as stored: no trimming, no escape sequences.
struct ScriptTemplate {
    static constexpr int kPairCount = 5;

    std::string StringBefore;
    std::string StringAfter;
    std::string AddTop;                        // decoded; CR and LF stand for line breaks
    std::string AddBottom;                     // decoded; CR and LF stand for line breaks
    std::array<std::string, kPairCount> Find;  // element k of the file is index k - 1
    std::array<std::string, kPairCount> Repl;
    std::string FileExt;  // without the dot
    std::string BeforeComment;
    bool AddToFile = false;
    bool AddToBlock = false;
    // How the template's output is run to check it (see core/TemplateCheck.h); empty: no test.
    std::string TestCommand;
    // Groups of sample lines the language cannot hold, as named in the file (TestLeaveOut=).
    std::string TestLeaveOut;

    friend bool operator==(const ScriptTemplate&, const ScriptTemplate&) = default;
};

}  // namespace velorith
