// The tips file, read through the file reader from an in-memory file: loading never fails on
// content, and every tip shown is a piece of the loaded text with a number in range.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/Tips.h"
#include "fuzz/FuzzCheck.h"

using namespace velorith;
using velorith::fuzz::Check;

namespace {

class RecordingView : public TipPanelView {
  public:
    void ShowTipText(const std::string& text) override { Shown = text; }
    void DisableTips() override { Disabled = true; }
    std::string Shown;
    bool Disabled = false;
};

// One in-memory file for the whole run, rewritten for each input.
int TipsFile() {
    static const int fd = ::memfd_create("tips.tps", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = TipsFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    TipsState tips;
    RecordingView view;
    const TipsLoadResult result = LoadTips(tips, path, view);
    Check(result == TipsLoadResult::Loaded || result == TipsLoadResult::Unusable,
          "a readable tips file loads or is unusable");
    Check(!view.Disabled, "a readable file never disables the tips");
    if (result != TipsLoadResult::Loaded)
        return 0;
    int number = static_cast<int>(size % 7) - 1;
    for (int step = 0; step < 4; ++step) {
        if (!ShowNextTip(tips, number, view))
            break;
        Check(number >= 1 && number < std::max(tips.TipsCount, 2), "the tip number is in range");
        Check(tips.TipsText.find(view.Shown) != std::string::npos,
              "a tip is a piece of the tips text");
    }
    return 0;
}
