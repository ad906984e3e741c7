#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace velorith {

class CodeEditor;

// Page 3, "Email To JavaScript": the address box with its history list, the optional link text
// and subject, the NOSCRIPT option and the editor that receives the generated fragment.
class EmailPage : public QWidget {
    Q_OBJECT
  public:
    explicit EmailPage(QWidget* parent = nullptr);

    QComboBox* AddressBox() const { return address_; }
    QLineEdit* LinkTextBox() const { return linkText_; }
    QLineEdit* SubjectBox() const { return subject_; }
    QCheckBox* NoScriptBox() const { return noScript_; }
    CodeEditor* OutputEditor() const { return output_; }

    // Texts "040", "041", "042", "043" and "045".
    void SetTexts(const QString& address, const QString& linkText, const QString& subject,
                  const QString& noScript, const QString& outputGroup);
    // The placeholder shown in the optional boxes: a box still showing the old one gets the new
    // one; text the user typed stays.
    void SwapPlaceholder(const QString& oldPlaceholder, const QString& newPlaceholder);
    QString Placeholder() const { return placeholder_; }

  signals:
    // The user changed the address box's text, or picked an entry from its list.
    void AddressEdited();
    // Up or Down in the address box: true for Up. Handled when the window returns true.
    void AddressStepRequested(bool up, bool* handled);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* addressLabel_;
    QLabel* linkTextLabel_;
    QLabel* subjectLabel_;
    QLabel* noScriptLabel_;
    QComboBox* address_;
    QLineEdit* linkText_;
    QLineEdit* subject_;
    QCheckBox* noScript_;
    QGroupBox* outputGroup_;
    CodeEditor* output_;
    QString placeholder_;
};

}  // namespace velorith
