// Lists the HTML files below a folder the way "Add Folder" does and prints the size cell of
// every row, one per line: the counterpart of find DIR -name '*.htm*' -printf '%s\n'.
#include <cstdio>
#include <string>

#include "batch/FilesList.h"
#include "batch/FolderScan.h"

namespace {

class QuietHost : public velorith::FolderScanHost {
  public:
    void ProcessPendingEvents() override {}
    bool StopRequested() const override { return false; }
    void ShowListCount(const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velorith_scan FOLDER\n", stderr);
        return 2;
    }
    velorith::FilesList list;
    velorith::UiStrings strings;
    QuietHost host;
    velorith::ScanFolder(argv[1], list, strings, host);
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.append(std::to_string(list.Row(i).Size)).append("\n");
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
