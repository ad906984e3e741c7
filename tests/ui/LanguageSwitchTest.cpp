// The interface language switched at run time in the Options, both ways and between every
// shipped language: every text of the window, the status line, the batch window, About, the
// key names, the file filters, the tips and the window's size follow at once.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "UiTestSupport.h"
#include "config/KeyLines.h"
#include "core/FileReads.h"
#include "ui/AboutDialog.h"
#include "ui/CodeEditor.h"
#include "ui/OptionsDialog.h"
#include "ui/ProgressDialog.h"
#include "ui/QtText.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// kEnglish is the name the tests use for the built-in language. They pass it to the Options and to
// the start settings like any shipped file's name, and TextsOf answers it with the built-in table
// instead of reading a file.
const char* const kEnglish = kEnglishInternal;

// The texts of a shipped language as its file gives them (English: the built-in ones).
UiStrings TextsOf(const std::string& language) {
    // A default-constructed UiStrings is the built-in English table; the tests use UiStrings{} the
    // same way. English therefore needs no file and returns at once.
    UiStrings texts;
    if (language == kEnglish)
        return texts;
    // The file is data/Languages/<name>.lng under the source tree. If it cannot be read, qFatal
    // ends the whole run rather than one case, since every expectation of that language would be
    // built from it.
    LineList lines;
    if (!ReadLinesFile(std::string(VELORITH_SOURCE_DIR) + "/data/Languages/" + language + ".lng",
                       lines))
        qFatal("no shipped language %s", language.c_str());
    // A fresh LanguageState is used for each read, and the file's lines are applied to a table
    // that starts as the built-in one, so one call never sees what another call read.
    LanguageState state;
    AcceptLanguageFile(lines, texts, state);
    return texts;
}

// Converts one entry of a table to a QString for comparison with what the window shows.
QString Text(const UiStrings& texts, TextKey key) {
    return ToQString(texts.Text(key));
}

// Every text of the table: the shown keys and the further ones.
QSet<QString> AllTexts(const UiStrings& texts) {
    // Keys run from 1 to kLastShownKey inclusive, then over the extra keys, so the set covers
    // every text the table can give. Each text is trimmed so that padding does not hide a match.
    QSet<QString> all;
    for (int key = 1; key <= UiStrings::kLastShownKey; ++key)
        all.insert(ToQString(texts.Text(key)).trimmed());
    for (const UiStrings::ExtraText& extra : UiStrings::ExtraTexts())
        all.insert(ToQString(texts.Text(extra.Key)).trimmed());
    // An empty text would only ever match an empty shown text, and WindowTexts never adds one, so
    // it is dropped from the set.
    all.remove(QString());
    return all;
}

// A caption as the user reads it: without its mnemonic marks and the shortcut after a tab.
QString Shown(QString text) {
    // Only the part before the first tab is kept, so "&Open\tCtrl+O" becomes "&Open". A doubled
    // ampersand is parked as \x01 so that it survives the removal of mnemonic marks: "Save &&
    // &Close" goes to "Save \x01 &Close", then "Save \x01 Close", then "Save & Close".
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// Matches a shown text made from a text of the table: "$" stands for any name or number, and a
// caption ending in ":" may be followed by what it introduces ("Output: Shell").
class TextMatcher {
  public:
    // One anchored pattern is built per text. Each "$" splits the text and becomes ".+" between
    // escaped pieces, so "$ files converted" matches "12 files converted" but not " files
    // converted". A text ending in ":" may also be followed by a space and anything more.
    // DotMatchesEverything lets ".+" cover line breaks in multi-line labels.
    explicit TextMatcher(const QSet<QString>& texts) {
        for (const QString& text : texts) {
            QString pattern;
            const QStringList pieces = text.split(QLatin1Char('$'));
            for (qsizetype i = 0; i < pieces.size(); ++i)
                pattern +=
                    (i ? QStringLiteral(".+") : QString()) + QRegularExpression::escape(pieces[i]);
            if (text.endsWith(QLatin1Char(':')))
                pattern += QStringLiteral("( .*)?");
            patterns_.append(
                {text, QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                          QRegularExpression::DotMatchesEverythingOption)});
        }
    }
    // The text of the table the shown text comes from, or an empty string.
    QString Source(const QString& shown) const {
        // The first pattern that matches the whole shown text decides. When several texts match,
        // which one is returned follows the list's order, and that order comes from iterating a
        // QSet.
        for (const auto& [text, pattern] : patterns_)
            if (pattern.match(shown).hasMatch())
                return text;
        // No table text produces this shown text.
        return {};
    }

  private:
    // Each table text paired with its compiled pattern; Source returns the text, not the pattern.
    QList<std::pair<QString, QRegularExpression>> patterns_;
};

