#pragma once

#include "app/EmailPage.h"
#include "ui/PageHost.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace velorith {

class CodeEditor;

// Page 3, "Email To JavaScript": the address box with its history list, the optional link text
// and subject, the NOSCRIPT option and the editor that receives the generated fragment. The
// page checks the address while it is typed, steps through the history, builds the script and
// follows the selection for the Cut and Copy commands; the rules for these are in
// app/EmailPage.h, the page gives them its widgets as an EmailPageView.
class EmailPage : public WindowPage, private EmailPageView {
    Q_OBJECT
  public:
    EmailPage(PageHost& host, QWidget* parent = nullptr);

    // The address box holds an address the lenient check takes.
    bool StartReady() const override;
    void Activate() override;
    void ApplyTexts(const UiStrings& texts) override;
    void RunConversion() override;
    void FocusFirstField() override;
    void RunEditCommand(std::optional<EditCommand> command) override;
    void ApplyEditorFont(const ProgramSettings& settings) override;
    // The enabled boxes, the option and the output editor.
    std::vector<QWidget*> FocusStops() const override;
    // The output editor, whose Tab moves the focus on.
    bool IsEditor(const QWidget* widget) const;

    // The placeholder shown in the optional boxes.
    QString Placeholder() const { return placeholder_; }
    // Start-up: both optional boxes show placeholder, which is the one to compare against.
    void ResetPlaceholder(const QString& placeholder);
    // Start-up: the address box's list holds the saved history, the box itself stays empty.
    void LoadHistory(const EmailHistory& history);
    void ClearHistory();
    // How many addresses the address box lists.
    int HistoryCount() const;
    // The copy notice's end: the output loses its selection.
    void RemoveOutputSelection();
    // Why Start is off, under the address box; empty while Start is on.
    QString StartReason() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // EmailPageView.
    std::string AddressText() const override;
    std::string LinkText() const override;
    std::string SubjectText() const override;
    bool NoScriptChecked() const override;
    void ShowErrorMessage(const std::string& text) override;
    void FocusAndSelectAll(EmailBox box) override;
    void ShowOutputSelected(const std::string& text) override;
    void CopyOutputToClipboard() override;
    void ShowStatusText(const std::string& text) override;
    void StartCopyNoticeTimer() override;
    void ShowAddressHistory(const EmailHistory& history) override;
    void EnableCutAndCopy() override;
    void SetStartConversionEnabled(bool enabled) override;

    void OnAddressEdited();
    // Start by the address box, and the reason shown while it is off.
    void RefreshStart();
    // Up or Down in the address box: true when the history took the key.
    bool StepAddress(bool up);
    void FollowSelection(QLineEdit* box);
    // The link text and subject boxes: one still showing the old placeholder gets the new one.
    void SwapPlaceholder(const QString& oldPlaceholder, const QString& newPlaceholder);

    QLabel* addressLabel_;
    QLabel* linkTextLabel_;
    QLabel* subjectLabel_;
    QLabel* noScriptLabel_;
    QComboBox* address_;
    QLineEdit* linkText_;
    QLineEdit* subject_;
    QCheckBox* noScript_;
    QLabel* startReason_;
    QGroupBox* outputGroup_;
    CodeEditor* output_;
    QString placeholder_;
};

}  // namespace velorith
