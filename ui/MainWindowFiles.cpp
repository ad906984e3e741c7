// The file commands: the Single File page's dialogs, the Files List page, dropped files.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include "batch/FolderScan.h"
#include "core/FileIo.h"
#include "core/PathParts.h"
#include "ui/FileDialogs.h"
#include "ui/FilesListPage.h"
#include "ui/MainWindow.h"
#include "ui/Platform.h"
#include "ui/QtText.h"
#include "ui/SingleFilePage.h"

namespace velorith {

namespace {

// Pairs of a label and its patterns, separated by "|"; the second pair lets any file be picked.
// Open Input File and Add Files share it, and both keep the filter last chosen in
// fileFilterIndex_.
constexpr const char* kHtmlFilter = "HTML files (*.htm, *.html)|*.htm; *.html|All Files (*.*)|*.*";

// The scan's view of the window.
class WindowScanHost : public FolderScanHost {
  public:
    // Hands the folder scan the window's throttled pump and stop flag, and sends its running count
    // text to the given callback.
    WindowScanHost(ConversionHost& pump, std::function<void(const std::string&)> showCount)
        : pump_(pump), showCount_(std::move(showCount)) {}
    void ProcessPendingEvents() override { pump_.ProcessPendingEvents(); }
    bool StopRequested() const override { return pump_.StopRequested(); }
    void ShowListCount(const std::string& text) override { showCount_(text); }

