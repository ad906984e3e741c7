#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "config/Languages.h"
#include "config/Settings.h"
#include "core/UiStrings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace velorith {

class DialogFocusRing;

// The modal "Options": six switches of the settings, the interface language, and a button that
// empties the e-mail address box at once. Nothing else is stored until OK.
class OptionsDialog : public QDialog {
    Q_OBJECT
  public:
    OptionsDialog(const ProgramSettings& settings, const LanguageState& languages,
                  const UiStrings& texts, QWidget* parent = nullptr);

    // After OK: the six switches and the chosen language into settings.
    void StoreInto(ProgramSettings& settings) const;
    // The language the selected entry stands for.
    std::string ChosenLanguage() const;

  signals:
    // "Clear" was pressed: the address box is to be emptied now.
    void ClearRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetByDefault();

    // In the order of the settings: SetMode, MemoryInDir, MemoryOutDir, AutoCopyToClipboard,
    // DeleteEmptyRows, DeleteComments.
    std::array<QCheckBox*, 6> checks_{};
    QComboBox* languages_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* byDefault_ = nullptr;
    QPushButton* cancel_ = nullptr;
    DialogFocusRing* ring_ = nullptr;
};

}  // namespace velorith
