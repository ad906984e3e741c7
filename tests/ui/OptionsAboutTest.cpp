// The Options and About dialogs, and the interface language applied to the whole window and to
// Qt's own texts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "UiTestSupport.h"
#include "ui/AboutDialog.h"
#include "ui/LinkLabel.h"
#include "ui/OptionsDialog.h"
#include "ui/QtText.h"

using namespace velorith;
using namespace velorith::test;

namespace {

// Acts on the Options dialog once the command has opened it.
void WithOptions(std::function<void(OptionsDialog&)> act) {
    // A zero-delay timer fires only once the event loop runs again, which is the Options command's
    // modal loop. WithOptions must therefore be called before RunOptionsCommand, and the dialog is
    // found as the active modal widget.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        // On failure QVERIFY returns from the lambda, so act is never called with a null dialog.
        QVERIFY(dialog);
        act(*dialog);
        // A failed check must not leave the modal dialog waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
}

void Click(QWidget& dialog, const char* button) {
    // Buttons are looked up by object name, and the click goes through real mouse events.
    QTest::mouseClick(Find<QPushButton>(dialog, button), Qt::LeftButton);
}

// The object names of the six check boxes, in the order they are tabbed through.
const char* const kChecks[6] = {"rememberTabCheck", "rememberInputCheck",   "rememberOutputCheck",
                                "autoCopyCheck",    "removeEmptyRowsCheck", "removeCommentsCheck"};

// A snapshot of the six switches, taken so that they can be compared as a whole before and after a
// dialog.
struct Switches {
    bool SetMode, MemoryInDir, MemoryOutDir, AutoCopy, EmptyRows, Comments;
};

Switches Read(const ProgramSettings& s) {
    return {s.SetMode,         s.MemoryInDir,   s.MemoryOutDir, s.AutoCopyToClipboard,
            s.DeleteEmptyRows, s.DeleteComments};
}

// Compares the fields one by one, since the struct has no operator==.
bool Same(const Switches& a, const Switches& b) {
    return a.SetMode == b.SetMode && a.MemoryInDir == b.MemoryInDir &&
           a.MemoryOutDir == b.MemoryOutDir && a.AutoCopy == b.AutoCopy &&
           a.EmptyRows == b.EmptyRows && a.Comments == b.Comments;
}

}  // namespace

class OptionsAboutTest : public QObject {
    Q_OBJECT
  private slots:
    void cancelKeepsEverySwitch();
    void clearThenCancelKeepsTheHistory();
    void clearThenOkEmptiesTheHistory();
    void okWithoutClearKeepsTheHistory();
    void byDefaultLeavesProcessingAlone();
    void anEntryStandsForItsLanguageFile_data();
    void anEntryStandsForItsLanguageFile();
    void unknownLanguageShowsAndStoresEnglish();
    void tabRingAndArrowsInTheLanguageList();
    void germanAppliesAtOnceToWindowAndQt();
    void germanFailureSummary();
    void aboutWithoutTranslator();
    void aboutTranslatorRow_data();
    void aboutTranslatorRow();
    void aboutTabHighlightAndEnter();
};

// Every check box is flipped before Cancel, so any switch that leaked through would show up in
// Same.
void OptionsAboutTest::cancelKeepsEverySwitch() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    const Switches before = Read(window.Settings());
    WithOptions([](OptionsDialog& dialog) {
        for (const char* name : kChecks)
            Find<QCheckBox>(dialog, name)->click();
        Click(dialog, "cancelButton");
    });
    window.RunOptionsCommand();
    QVERIFY(Same(Read(window.Settings()), before));
    // Cancel also leaves the interface language at the built-in English.
    QCOMPARE(window.Settings().Language, std::string(kEnglishInternal));
}