// Every text the window shows or names: captions of widgets, actions and menus, tab captions,
// the list's column headers, accessible names, tool tips and the status line.
QStringList WindowTexts(MainWindow& window) {
    QStringList texts;
    // Every candidate goes through Shown first, so mnemonics and shortcuts never keep a text from
    // matching. Empty results are skipped.
    auto add = [&texts](const QString& text) {
        const QString shown = Shown(text);
        if (!shown.isEmpty())
            texts << shown;
    };
    // findChildren searches all descendants whatever their visibility, so texts on pages and menus
    // not on screen now are gathered too.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button->text());
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(group->title());
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            add(line->text());
        if (auto* menu = qobject_cast<QMenu*>(widget))
            add(menu->title());
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        // The accessible name and tool tip of every widget are checked, not just those of the
        // kinds above, because they are texts the user can meet as well.
        add(widget->accessibleName());
        add(widget->toolTip());
    }
    // An action's text may carry a shortcut after a tab, which Shown strips.
    for (QAction* action : window.findChildren<QAction*>()) {
        add(action->text());
        add(action->toolTip());
    }
    // Column headers come from the filesList model with the default display role.
    const QAbstractItemModel* list = Find<QTableView>(window, "filesList")->model();
    for (int column = 0; column < list->columnCount(); ++column)
        add(list->headerData(column, Qt::Horizontal).toString());
    // Status panels 0 to 4 are read, a fixed count of five.
    for (int panel = 0; panel < 5; ++panel)
        add(window.StatusText(panel));
    return texts;
}