  private:
    ConversionHost& pump_;
    std::function<void(const std::string&)> showCount_;
};

// A remembered folder when it still exists, else the documents folder; with a trailing "/".
std::string StartFolder(const std::string& remembered, Platform& desktop) {
    if (!remembered.empty() && IsExistingFolder(remembered))
        return WithTrailingSeparator(remembered);
    return WithTrailingSeparator(desktop.DocumentsFolder());
}

}  // namespace

// The picked file's folder becomes InDirectory, and OutDirectory takes it only when empty. The
// output field is OutDirectory, then the picked name without extension, then the template's
// extension. For example, OutDirectory "D:/out/" with extension "js" turns "C:/web/page.html" into
// "D:/out/page.js".
void MainWindow::OpenInputFile() {
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::OpenFile;
    request.StartFolder = StartFolder(settings_.InDirectory, services_.Desktop);
    request.Filter = kHtmlFilter;
    request.FilterIndex = fileFilterIndex_;
    const FileDialogAnswer answer = services_.Dialogs.ShowFileDialog(request);
    // A cancelled dialog, or one with no paths, leaves both fields and the settings as they were;
    // the input field gets focus in either case.
    if (answer.Accepted && !answer.Paths.empty()) {
        fileFilterIndex_ = answer.FilterIndex;
        const std::string& picked = answer.Paths.front();
        singleFile_->InputField()->setText(ToQString(picked));
        settings_.InDirectory = std::string(FolderPart(picked));
        if (settings_.OutDirectory.empty())
            settings_.OutDirectory = settings_.InDirectory;
        singleFile_->OutputField()->setText(ToQString(
            settings_.OutDirectory + std::string(BaseNamePart(picked)) + "." + script_.FileExt));
        SetStartEnabled(true);
    }
    singleFile_->InputField()->setFocus();
}

void MainWindow::SaveOutputAs() {
    const std::string output = ToStdString(singleFile_->OutputField()->text());
    // ExtensionPart keeps its dot, since the filter puts "*" straight before it. A name with an
    // extension is offered without it, and one without is offered whole.
    const std::string extension(ExtensionPart(output));
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::SaveFile;
    request.FileName =
        extension.empty() ? std::string(FileNamePart(output)) : std::string(BaseNamePart(output));
    request.StartFolder = StartFolder(settings_.OutDirectory, services_.Desktop);
    // Only a real extension such as ".js" (size 3) makes the filter. A name ending in a bare "."
    // (size 1) or with no extension falls back to the template's FileExt.
    if (extension.size() > 1)
        request.Filter = "Script Files (*" + extension + ")|*" + extension + ";";
    else
        request.Filter = "Script Files (*." + script_.FileExt + ")|*." + script_.FileExt + ";";
    request.FilterIndex = fileFilterIndex_;
    const FileDialogAnswer answer = services_.Dialogs.ShowFileDialog(request);
    if (answer.Accepted && !answer.Paths.empty()) {
        fileFilterIndex_ = answer.FilterIndex;
        const std::string& picked = answer.Paths.front();
        settings_.OutDirectory = std::string(FolderPart(picked));
        singleFile_->OutputField()->setText(ToQString(picked));
    }
    singleFile_->OutputField()->setFocus();
}

void MainWindow::ShowListCount() {
    SetStatusText(0, ListCountText(texts_, files_.size()));
}

// Unlike Open Input File, this always starts in the documents folder. The list folder becomes the
// folder of the first picked file, and every picked path is added as a folder and file-name row.
void MainWindow::AddFiles() {
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::OpenFiles;
    request.StartFolder = WithTrailingSeparator(services_.Desktop.DocumentsFolder());
    request.Filter = kHtmlFilter;
    request.FilterIndex = fileFilterIndex_;
    const FileDialogAnswer answer = services_.Dialogs.ShowFileDialog(request);
    if (!answer.Accepted || answer.Paths.empty())
        return;
    fileFilterIndex_ = answer.FilterIndex;
    files_.SetListFolder(std::string(FolderPart(answer.Paths.front())));
    for (const std::string& path : answer.Paths)
        files_.AddRow(FolderPart(path), FileNamePart(path));
    if (!files_.empty())
        SetStartEnabled(true);
    ShowListCount();
}

// Shows the current count first, so the status is right even if the folder dialog is cancelled; an
// empty folder string means cancelled.
void MainWindow::AddFolder() {
    ShowListCount();
    const std::string& remembered = files_.ListFolder();
    const std::string start =
        !remembered.empty() && IsExistingFolder(remembered) ? remembered : std::string();
    const std::string folder = services_.Dialogs.BrowseForFolder(start);
    if (folder.empty())
        return;
    setCursor(Qt::WaitCursor);
    files_.SetListFolder(WithTrailingSeparator(folder));
    // Clearing the flag keeps a stop left from an earlier run from ending this scan at once.
    // Invalidating the clock lets the first pump call handle events straight away.
    stopRequested_ = false;
    pumpClock_.invalidate();
    WindowScanHost host(*this, [this](const std::string& text) { SetStatusText(0, text); });
    // The scan gets the folder as picked, while the list folder holds it with a trailing
    // separator.
    ScanFolder(folder, files_, texts_, host);
    unsetCursor();
    if (!files_.empty())
        SetStartEnabled(true);
    ShowListCount();
}

void MainWindow::RemoveFromList() {
    if (activePage_ != kFilesListPage)
        return;
    // Remove is disabled after the selected rows are gone; the path column is refitted to the rows
    // that remain.
    files_.RemoveRows(filesPage_->SelectedRows());
    removeFromList_->setEnabled(false);
    filesPage_->FitPathColumn();
    ShowListCount();
}

void MainWindow::OpenListedFile() {
    const std::vector<std::size_t> rows = filesPage_->SelectedRows();
    // Only the first selected row is opened. Its index is checked against the list size before Row
    // is called.
    if (rows.empty() || rows.front() >= files_.size())
        return;
    const std::string path = files_.Row(rows.front()).InputPath();
    if (IsExistingFile(path))
        services_.Desktop.OpenFileWithDefaultProgram(path);
}

void MainWindow::SelectAllListed() {
    filesPage_->SelectAllRows();
    removeFromList_->setEnabled(true);
    filesPage_->View()->setFocus();
}

void MainWindow::HandleDroppedPaths(const std::vector<std::string>& paths) {
    // Drops on the Text Block and Email pages are ignored. Elsewhere only HTML paths that are not
    // folders are kept.
    if (activePage_ == kTextBlockPage || activePage_ == kEmailPage)
        return;
    std::vector<std::string> html;
    for (const std::string& path : paths)
        if (IsHtmlFile(path) && !IsExistingFolder(path))
            html.push_back(path);
    if (html.empty())
        return;
    if (activePage_ == kFilesListPage) {
        files_.AddPathsToList(html);
        if (!files_.empty())
            SetStartEnabled(true);
        ShowListCount();
        return;
    }
    // The Single File page takes only the first dropped file, and only while its input field is
    // empty, so a drop never replaces a typed input.
    if (!singleFile_->InputField()->text().isEmpty())
        return;
    FillSingleFile(html.front());
}

}  // namespace velorith
