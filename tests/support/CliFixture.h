#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/Utf8Path.h"
#include "support/JavaScriptTemplate.h"
#include "support/TempDir.h"

namespace velorith::testing {

// Runs of the command line's convert command with a template of the test's own, kept in a
// folder apart from the inputs (dir_), so that no listing or scan of theirs meets it. Base is
// ::testing::Test or a TestWithParam.
template <typename Base = ::testing::Test>
class CliFixture : public Base {
  protected:
    void SetUp() override { UseTemplate(kJavaScriptTemplate); }

    // Writes text as the template every later Args names.
    void UseTemplate(const std::string& text, const std::string& name = "js.ini") {
        templatePath_ = tmpl_.Write(name, text);
    }
    // "convert -t TEMPLATE" followed by rest.
    std::vector<std::string> Args(std::initializer_list<std::string> rest) const {
        std::vector<std::string> args{"convert", "-t", templatePath_};
        args.insert(args.end(), rest);
        return args;
    }

    TempDir tmpl_;
    TempDir dir_;
    std::string templatePath_;
};

// A program folder of its own: a copy of the tool with the given files beside it (templates,
// settings), which it finds there as an installed one does.
class CliProgramFolder {
  public:
    CliProgramFolder() {
        std::filesystem::copy_file(PathFromUtf8(VELORITH_CLI_PATH), PathFromUtf8(Cli()));
    }
    void Add(const std::string& name, const std::string& bytes) { WriteBytes(dir_ / name, bytes); }
    // Named as built ("velorith-cli.exe" on Windows).
    std::string Cli() const {
        return dir_ / std::filesystem::path(VELORITH_CLI_PATH).filename().string();
    }
    std::string Path(const std::string& name) const { return dir_ / name; }

  private:
    TempDir dir_;
};

}  // namespace velorith::testing
