#pragma once

#include <QDialog>
#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace velorith {

class LinkLabel;
class Platform;
class UiStrings;

// The modal "About Velorith": icon, name, version, rights notice, the homepage and support links
// and, when the loaded language names a translator, a row crediting the translator. Tab moves a
// highlight through the links and "OK"; Enter runs the highlighted link.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    // The keyboard items in their Tab order.
    enum Item : int { kHomepage = 0, kSupport = 1, kTranslator = 2, kOk = 3, kNone = -1 };

    // Every caption comes from texts, the interface language's.
    AboutDialog(const UiStrings& texts, const std::string& translatorName,
                const std::string& translatorEmail, Platform& desktop, QWidget* parent = nullptr);

    bool HasTranslatorRow() const { return translatorRow_; }
    // The link last highlighted by the keyboard (kNone before the first Tab).
    int Highlighted() const { return highlighted_; }
    // Runs the action of a link item.
    void RunLink(int item);
    // One Tab step, forward or backward.
    void StepHighlight(bool forward);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    bool Allowed(int item) const;

    Platform& desktop_;
    std::array<LinkLabel*, 3> links_{};  // homepage, support, translator
    std::string translatorTarget_;
    bool translatorRow_ = false;
    int highlighted_ = kNone;
    QPushButton* ok_ = nullptr;
};

}  // namespace velorith
