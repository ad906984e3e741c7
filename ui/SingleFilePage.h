#pragma once

#include <string>

#include "config/Tips.h"
#include "core/TextKey.h"
#include "ui/PageHost.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velorith {

class ImageButton;
class LinkLabel;

// Page 0, "Single File": the input and output file fields with their dialog buttons, the tip
// panel, and the promotion line with the link to the maker's site. The page proposes the output
// name, runs the Open and Save As dialogs and converts the one file.
class SingleFilePage : public WindowPage, public TipPanelView {
    Q_OBJECT
  public:
    SingleFilePage(PageHost& host, QWidget* parent = nullptr);

    // The input field names an existing file and the output field is not empty.
    bool StartReady() const override;
    void Activate() override;
    void ApplyTexts(const UiStrings& texts) override;
    void RunConversion() override;
    void FocusFirstField() override;
    // The first file when the input field is still empty.
    void TakeDroppedFiles(const std::vector<std::string>& paths) override;
    std::vector<QWidget*> FocusStops() const override;

    // Open File: the input file dialog; a pick proposes the output name.
    void OpenInputFile();
    // Save File as...: the output file dialog.
    void SaveOutputAs();
    // Puts a file into the input field with its proposed output beside it.
    void FillSingleFile(const std::string& inputPath);
    std::string OutputFileName() const;
    void SetOutputFileName(const std::string& name);

    // TipPanelView.
    void ShowTipText(const std::string& text) override;
    void ShowTipsNotice(TipsNotice notice) override;
    void DisableTips() override;
    // The tip panel comes on again (a language change may bring a tips file).
    void EnableTips();

  private:
    // The conversion behind RunConversion: the input and output checked, an existing output
    // asked about, the file written and the outcome shown.
    void WriteOutputFile();
    // The message for an input that could not be converted or an output that could not be
    // written (heading names the path), and the status line after it. Not after the window
    // has closed.
    void ReportFailure(TextKey heading, const std::string& path, const std::string& reason,
                       const std::string& input);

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
