#pragma once

#include <optional>
#include <string>

class QWidget;

namespace velorith {

// A font as the font dialog shows and returns it, in the settings' terms: height negative for
// a character height in pixels, colour as 0x00BBGGRR.
struct EditorFontChoice {
    std::string Name;
    int Height = 0;
    int Color = 0;
    int Charset = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

// The platform's font dialog. QtFontDialogs shows Qt's; tests answer from a script.
class FontDialogs {
  public:
    virtual ~FontDialogs() = default;
    // The font chosen, starting from preset; nothing when the user cancels.
    virtual std::optional<EditorFontChoice> ChooseFont(const EditorFontChoice& preset) = 0;
};

// Qt's font dialog has no colour and no character set: both come back as preset.
class QtFontDialogs : public FontDialogs {
  public:
    explicit QtFontDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    std::optional<EditorFontChoice> ChooseFont(const EditorFontChoice& preset) override;

  private:
    QWidget* owner_;
};

}  // namespace velorith
