#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velorith {

class ImageButton;
class LinkLabel;

// Page 0, "Single File": the input and output file fields with their dialog buttons, the tip
// panel, and the promotion line with the link to the maker's site.
class SingleFilePage : public QWidget {
    Q_OBJECT
  public:
    explicit SingleFilePage(QWidget* parent = nullptr);

    QLineEdit* InputField() const { return inputField_; }
    QLineEdit* OutputField() const { return outputField_; }
    ImageButton* InputButton() const { return inputButton_; }
    ImageButton* OutputButton() const { return outputButton_; }
    QGroupBox* TipPanel() const { return tipPanel_; }
    QPlainTextEdit* TipText() const { return tipText_; }
    LinkLabel* Link() const { return link_; }

    // Texts "029", "030" (labels), "098" (promotion text), "031" (tip panel caption).
    void SetTexts(const QString& inputLabel, const QString& outputLabel, const QString& promotion,
                  const QString& tipCaption);

  signals:
    void InputButtonClicked();
    void OutputButtonClicked();
    void LinkClicked();

  private:
    QLabel* inputLabel_;
    QLabel* outputLabel_;
    QLineEdit* inputField_;
    QLineEdit* outputField_;
    ImageButton* inputButton_;
    ImageButton* outputButton_;
    QGroupBox* tipPanel_;
    QPlainTextEdit* tipText_;
    QLabel* promotion_;
    LinkLabel* link_;
};

}  // namespace velorith
