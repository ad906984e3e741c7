/*
 * Builds the single-file page and converts one file. An input comes from the Open dialog or from a
 * drop through FillSingleFile; either way an output path is proposed and Start is enabled, and
 * later edits of either field recheck StartReady while this page is active. RunConversion sets the
 * status line and hands over to WriteOutputFile, which checks the input, resolves the named
 * output, asks about an output that already exists, and runs ConvertOneFile with the host's
 * progress bar attached. The outcome goes to the status line and, on failure, to an error message
 * through ReportFailure. The host's settings (InDirectory, OutDirectory) and its filter index are
 * shared with the other pages and dialogs and are updated here.
 */
#include "ui/SingleFilePage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/ConflictQuestions.h"
#include "batch/FileConversion.h"
#include "batch/FilesList.h"
#include "config/Settings.h"
#include "core/ConversionEngine.h"
#include "core/FileQueries.h"
#include "core/FileWrites.h"
#include "core/PathParts.h"
#include "core/ScriptTemplate.h"
#include "core/UiStrings.h"
#include "ui/FileDialogs.h"
#include "ui/ImageButton.h"
#include "ui/LinkLabel.h"
#include "ui/PercentBar.h"
#include "ui/Platform.h"
#include "ui/ProgramInfo.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"
#include "ui/WindowCommands.h"
#include "ui/WindowPrompts.h"

