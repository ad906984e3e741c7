#pragma once

#include <string>
#include <vector>

namespace velorith {

// The tips file in the program folder.
inline constexpr const char* kTipsFileName = "tips.tps";
// Notices in the tip box. The first one goes with disabling the tips for the rest of the run;
// after the second the next tip step tries again.
inline constexpr const char* kTipsMissingNotice = "File 'Tips.tps' not Found!";
inline constexpr const char* kTipsUnreadableNotice = "File \"Tips.tps\" not Found!";

// The usable content of the tips file, read at most once per run.
struct TipsState {
    std::string TipsText;  // the lines from the "000=" line on, each followed by CR LF
    int TipsCount = 0;     // the number of those lines
};

enum class TipsNotice { Missing, Unreadable };

// What the main window does for the tip panel.
class TipPanelView {
  public:
    virtual ~TipPanelView() = default;
    // Puts text into the tip text box.
    virtual void ShowTipText(const std::string& text) = 0;
    // Puts a notice about the tips file into the text box; the window words it in the
    // interface language.
    virtual void ShowTipsNotice(TipsNotice notice) {
        ShowTipText(notice == TipsNotice::Missing ? kTipsMissingNotice : kTipsUnreadableNotice);
    }
    // Disables the Show Next Tip command and the tip panel's group box.
    virtual void DisableTips() = 0;
};

enum class TipsLoadResult {
    AlreadyLoaded,  // TipsText was not empty: nothing done
    Loaded,         // TipsText and TipsCount set
    Missing,        // no file: notice shown, tips disabled
    Unreadable,     // notice shown; the next tip step tries again
    Unusable,       // at most one line: nothing shown, TipsText stays empty
};

// The tips file to read from candidates tried in order: the first that exists, else the last
// one (so that its absence is noticed as usual); empty when there are no candidates.
std::string ChooseTipsFile(const std::vector<std::string>& candidates);

// Reads the tips file at path into tips, once: nothing happens while TipsText is not empty.
TipsLoadResult LoadTips(TipsState& tips, const std::string& path, TipPanelView& view);

// Advances numberTips to the next tip number that occurs in TipsText, wrapping to 1 at
// TipsCount, and shows that tip. When no number from 1 to below TipsCount occurs anywhere, no
// tip can be found: false, and neither numberTips nor the text box change.
bool ShowNextTip(const TipsState& tips, int& numberTips, TipPanelView& view);

// The tip step: LoadTips when TipsText is empty, then ShowNextTip when it is not. False when no
// tip was shown.
bool RunTipStep(TipsState& tips, const std::string& path, int& numberTips, TipPanelView& view);

}  // namespace velorith