// Picks the language in the Options and confirms with OK, as the user does.
void SwitchInOptions(MainWindow& window, const std::string& language) {
    // The queued lambda runs once RunOptionsCommand has opened the modal Options dialog, which is
    // then the active modal widget. findData looks the language up by the item's data, which is
    // the file name (such as "Francais"), not the shown title. If the language is not offered, the
    // dialog is rejected so that RunOptionsCommand returns instead of waiting, and the case fails.
    QTimer::singleShot(0, [language] {
        auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* list = Find<QComboBox>(*dialog, "languageList");
        const int index = list->findData(Q(language));
        if (index < 0) {
            dialog->reject();
            QFAIL("the language is not offered");
        }
        list->setCurrentIndex(index);
        QTest::mouseClick(Find<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    window.RunOptionsCommand();
    // After OK, the settings must name the language that was picked.
    QCOMPARE(window.Settings().Language, language);
}

std::string StartSettings(const std::string& language) {
    // A minimal settings text: the [Velorith] section and a Language line, with CRLF line ends.
    return "[Velorith]\r\nLanguage=" + language + "\r\n";
}

// The e-mail page after a fragment was built: the copy notice in the status line.
void BuildEmailFragment(MainWindow& window) {
    // Builds a fragment on the e-mail page for a fixed address. The copy notice appears in panel 0
    // only after the conversion, so the check polls for up to 2000 ms.
    window.ShowPage(MainWindow::kEmailPage);
    Find<QComboBox>(window, "addressBox")->setEditText(QStringLiteral("someone@example.com"));
    window.StartConversion();
    QTRY_COMPARE_WITH_TIMEOUT(window.StatusText(0),
                              Text(window.Texts(), TextKey::CopiedToClipboard), 2000);
}

}  // namespace

// Each private slot is one test; a slot ending in _data supplies the rows of the slot of the same
// name.
class LanguageSwitchTest : public QObject {
    Q_OBJECT
  private slots:
    void noTextOfTheLastLanguageIsLeft_data();
    void noTextOfTheLastLanguageIsLeft();
    void statusWordsFollowBothWays_data();
    void statusWordsFollowBothWays();
    void keyIndicatorsInTheLanguage();
    void progressWindowInTheLanguage_data();
    void progressWindowInTheLanguage();
    void aboutInTheLanguage_data();
    void aboutInTheLanguage();
    void toolkitTextsInTheLanguage_data();
    void toolkitTextsInTheLanguage();
    void keyNamesInTheDesktopsWords_data();
    void keyNamesInTheDesktopsWords();
    void fileFiltersInTheLanguage_data();
    void fileFiltersInTheLanguage();
    void languagesShowTheirOwnNames();
    void windowTakesTheDesignedSizeAgain_data();
    void windowTakesTheDesignedSizeAgain();
    void tipsFollowTheLanguage();
};

void LanguageSwitchTest::noTextOfTheLastLanguageIsLeft_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The pairs go both ways to and from English and also between two translations, so each
    // shipped language is both left and entered.
    const std::pair<const char*, const char*> pairs[] = {
        {"Deutsch", kEnglish},   {kEnglish, "Francais"},  {"Francais", kEnglish},
        {kEnglish, "Deutsch"},   {"Deutsch", "Russkij"},  {"Russkij", kEnglish},
        {"Russkij", "Francais"}, {"Francais", "Deutsch"}, {kEnglish, "Russkij"},
    };
    for (const auto& [from, to] : pairs)
        QTest::addRow("%s to %s", from, to) << QString::fromLatin1(from) << QString::fromLatin1(to);
}

void LanguageSwitchTest::noTextOfTheLastLanguageIsLeft() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The window starts in `from`, so every text set once at startup is in the language the switch
    // must replace.
    WindowFixture fixture({.Settings = StartSettings(ToStdString(from))});
    MainWindow& window = fixture.Start();
    QCOMPARE(Q(window.Settings().Language), from);
    // Texts set once and easily forgotten: the list's menu and headers, the placeholder, the
    // copy notice, the e-mail page's empty template panel.
    window.ShowPage(MainWindow::kFilesListPage);
    // The fragment is built before the switch, so the status line holds a notice worded in `from`.
    BuildEmailFragment(window);
    SwitchInOptions(window, ToStdString(to));

    const UiStrings fromTexts = TextsOf(ToStdString(from));
    const UiStrings toTexts = TextsOf(ToStdString(to));
    const QSet<QString> toSet = AllTexts(toTexts);
    // Texts that are identical in both languages cannot show a leftover, so only those of `from`
    // that `to` lacks are searched for.
    const TextMatcher foreign(AllTexts(fromTexts) - toSet);
    const TextMatcher own(toSet);
    QStringList left;
    int ownTexts = 0;
    for (const QString& shown : WindowTexts(window)) {
        const QString source = foreign.Source(shown);
        // A shown text counts as left over only if it matches a text of `from` and none of `to`. A
        // caption that fits a "$" pattern of each language is treated as the new one.
        if (!source.isEmpty() && own.Source(shown).isEmpty())
            left << shown + QStringLiteral("  (from \"") + source + QStringLiteral("\")");
        ownTexts += !own.Source(shown).isEmpty();
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    // The walk saw the window: most captions are the new language's.
    QVERIFY2(ownTexts > 80, qPrintable(QString::number(ownTexts)));
    // The copy notice is reworded, not cleared, and panel 4 stays blank after the switch.
    QCOMPARE(window.StatusText(0), Text(toTexts, TextKey::CopiedToClipboard));
    QCOMPARE(window.StatusText(4).trimmed(), QString());
}

void LanguageSwitchTest::statusWordsFollowBothWays_data() {
    // Four scenes, each leaving different words in panel 0.
    QTest::addColumn<QString>("scene");
    QTest::newRow("files listed") << "listed";
    QTest::newRow("batch summary") << "batch";
    QTest::newRow("single file written") << "single";
    QTest::newRow("text block copied") << "block";
}

void LanguageSwitchTest::statusWordsFollowBothWays() {
    QFETCH(QString, scene);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // Two small pages in the fixture's folder, used as input by the scenes that convert.
    WriteHtml(fixture.Path("a.html"), {"<p>a</p>"});
    WriteHtml(fixture.Path("b.html"), {"<p>b</p>"});
    // What panel 0 says after the scene, made from a language's texts.
    std::function<QString(const UiStrings&)> expected;
    if (scene == QLatin1String("listed")) {
        window.ShowPage(MainWindow::kFilesListPage);
        window.Files().AddPathsToList({fixture.Path("a.html"), fixture.Path("b.html")});
        window.ShowPage(MainWindow::kFilesListPage);
        // For the two files listed, panel 0 is the ListedFiles text followed by " 2".
        expected = [](const UiStrings& t) { return Q(t.Text(TextKey::ListedFiles)) + " 2"; };
    } else if (scene == QLatin1String("batch")) {
        window.ShowPage(MainWindow::kFilesListPage);
        window.Files().AddPathsToList({fixture.Path("a.html"), fixture.Path("b.html")});
        window.StartConversion();
        // The count "2" goes into the ConvertedCount text through PutNameInText, with the
        // placement choice Before passed to it.
        expected = [](const UiStrings& t) {
            return Q(PutNameInText(t.Text(TextKey::ConvertedCount), "2",
                                   NameWithoutPlaceholder::Before));
        };
    } else if (scene == QLatin1String("single")) {
        window.ShowPage(MainWindow::kSingleFilePage);
        Find<QLineEdit>(window, "inputFileField")->setText(Q(fixture.Path("a.html")));
        Find<QLineEdit>(window, "outputFileField")->setText(Q(fixture.Path("a.js")));
        window.StartConversion();
        const std::string output = fixture.Path("a.js");
        // The output path is captured by value because the local string ends with this branch,
        // while the lambda is called later.
        expected = [output](const UiStrings& t) {
            return Q(PutNameInText(t.Text(TextKey::WrittenStatus), output,
                                   NameWithoutPlaceholder::After));
        };
    } else {
        window.ShowPage(MainWindow::kTextBlockPage);
        Find<CodeEditor>(window, "inputCodeEditor")->setPlainText(QStringLiteral("<p>x</p>"));
        window.StartConversion();
        expected = [](const UiStrings& t) { return Q(t.Text(TextKey::CopiedToClipboard)); };
        // The copy notice arrives after the conversion, so the check polls for up to 2000 ms
        // before the direct comparison below.
        QTRY_COMPARE_WITH_TIMEOUT(window.StatusText(0), expected(UiStrings{}), 2000);
    }
    // A switch must not change the page: the page is noted before the first switch and compared
    // after each one.
    const int page = window.ShownPage();
    QCOMPARE(window.StatusText(0), expected(UiStrings{}));
    // Deutsch, then Russkij, then English again, so panel 0's words follow away from English,
    // between two translations and back.
    for (const char* language : {"Deutsch", "Russkij", kEnglish}) {
        SwitchInOptions(window, language);
        const UiStrings texts = TextsOf(language);
        QCOMPARE(window.StatusText(0), expected(texts));
        // The template's panel where the page shows it.
        QCOMPARE(window.StatusText(4), Q(texts.Text(TextKey::Output)) + " JavaScript");
        QCOMPARE(window.ShownPage(), page);
    }
}

// The overwrite and insert indicators of the text pages, worded anew by every switch.
void LanguageSwitchTest::keyIndicatorsInTheLanguage() {
    // The overwrite and insert word of panel 3 is checked after switching to each language in
    // turn.
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kTextBlockPage);
    for (const char* language : {"Deutsch", "Russkij", "Francais", kEnglish}) {
        SwitchInOptions(window, language);
        const UiStrings texts = TextsOf(language);
        const QString shown = window.StatusText(3).trimmed();
        // Either word is accepted, since the test does not set the mode.
        QVERIFY2(shown == Q(texts.Text(TextKey::InsertIndicator)) ||
                     shown == Q(texts.Text(TextKey::OverwriteIndicator)),
                 qPrintable(QString("%1: %2").arg(language, shown)));
        // The panel holds the word whole.
        auto* panel = Find<QLabel>(window, "statusPanel3");
        // The word must fit whole: its width in the label's font may be at most the width of the
        // label's contents rectangle, so a longer translation is not cut off.
        QVERIFY2(
            panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width(),
            qPrintable(shown));
    }
}