void OptionsAboutTest::clearThenCancelKeepsTheHistory() {
    // Clear takes effect only with OK: after Cancel the box keeps its list, and the history is
    // saved as it was.
    WindowFixture fixture(
        {.Settings = "[Velorith]\r\nEmail1=a@b.example\r\nEmail2=c@d.example\r\n"});
    MainWindow& window = fixture.Start();
    auto* box = Find<QComboBox>(window, "addressBox");
    WithOptions([box](OptionsDialog& dialog) {
        Click(dialog, "clearButton");
        // While the dialog is open the address box still has both entries, because Clear is only
        // recorded.
        QCOMPARE(box->count(), 2);
        // Clear disables itself once it has been used.
        QVERIFY(!Find<QPushButton>(dialog, "clearButton")->isEnabled());
        Click(dialog, "cancelButton");
    });
    window.RunOptionsCommand();
    QCOMPARE(box->count(), 2);
    // The order is kept, with the first saved address on top.
    QCOMPARE(box->itemText(0), QString("a@b.example"));
    QCOMPARE(window.Settings().EmailHistory,
             (std::vector<std::string>{"a@b.example", "c@d.example"}));
    // The next Options opens with Clear available again.
    WithOptions([](OptionsDialog& dialog) {
        QVERIFY(Find<QPushButton>(dialog, "clearButton")->isEnabled());
        Click(dialog, "cancelButton");
    });
    window.RunOptionsCommand();
    // Closing the window writes the settings file, which is then checked for the second address.
    window.close();
    QVERIFY(Contains(fixture.SettingsText(), "Email2=c@d.example\r\n"));
}

void OptionsAboutTest::clearThenOkEmptiesTheHistory() {
    WindowFixture fixture(
        {.Settings = "[Velorith]\r\nEmail1=a@b.example\r\nEmail2=c@d.example\r\n"});
    MainWindow& window = fixture.Start();
    auto* box = Find<QComboBox>(window, "addressBox");
    // Text typed into the box, but never saved, must go as well.
    box->setEditText("typed@example.org");
    WithOptions([](OptionsDialog& dialog) {
        Click(dialog, "clearButton");
        Click(dialog, "okButton");
    });
    window.RunOptionsCommand();
    QCOMPARE(box->count(), 0);
    // Clear with OK also empties the edit text, not only the list.
    QCOMPARE(box->currentText(), QString());
    QVERIFY(window.Settings().EmailHistory.empty());
    window.close();
    // No Email key at all remains in the saved file.
    QVERIFY(!Contains(fixture.SettingsText(), "Email"));
}

void OptionsAboutTest::okWithoutClearKeepsTheHistory() {
    WindowFixture fixture({.Settings = "[Velorith]\r\nEmail1=a@b.example\r\n"});
    MainWindow& window = fixture.Start();
    // OK without Clear must not touch the single saved address.
    WithOptions([](OptionsDialog& dialog) { Click(dialog, "okButton"); });
    window.RunOptionsCommand();
    QCOMPARE(Find<QComboBox>(window, "addressBox")->count(), 1);
    QCOMPARE(window.Settings().EmailHistory, std::vector<std::string>{"a@b.example"});
}

void OptionsAboutTest::byDefaultLeavesProcessingAlone() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    ProgramSettings& s = window.Settings();
    // Starts from a mix of false and true, so that the reset has something to change.
    s.SetMode = s.MemoryInDir = s.MemoryOutDir = s.AutoCopyToClipboard = false;
    s.DeleteEmptyRows = s.DeleteComments = true;
    WithOptions([](OptionsDialog& dialog) {
        Click(dialog, "byDefaultButton");
        Click(dialog, "okButton");
    });
    window.RunOptionsCommand();
    // The By default button sets all six switches to true, and the two that were already true
    // remain so.
    QVERIFY(Same(Read(s), Switches{true, true, true, true, true, true}));
}

void OptionsAboutTest::anEntryStandsForItsLanguageFile_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stored");
    // The title a language file gives is shown as it stands. The stored value is the file's name,
    // "Other", whatever the title.
    QTest::newRow("name - lang") << "Deutsch - German"
                                 << "Other";
    QTest::newRow("dash first") << "-Klingon"
                                << "Other";
    QTest::newRow("accents") << QStringLiteral("Fran\u00e7ais - French") << "Other";
    // A title equal to the built-in English entry ends up choosing that entry instead, so
    // kEnglishInternal is stored.
    QTest::newRow("english") << QString::fromLatin1(kEnglishInternal)
                             << QString::fromLatin1(kEnglishInternal);
}

