/*
 * Builds a fixed-layout about box: labels, captions and links sit at absolute positions inside one
 * group box, and the link column and dialog width grow only as far as the desktop's font needs. A
 * translator row appears when a translator name or e-mail is given; the group box, OK button and
 * dialog height then grow to make room. The dialog filters key presses on itself, each link and
 * OK. Tab goes through StepHighlight, which moves the links' hot state and the focus in the order
 * of Item. Enter on a link calls RunLink, which opens its target through the Platform passed in.
 */
#include "ui/AboutDialog.h"

#include <algorithm>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/UiStrings.h"
#include "core/Version.h"
#include "ui/Icons.h"
#include "ui/LinkLabel.h"
#include "ui/Platform.h"
#include "ui/ProgramInfo.h"
#include "ui/QtText.h"
#include "ui/UiLook.h"

namespace velorith {

namespace {

// Base client size; the width grows by whatever extra the widest visible row needs.
constexpr int kWidth = 370;
constexpr int kHeight = 190;
// Height used when the translator row is shown: the group box then grows to 185 and OK moves down
// to 192.
constexpr int kHeightWithTranslator = 249;

// Bold title font sized in pixels, independent of the dialog's base font.
QFont TitleFont(int pixels) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// A mail link with a fixed subject: the address goes between "mailto:" and "?subject=Velorith".
std::string MailTo(const std::string& address) {
    return "mailto:" + address + "?subject=Velorith";
}

}  // namespace

AboutDialog::AboutDialog(const UiStrings& texts, const std::string& translatorName,
                         const std::string& translatorEmail, Platform& desktop, QWidget* parent)
    : QDialog(parent), desktop_(desktop) {
    setObjectName(QStringLiteral("aboutDialog"));
    // Looks up one caption in the interface language and converts it to a QString.
    const auto text = [&texts](TextKey key) { return ToQString(texts.Text(key)); };
    setWindowTitle(text(TextKey::AboutTitle));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // A 14-pixel base font, also copied into the bold caption font below.
    QFont base = font();
    base.setPixelSize(14);
    setFont(base);

    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("aboutGroup"));
    group->setGeometry(6, 0, 361, 153);

    auto* icon = new QLabel(group);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setGeometry(8, 24, 48, 48);
    icon->setPixmap(ProgramIcon().pixmap(48, 48));

    // Creates a label in the group box, sizes it to its text and places its top-left corner at x,
    // y.
    auto label = [group](const QString& text, const char* name, int x, int y) {
        auto* shown = new QLabel(text, group);
        shown->setObjectName(QLatin1String(name));
        shown->adjustSize();
        shown->move(x, y);
        return shown;
    };
    // The title's colour is a role of the palette, so that a dark palette keeps it readable.
    auto colour = [](QLabel* shown) { shown->setForegroundRole(AccentTextRole(shown->palette())); };
    QFont bold = base;
    bold.setBold(true);

    // Created empty so the title font is set before adjustSize measures the text.
    QLabel* name = label(QString(), "productName", 64, 24);
    name->setFont(TitleFont(20));
    name->setText(QString::fromLatin1(kProgramTitle));
    name->adjustSize();
    colour(name);
    QLabel* version = label(QString(), "versionLabel", 128, 48);
    version->setFont(TitleFont(16));
    version->setText(ToQString(
        PutNameInText(texts.Text(TextKey::VersionLabel), kVersion, NameWithoutPlaceholder::After)));
    version->adjustSize();
    colour(version);
    label(text(TextKey::RightsNotice), "rightsNotice", 48, 84);

    // Captions are created empty and sized after the bold font is set, so their width fits the
    // bold text.
    auto caption = [&](const QString& text, const char* objectName, int x, int y) {
        QLabel* shown = label(QString(), objectName, x, y);
        shown->setFont(bold);
        shown->setText(text);
        shown->adjustSize();
        return shown;
    };
    auto link = [&](const QString& text, const char* objectName, int x, int y) {
        auto* shown = new LinkLabel(text, group);
        shown->setObjectName(QLatin1String(objectName));
        shown->adjustSize();
        shown->move(x, y);
        return shown;
    };
    QLabel* homepage = caption(text(TextKey::HomepageCaption), "homepageCaption", 48, 112);
    QLabel* support = caption(text(TextKey::SupportEmailCaption), "supportCaption", 48, 128);
    // The links start at 144 unless a bold caption in the desktop's font reaches further.
    const int linksX =
        std::max({144, homepage->geometry().right() + 6, support->geometry().right() + 6});
    // Example: a homepage caption whose right edge is 150 puts both links at 156.
    links_[kHomepage] = link(QString::fromLatin1(kMakerWebText), "homepageLink", linksX, 112);
    links_[kSupport] = link(QString::fromLatin1(kSupportEmail), "supportLink", linksX, 128);

    // Each language words the credit itself ("Deutsche Übersetzung von:").
    QLabel* translatorCaption = caption(text(TextKey::TranslationBy), "translatorCaption", 48, 160);
    // The translator credit is made in both forms, link and plain label, and both are hidden; the
    // code below shows at most one of them once it knows what was given.
    links_[kTranslator] = link(QString(), "translatorLink", 0, 160);
    QLabel* plainName = label(QString(), "translatorName", 0, 160);
    translatorCaption->hide();
    links_[kTranslator]->hide();
    plainName->hide();