// The expected captions are written out here rather than read from the language files, so a wrong
// file entry shows up. The French colon follows a space.
void LanguageSwitchTest::progressWindowInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("progress");  // the caption above the overall bar
    QTest::addColumn<QString>("cancel");
    QTest::newRow("English") << kEnglish << "Progress:"
                             << "Cancel";
    QTest::newRow("Deutsch") << "Deutsch"
                             << "Fortschritt:"
                             << "Abbrechen";
    QTest::newRow("Francais") << "Francais"
                              << "Progression :"
                              << "Annuler";
    QTest::newRow("Russkij") << "Russkij" << QStringLiteral("Ход выполнения:")
                             << QStringLiteral("Отмена");
}

void LanguageSwitchTest::progressWindowInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, progress);
    QFETCH(QString, cancel);
    WindowFixture fixture({.Settings = StartSettings(ToStdString(language))});
    MainWindow& window = fixture.Start();
    window.ShowPage(MainWindow::kFilesListPage);
    WriteHtml(fixture.Path("a.html"), {"<p>a</p>"});
    window.Files().AddPathsToList({fixture.Path("a.html")});
    QString seenCaption, seenCancel, seenTitle;
    // The lambda is queued on the window and reads the progress dialog while StartConversion keeps
    // it open. If no dialog is running when it fires, the three strings stay empty and the
    // comparisons below fail.
    QTimer::singleShot(0, &window, [&] {
        if (ProgressDialog* dialog = window.RunningProgressDialog()) {
            seenCaption = Shown(Find<QLabel>(*dialog, "progressLabel")->text());
            seenCancel = Shown(dialog->CancelButton()->text());
            seenTitle = dialog->windowTitle();
        }
    });
    window.StartConversion();
    QCOMPARE(seenCaption, progress);
    QCOMPARE(seenCancel, cancel);
    // The title must start with the Converting text; more may follow it.
    QVERIFY2(seenTitle.startsWith(Text(window.Texts(), TextKey::Converting)),
             qPrintable(seenTitle));

    // A dialog made in English takes the new texts as the language changes under it.
    ProgressDialog dialog(UiStrings{}, &window);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Progress"));
    dialog.ApplyTexts(window.Texts());
    QCOMPARE(Shown(Find<QLabel>(dialog, "progressLabel")->text()), progress);
    QCOMPARE(Shown(dialog.CancelButton()->text()), cancel);
    QCOMPARE(Find<QLabel>(dialog, "bytesLabel")->accessibleName(), progress);
    QCOMPARE(dialog.windowTitle(), Text(window.Texts(), TextKey::ProgressTitle));
}