void OptionsAboutTest::anEntryStandsForItsLanguageFile() {
    // The title shows the language as its file says, the settings keep the file's name.
    QFETCH(QString, title);
    QFETCH(QString, stored);
    // A single language file named "Other", shown under the row's title.
    LanguageState languages;
    languages.LanguageNames.push_back("Other");
    languages.LanguageTitles.push_back(ToStdString(title));
    ProgramSettings settings;
    settings.Language = "Other";
    UiStrings texts;
    OptionsDialog dialog(settings, languages, texts);
    auto* list = Find<QComboBox>(dialog, "languageList");
    // The built-in English entry is at index 0, with the language files after it.
    QCOMPARE(list->itemText(0), QString::fromLatin1(kEnglishInternal));
    QCOMPARE(list->itemText(1), title);
    // The stored name "Other" selects the file's entry at index 1.
    QCOMPARE(list->currentIndex(), 1);
    // In the English row both entries read the same, so index 0 is chosen, and StoreInto writes
    // the built-in name rather than the file name.
    list->setCurrentIndex(title == QString::fromLatin1(kEnglishInternal) ? 0 : 1);
    dialog.StoreInto(settings);
    QCOMPARE(Q(settings.Language), stored);
}

void OptionsAboutTest::unknownLanguageShowsAndStoresEnglish() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    // A name with no matching language file.
    window.Settings().Language = "Gone";
    WithOptions([](OptionsDialog& dialog) {
        // The unknown name falls back to the English entry at index 0.
        QCOMPARE(Find<QComboBox>(dialog, "languageList")->currentIndex(), 0);
        Click(dialog, "okButton");
    });
    window.RunOptionsCommand();
    QCOMPARE(window.Settings().Language, std::string(kEnglishInternal));
    // The fallback is silent, and no error prompt is raised.
    QVERIFY(fixture.Prompts.Errors.empty());
}

void OptionsAboutTest::tabRingAndArrowsInTheLanguageList() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    WithOptions([](OptionsDialog& dialog) {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The focus lands on Cancel after activation, so the check is retried until it does.
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cancelButton"));
        QStringList order;
        // Eleven Tab presses starting from Cancel must visit every control and end on Cancel
        // again, which proves the order is a closed ring.
        for (int i = 0; i < 11; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{"rememberTabCheck", "rememberInputCheck",
                                     "rememberOutputCheck", "autoCopyCheck", "removeEmptyRowsCheck",
                                     "removeCommentsCheck", "clearButton", "languageList",
                                     "okButton", "byDefaultButton", "cancelButton"}));
        // Shift+Tab from Cancel goes back one step, to By default.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("byDefaultButton"));
        auto* list = Find<QComboBox>(dialog, "languageList");
        list->setFocus();
        // Up from the first entry wraps around to the last one, and Down from the last wraps back
        // to index 0.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex(), list->count() - 1);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex(), 0);
        // Enter on a check box toggles it; Enter on Cancel closes.
        auto* first = Find<QCheckBox>(dialog, "rememberTabCheck");
        const bool was = first->isChecked();
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(first->isChecked(), !was);
        auto* cancel = Find<QPushButton>(dialog, "cancelButton");
        cancel->setFocus();
        // Return on Cancel closes the dialog and discards the toggle made above.
        QTest::keyClick(cancel, Qt::Key_Return);
    });
    window.RunOptionsCommand();
    // SetMode is still true, as it was before the dialog, although its check box was toggled.
    QVERIFY(window.Settings().SetMode);
}

