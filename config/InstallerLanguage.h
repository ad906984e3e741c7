#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velorith {

// Where the installer's language comes from: a decimal Windows language identifier such as
// "1033", or empty when it is unknown. Tests and other platforms supply their own.
class InstallerLanguageSource {
  public:
    virtual ~InstallerLanguageSource() = default;
    virtual std::string InstallerLanguage() const = 0;
};

// A fixed answer, for tests and for a caller that already knows the identifier.
class FixedInstallerLanguage : public InstallerLanguageSource {
  public:
    explicit FixedInstallerLanguage(std::string identifier) : identifier_(std::move(identifier)) {}
    std::string InstallerLanguage() const override { return identifier_; }

  private:
    std::string identifier_;
};

// The Windows language identifier (decimal) of a POSIX or BCP 47 locale name such as
// "de_DE.UTF-8", "fr_CA@euro" or "en-GB". A region the table does not know falls back to the
// language's main identifier; "C", "POSIX" and unknown languages give an empty text.
std::string WindowsLanguageIdForLocale(std::string_view locale);

// The locale that names the language of messages: LC_ALL, else LC_MESSAGES, else LANG, each
// taken when set and not empty. lookup reads one environment variable (null when unset).
std::string MessagesLocaleName(const std::function<const char*(const char*)>& lookup);

// The installer language of a system without an installer's record: the language of the
// user's locale, from the process environment.
class SystemInstallerLanguage : public InstallerLanguageSource {
  public:
    std::string InstallerLanguage() const override;
};

}  // namespace velorith
