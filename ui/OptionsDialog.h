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
// marks the e-mail address list for emptying. Nothing is stored or emptied until OK.
class OptionsDialog : public QDialog {
    Q_OBJECT
  public:
    OptionsDialog(const ProgramSettings& settings, const LanguageState& languages,
                  const UiStrings& texts, QWidget* parent = nullptr);

    // After OK: the six switches and the chosen language into settings.
    void StoreInto(ProgramSettings& settings) const;
    // The language the selected entry stands for.
    std::string ChosenLanguage() const;
    // "Clear" was pressed: with OK, the address list and its history are emptied.
    bool ClearChosen() const { return clearChosen_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetByDefault();
    void ChooseClear();

    // In the order of the settings: SetMode, MemoryInDir, MemoryOutDir, AutoCopyToClipboard,
    // DeleteEmptyRows, DeleteComments.
    std::array<QCheckBox*, 6> checks_{};
    QComboBox* languages_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* byDefault_ = nullptr;
    QPushButton* cancel_ = nullptr;
    DialogFocusRing* ring_ = nullptr;
    bool clearChosen_ = false;
};

}  // namespace velorith
