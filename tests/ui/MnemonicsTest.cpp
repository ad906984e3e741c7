// The automatic Alt+letter mnemonics of menus and dialogs: unique within a group, given ones
// kept, the same every time, and valid again after the captions are translated.
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include "ui/Mnemonics.h"

using namespace velorith;

namespace {

// The caption without the one "&" an assignment may have added.
QString WithoutAddedAmpersand(const QString& before, const QString& after) {
    if (before == after)
        return after;
    // Removing each "&" in turn and comparing with the input proves that exactly one ampersand was
    // inserted. For example, "Redo" to "R&edo" matches at index 1. "&&Save" to "&&&Save" matches
    // at any of its first three positions, because every removal leaves "&&Save".
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] == QLatin1Char('&') && QString(after).remove(i, 1) == before)
            return before;
    }
    // Any other change returns the changed caption, so the QCOMPARE in VerifyValid fails and
    // prints both texts.
    return after;
}

// Every assigned caption differs from its input by at most one added "&", and no two
// captions share a mnemonic.
void VerifyValid(const QStringList& before, const QStringList& after) {
    // Assignment must keep the group's size and order, since the captions are compared index by
    // index.
    QCOMPARE(after.size(), before.size());
    // Holds the keys seen so far in this group, so the second caption to use a key is the one
    // reported.
    QSet<QChar> keys;
    for (qsizetype i = 0; i < after.size(); ++i) {
        QCOMPARE(WithoutAddedAmpersand(before[i], after[i]), before[i]);
        const QChar key = MnemonicOf(after[i]);
        // Captions that are left without a mnemonic, such as "..." or a repeated "ab", yield a
        // null key and take no part in the uniqueness check.
        if (key.isNull())
            continue;
        // The failure message names the key that was used twice.
        QVERIFY2(!keys.contains(key), qPrintable(QStringLiteral("twice: ") + key));
        keys.insert(key);
    }
}

// Separators are dropped so that the expected lists hold only real captions, in menu order.
QStringList MenuTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* action : actions) {
        if (!action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

}  // namespace

// Qt Test runs each private slot as a test function, and a slot ending in _data supplies the rows
// for the slot of the same name.
class MnemonicsTest : public QObject {
    Q_OBJECT
  private slots:
    void assigns_data();
    void assigns();
    void isStableAndKeepsItsOwnResult_data();
    void isStableAndKeepsItsOwnResult();
    void menuBarFollowsATranslation();
    void dialogButtonsAndBuddyLabelsFormOneGroup();
};

void MnemonicsTest::assigns_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("expected");

    // The padding spaces stay in place, and the "&" goes before the first letter, not before a
    // space.
    QTest::newRow("first letters") << QStringList{" File ", " Edit ", " View ", " Help "}
                                   << QStringList{" &File ", " &Edit ", " &View ", " &Help "};
    // "Add Files" takes A, so "Add Folder" moves to its second word, F. "Remove" takes R, so
    // "Redo", which has no second word, falls back to its next free letter, e. "Ab" ends on b.
    QTest::newRow("clash takes the next word, then any letter")
        << QStringList{"Add Files", "Add Folder", "Remove", "Redo", "Ab"}
        << QStringList{"&Add Files", "Add &Folder", "&Remove", "R&edo", "A&b"};
    // The given O and X are reserved before anything is assigned, so "Open" takes p even though it
    // comes ahead of "&Options".
    QTest::newRow("given mnemonics are kept and reserved")
        << QStringList{"Open", "&Options", "E&xit", "Export"}
        << QStringList{"O&pen", "&Options", "E&xit", "&Export"};
    // Once "copy" takes c, the capital C of "Cut" and "CLOSE" counts as the same key, which pushes
    // them on to u and L.
    QTest::newRow("letter case does not make two keys")
        << QStringList{"copy", "Cut", "CLOSE"} << QStringList{"&copy", "C&ut", "C&LOSE"};
    // In "o\tP" the o clashes with Open's O, and the P after the tab is never a candidate, so the
    // caption stays as it was.
    QTest::newRow("shortcut text after the tab is left alone")
        << QStringList{"Open\tCtrl+O", "Cut\tCtrl+X", "o\tP"}
        << QStringList{"&Open\tCtrl+O", "&Cut\tCtrl+X", "o\tP"};
    // "&&" is a literal ampersand, not a key. "Save && Close" skips that word and takes the C of
    // its next word. The lone "&&" has no letter and is left alone.
    QTest::newRow("double ampersand is literal") << QStringList{"&&Save", "Save && Close", "&&"}
                                                 << QStringList{"&&&Save", "Save && &Close", "&&"};
    // The second "ab" finds both of its letters taken, and "..." has no letters at all, so both
    // keep their text.
    QTest::newRow("no free letter leaves the caption")
        << QStringList{"ab", "ba", "ab", "..."} << QStringList{"&ab", "&ba", "ab", "..."};
    // Digits are keys like letters: 1 and 2 go first, so "Page" still gets P.
    QTest::newRow("digits count") << QStringList{"1 Page", "2 Page", "Page"}
                                  << QStringList{"&1 Page", "&2 Page", "&Page"};
    // "Öffnen" takes f rather than Ö. "Über das Programm" passes over Ü and the d already used by
    // "Datei", and lands on P. "Äöü" has no ASCII letter, so Ä is used.
    QTest::newRow("German, ASCII before umlauts")
        << QStringList{"Datei", "Öffnen", "Über das Programm", "Schließen", "Äöü"}
        << QStringList{"&Datei", "Ö&ffnen", "Über das &Programm", "&Schließen", "&Äöü"};
    // "Édition" takes d, skipping É. "Aide" finds A taken and moves to i. "À propos" skips À and
    // takes p.
    QTest::newRow("French, accented first letters")
        << QStringList{"Fichier", "Édition", "Affichage", "Aide", "À propos"}
        << QStringList{"&Fichier", "É&dition", "&Affichage", "A&ide", "À &propos"};
}