// The credit is the caption of the translator row; English has none, so the About box must show no
// such row.
void LanguageSwitchTest::aboutInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("homepage");
    QTest::addColumn<QString>("credit");  // the translator row's caption; empty: no row
    QTest::newRow("English") << kEnglish << "About Velorith"
                             << "Homepage:" << QString();
    QTest::newRow("Deutsch") << "Deutsch" << QStringLiteral("Über Velorith")
                             << "Startseite:" << QStringLiteral("Deutsche Übersetzung von:");
    QTest::newRow("Francais") << "Francais" << QStringLiteral("À propos de Velorith")
                              << "Site web :" << QStringLiteral("Traduction française :");
    QTest::newRow("Russkij") << "Russkij" << QStringLiteral("О программе Velorith")
                             << QStringLiteral("Домашняя страница:")
                             << QStringLiteral("Перевод на русский язык:");
}

void LanguageSwitchTest::aboutInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, homepage);
    QFETCH(QString, credit);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // The language is switched before About opens, so the box is built in it.
    SwitchInOptions(window, ToStdString(language));
    QStringList seen;
    bool translatorRow = false;
    // Runs while the modal About box is open. It collects the title and the two captions, checks
    // every label and button, and then accepts the box so that ShowAbout returns.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
        QVERIFY(about);
        seen << about->windowTitle() << Find<QLabel>(*about, "homepageCaption")->text()
             << Find<QLabel>(*about, "translatorCaption")->text();
        translatorRow = about->HasTranslatorRow();
        // Nothing in the box is left in English when the language is another.
        const UiStrings english;
        // These are the English texts the current language does not share. For English itself the
        // set is empty and nothing can fail.
        const QSet<QString> foreign = AllTexts(english) - AllTexts(window.Texts());
        const TextMatcher englishText(foreign);
        for (QWidget* widget : about->findChildren<QWidget*>()) {
            QString text;
            // Labels are compared as they are; buttons go through Shown to drop their mnemonics.
            if (auto* label = qobject_cast<QLabel*>(widget))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                text = Shown(button->text());
            QVERIFY2(englishText.Source(text).isEmpty(), qPrintable(text));
        }
        about->accept();
    });
    window.ShowAbout();
    // value() gives an empty string if the lambda never filled the list, so a box that did not
    // open fails the comparison instead of failing on an index.
    QCOMPARE(seen.value(0), title);
    QCOMPARE(seen.value(1), homepage);
    // A translator row must be present exactly when a credit caption is expected.
    QCOMPARE(translatorRow, !credit.isEmpty());
    if (translatorRow)
        QCOMPARE(seen.value(2), credit);
}

