// Start Conversion and its workers, the Stop commands and the event pump.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "batch/BatchRun.h"
#include "batch/FileConversion.h"
#include "batch/OutputConflicts.h"
#include "core/ConversionEngine.h"
#include "core/FileIo.h"
#include "ui/CodeEditor.h"
#include "ui/EmailPage.h"
#include "ui/FilesListPage.h"
#include "ui/MainWindow.h"
#include "ui/PercentBar.h"
#include "ui/ProgressDialog.h"
#include "ui/QtText.h"
#include "ui/SingleFilePage.h"
#include "ui/StatusPanels.h"
#include "ui/TextBlockPage.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

constexpr qint64 kPumpIntervalMs = 20;
// How many failed files one message names before it only counts the rest.
constexpr std::size_t kFailuresNamed = 15;

// The batch run's view of the progress dialog; pump and stop flag are the window's.
class DialogBatchProgress : public BatchProgress {
  public:
    DialogBatchProgress(ProgressDialog& dialog, ConversionHost& window)
        : dialog_(dialog), window_(window) {}
    void ProcessPendingEvents() override { window_.ProcessPendingEvents(); }
    bool StopRequested() const override { return window_.StopRequested(); }
    ProgressTarget* Progress() override { return dialog_.FileBar(); }
    void SetCaption(const std::string& caption) override { dialog_.SetCaption(caption); }
    void SetInputLabel(const std::string& path) override { dialog_.SetInputPath(path); }
    void SetOutputLabel(const std::string& path) override { dialog_.SetOutputPath(path); }
    ProgressTarget& OverallBar() override { return *dialog_.OverallBar(); }
    void RefreshPercentLabels() override { dialog_.RefreshPercentLabels(); }

  private:
    ProgressDialog& dialog_;
    ConversionHost& window_;
};

}  // namespace

void MainWindow::StopConversion() {
    stopRequested_ = true;
}

void MainWindow::ProcessPendingEvents() {
    // The engine calls this for every line; handling events that often would cost more than
    // the conversion, and 20 ms keep the window responsive and the stop quick.
    if (pumpClock_.isValid() && pumpClock_.elapsed() < kPumpIntervalMs)
        return;
    ++pumpCount_;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pumpClock_.start();
}

void MainWindow::StartConversion() {
    if (converting_)
        return;
    // 1. to 3. The busy state: Start off, Stop on, busy pointer, the stop flag cleared.
    converting_ = true;
    SetStartEnabled(false);
    SetStopEnabled(true);
    setCursor(Qt::BusyCursor);
    stopRequested_ = false;
    pumpClock_.invalidate();

    // 4. The page's work.
    switch (activePage_) {
        case kFilesListPage:
            SetStatusText(0,
                          texts_.Text(50) + " " + std::to_string(files_.size()) + " Text Files.");
            RunBatch();
            break;
        case kSingleFilePage:
            SetStatusText(0,
                          texts_.Text(50) + " " + ToStdString(singleFile_->InputField()->text()));
            ConvertSingleFile();
            break;
        case kTextBlockPage:
            SetStatusText(0, texts_.Text(50) + " Text Block");
            ConvertTextBlock();
            break;
        case kEmailPage:
            BuildEmailScript(*this, texts_, settings_.AutoCopyToClipboard, random_,
                             settings_.EmailHistory);
            break;
    }

    // 5. to 7. Back to idle.
    SetStatusText(0, {});
    unsetCursor();
    converting_ = false;
    progress_ = nullptr;
    SetStartEnabled(true);
    SetStopEnabled(false);
}

void MainWindow::ReportUnwrittenOutput(const std::string& path, const std::string& reason) {
    if (closed_)
        return;
    ShowErrorMessage(ToStdString(QStringLiteral("The output file \"%1\" could not be written: %2")
                                     .arg(ToQString(path), ToQString(reason))));
}

void MainWindow::ConvertSingleFile() {
    PercentBar* bar = status_->ProgressBar();
    bar->SetPosition(0);
    const std::string input = ToStdString(singleFile_->InputField()->text());
    if (!IsExistingFile(input)) {
        bar->SetPosition(0);
        return;
    }

    std::string output = ToStdString(singleFile_->OutputField()->text());
    if (IsExistingFile(output)) {
        ConflictFlags flags;
        if (AskTargetExists(output, ConflictForm::SingleForm, flags, texts_, services_.Prompts) ||
            flags.CancelAll) {
            bar->SetPosition(0);
            return;
        }
    }
    singleFile_->OutputField()->setText(ToQString(output));

    // The template and options as they stand now: commands run from the pump may change them.
    const ScriptTemplate script = script_;
    const CleanupOptions options{settings_.DeleteComments, settings_.DeleteEmptyRows};
    progress_ = bar;
    const FileConversionResult result =
        ConvertOneFile({input, output, ConversionMode::File, script, options, *this});
    progress_ = nullptr;
    bar->SetPosition(0);
    // An unreadable input passes quietly, as a missing one does; a stop leaves the output.
    if (result.Outcome == FileOutcome::Failed && result.Path == output)
        ReportUnwrittenOutput(output, result.Cause.empty() ? result.Reason : result.Cause);
}