void MnemonicsTest::assigns() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, expected);
    // The whole list is one group, so a mnemonic chosen in one row constrains the rows after it.
    const QStringList assigned = WithMnemonics(captions);
    QCOMPARE(assigned, expected);
    // Besides the exact expectation, checks the general rules: one added "&" at most, and no
    // shared key.
    VerifyValid(captions, assigned);
}

void MnemonicsTest::isStableAndKeepsItsOwnResult_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("file menu") << QStringList{"Open", "Save As", "Start Conversion",
                                              "Stop", "Options", "Exit"};
    // The given "&c" reserves c, so "Cc" has to look elsewhere within its own letters.
    QTest::newRow("crowded") << QStringList{"a", "A", "aa", "b", "ab", "ba", "&c", "Cc"};
    QTest::newRow("German file menu") << QStringList{
        "Öffnen", "Speichern unter", "Konvertierung starten", "Anhalten", "Optionen", "Beenden"};
}

void MnemonicsTest::isStableAndKeepsItsOwnResult() {
    QFETCH(QStringList, captions);
    const QStringList first = WithMnemonics(captions);
    // A second call on the same input must give the same result.
    QCOMPARE(WithMnemonics(captions), first);
    // Feeding the result back in must change nothing: captions that already have a mnemonic are
    // kept, and their keys stay reserved.
    QCOMPARE(WithMnemonics(first), first);
    VerifyValid(captions, first);
}

