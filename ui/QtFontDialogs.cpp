#include <QFontDialog>
#include <QFontInfo>
#include <QWidget>
#include <cmath>

#include "ui/FontDialogs.h"
#include "ui/QtText.h"

namespace velorith {

std::optional<EditorFontChoice> QtFontDialogs::ChooseFont(const EditorFontChoice& preset) {
    QFont initial(ToQString(preset.Name));
    if (preset.Height != 0)
        initial.setPixelSize(std::abs(preset.Height));
    initial.setBold(preset.Bold);
    initial.setItalic(preset.Italic);
    // The dialog picks a face's style by its name, and without one it took the first in its
    // list ("Oblique" for DejaVu Sans Mono): OK without a change then made the editors italic.
    if (const QString style = QFontInfo(initial).styleName(); !style.isEmpty())
        initial.setStyleName(style);
    bool accepted = false;
    const QFont font = QFontDialog::getFont(&accepted, initial, owner_);
    if (!accepted)
        return std::nullopt;
    EditorFontChoice chosen = preset;
    chosen.Name = ToStdString(font.family());
    // Heights are kept in pixels; a size in points is turned into pixels at the screen's
    // resolution.
    if (font.pixelSize() > 0) {
        chosen.Height = -font.pixelSize();
    } else {
        const double dpi = owner_ ? owner_->logicalDpiY() : 96.0;
        chosen.Height = -static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0));
    }
    chosen.Bold = font.bold();
    chosen.Italic = font.italic();
    chosen.Underline = font.underline();
    chosen.StrikeOut = font.strikeOut();
    return chosen;
}

}  // namespace velorith