void OptionsAboutTest::germanAppliesAtOnceToWindowAndQt() {
    WindowFixture fixture;
    MainWindow& window = fixture.Start();
    WithOptions([](OptionsDialog& dialog) {
        auto* list = Find<QComboBox>(dialog, "languageList");
        // Matches any title that begins with "Deutsch".
        const int german = list->findText(QStringLiteral("Deutsch"), Qt::MatchStartsWith);
        // Index 0 is English, so a German entry found at index 0 would be wrong.
        QVERIFY(german > 0);
        list->setCurrentIndex(german);
        Click(dialog, "okButton");
    });
    window.RunOptionsCommand();
    // The setting stores the language file's name, not its displayed title.
    QCOMPARE(window.Settings().Language, std::string("Deutsch"));
    // The "&" and the padding spaces are stripped, so that the mnemonic pass does not affect the
    // comparison.
    QCOMPARE(window.menuBar()->actions().at(0)->text().remove(QLatin1Char('&')).trimmed(),
             QStringLiteral("Datei"));
    // section drops the shortcut text after the tab before comparing.
    QCOMPARE(FindAction(&window, "actionOptions")
                 ->text()
                 .section(QLatin1Char('\t'), 0, 0)
                 .remove(QLatin1Char('&')),
             QStringLiteral("Optionen"));
    // A button box created after the switch shows that Qt's own standard texts are translated too,
    // not only the window's.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).trimmed(),
             QStringLiteral("Abbrechen"));
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')).trimmed(),
             QStringLiteral("Ja"));
    // Message box buttons go through the same Qt translation.
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')).trimmed(),
             QStringLiteral("Nein"));

    // And back to English without a restart.
    WithOptions([](OptionsDialog& dialog) {
        // Index 0 is the built-in English.
        Find<QComboBox>(dialog, "languageList")->setCurrentIndex(0);
        Click(dialog, "okButton");
    });
    window.RunOptionsCommand();
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    QCOMPARE(english.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')).trimmed(),
             QStringLiteral("Cancel"));
    QCOMPARE(window.menuBar()->actions().at(0)->text().remove(QLatin1Char('&')).trimmed(),
             QStringLiteral("File"));
}

void OptionsAboutTest::germanFailureSummary() {
    // The language is set by the settings file at start-up, not through the dialog.
    WindowFixture fixture({.Settings = "[Velorith]\r\nLanguage=Deutsch\r\n"});
    MainWindow& window = fixture.Start();
    // Conversion works on the file list page.
    window.ShowPage(MainWindow::kFilesListPage);
    WriteHtml(fixture.Path("page.html"), {"<p>x</p>"});
    // A folder where the output goes: the write fails with the system's own words after.
    std::filesystem::create_directory(fixture.Path("page.js"));
    // One path is missing, and the other converts but cannot be written, so the two fail for
    // different reasons.
    window.Files().AddPathsToList({fixture.Path("gone.html"), fixture.Path("page.html")});
    window.StartConversion();
    // Both failures are gathered into a single error prompt.
    QCOMPARE(fixture.Prompts.Errors.size(), std::size_t(1));
    const std::string& message = fixture.Prompts.Errors[0];
    QVERIFY(Contains(message, "Diese Dateien konnten nicht konvertiert werden:"));
    // Each line reads path, a colon, then the German reason.
    QVERIFY2(Contains(message, fixture.Path("gone.html") + ": existiert nicht"), message.c_str());
    QVERIFY2(Contains(message, fixture.Path("page.js") + ": kann nicht geschrieben werden: "),
             message.c_str());
    // No English reason text may leak into the German summary.
    QVERIFY2(!Contains(message, "does not exist") && !Contains(message, "cannot be"),
             message.c_str());
}

void OptionsAboutTest::aboutWithoutTranslator() {
    FakePlatform desktop;
    UiStrings texts;
    // An empty name and address leave out the translator row.
    AboutDialog about(texts, "", "", desktop);
    QVERIFY(!about.HasTranslatorRow());
    // 370 wide as designed, wider only where the desktop's font needs it.
    QCOMPARE(about.height(), 190);
    QVERIFY(about.width() >= 370);
    // Without the translator row, OK sits at 160 in a dialog 190 high.
    QCOMPARE(Find<QPushButton>(about, "okButton")->geometry().top(), 160);
    QVERIFY(Find<QLabel>(about, "translatorCaption")->isHidden());
    QVERIFY(Find<QLabel>(about, "versionLabel")->text().startsWith(QStringLiteral("Version ")));
    QCOMPARE(about.windowTitle(), QStringLiteral("About Velorith"));
    // Bold captions in a wide desktop font must not run under their links.
    for (const auto& [caption, link] : {std::pair{"homepageCaption", "homepageLink"},
                                        std::pair{"supportCaption", "supportLink"}}) {
        // The caption's right edge must lie left of its link, and the link must end inside the
        // group box.
        QVERIFY(Find<QLabel>(about, caption)->geometry().right() <
                Find<LinkLabel>(about, link)->geometry().left());
        QVERIFY(Find<LinkLabel>(about, link)->geometry().right() <
                Find<QGroupBox>(about, "aboutGroup")->width());
    }
}

