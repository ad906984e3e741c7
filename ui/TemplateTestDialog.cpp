/*
 * Turns a TemplateCheckResult into a window text for the heading and a dialog that shows the
 * check's account. The heading comes from the window's text table. The details from
 * DescribeCheckResult go into a read-only monospace box, with a reordering for a failed command.
 * DialogTestResults builds one dialog per result and runs it modally until OK or close.
 */
#include "ui/TemplateTestDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/QtText.h"

namespace velorith {

// Passed, Differs and NoCommand each map to their own heading. CouldNotRun falls through to the
// Problem check, where Stopped has its own heading and every other problem counts as not run.
TextKey TestResultHeading(const TemplateCheckResult& result) {
    switch (result.Outcome) {
        case CheckOutcome::Passed:
            return TextKey::TemplateTestPassed;
        case CheckOutcome::Differs:
            return TextKey::TemplateTestDiffers;
        case CheckOutcome::NoCommand:
            return TextKey::TemplateTestNoCommand;
        case CheckOutcome::CouldNotRun:
            break;
    }
    return result.Problem == CheckProblem::Stopped ? TextKey::TemplateTestStopped
                                                   : TextKey::TemplateTestNotRun;
}

TemplateTestDialog::TemplateTestDialog(const TemplateCheckResult& result, const UiStrings& texts,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("templateTestDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(ToQString(texts.Text(TextKey::TemplateTestTitle)));

    heading_ = new QLabel(ToQString(texts.Text(TestResultHeading(result))), this);
    heading_->setObjectName(QStringLiteral("testResultHeading"));
    heading_->setWordWrap(true);

    details_ = new QPlainTextEdit(this);
    details_->setObjectName(QStringLiteral("testResultDetails"));
    details_->setAccessibleName(heading_->text());
    details_->setReadOnly(true);
    // Unwrapped and monospace, so that the expected and the printed text line up by column.
    details_->setLineWrapMode(QPlainTextEdit::NoWrap);
    details_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Trimmed before splitting, so the account has no empty first or last line.
    QStringList lines = ToQString(DescribeCheckResult(result)).trimmed().split(QLatin1Char('\n'));
    // The sample's line a failed command names, and its cause, close the account (two lines):
    // shown right under its first line, above the error text they were found in.
    if (result.Outcome == CheckOutcome::CouldNotRun && result.Problem == CheckProblem::ExitStatus &&
        result.LineNumber > 0 && lines.size() > 3) {
        const QStringList named = lines.mid(lines.size() - 2);
        lines = lines.mid(0, 1) + named + lines.mid(1, lines.size() - 3);
    }
    details_->setPlainText(lines.join(QLatin1Char('\n')));
    const QFontMetrics metrics(details_->font());
    // The minimum is 72 widths of 'x' across and 10 lines down, in the box's fixed font.
    details_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * 72,
                             metrics.lineSpacing() * 10);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("testResultButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(details_, 1);
    layout->addWidget(buttons);
    // Focus on OK, so Enter closes the dialog at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

QString TemplateTestDialog::Heading() const {
    return heading_->text();
}

QString TemplateTestDialog::Details() const {
    return details_->toPlainText();
}

void DialogTestResults::ShowTestResult(const TemplateCheckResult& result) {
    // Built on the stack; exec blocks until the dialog is closed, and the dialog is destroyed on
    // return.
    TemplateTestDialog dialog(result, texts_, owner_);
    dialog.exec();
}

}  // namespace velorith