void LanguageSwitchTest::toolkitTextsInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    // The Cancel text that Qt's own button box shows, which comes from Qt's translations, not the
    // program's.
    QTest::addColumn<QString>("cancel");  // Qt's own Cancel button
    QTest::newRow("Russkij") << "Russkij" << QStringLiteral("Отмена");
    QTest::newRow("Deutsch") << "Deutsch"
                             << "Abbrechen";
    QTest::newRow("Francais") << "Francais"
                              << "Annuler";
    QTest::newRow("English") << kEnglish << "Cancel";
}

void LanguageSwitchTest::toolkitTextsInTheLanguage() {
    // Qt's translations are installed (qt6-translations-l10n) and loaded for every language,
    // and left again for English.
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // Switching to Russkij first means every row, the English one included, starts with a Qt
    // translation loaded. The English row then shows that the translation is unloaded again.
    SwitchInOptions(window, "Russkij");
    SwitchInOptions(window, ToStdString(language));
    // A button box made after the switch takes its Cancel text from whatever Qt translation is
    // installed now.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(Shown(buttons.button(QDialogButtonBox::Cancel)->text()), cancel);
}

// The shortcut names as the desktop words them: German uses "Strg" and "Entf". The last row
// switches back to English.
void LanguageSwitchTest::keyNamesInTheDesktopsWords_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("remove");  // Remove from List
    QTest::addColumn<QString>("del");     // Delete
    QTest::addColumn<QString>("open");
    QTest::newRow("English") << kEnglish << "Ctrl+Del"
                             << "Del"
                             << "Ctrl+O";
    QTest::newRow("Deutsch") << "Deutsch"
                             << "Strg+Entf"
                             << "Entf"
                             << "Strg+O";
    QTest::newRow("back to English") << kEnglish << "Ctrl+Del"
                                     << "Del"
                                     << "Ctrl+O";
}

