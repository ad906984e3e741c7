#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace velorith {

class PercentBar;
class UiStrings;

// The small window a batch run shows: the file being converted and its output, a per-file bar
// that the engine moves, an overall bar the run moves, each with a percent label, and "Cancel".
// It is not modal and stays above the other windows. Cancel, Escape and the close box only ask
// the run to stop (CancelRequested); the dialog stays until the run is over and its owner
// closes it, so the run never reaches a dialog that has gone.
class ProgressDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ProgressDialog(const UiStrings& texts, QWidget* owner = nullptr);

    // The title (until the run sets its caption), "Progress:" and "Cancel" from texts.
    void ApplyTexts(const UiStrings& texts);

    void SetCaption(const std::string& text);
    void SetInputPath(const std::string& path);
    void SetOutputPath(const std::string& path);
    // Beside "Progress:": the bytes done of all ("312 MB / 1.2 GB").
    void SetBytesText(const std::string& text);
    QString BytesText() const;
    QString InputPath() const { return inputPath_; }
    QString OutputPath() const { return outputPath_; }

    PercentBar* FileBar() const { return fileBar_; }
    PercentBar* OverallBar() const { return overallBar_; }
    QPushButton* CancelButton() const { return cancel_; }

    // For each bar, per-file first: the label shows the position and "%", white above 50.
    void RefreshPercentLabels();

    // Closes the dialog for good; only the owner of the run calls this.
    void Finish();

  signals:
    void CancelRequested();

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ElidePaths();

    QLabel* progressLabel_;
    QLabel* inputLabel_;
    QLabel* outputLabel_;
    QLabel* bytesLabel_;
    PercentBar* fileBar_;
    PercentBar* overallBar_;
    QPushButton* cancel_;
    QString inputPath_;
    QString outputPath_;
    bool finishing_ = false;
    bool captionSet_ = false;  // the run has put its own caption into the title
};

}  // namespace velorith
