#pragma once

#include <QStringList>
#include <string>
#include <vector>

class QWidget;

namespace velorith {

class UiStrings;

// The filter of the dialogs that pick HTML files, described in the interface language:
// "HTML files (*.htm, *.html)|*.htm; *.html|All Files (*.*)|*.*" in English.
std::string HtmlFileFilter(const UiStrings& texts);
// The filter of the dialog that names a script file with the extension (without its dot).
std::string ScriptFileFilter(const UiStrings& texts, const std::string& extension);
// The filter of the template editor's dialog.
std::string TemplateFileFilter(const UiStrings& texts);

// One use of the platform's file dialogs, as the window sets it up. Filter is in the
// "description|patterns|description|patterns" form, patterns separated by ";".
struct FileDialogRequest {
    enum class Kind { OpenFile, OpenFiles, SaveFile };
    Kind Mode = Kind::OpenFile;
    std::string StartFolder;  // with a trailing "/"
    std::string FileName;     // proposed name, without a folder
    std::string Filter;
    int FilterIndex = 0;            // the pair selected when the dialog opens (0 is the first)
    bool ConfirmOverwrite = false;  // a save dialog asks before an existing file is replaced
};

struct FileDialogAnswer {
    bool Accepted = false;
    std::vector<std::string> Paths;  // full paths, in the order the dialog gives them
    int FilterIndex = 0;             // the pair selected when the user confirmed
};

// The open, save and folder dialogs. QtFileDialogs shows Qt's; tests answer from a script.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) = 0;
    // A folder chosen in the folder-browse dialog (without a trailing "/"), empty when
    // cancelled. startFolder is empty when the dialog picks its own.
    virtual std::string BrowseForFolder(const std::string& startFolder) = 0;
};

// The filter pairs as Qt name filters: "HTML files (*.htm, *.html)|*.htm; *.html" becomes
// "HTML files (*.htm, *.html) (*.htm *.html)". "*.*" means every file, as it does on the
// desktop the filters were written for, so it becomes "*".
QStringList QtNameFilters(const std::string& filter);

class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    FileDialogAnswer ShowFileDialog(const FileDialogRequest& request) override;
    std::string BrowseForFolder(const std::string& startFolder) override;

  private:
    QWidget* owner_;
};

}  // namespace velorith
