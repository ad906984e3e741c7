#include "ui/LinkLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/UiLook.h"

namespace velorith {

namespace {

// A QLabel is static text to screen readers; this one is a link they can press.
class LinkAccessible : public QAccessibleWidget {
  public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {
        addControllingSignal(QStringLiteral("Clicked()"));
    }
    QString text(QAccessible::Text kind) const override {
        QString shown = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && shown.isEmpty())
            shown = static_cast<LinkLabel*>(widget())->text();
        return shown;
    }
    QAccessible::State state() const override {
        QAccessible::State current = QAccessibleWidget::state();
        current.linked = true;
        return current;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<LinkLabel*>(widget())->Activate();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* LinkAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new LinkAccessible(static_cast<LinkLabel*>(object));
    return nullptr;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(LinkAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    // The window's and the dialog's own Tab handling reach it; a click leaves the focus where
    // it is.
    setFocusPolicy(Qt::TabFocus);
    // Room for the focus frame around the text.
    setContentsMargins(1, 1, 1, 1);
    SetHot(false);
}

void LinkLabel::SetHot(bool hot) {
    hot_ = hot;
    // Roles, not colours: a dark palette brings link colours that are readable on it. Setting
    // the role announces a palette change, so only a new one is set.
    const QPalette::ColorRole role =
        hot ? ReadableTextRole(palette(), {QPalette::LinkVisited, QPalette::Highlight})
            : ReadableTextRole(palette(), {QPalette::Link, QPalette::Highlight});
    if (role != foregroundRole())
        setForegroundRole(role);
    if (hot)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::ArrowCursor);
    update();
}

void LinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new palette may make another of its colours the readable one.
    if (event->type() == QEvent::PaletteChange)
        SetHot(hot_);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    SetHot(true);
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    SetHot(false);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        emit Clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // A solid frame in the selection colour: the style's dotted one is hard to see on some
    // palettes.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace velorith