namespace velorith {

namespace {

// A remembered folder when it still exists, else the documents folder; with a trailing "/".
std::string StartFolder(const std::string& remembered, Platform& desktop) {
    // An empty remembered folder, or one removed since it was remembered, falls back to the
    // documents folder.
    if (!remembered.empty() && IsExistingFolder(remembered))
        return WithTrailingSeparator(remembered);
    return WithTrailingSeparator(desktop.DocumentsFolder());
}

}  // namespace

// Widgets get object names here but no words: labels, captions and accessible names are set only
// by ApplyTexts.
SingleFilePage::SingleFilePage(PageHost& host, QWidget* parent) : WindowPage(host, parent) {
    setObjectName(QStringLiteral("singleFilePage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(5);

    // The two file fields.
    auto* files = new QFrame(this);
    files->setObjectName(QStringLiteral("fileFieldsFrame"));
    files->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* grid = new QGridLayout(files);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    inputLabel_ = MakeBoldLabel(files, QStringLiteral("inputFileLabel"));
    outputLabel_ = MakeBoldLabel(files, QStringLiteral("outputFileLabel"));
    inputField_ = new QLineEdit(files);
    inputField_->setObjectName(QStringLiteral("inputFileField"));
    // Read-only, so the input changes only through the Open dialog, a drop or FillSingleFile;
    // StartReady still checks that the file exists.
    inputField_->setReadOnly(true);
    inputField_->setMinimumWidth(398);
    outputField_ = new QLineEdit(files);
    outputField_->setObjectName(QStringLiteral("outputFileField"));
    inputButton_ = new ImageButton(QIcon(QStringLiteral(":/buttons/open.svg")), files);
    inputButton_->setObjectName(QStringLiteral("inputFileButton"));
    outputButton_ = new ImageButton(QIcon(QStringLiteral(":/buttons/save.svg")), files);
    outputButton_->setObjectName(QStringLiteral("outputFileButton"));
    grid->addWidget(inputLabel_, 0, 0);
    grid->addWidget(inputField_, 0, 1);
    grid->addWidget(inputButton_, 0, 2);
    grid->addWidget(outputLabel_, 1, 0);
    grid->addWidget(outputField_, 1, 1);
    grid->addWidget(outputButton_, 1, 2);
    grid->setColumnStretch(1, 1);
    page->addWidget(files);
    connect(inputButton_, &ImageButton::clicked, this, &SingleFilePage::OpenInputFile);
    connect(outputButton_, &ImageButton::clicked, this, &SingleFilePage::SaveOutputAs);
    // Start follows the two fields as they change.
    for (QLineEdit* field : {inputField_, outputField_})
        connect(field, &QLineEdit::textChanged, this, [this] {
            // Start is shared by all pages, so an edit reaches it only while this page is the
            // active one.
            if (host_.ActivePage() == kSingleFilePage)
                host_.Commands().SetStartEnabled(StartReady());
        });
    // Buddies let a label's mnemonic move the focus into its field.
    inputLabel_->setBuddy(inputField_);
    outputLabel_->setBuddy(outputField_);

    // The tip panel: the picture beside the text.
    tipPanel_ = new QGroupBox(this);
    tipPanel_->setObjectName(QStringLiteral("tipPanel"));
    SetBoldCaption(tipPanel_);
    auto* tipRow = new QHBoxLayout(tipPanel_);
    tipRow->setContentsMargins(6, 4, 6, 6);
    tipRow->setSpacing(6);
    auto* picture = new QLabel(tipPanel_);
    picture->setObjectName(QStringLiteral("tipPicture"));
    picture->setFixedSize(48, 117);
    picture->setAutoFillBackground(true);
    // The palette's mid tone, which a dark palette keeps dark.
    picture->setBackgroundRole(QPalette::Mid);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setContentsMargins(5, 5, 0, 0);
    picture->setPixmap(QIcon(QStringLiteral(":/tip.svg")).pixmap(QSize(38, 52)));
    tipText_ = new QPlainTextEdit(tipPanel_);
    tipText_->setObjectName(QStringLiteral("tipText"));
    tipText_->setReadOnly(true);
    tipText_->setFrameStyle(QFrame::NoFrame);
    tipText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tipText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A stop of the focus ring, read-only, so that a screen reader can read the tip.
    tipText_->setFocusPolicy(Qt::TabFocus);
    tipText_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    tipText_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tipText_->setMinimumSize(400, 117);
    // Its height asks for nothing beyond the minimum, so the window opens at its designed size,
    // yet takes the room the window is given.
    tipText_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    // The window's own font, as every other text; only the group's caption is bold.
    KeepNormalWeight(tipText_);
    KeepNormalWeight(picture);
    tipRow->addWidget(picture, 0, Qt::AlignTop);
    tipRow->addWidget(tipText_, 1);
    // The room the window is given goes to the tip.
    page->addWidget(tipPanel_, 1);

    // The promotion line, centred: a text and the link to the maker's site 5 pixels after it.
    auto* promotionFrame = new QFrame(this);
    promotionFrame->setObjectName(QStringLiteral("promotionFrame"));
    promotionFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* promotionRow = new QHBoxLayout(promotionFrame);
    promotionRow->setContentsMargins(6, 8, 6, 8);
    promotionRow->setSpacing(5);
    promotion_ = new QLabel(promotionFrame);
    promotion_->setObjectName(QStringLiteral("promotionLabel"));
    promotion_->setTextFormat(Qt::PlainText);
    link_ = new LinkLabel(QString::fromLatin1(kMakerWebText), promotionFrame);
    link_->setObjectName(QStringLiteral("makerLink"));
    promotionRow->addStretch(1);
    promotionRow->addWidget(promotion_);
    promotionRow->addWidget(link_);
    promotionRow->addStretch(1);
    page->addWidget(promotionFrame);
    // The click is handed to the host, which opens the site.
    connect(link_, &LinkLabel::Clicked, this, [this] { host_.OpenMakerWebSite(); });
}

void SingleFilePage::ApplyTexts(const UiStrings& texts) {
    inputLabel_->setText(ToQString(texts.Text(TextKey::InputHtmlFile)));
    outputLabel_->setText(ToQString(texts.Text(TextKey::OutputScriptFile)));
    // The pair stays centred because the stretches on both sides take equal shares.
    promotion_->setText(ToQString(texts.Text(TextKey::MakerWebSite)));
    tipPanel_->setTitle(EscapeMnemonics(ToQString(texts.Text(TextKey::TipOfTheDay))));
    // Names for screen readers: the fields after their labels, the buttons after their commands.
    inputField_->setAccessibleName(inputLabel_->text());
    outputField_->setAccessibleName(outputLabel_->text());
    inputButton_->setAccessibleName(ToQString(texts.Text(TextKey::OpenFile)));
    outputButton_->setAccessibleName(ToQString(texts.Text(TextKey::SaveFileAs)));
    tipText_->setAccessibleName(ToQString(texts.Text(TextKey::TipOfTheDay)));
    // The link is named by its own text and described by the promotion text set above it.
    link_->setAccessibleName(link_->text());
    link_->setAccessibleDescription(promotion_->text());
}

bool SingleFilePage::StartReady() const {
    // Only the input's existence is checked here; whether the output can be written is found out
    // in WriteOutputFile.
    return IsExistingFile(ToStdString(inputField_->text())) && !outputField_->text().isEmpty();
}

void SingleFilePage::Activate() {
    // Panel 1 holds the progress bar and panel 4 is left to ShowTemplateStatusIfAny, so only
    // panels 0, 2 and 3 are cleared.
    host_.SetStatusText(0, {});
    host_.SetStatusText(2, {});
    host_.SetStatusText(3, {});
    host_.ShowTemplateStatusIfAny();
}

void SingleFilePage::RunConversion() {
    // The message is given as a function of the texts rather than as a finished string; the input
    // path is copied into it now, so later edits of the field do not change it.
    host_.SetStatusWords(0, [input = ToStdString(inputField_->text())](const UiStrings& texts) {
        return texts.Text(TextKey::Converting) + " " + input;
    });
    WriteOutputFile();
}

std::vector<QWidget*> SingleFilePage::FocusStops() const {
    // The order of this list is the order of the focus ring.
    std::vector<QWidget*> stops = {inputField_, inputButton_, outputField_, outputButton_};
    // A disabled tip panel cannot take the focus, so its text is left out of the ring.
    if (tipPanel_->isEnabled())
        stops.push_back(tipText_);
    stops.push_back(link_);
    return stops;
}

void SingleFilePage::FocusFirstField() {
    inputField_->setFocus();
}

void SingleFilePage::TakeDroppedFiles(const std::vector<std::string>& paths) {
    // A drop never replaces an input that is already there. Callers must pass at least one path,
    // since front() of an empty vector is undefined.
    if (!inputField_->text().isEmpty())
        return;
    FillSingleFile(paths.front());
}

void SingleFilePage::OpenInputFile() {
    ProgramSettings& settings = host_.Settings();
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::OpenFile;
    request.StartFolder = StartFolder(settings.InDirectory, host_.Desktop());
    request.Filter = HtmlFileFilter(host_.Texts());
    // One filter index is kept by the host for all file dialogs; the answer's index is written
    // back, so the next dialog opens on the filter last used.
    request.FilterIndex = host_.FileFilterIndex();
    const FileDialogAnswer answer = host_.Dialogs().ShowFileDialog(request);
    if (answer.Accepted && !answer.Paths.empty()) {
        host_.FileFilterIndex() = answer.FilterIndex;
        const std::string& picked = answer.Paths.front();
        inputField_->setText(ToQString(picked));
        settings.InDirectory = std::string(FolderPart(picked));
        // The first pick sets the output folder to the input's folder. After that OutDirectory
        // stays as it is, so later picks keep proposing outputs in that folder.
        if (settings.OutDirectory.empty())
            settings.OutDirectory = settings.InDirectory;
        // The folder, the base name, "." and the template's extension are joined directly, so
        // OutDirectory has to end in a separator.
        outputField_->setText(ToQString(settings.OutDirectory + std::string(BaseNamePart(picked)) +
                                        "." + host_.Script().FileExt));
        // Start is enabled directly, because the textChanged handler acts only while this page is
        // active.
        host_.Commands().SetStartEnabled(true);
    }
    // The focus returns to the input field whether the dialog was accepted or not.
    inputField_->setFocus();
}

void SingleFilePage::SaveOutputAs() {
    ProgramSettings& settings = host_.Settings();
    const std::string& fileExt = host_.Script().FileExt;
    const std::string output = ToStdString(outputField_->text());
    const std::string extension(ExtensionPart(output));
    FileDialogRequest request;
    request.Mode = FileDialogRequest::Kind::SaveFile;
    // An output without an extension is offered by its whole file name, otherwise by its base
    // name.
    request.FileName =
        extension.empty() ? std::string(FileNamePart(output)) : std::string(BaseNamePart(output));
    request.StartFolder = StartFolder(settings.OutDirectory, host_.Desktop());
    // ExtensionPart includes the dot. For "page.htm" the ".htm" gives the filter "htm"; an empty
    // extension or a bare "." gives the template's extension instead.
    request.Filter =
        ScriptFileFilter(host_.Texts(), extension.size() > 1 ? extension.substr(1) : fileExt);
    request.FilterIndex = host_.FileFilterIndex();
    const FileDialogAnswer answer = host_.Dialogs().ShowFileDialog(request);
    if (answer.Accepted && !answer.Paths.empty()) {
        host_.FileFilterIndex() = answer.FilterIndex;
        const std::string& picked = answer.Paths.front();
        // The chosen folder becomes the start folder of the next Save As and the folder used for
        // later Open proposals.
        settings.OutDirectory = std::string(FolderPart(picked));
        outputField_->setText(ToQString(picked));
    }
    outputField_->setFocus();
}

void SingleFilePage::FillSingleFile(const std::string& inputPath) {
    inputField_->setText(ToQString(inputPath));
    // Only the input folder is remembered. The output comes from OutputPathFor, not from
    // OutDirectory as it does in OpenInputFile.
    host_.Settings().InDirectory = std::string(FolderPart(inputPath));
    outputField_->setText(ToQString(OutputPathFor(inputPath, host_.Script().FileExt)));
    host_.Commands().SetStartEnabled(true);
    inputField_->setFocus();
}

std::string SingleFilePage::OutputFileName() const {
    return ToStdString(outputField_->text());
}

void SingleFilePage::SetOutputFileName(const std::string& name) {
    outputField_->setText(ToQString(name));
}

void SingleFilePage::ShowTipText(const std::string& text) {
    QString shown = ToQString(text);
    // Line ends are normalised and trailing newlines dropped, so the tip does not end in empty
    // rows.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    tipText_->setPlainText(shown);
}

void SingleFilePage::ShowTipsNotice(TipsNotice notice) {
    ShowTipText(host_.Texts().Text(notice == TipsNotice::Missing ? TextKey::TipsFileMissing
                                                                 : TextKey::TipsFileUnreadable));
}

void SingleFilePage::DisableTips() {
    // The Next Tip command is disabled here too, but EnableTips turns on only the panel again.
    host_.Commands().Items().ShowNextTip->setEnabled(false);
    tipPanel_->setEnabled(false);
}

void SingleFilePage::EnableTips() {
    tipPanel_->setEnabled(true);
}

void SingleFilePage::ReportFailure(TextKey heading, const std::string& path,
                                   const std::string& reason, const std::string& input) {
    // Once the window has closed, neither a status nor a message is shown.
    if (host_.Closed())
        return;
    const UiStrings& texts = host_.Texts();
    // The status names the input, while the message below names the path that failed, which may be
    // the output.
    host_.SetStatusAfterRun([input](const UiStrings& words) {
        return PutNameInText(words.Text(TextKey::NotConvertedStatus), input,
                             NameWithoutPlaceholder::After);
    });
    host_.Prompts().ShowErrorMessage(
        PutNameInText(texts.Text(heading), path, NameWithoutPlaceholder::After) + " " + reason);
}

void SingleFilePage::WriteOutputFile() {
    PercentBar* bar = host_.ProgressBar();
    bar->SetPosition(0);
    const UiStrings& texts = host_.Texts();
    const std::string input = ToStdString(inputField_->text());
    // A missing input is said like any other failure (it may have gone since it was picked).
    if (const FailureKind problem = InputProblemKind(input); problem != FailureKind::None) {
        // The bar is set back to 0 on every way out of this method, even where nothing has moved
        // it.
        bar->SetPosition(0);
        ReportFailure(TextKey::InputNotConverted, input, FailureReasonText(problem, {}, texts),
                      input);
        return;
    }

    const std::string named = ToStdString(outputField_->text());
    std::string output;
    // An output the user names may be a link: resolved once, its target is written and shown.
    if (std::string reason; !ResolveChosenOutput(named, output, &reason)) {
        bar->SetPosition(0);
        ReportFailure(TextKey::OutputNotWritten, named, reason, input);
        return;
    }
    ConflictFlags flags;
    DialogConflictQuestions questions(texts, host_.Prompts());
    const OutputResolution resolved =
        ResolveExistingOutput(output, {ConflictForm::SingleForm, flags, &questions});
    // Fail is an error. Any step other than Write counts as the user declining and writes nothing.
    if (resolved.Step == OutputStep::Fail) {
        bar->SetPosition(0);
        ReportFailure(TextKey::OutputNotWritten, output,
                      FailureReasonText(resolved.Failure.Kind, {}, texts), input);
        return;
    }
    if (resolved.Step != OutputStep::Write) {
        bar->SetPosition(0);
        host_.SetStatusAfterRun(
            [](const UiStrings& words) { return words.Text(TextKey::CancelledNothingWritten); });
        return;
    }
    // A link resolved or a rename shows the file that is written.
    if (output != named)
        outputField_->setText(ToQString(output));

    // The template and options as they stand now: commands run from the pump may change them.
    const ScriptTemplate script = host_.Script();
    const CleanupOptions options{host_.Settings().DeleteComments, host_.Settings().DeleteEmptyRows};
    // The progress bar is attached only for the conversion and detached before the outcome is
    // shown.
    host_.SetProgress(bar);
    const FileConversionResult result =
        ConvertOneFile({input, output, ConversionMode::File, script, options, host_});
    host_.SetProgress(nullptr);
    bar->SetPosition(0);
    switch (result.Outcome) {
        case FileOutcome::Written:
            host_.SetStatusAfterRun([output](const UiStrings& words) {
                return PutNameInText(words.Text(TextKey::WrittenStatus), output,
                                     NameWithoutPlaceholder::After);
            });
            // A successful write may still warn that the text end was cut, shown as a notice that
            // names the input.
            if (result.TextEnd.Cut())
                host_.Prompts().ShowNotice(input + ": " + TextEndWarning(result.TextEnd, texts));
            break;
        case FileOutcome::Stopped:
            // A stop leaves the output as it was.
            host_.SetStatusAfterRun(
                [](const UiStrings& words) { return words.Text(TextKey::StoppedNothingWritten); });
            break;
        case FileOutcome::Failed: {
            // The output's heading already says it was not written: the system's words do
            // the rest. An input says why it could not be converted, then the system's words.
            const bool outputFailed = result.Kind == FailureKind::OutputUnwritable ||
                                      result.Kind == FailureKind::OutputFolderMissing ||
                                      result.Kind == FailureKind::OutputIsLink;
            const std::string reason = outputFailed && !result.Cause.empty()
                                           ? result.Cause
                                           : FailureReasonText(result.Kind, result.Cause, texts);
            // The heading names result.Path: an output failure says it was not written, any other
            // failure says the input was not converted.
            ReportFailure(outputFailed ? TextKey::OutputNotWritten : TextKey::InputNotConverted,
                          result.Path, reason, input);
            break;
        }
    }
}

}  // namespace velorith
