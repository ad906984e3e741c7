#pragma once

#include <memory>
#include <string>

class QTranslator;

namespace velorith {

// Qt's own texts (standard buttons, file and font dialogs) in the interface language, from the
// translations Qt installs beside itself.
class ToolkitTranslations {
  public:
    ToolkitTranslations();
    ~ToolkitTranslations();

    // Installs the translations for locale (such as "de"); empty or "en" goes back to Qt's
    // English. False when no translation for the locale was found (Qt then stays English).
    bool Apply(const std::string& locale);
    const std::string& Locale() const { return locale_; }

  private:
    std::unique_ptr<QTranslator> translator_;
    std::string locale_;
    bool installed_ = false;
};

}  // namespace velorith
