#pragma once

#include <QWidget>

class QLabel;

namespace velorith {

class CodeEditor;

// Page 2, "Text Block": HTML pasted into the input editor, the script shown in the output one.
class TextBlockPage : public QWidget {
    Q_OBJECT
  public:
    explicit TextBlockPage(QWidget* parent = nullptr);

    CodeEditor* InputEditor() const { return input_; }
    CodeEditor* OutputEditor() const { return output_; }
    // Texts "037" and "038".
    void SetTexts(const QString& inputLabel, const QString& outputLabel);

  private:
    QLabel* inputLabel_;
    QLabel* outputLabel_;
    CodeEditor* input_;
    CodeEditor* output_;
};

}  // namespace velorith
