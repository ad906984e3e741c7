/*
 * Builds the batch-progress window and turns every way of closing it into a stop request. The
 * constructor lays out the two path labels, the per-file bar, a caption row with the bytes text,
 * the overall bar and a centred Cancel button, then sizes the window from that content. Both bars
 * hand their label refresh back to the dialog, so a refresh from either bar redraws both labels.
 * The paths are kept whole and elided again on every set and every resize. Only Finish lets a
 * close event through; until then Cancel, Escape and the close box all emit CancelRequested and
 * leave the window open.
 */
#include "ui/ProgressDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/UiStrings.h"
#include "ui/PercentBar.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"

namespace velorith {

// CustomizeWindowHint means only the listed hints apply: a title bar with a close box, kept above
// other windows, and fixed-size on Windows.
ProgressDialog::ProgressDialog(const UiStrings& texts, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("progressDialog"));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 12);
    layout->setSpacing(2);

    inputLabel_ = new QLabel(this);
    inputLabel_->setObjectName(QStringLiteral("inputLabel"));
    outputLabel_ = new QLabel(this);
    outputLabel_->setObjectName(QStringLiteral("outputLabel"));
    // Plain text keeps a file name that contains '<' or '&' from being read as markup.
    for (QLabel* label : {inputLabel_, outputLabel_})
        label->setTextFormat(Qt::PlainText);

    fileBar_ = new PercentBar(true, this);
    fileBar_->setObjectName(QStringLiteral("fileBar"));
    overallBar_ = new PercentBar(true, this);
    overallBar_->setObjectName(QStringLiteral("overallBar"));
    for (PercentBar* bar : {fileBar_, overallBar_}) {
        bar->setFixedHeight(20);
        bar->setMinimumWidth(401);
        // Every bar calls back here instead of refreshing only itself, so a refresh from either
        // bar updates both labels, per-file bar first.
        bar->SetRefreshHandler([this] { RefreshPercentLabels(); });
    }
    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName(QStringLiteral("progressLabel"));
    bytesLabel_ = new QLabel(this);
    bytesLabel_->setObjectName(QStringLiteral("bytesLabel"));
    bytesLabel_->setTextFormat(Qt::PlainText);
    bytesLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Screen readers name the overall bar by its caption.
    progressLabel_->setBuddy(overallBar_);

    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setMinimumWidth(105);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::CancelRequested);

    layout->addWidget(inputLabel_);
    layout->addWidget(outputLabel_);
    layout->addSpacing(2);
    layout->addWidget(fileBar_);
    layout->addSpacing(10);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(progressLabel_);
    progressRow->addStretch();
    progressRow->addWidget(bytesLabel_);
    layout->addLayout(progressRow);
    layout->addWidget(overallBar_);
    layout->addSpacing(10);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancel_);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);

    ApplyTexts(texts);
    // The texts must be in place before this line so that the height from sizeHint counts the real
    // label heights. The width of 435 holds a bar of at least 401 plus the 16 + 16 side margins
    // (433).
    setFixedSize(435, sizeHint().height());
    // Both bars start at 0, so their labels show the starting percentage before the engine first
    // moves them.
    RefreshPercentLabels();
}

void ProgressDialog::ApplyTexts(const UiStrings& texts) {
    // Once the run has set its own caption, a later call (such as a change of language) leaves the
    // title alone.
    if (!captionSet_)
        setWindowTitle(ToQString(texts.Text(TextKey::ProgressTitle)));
    progressLabel_->setText(ToQString(texts.Text(TextKey::ProgressCaption)));
    // The bytes label has no caption of its own, so screen readers name it with the "Progress:"
    // text.
    bytesLabel_->setAccessibleName(ToQString(texts.Text(TextKey::ProgressCaption)));
    cancel_->setText(EscapeMnemonics(ToQString(texts.Text(TextKey::Cancel))));
}

void ProgressDialog::SetCaption(const std::string& text) {
    captionSet_ = true;
    setWindowTitle(ToQString(text));
}

void ProgressDialog::SetInputPath(const std::string& path) {
    inputPath_ = ToQString(path);
    // The per-file bar is read out with the file it measures.
    fileBar_->setAccessibleName(inputPath_);
    ElidePaths();
}

void ProgressDialog::SetOutputPath(const std::string& path) {
    outputPath_ = ToQString(path);
    ElidePaths();
}

void ProgressDialog::SetBytesText(const std::string& text) {
    bytesLabel_->setText(ToQString(text));
}

QString ProgressDialog::BytesText() const {
    return bytesLabel_->text();
}

void ProgressDialog::RefreshPercentLabels() {
    fileBar_->RefreshOwnLabel();
    overallBar_->RefreshOwnLabel();
}

void ProgressDialog::Finish() {
    finishing_ = true;
    // finishing_ is set first so that any close event from here on goes through closeEvent
    // unchanged instead of becoming another cancel request.
    QDialog::done(QDialog::Accepted);
}

// QDialog calls reject on Escape; because the base reject is not called, the dialog stays open.
void ProgressDialog::reject() {
    // Escape asks the run to stop, as "Cancel" does.
    emit CancelRequested();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    if (finishing_) {
        QDialog::closeEvent(event);
        return;
    }
    // The close box stops the run; the owner closes the dialog once the run has returned.
    event->ignore();
    emit CancelRequested();
}

void ProgressDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ElidePaths();
}

void ProgressDialog::ElidePaths() {
    // Long paths lose their middle rather than run off the window; the tip holds them whole.
    const int room = width() - 32;
    // The pointers refer to the stored full paths, so the label text may be shortened while
    // inputPath_ and outputPath_ stay whole.
    for (auto [label, path] : {std::pair{inputLabel_, &inputPath_}, {outputLabel_, &outputPath_}}) {
        label->setText(label->fontMetrics().elidedText(*path, Qt::ElideMiddle, room));
        label->setToolTip(*path);
    }
}

}  // namespace velorith
