#include "ui/StatusPanels.h"

#include <QHBoxLayout>
#include <QLabel>

#include "ui/PercentBar.h"
#include "ui/QtText.h"

namespace velorith {

namespace {

// Widths of panels 0 to 3 as laid out for the reference font; panel 4 takes the rest.
constexpr std::array<int, 4> kPanelWidths{308, 100, 39, 37};

}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusPanels"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new QLabel(QStringLiteral(" "), this);
        panel->setObjectName(QStringLiteral("statusPanel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
        if (i < 4) {
            // The indicator panels must hold their longest text whatever the font.
            int width = kPanelWidths[i];
            if (i == 2)
                width = std::max(width, panel->fontMetrics().horizontalAdvance(" NUM") + 10);
            if (i == 3)
                width = std::max(width, panel->fontMetrics().horizontalAdvance("  OVR") + 10);
            panel->setFixedWidth(width);
        }
        layout->addWidget(panel, i == 4 ? 1 : 0);
        panels_[i] = panel;
    }
    bar_ = new PercentBar(false, panels_[1]);
    bar_->setObjectName(QStringLiteral("statusProgressBar"));
    auto* barLayout = new QHBoxLayout(panels_[1]);
    barLayout->setContentsMargins(1, 1, 1, 1);
    barLayout->addWidget(bar_);
    panels_[1]->setText(QString());
}

void StatusPanels::SetText(int panel, const std::string& text) {
    if (panel < 0 || panel >= kPanelCount || panel == 1)
        return;
    QLabel* shown = panels_[panel];
    shown->setText(text.empty() ? QStringLiteral(" ") : ToQString(text));
    // An indicator in another language may be longer ("EINFG"): its panel grows to hold it.
    if (panel == 2 || panel == 3)
        shown->setFixedWidth(
            std::max(shown->width(), shown->fontMetrics().horizontalAdvance(shown->text()) + 10));
}

QString StatusPanels::Text(int panel) const {
    if (panel < 0 || panel >= kPanelCount)
        return {};
    return panels_[panel]->text();
}

}  // namespace velorith