void OptionsAboutTest::aboutTranslatorRow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    // The address the platform is asked to open, or empty when nothing is opened.
    QTest::addColumn<QString>("shown");  // the link's text; empty: a plain name, no link
    QTest::addColumn<QString>("opened");
    // A mail address becomes a mailto link carrying a subject, while a web address is opened as it
    // is.
    QTest::newRow("name and mail") << "Anna"
                                   << "anna@x.example"
                                   << "Anna"
                                   << "mailto:anna@x.example?subject=Velorith";
    QTest::newRow("web address") << "Anna"
                                 << "https://anna.example"
                                 << "Anna"
                                 << "https://anna.example";
    // Without a name, the address itself serves as the link text.
    QTest::newRow("address only") << ""
                                  << "https://anna.example"
                                  << "https://anna.example"
                                  << "https://anna.example";
    // A name without an address is shown as plain text, with no link.
    QTest::newRow("name only") << "Anna"
                               << ""
                               << ""
                               << "";
}

void OptionsAboutTest::aboutTranslatorRow() {
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, shown);
    QFETCH(QString, opened);
    FakePlatform desktop;
    UiStrings texts;
    AboutDialog about(texts, ToStdString(name), ToStdString(email), desktop);
    // Any non-empty name or address adds the row.
    QVERIFY(about.HasTranslatorRow());
    // The translator row makes the dialog 249 high and moves OK down to 192.
    QCOMPARE(about.height(), 249);
    QCOMPARE(Find<QPushButton>(about, "okButton")->geometry().top(), 192);
    QCOMPARE(Find<QLabel>(about, "translatorCaption")->text(), QStringLiteral("Translation by:"));
    auto* link = Find<LinkLabel>(about, "translatorLink");
    // With no link text expected, the link stays hidden and the name goes into a plain label.
    if (shown.isEmpty()) {
        QVERIFY(link->isHidden());
        QCOMPARE(Find<QLabel>(about, "translatorName")->text(), name);
        return;
    }
    QVERIFY(!link->isHidden());
    QCOMPARE(link->text(), shown);
    // Emitting Clicked stands for a click on the link, and FakePlatform records each address it is
    // asked to open.
    emit link->Clicked();
    QCOMPARE(desktop.OpenedAddresses, std::vector<std::string>{ToStdString(opened)});
}

void OptionsAboutTest::aboutTabHighlightAndEnter() {
    FakePlatform desktop;
    UiStrings texts;
    AboutDialog about(texts, "", "", desktop);
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    auto* ok = Find<QPushButton>(about, "okButton");
    auto* home = Find<LinkLabel>(about, "homepageLink");
    auto* support = Find<LinkLabel>(about, "supportLink");
    // OK holds the focus when the dialog opens.
    QVERIFY(ok->hasFocus());
    // From "OK" forward to the homepage link, then the support link (no translator to visit).
    QTest::keyClick(ok, Qt::Key_Tab);
    // Tab from OK highlights the homepage link.
    QVERIFY(home->IsHot());
    // The link itself takes the focus, where it can be seen.
    QCOMPARE(QApplication::focusWidget(), home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!home->IsHot());
    QVERIFY(support->IsHot());
    // Return on the highlighted support link opens its mail address.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(desktop.OpenedAddresses,
             std::vector<std::string>{"mailto:support@tamberlin.example?subject=Velorith"});
    // Tab from the last link wraps back to OK, since there is no translator link in between.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(ok->hasFocus());
    // Shift+Tab from OK goes back to the support link.
    QTest::keyClick(ok, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(support->IsHot());
    // A hovered link counts as the current item.
    support->SetHot(false);
    home->SetHot(true);
    // Tab moves on from the hovered homepage link, not from the focused support link, and lands on
    // support.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(support->IsHot());
    // This Return is sent while OK does not hold the focus, and the dialog's closing is checked
    // only after the Return that follows setFocus.
    QTest::keyClick(ok, Qt::Key_Return);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    // Return on the focused OK closes the dialog.
    QVERIFY(!about.isVisible());
}

// QTEST_MAIN supplies main, which runs this class's test slots.
QTEST_MAIN(OptionsAboutTest)
#include "OptionsAboutTest.moc"
