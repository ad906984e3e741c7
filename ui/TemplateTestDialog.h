#pragma once

#include <QDialog>

#include "core/TemplateCheck.h"
#include "core/TextKey.h"
#include "core/UiStrings.h"

class QLabel;
class QPlainTextEdit;

namespace velorith {

// Where the template editor shows what its Test found: TemplateTestDialog for the user, a
// recorder for tests.
class TemplateTestResults {
  public:
    virtual ~TemplateTestResults() = default;
    virtual void ShowTestResult(const TemplateCheckResult& result) = 0;
};

// The window's own words that head a result.
TextKey TestResultHeading(const TemplateCheckResult& result);

// The result of the editor's Test: a heading in the window's words, then the check's own
// account in a read-only monospace box, where the expected and the printed line stand one
// above the other.
class TemplateTestDialog : public QDialog {
    Q_OBJECT
  public:
    TemplateTestDialog(const TemplateCheckResult& result, const UiStrings& texts,
                       QWidget* parent = nullptr);

    QString Heading() const;
    QString Details() const;

  private:
    QLabel* heading_;
    QPlainTextEdit* details_;
};

// Shows each result in a modal TemplateTestDialog over owner.
class DialogTestResults : public TemplateTestResults {
  public:
    DialogTestResults(const UiStrings& texts, QWidget* owner) : texts_(texts), owner_(owner) {}
    void ShowTestResult(const TemplateCheckResult& result) override;

  private:
    const UiStrings& texts_;
    QWidget* owner_;
};

}  // namespace velorith
