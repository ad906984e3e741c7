/*
 * Small look-and-feel helpers shared by the window and its pages: bold labels and captions,
 * escaping of mnemonic ampersands, a clipboard test, choosing a palette role by contrast, centring
 * a window over its owner, and a fixed dark palette. The functions keep no state and do not depend
 * on each other, apart from AccentTextRole calling ReadableTextRole.
 */
#include "ui/UiLook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include <QGroupBox>
#include <QLabel>

namespace velorith {

QLabel* MakeBoldLabel(QWidget* parent, const QString& objectName) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text keeps captions containing angle brackets from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

void SetBoldCaption(QGroupBox* box) {
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
}

void KeepNormalWeight(QWidget* widget) {
    QFont normal = widget->font();
    normal.setBold(false);
    widget->setFont(normal);
}

// "Find & Replace" becomes "Find && Replace", which a caption shows as a single "&".
QString EscapeMnemonics(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

bool ClipboardHoldsText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // A missing MIME object, or text that is empty, gives false.
    return data && data->hasText() && !data->text().isEmpty();
}

QPalette::ColorRole ReadableTextRole(const QPalette& palette,
                                     std::initializer_list<QPalette::ColorRole> roles) {
    // WCAG's contrast ratio of two colours by their relative luminance.
    const auto luminance = [](const QColor& colour) {
        const auto channel = [](double c) {
            // Channel values run from 0 to 1; those at or below 0.03928 are scaled linearly,
            // brighter ones by the power curve.
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double ground = luminance(palette.color(QPalette::Window));
    for (const QPalette::ColorRole role : roles) {
        const double text = luminance(palette.color(role));
        // The ratio runs from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 +
        // 0.05) = 21. The first role reaching 3 wins.
        if ((std::max(text, ground) + 0.05) / (std::min(text, ground) + 0.05) >= 3.0)
            return role;
    }
    // The fallback is returned without checking its own contrast.
    return QPalette::WindowText;
}

QPalette::ColorRole AccentTextRole(const QPalette& palette) {
    return ReadableTextRole(palette, {QPalette::Highlight});
}

void CentreOverOwner(QWidget* window, const QWidget* owner) {
    // Only a window never sized explicitly is fitted to its contents first, so a size the caller
    // set is kept.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without any screen the window is left where it is.
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QPoint middle =
        owner && owner->isVisible() ? owner->frameGeometry().center() : free.center();
    // The frame is known only once the window has been shown; before that, its client area.
    const QRect frame = window->frameGeometry();
    QPoint topLeft = middle - QPoint(frame.width() / 2, frame.height() / 2);
    // The upper bound is raised to the left edge when the window is wider than the free area,
    // keeping clamp's bounds in order and pinning such a window to the left edge. Example: free
    // area 0 to 1919, frame 800 wide, middle at x 1800: 1400 is clamped to 1920 - 800 = 1120.
    topLeft.setX(std::clamp(topLeft.x(), free.left(),
                            std::max(free.left(), free.right() + 1 - frame.width())));
    topLeft.setY(std::clamp(topLeft.y(), free.top(),
                            std::max(free.top(), free.bottom() + 1 - frame.height())));
    window->move(topLeft);
}

QPalette DarkPalette() {
    QPalette dark;
    const auto both = [&dark](QPalette::ColorRole role, const QColor& colour) {
        dark.setColor(QPalette::Active, role, colour);
        dark.setColor(QPalette::Inactive, role, colour);
        // Disabled colours are the same ones made darker by a factor of 1.5: the grey 225 of the
        // window text becomes 150.
        dark.setColor(QPalette::Disabled, role, colour.darker(150));
    };
    both(QPalette::Window, QColor(45, 45, 48));
    both(QPalette::WindowText, QColor(225, 225, 225));
    both(QPalette::Base, QColor(30, 30, 32));
    both(QPalette::AlternateBase, QColor(40, 40, 44));
    both(QPalette::Text, QColor(230, 230, 230));
    both(QPalette::Button, QColor(55, 55, 60));
    both(QPalette::ButtonText, QColor(225, 225, 225));
    both(QPalette::BrightText, QColor(255, 120, 120));
    both(QPalette::Light, QColor(80, 80, 86));
    both(QPalette::Midlight, QColor(65, 65, 70));
    both(QPalette::Mid, QColor(50, 50, 54));
    both(QPalette::Dark, QColor(25, 25, 27));
    both(QPalette::Shadow, QColor(10, 10, 10));
    both(QPalette::Highlight, QColor(61, 174, 233));
    both(QPalette::HighlightedText, QColor(15, 15, 15));
    both(QPalette::Link, QColor(110, 180, 255));
    both(QPalette::LinkVisited, QColor(200, 150, 255));
    both(QPalette::ToolTipBase, QColor(55, 55, 60));
    both(QPalette::ToolTipText, QColor(225, 225, 225));
    both(QPalette::PlaceholderText, QColor(150, 150, 150));
    return dark;
}

}  // namespace velorith