    ok_ = new QPushButton(EscapeMnemonics(text(TextKey::OkButton)), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    // Enter on OK reaches it through eventFilter, which accepts the dialog.
    ok_->setAutoDefault(false);
    ok_->setGeometry(132, 160, 89, 25);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // The row appears if either the name or the e-mail is non-empty.
    translatorRow_ = !translatorName.empty() || !translatorEmail.empty();
    if (translatorRow_) {
        group->resize(group->width(), 185);
        ok_->move(ok_->x(), 192);
        translatorCaption->show();
        // Either form of the credit starts 4 pixels right of the caption.
        const int right = translatorCaption->x() + translatorCaption->width() + 4;
        // With an e-mail the credit is a link showing the name, or the e-mail when no name is
        // given, and RunLink opens translatorTarget_. With only a name it is plain text and the
        // link stays hidden, so Allowed skips it.
        if (!translatorEmail.empty()) {
            LinkLabel* shown = links_[kTranslator];
            shown->setText(ToQString(translatorName.empty() ? translatorEmail : translatorName));
            shown->adjustSize();
            shown->move(right, 160);
            shown->show();
            translatorTarget_ = translatorEmail;
        } else {
            plainName->setText(ToQString(translatorName));
            plainName->adjustSize();
            plainName->move(right, 160);
            plainName->show();
        }
    }
    // Wider than designed only when the desktop's font makes a row longer than the group box.
    int widest = 0;
    // Every child visible in the group box is measured, with an 8-pixel margin after its right
    // edge.
    for (const QWidget* child : group->findChildren<QWidget*>())
        if (child->isVisibleTo(group))
            widest = std::max(widest, child->geometry().right() + 8);
    // Example: a widest row ending at 371 gives 379, 18 past the 361-pixel group box, so the box
    // grows to 379, OK moves 9 to the right and the dialog is 388 wide.
    const int extra = std::max(0, widest - group->width());
    group->resize(group->width() + extra, group->height());
    ok_->move(ok_->x() + extra / 2, ok_->y());
    // A fixed size: the dialog cannot be resized.
    setFixedSize(kWidth + extra, translatorRow_ ? kHeightWithTranslator : kHeight);

    // The index is captured so each link's click runs its own Item; this relies on links_
    // following the Item order.
    for (std::size_t i = 0; i < links_.size(); ++i)
        connect(links_[i], &LinkLabel::Clicked, this, [this, i] { RunLink(static_cast<int>(i)); });

    // The links take the focus themselves while the keyboard highlights them.
    for (LinkLabel* shown : links_)
        shown->installEventFilter(this);
    ok_->installEventFilter(this);
    // Watching the dialog itself catches Tab when neither a link nor OK has the focus.
    installEventFilter(this);
}

// Each time the dialog is shown, the focus starts on OK.
void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ok_->setFocus(Qt::OtherFocusReason);
}

// Any item other than the three links does nothing.
void AboutDialog::RunLink(int item) {
    switch (item) {
        case kHomepage:
            desktop_.OpenWebAddress(kMakerWebAddress);
            break;
        case kSupport:
            desktop_.OpenWebAddress(MailTo(kSupportEmail));
            break;
        case kTranslator:
            // Empty when the credit is plain text, so nothing is opened.
            if (translatorTarget_.empty())
                break;
            // A target containing '@' is sent as a mail link; anything else is opened as given.
            desktop_.OpenWebAddress(translatorTarget_.find('@') != std::string::npos
                                        ? MailTo(translatorTarget_)
                                        : translatorTarget_);
            break;
        default:
            break;
    }
}

// Homepage, support and OK are always reachable; the translator link only while shown and enabled.
bool AboutDialog::Allowed(int item) const {
    if (item == kTranslator)
        return !links_[kTranslator]->isHidden() && links_[kTranslator]->isEnabled();
    return true;
}

// Finds the current item and clears its hot state, then walks in the chosen direction until
// Allowed accepts an item. OK is always allowed, so the walk always ends.
void AboutDialog::StepHighlight(bool forward) {
    // The current item: a red link (hovered or highlighted), else "OK" when focused.
    int current = kNone;
    for (std::size_t i = 0; i < links_.size(); ++i)
        if (links_[i]->IsHot()) {
            links_[i]->SetHot(false);
            current = static_cast<int>(i);
            break;
        }
    if (current == kNone && ok_->hasFocus())
        current = kOk;
    int next = current;
    // From no item, forward starts at the homepage and backward at OK. Otherwise steps wrap round
    // four items: backward from the homepage, (0 + 3) % 4 gives OK.
    do {
        if (next == kNone)
            next = forward ? kHomepage : kOk;
        else
            next = forward ? (next + 1) % 4 : (next + 3) % 4;
    } while (!Allowed(next));
    // highlighted_ is left unchanged when the step reaches OK.
    if (next == kOk) {
        ok_->setFocus(Qt::TabFocusReason);
        return;
    }
    links_[static_cast<std::size_t>(next)]->SetHot(true);
    highlighted_ = next;
    links_[static_cast<std::size_t>(next)]->setFocus(Qt::TabFocusReason);
}

// Only key presses are handled here; everything else goes to QDialog.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // Backward only when Shift is the sole modifier besides the keypad flag; Tab with Ctrl or
        // Alt moves forward. The key is always consumed.
        StepHighlight((key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter runs the link it was sent to. Enter sent to the dialog itself falls through to
        // QDialog.
        for (std::size_t i = 0; i < links_.size(); ++i)
            if (watched == links_[i]) {
                RunLink(static_cast<int>(i));
                return true;
            }
        if (watched == ok_) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velorith