// The menu titles form one group, and each menu's actions form a group of their own.
void MnemonicsTest::menuBarFollowsATranslation() {
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral(" File "));
    QAction* open = file->addAction(QStringLiteral("Open\tCtrl+O"));
    QAction* options = file->addAction(QStringLiteral("Options"));
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    QMenu* edit = bar.addMenu(QStringLiteral(" Edit "));
    QAction* cut = edit->addAction(QStringLiteral("Cut\tCtrl+X"));
    QAction* copy = edit->addAction(QStringLiteral("Copy\tCtrl+C"));

    // The separator in the File menu sits between Options and Exit but takes no key.
    AssignMnemonics(&bar);
    QCOMPARE(MenuTexts(bar.actions()), (QStringList{" &File ", " &Edit "}));
    // Open takes O, so Options moves on to p. Exit gets E.
    QCOMPARE(MenuTexts(file->actions()), (QStringList{"&Open\tCtrl+O", "O&ptions", "&Exit"}));
    // The Edit menu is its own group, so Cut can take C and Copy falls back to o, regardless of
    // the File menu's O.
    QCOMPARE(MenuTexts(edit->actions()), (QStringList{"&Cut\tCtrl+X", "C&opy\tCtrl+C"}));

    // The language changes: every caption is set anew, without mnemonics or with the
    // translator's own.
    file->setTitle(QStringLiteral("Fichier"));
    edit->setTitle(QStringLiteral("Édition"));
    open->setText(QStringLiteral("Ouvrir\tCtrl+O"));
    // The translator's "&Options" must be kept, and its O reserved.
    options->setText(QStringLiteral("&Options"));
    exit->setText(QStringLiteral("Quitter"));
    cut->setText(QStringLiteral("Couper\tCtrl+X"));
    copy->setText(QStringLiteral("Copier\tCtrl+C"));
    // Captured before the second pass, as the input that VerifyValid compares against.
    const QStringList translated = MenuTexts(file->actions());

    // The second pass sees only the newly set texts, so none of the old mnemonics survive into it.
    AssignMnemonics(&bar);
    // Fichier takes F, and Édition takes d rather than its accented first letter.
    QCOMPARE(MenuTexts(bar.actions()), (QStringList{"&Fichier", "É&dition"}));
    // The translator's O reserves that key, so "Ouvrir" moves to u and "Quitter" takes Q.
    QCOMPARE(MenuTexts(file->actions()), (QStringList{"O&uvrir\tCtrl+O", "&Options", "&Quitter"}));
    VerifyValid(translated, MenuTexts(file->actions()));
    VerifyValid({"Couper\tCtrl+X", "Copier\tCtrl+C"}, MenuTexts(edit->actions()));
}

// The buddy label, the check box and the box's buttons share one group, and a label without a
// buddy takes no key.
void MnemonicsTest::dialogButtonsAndBuddyLabelsFormOneGroup() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("New name:"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    // The buddy is what makes this label a candidate for a mnemonic.
    label->setBuddy(edit);
    auto* plain = new QLabel(QStringLiteral("Not a key"), &dialog);
    auto* check = new QCheckBox(QStringLiteral("Next time"), &dialog);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* yes = buttons->addButton(QStringLiteral("Yes"), QDialogButtonBox::YesRole);
    QPushButton* no = buttons->addButton(QStringLiteral("No"), QDialogButtonBox::NoRole);
    QPushButton* noAll = buttons->addButton(QStringLiteral("No to All"), QDialogButtonBox::NoRole);
    for (QWidget* w : QList<QWidget*>{label, edit, plain, check, buttons})
        layout->addWidget(w);

    // The results below show N going to the label, so the check box takes t from "time". "No" then
    // falls to o, and "No to All" finds N, o and t taken and ends on A.
    AssignDialogMnemonics(&dialog);
    QCOMPARE(label->text(), QStringLiteral("&New name:"));
    // This label has no buddy, so it keeps its text unchanged.
    QCOMPARE(plain->text(), QStringLiteral("Not a key"));
    QCOMPARE(check->text(), QStringLiteral("Next &time"));
    QCOMPARE(yes->text(), QStringLiteral("&Yes"));
    QCOMPARE(no->text(), QStringLiteral("N&o"));
    QCOMPARE(noAll->text(), QStringLiteral("No to &All"));
}

// QTEST_MAIN supplies main: it creates the application object and runs every slot of the class.
QTEST_MAIN(MnemonicsTest)
#include "MnemonicsTest.moc"
