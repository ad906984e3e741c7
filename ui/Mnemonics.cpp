/*
 * Chooses Alt+letter mnemonics for groups of captions. Existing mnemonics are collected first.
 * Then each caption without one gets "&" before its first candidate character that is still free,
 * compared in lower case. The menu and dialog functions gather the captions of a group, run
 * WithMnemonics on them, and write back the captions that changed.
 */
#include "ui/Mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolButton>

namespace velorith {

namespace {

// The part of a caption that is shown as its name: the text before a shortcut's tab.
qsizetype NameLength(const QString& caption) {
    // For example, "Open\tCtrl+O" gives 4, so the shortcut text never takes part.
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    return tab < 0 ? caption.size() : tab;
}

// The index of the character after the mnemonic "&", or -1.
qsizetype MnemonicIndex(const QString& caption) {
    const qsizetype end = NameLength(caption);
    // The loop stops one short of the end because an "&" as the last name character has nothing
    // after it. In "Save && &Exit", the pair at 5 is skipped and 9 ('E') is returned. In "& x" the
    // first "&" is followed by a space, so the result is -1 at once.
    for (qsizetype i = 0; i + 1 < end; ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;  // a literal ampersand
            continue;
        }
        return caption[i + 1].isSpace() ? -1 : i + 1;
    }
    return -1;
}

bool IsAscii(QChar c) {
    return c.unicode() < 128;
}

// The candidate positions of a caption in the order of preference.
QList<qsizetype> Candidates(const QString& caption) {
    // Four lists are joined in the documented order of preference.
    QList<qsizetype> wordStarts[2];  // [0] ASCII, [1] other
    QList<qsizetype> others[2];
    const qsizetype end = NameLength(caption);
    bool inWord = false;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = caption[i];
        // A single "&" also skips its following character, along with "&&".
        if (c == QLatin1Char('&')) {
            ++i;  // "&&": neither character can carry the mnemonic
            inWord = false;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            inWord = false;
            continue;
        }
        const int kind = IsAscii(c) ? 0 : 1;
        (inWord ? others[kind] : wordStarts[kind]).append(i);
        inWord = true;
    }
    // For "Save as", word starts are {0,5} and others are {1,2,3,6}, giving the order S, a, a, v,
    // e, s.
    return wordStarts[0] + others[0] + wordStarts[1] + others[1];
}

}  // namespace

QChar MnemonicOf(const QString& caption) {
    const qsizetype at = MnemonicIndex(caption);
    return at < 0 ? QChar() : caption[at].toLower();
}

// The first pass claims every given mnemonic before any is chosen, so that a caption later in the
// list keeps its own. For example, ["Save", "&Show"] gives "S&ave", because 's' is already taken.
QStringList WithMnemonics(const QStringList& captions) {
    QSet<QChar> used;
    for (const QString& caption : captions) {
        const QChar given = MnemonicOf(caption);
        if (!given.isNull())
            used.insert(given);
    }
    QStringList result = captions;
    for (QString& caption : result) {
        if (!MnemonicOf(caption).isNull())
            continue;
        for (qsizetype at : Candidates(caption)) {
            // Lower case makes 'S' and 's' the same key.
            const QChar key = caption[at].toLower();
            if (used.contains(key))
                continue;
            used.insert(key);
            // Candidate positions index the unchanged caption. That holds because the loop breaks
            // after a single insertion.
            caption.insert(at, QLatin1Char('&'));
            break;
        }
    }
    return result;
}

namespace {

// named and captions grow together, so assigned[i] belongs to named[i].
void AssignToActions(const QList<QAction*>& actions) {
    QList<QAction*> named;
    QStringList captions;
    for (QAction* action : actions) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        named.append(action);
        captions.append(action->text());
    }
    const QStringList assigned = WithMnemonics(captions);
    for (qsizetype i = 0; i < named.size(); ++i) {
        if (named[i]->text() != assigned[i])
            named[i]->setText(assigned[i]);
    }
}

}  // namespace

// Each menu is its own group. A submenu's title is counted in its parent's group, and its items
// form their own group.
void AssignMnemonics(QMenu* menu) {
    AssignToActions(menu->actions());
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu())
            AssignMnemonics(submenu);
    }
}

void AssignMnemonics(QMenuBar* menuBar) {
    AssignToActions(menuBar->actions());
    for (QAction* action : menuBar->actions()) {
        if (QMenu* menu = action->menu())
            AssignMnemonics(menu);
    }
}

// findChildren searches the whole tree, so controls inside group boxes join the one group. A label
// with no buddy is left out because its mnemonic would have nothing to move the focus to.
void AssignDialogMnemonics(QWidget* dialog) {
    QList<QWidget*> controls;
    QStringList captions;
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            // Tool buttons show pictures and belong to other controls.
            if (qobject_cast<QToolButton*>(button) || button->text().isEmpty())
                continue;
            controls.append(button);
            captions.append(button->text());
        } else if (auto* label = qobject_cast<QLabel*>(child); label && label->buddy()) {
            controls.append(label);
            captions.append(label->text());
        }
    }
    const QStringList assigned = WithMnemonics(captions);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (captions[i] == assigned[i])
            continue;
        // Only buttons and labels are added to controls, so anything that is not a button here is
        // a label.
        if (auto* button = qobject_cast<QAbstractButton*>(controls[i]))
            button->setText(assigned[i]);
        else
            static_cast<QLabel*>(controls[i])->setText(assigned[i]);
    }
}

}  // namespace velorith
