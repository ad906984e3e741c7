#pragma once

#include <string>
#include <vector>

namespace velorith::cli {

// The folder an output goes into under --output-dir: a file INPUT's output lands in dir
// itself; a file found in the tree of a folder INPUT keeps its place in that tree below dir.
// rowFolder is the folder the file was found in ("site/a/"), treeRoot the folder INPUT
// ("site"), empty for a file INPUT. The result ends in "/".
std::string OutputFolderUnder(const std::string& dir, const std::string& treeRoot,
                              const std::string& rowFolder);

// The first two inputs that would write one output, with that output; empty when none do.
struct OutputClash {
    std::string First;
    std::string Second;
    std::string Output;
    bool Found() const { return !Output.empty(); }
};
// inputs[i] writes outputs[i]. Outputs are compared by their paths with "." and ".." parts
// and repeated separators taken out.
OutputClash FindOutputClash(const std::vector<std::string>& inputs,
                            const std::vector<std::string>& outputs);

// Makes dir with its missing parents (dir is the user's own choice: links in its path are
// followed), then each of folders below it, which must start with dir's path. The names below
// dir are made and entered one at a time without following a link, so a link planted in the
// output tree cannot take outputs elsewhere. False with the folder and why in error.
bool MakeOutputFolders(const std::string& dir, const std::vector<std::string>& folders,
                       std::string& error);

}  // namespace velorith::cli