void MainWindow::ConvertTextBlock() {
    CodeEditor* input = textBlock_->InputEditor();
    CodeEditor* output = textBlock_->OutputEditor();
    output->clear();
    LineList lines = TextToLines(input->TextBytes());
    LineList converted;
    const ScriptTemplate script = script_;
    const CleanupOptions options{settings_.DeleteComments, settings_.DeleteEmptyRows};
    progress_ = nullptr;
    ConvertLines(lines, converted, ConversionMode::Block, script, options, *this);
    // A stop is not tested: the editor shows whatever the engine appended.
    output->SetTextBytes(LinesToText(converted));
    output->setFocus();
    output->selectAll();
    if (settings_.AutoCopyToClipboard) {
        QGuiApplication::clipboard()->setText(output->toPlainText());
        SetStatusText(0, texts_.Text(51));
        StartCopyNoticeTimer();
    }
    cut_->setEnabled(true);
    copy_->setEnabled(true);
    delete_->setEnabled(true);
}

void MainWindow::RunBatch() {
    // The dialog is the run's; it is closed and released only after the run has returned.
    ProgressDialog dialog(this);
    connect(&dialog, &ProgressDialog::CancelRequested, this, &MainWindow::StopConversion);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    progressDialog_ = &dialog;
    services_.Prompts.SetOwner(&dialog);

    // The run takes the template afresh for every file (a pick during the run applies from the
    // next file); the options stay as they were at the start.
    const CleanupOptions options{settings_.DeleteComments, settings_.DeleteEmptyRows};
    DialogBatchProgress progress(dialog, *this);
    progress_ = dialog.FileBar();
    const BatchJob job{files_, script_, options, texts_, progress, services_.Prompts};
    const BatchResult result = BatchRun(job);
    progress_ = nullptr;

    services_.Prompts.SetOwner(this);
    progressDialog_ = nullptr;
    dialog.Finish();

    // A window closed during the run has nobody left to tell.
    if (!result.Failures.empty() && !closed_) {
        std::string message = "These files could not be converted:\n";
        for (std::size_t i = 0; i < result.Failures.size() && i < kFailuresNamed; ++i)
            message += "\n" + result.Failures[i].Path + ": " + result.Failures[i].Reason;
        if (result.Failures.size() > kFailuresNamed)
            message +=
                "\n\n... and " + std::to_string(result.Failures.size() - kFailuresNamed) + " more.";
        ShowErrorMessage(message);
    }
}

// The e-mail page as BuildEmailScript sees it.

void MainWindow::OnAddressEdited() {
    if (activePage_ == kEmailPage)
        RefreshEmailStartCommand(*this);
}

void MainWindow::OnAddressStep(bool up, bool* handled) {
    QComboBox* box = email_->AddressBox();
    const int next = StepEmailHistoryEntry(box->currentIndex(), box->count(), up);
    if (next < 0)
        return;
    box->setCurrentIndex(next);
    *handled = true;
}

std::string MainWindow::AddressText() const {
    return ToStdString(email_->AddressBox()->currentText());
}

std::string MainWindow::LinkText() const {
    return ToStdString(email_->LinkTextBox()->text());
}

std::string MainWindow::SubjectText() const {
    return ToStdString(email_->SubjectBox()->text());
}

bool MainWindow::NoScriptChecked() const {
    return email_->NoScriptBox()->isChecked();
}

void MainWindow::FocusAndSelectAll(EmailBox box) {
    QLineEdit* field = box == EmailBox::Address    ? email_->AddressBox()->lineEdit()
                       : box == EmailBox::LinkText ? email_->LinkTextBox()
                                                   : email_->SubjectBox();
    field->setFocus();
    field->selectAll();
}

void MainWindow::ShowOutputSelected(const std::string& text) {
    CodeEditor* output = email_->OutputEditor();
    output->SetTextBytes(text);
    output->selectAll();
    output->setFocus();
}

void MainWindow::CopyOutputToClipboard() {
    QGuiApplication::clipboard()->setText(email_->OutputEditor()->toPlainText());
}

void MainWindow::ShowStatusText(const std::string& text) {
    SetStatusText(0, text);
}

void MainWindow::ShowAddressHistory(const EmailHistory& history) {
    QComboBox* box = email_->AddressBox();
    const QString typed = box->currentText();
    box->clear();
    box->addItems(ToQStringList(history));
    box->setCurrentIndex(history.empty() ? -1 : 0);
    if (history.empty())
        box->setEditText(typed);
}

void MainWindow::EnableCutAndCopy() {
    cut_->setEnabled(true);
    copy_->setEnabled(true);
}

void MainWindow::SetStartConversionEnabled(bool enabled) {
    SetStartEnabled(enabled);
}

}  // namespace velorith
