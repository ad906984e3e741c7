#pragma once

#include <QObject>

namespace velorith {

// Gives every dialog of the application Alt+letter mnemonics on its buttons and labelled
// controls as it is shown, so that no dialog has to ask for them itself.
class DialogMnemonics : public QObject {
  public:
    // Watches the whole application while it lives.
    explicit DialogMnemonics(QObject* parent = nullptr);
    ~DialogMnemonics() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velorith