void LanguageSwitchTest::keyNamesInTheDesktopsWords() {
    QFETCH(QString, language);
    QFETCH(QString, remove);
    QFETCH(QString, del);
    QFETCH(QString, open);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // Deutsch is loaded first in every row, so the English rows show that the German key names are
    // replaced, not just that English was there from the start.
    SwitchInOptions(window, "Deutsch");
    SwitchInOptions(window, ToStdString(language));
    // The shortcut is the part of the action's text after the tab; section() gives an empty string
    // when there is no tab.
    const auto keys = [&window](const char* action) {
        return FindAction(&window, action)->text().section(QLatin1Char('\t'), 1);
    };
    QCOMPARE(keys("actionRemoveFromList"), remove);
    QCOMPARE(keys("actionDelete"), del);
    QCOMPARE(keys("actionOpenFile"), open);
    // The help items without a key stay without one.
    QCOMPARE(keys("actionMakerWeb"), QString());
}

void LanguageSwitchTest::fileFiltersInTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("script");
    // Each filter is a series of description|patterns pairs. The HTML filter ends with All Files,
    // and the script filter ends with a ';'.
    QTest::newRow("English") << kEnglish
                             << "HTML files (*.htm, *.html)|*.htm; *.html|All Files (*.*)|*.*"
                             << "Script Files (*.js)|*.js;";
    QTest::newRow("Deutsch") << "Deutsch"
                             << "HTML-Dateien (*.htm, *.html)|*.htm; *.html|Alle Dateien (*.*)|*.*"
                             << "Skriptdateien (*.js)|*.js;";
    QTest::newRow("Russkij") << "Russkij"
                             << QStringLiteral(
                                    "HTML-файлы (*.htm, *.html)|*.htm; *.html|"
                                    "Все файлы (*.*)|*.*")
                             << QStringLiteral("Файлы скриптов (*.js)|*.js;");
}

void LanguageSwitchTest::fileFiltersInTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, html);
    QFETCH(QString, script);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    SwitchInOptions(window, ToStdString(language));
    // Open and Add Files each ask for an HTML file. Save As, with an output name set on the Single
    // File page, asks for a script. The fixture's dialogs record the three requests in this order.
    FindAction(&window, "actionOpenFile")->trigger();
    window.ShowPage(MainWindow::kFilesListPage);
    FindAction(&window, "actionAddFiles")->trigger();
    window.ShowPage(MainWindow::kSingleFilePage);
    Find<QLineEdit>(window, "outputFileField")->setText(Q(fixture.Path("page.js")));
    FindAction(&window, "actionSaveFileAs")->trigger();
    QCOMPARE(fixture.Dialogs.Requests.size(), std::size_t(3));
    QCOMPARE(Q(fixture.Dialogs.Requests[0].Filter), html);
    QCOMPARE(Q(fixture.Dialogs.Requests[1].Filter), html);
    QCOMPARE(Q(fixture.Dialogs.Requests[2].Filter), script);
}

void LanguageSwitchTest::languagesShowTheirOwnNames() {
    // The program starts in Russkij, so the list's titles are checked in an interface that is not
    // English.
    WindowFixture fixture({.Settings = StartSettings("Russkij")});
    MainWindow& window = fixture.Start();
    QStringList titles, names;
    // Runs in the open Options dialog: it reads every title before changing anything, then picks
    // index 2 and confirms.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* list = Find<QComboBox>(*dialog, "languageList");
        for (int i = 0; i < list->count(); ++i)
            titles << list->itemText(i);
        list->setCurrentIndex(2);
        QTest::mouseClick(Find<QPushButton>(*dialog, "okButton"), Qt::LeftButton);
    });
    window.RunOptionsCommand();
    // Each file's own name; only the built-in English is named in the language shown.
    QCOMPARE(titles, (QStringList{QStringLiteral("English (встроенный)"), "Deutsch - German",
                                  QStringLiteral("Français - French"),
                                  QStringLiteral("Русский - Russian")}));
    // The settings keep the file's name.
    QCOMPARE(window.Settings().Language, std::string("Francais"));
}

void LanguageSwitchTest::windowTakesTheDesignedSizeAgain_data() {
    // One row keeps the designed size; the other has the user resize the window first.
    QTest::addColumn<bool>("userResized");
    QTest::newRow("designed size") << false;
    QTest::newRow("resized by the user") << true;
}

void LanguageSwitchTest::windowTakesTheDesignedSizeAgain() {
    QFETCH(bool, userResized);
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // Started in English, the window takes its designed size.
    const QSize english = window.size();
    QCOMPARE(english, window.DesignedSize());
    // 97 by 61 pixels larger than designed, a size no language would choose by itself.
    const QSize chosen = english + QSize(97, 61);
    if (userResized) {
        window.resize(chosen);
        // A resize takes effect through events, so the check polls for it.
        QTRY_COMPARE(window.size(), chosen);
    }
    for (const char* language : {"Deutsch", "Russkij", "Francais", kEnglish}) {
        SwitchInOptions(window, language);
        // Lets the layout react to the new texts before the size is read.
        QApplication::processEvents();
        if (userResized) {
            // The user's size is kept but grown to what the new texts need. expandedTo takes the
            // larger of each dimension: with a width of 729 and a minimum hint of 750, the
            // expected width is 750.
            QCOMPARE(window.size(), chosen.expandedTo(window.minimumSizeHint()));
        } else {
            QCOMPARE(window.size(), window.DesignedSize());
            // Never smaller than the texts of the language need.
            QVERIFY(window.width() >= window.minimumSizeHint().width());
        }
    }
    // After English again, each row is back where it started: the English designed size, or the
    // user's chosen size.
    if (!userResized)
        QCOMPARE(window.size(), english);
    else
        QCOMPARE(window.size(), chosen);
}

void LanguageSwitchTest::tipsFollowTheLanguage() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    auto* tip = Find<QPlainTextEdit>(window, "tipText");
    // A tip as its file holds it.
    const auto tipOf = [](const std::string& file, int number) {
        LineList lines;
        ReadLinesFile(std::string(VELORITH_SOURCE_DIR) + "/data/" + file, lines);
        char key[8];
        std::snprintf(key, sizeof key, "%03d=", number);
        for (const auto& line : lines)
            if (line.starts_with(key))
                return Q(std::string(line.substr(4)));
        return QString();
    };
    // The tip shown at start is the one the settings' NumberTips names.
    const int number = window.Settings().NumberTips;
    QVERIFY(!tipOf("tips.tps", number).isEmpty());
    QCOMPARE(tip->toPlainText(), tipOf("tips.tps", number));
    // The same tip in each language; French ships none and shows the English one.
    const std::pair<const char*, const char*> steps[] = {{"Deutsch", "Languages/Deutsch.tps"},
                                                         {"Russkij", "Languages/Russkij.tps"},
                                                         {"Francais", "tips.tps"},
                                                         {kEnglish, "tips.tps"},
                                                         {"Deutsch", "Languages/Deutsch.tps"}};
    for (const auto& [language, file] : steps) {
        SwitchInOptions(window, language);
        // A switch shows the same tip in the new language; it does not move to the next one.
        QCOMPARE(window.Settings().NumberTips, number);
        QCOMPARE(tip->toPlainText(), tipOf(file, number));
    }
    // F3 goes on in the language shown.
    FindAction(&window, "actionShowNextTip")->trigger();
    QCOMPARE(window.Settings().NumberTips, number + 1);
    QCOMPARE(tip->toPlainText(), tipOf("Languages/Deutsch.tps", number + 1));
}

// QTEST_MAIN creates the application and runs every slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LanguageSwitchTest)
#include "LanguageSwitchTest.moc"
