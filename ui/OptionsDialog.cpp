/*
 * Builds the Options dialog from the settings and the language lists. The six check boxes live in
 * checks_ in a fixed order, and the constructor and StoreInto both rely on that order. The dialog
 * itself changes no settings: after accept, the caller reads StoreInto, ChosenLanguage and
 * ClearChosen. An event filter on the language list makes Up and Down wrap around, and a
 * DialogFocusRing takes the controls in a fixed order.
 */
#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/DialogFocusRing.h"
#include "ui/QtText.h"

namespace velorith {

OptionsDialog::OptionsDialog(const ProgramSettings& settings, const LanguageState& languages,
                             const UiStrings& texts, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("optionsDialog"));
    // WindowContextHelpButtonHint puts the context-help button in the title bar.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);
    // The lambda captures texts by reference and is used only while the constructor runs.
    auto text = [&texts](TextKey key) { return ToQString(texts.Text(key)); };
    setWindowTitle(text(TextKey::Options));

    // names, captions and values are parallel to checks_: entry i of each belongs to check box i.
    const char* names[6] = {"rememberTabCheck", "rememberInputCheck",   "rememberOutputCheck",
                            "autoCopyCheck",    "removeEmptyRowsCheck", "removeCommentsCheck"};
    const TextKey captions[6] = {TextKey::RememberLastTab,         TextKey::RememberInputDirectory,
                                 TextKey::RememberOutputDirectory, TextKey::AutoCopyToClipboard,
                                 TextKey::RemoveEmptyRows,         TextKey::RemoveComments};
    const bool values[6] = {settings.SetMode,         settings.MemoryInDir,
                            settings.MemoryOutDir,    settings.AutoCopyToClipboard,
                            settings.DeleteEmptyRows, settings.DeleteComments};
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        checks_[i] = new QCheckBox(text(captions[i]), this);
        checks_[i]->setObjectName(QLatin1String(names[i]));
        checks_[i]->setChecked(values[i]);
    }

    auto group = [this](const QString& title, const char* name) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    // With autoDefault off, a push button does not become the default merely by taking the focus,
    // so Enter does not press whichever button is focused.
    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    QGroupBox* program = group(text(TextKey::ProgramSettings), "programSettingsGroup");
    auto* programColumn = new QVBoxLayout(program);
    // Check boxes 0 to 3 go to the program group, and 4 and 5 go to the processing group.
    for (std::size_t i = 0; i < 4; ++i)
        programColumn->addWidget(checks_[i]);

    QGroupBox* processing = group(text(TextKey::Processing), "processingGroup");
    auto* processingColumn = new QVBoxLayout(processing);
    processingColumn->addWidget(checks_[4]);
    processingColumn->addWidget(checks_[5]);

    QGroupBox* email = group(text(TextKey::EmailToJavaScript), "emailGroup");
    auto* emailRow = new QHBoxLayout(email);
    emailRow->addWidget(new QLabel(text(TextKey::ClearEmailList), email));
    clear_ = button(text(TextKey::Clear), "clearButton");
    emailRow->addStretch(1);
    emailRow->addWidget(clear_);

    QGroupBox* language = group(text(TextKey::InterfaceLanguage), "languageGroup");
    auto* languageRow = new QHBoxLayout(language);
    languages_ = new QComboBox(this);
    languages_->setObjectName(QStringLiteral("languageList"));
    languages_->setEditable(false);
    auto* languageLabel = new QLabel(text(TextKey::Languages), language);
    // The buddy lets the label's mnemonic move the focus to the list, and it makes
    // AssignDialogMnemonics count the label.
    languageLabel->setBuddy(languages_);
    languageRow->addWidget(languageLabel);
    languageRow->addWidget(languages_, 1);

    // Entry 0 is the built-in English, then the titles of the files; entry i stands for
    // LanguageNames entry i, which it carries, since a title may show another name than the
    // file's ("Français").
    languages_->addItem(text(TextKey::BuiltInEnglish), QString::fromLatin1(kEnglishInternal));
    // The loop starts at 1 because entry 0 is the built-in English. If there are more titles than
    // names, a name is made from the title: with three titles and two names, entry 2 uses
    // LanguageNameFromTitle(titles[2]).
    for (std::size_t i = 1; i < languages.LanguageTitles.size(); ++i) {
        const std::string name = i < languages.LanguageNames.size()
                                     ? languages.LanguageNames[i]
                                     : LanguageNameFromTitle(languages.LanguageTitles[i]);
        languages_->addItem(ToQString(languages.LanguageTitles[i]), ToQString(name));
    }
    // Entry 0 stays selected when settings.Language matches no name.
    languages_->setCurrentIndex(0);
    // Because entries line up with LanguageNames, the matching index is also the list index. The
    // count check guards against there being more names than entries.
    for (std::size_t i = 0; i < languages.LanguageNames.size(); ++i)
        if (languages.LanguageNames[i] == settings.Language &&
            static_cast<int>(i) < languages_->count()) {
            languages_->setCurrentIndex(static_cast<int>(i));
            break;
        }
    languages_->installEventFilter(this);

    ok_ = button(text(TextKey::OkButton), "okButton");
    byDefault_ = button(text(TextKey::ByDefault), "byDefaultButton");
    cancel_ = button(text(TextKey::Cancel), "cancelButton");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(byDefault_);
    buttons->addWidget(cancel_);

    auto* column = new QVBoxLayout(this);
    column->addWidget(program);
    column->addWidget(processing);
    column->addWidget(email);
    column->addWidget(language);
    column->addLayout(buttons);
    // SetFixedSize sizes the dialog to its layout's size hint and stops the user from resizing it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(clear_, &QPushButton::clicked, this, &OptionsDialog::ChooseClear);
    connect(byDefault_, &QPushButton::clicked, this, &OptionsDialog::SetByDefault);
    // OK only accepts. Storing the values is left to the caller.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Ring order: the six check boxes, then Clear, the language list, OK, By default and Cancel.
    std::vector<QWidget*> ring(checks_.begin(), checks_.end());
    ring.insert(ring.end(), {clear_, languages_, ok_, byDefault_, cancel_});
    ring_ = new DialogFocusRing(this, std::move(ring));
}

void OptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cancel takes the focus each time the dialog is shown, after the base class has shown it.
    cancel_->setFocus(Qt::OtherFocusReason);
}

void OptionsDialog::SetByDefault() {
    // The four program switches only; processing and language stay.
    for (std::size_t i = 0; i < 4; ++i)
        checks_[i]->setChecked(true);
}

void OptionsDialog::ChooseClear() {
    // Greyed out, the button shows that the list goes with OK; the focus moves on to OK.
    clearChosen_ = true;
    // The focus is checked before disabling, because disabling a focused button moves the focus
    // away and the check would then always be false.
    const bool hadFocus = clear_->hasFocus();
    clear_->setEnabled(false);
    if (hadFocus)
        ok_->setFocus(Qt::OtherFocusReason);
}

std::string OptionsDialog::ChosenLanguage() const {
    // The entry's data is the language name, not its title: entry 0 gives kEnglishInternal.
    return ToStdString(languages_->currentData().toString());
}

// The check box indices follow the order of the checks_ field.
void OptionsDialog::StoreInto(ProgramSettings& settings) const {
    settings.Language = ChosenLanguage();
    settings.SetMode = checks_[0]->isChecked();
    settings.MemoryInDir = checks_[1]->isChecked();
    settings.MemoryOutDir = checks_[2]->isChecked();
    settings.AutoCopyToClipboard = checks_[3]->isChecked();
    settings.DeleteEmptyRows = checks_[4]->isChecked();
    settings.DeleteComments = checks_[5]->isChecked();
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == languages_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool up = key->key() == Qt::Key_Up;
        // Only no modifier or the keypad modifier passes, so Shift+Up and the like keep the list's
        // own handling.
        if ((up || key->key() == Qt::Key_Down) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            const int count = languages_->count();
            const int at = languages_->currentIndex();
            // There is always at least entry 0. With four entries, Up from 0 gives -1 and wraps to
            // 3, and Down from 3 gives 4 and wraps to 0.
            int next = up ? at - 1 : at + 1;
            if (next < 0)
                next = count - 1;
            else if (next >= count)
                next = 0;
            languages_->setCurrentIndex(next);
            // Returning true stops the list from moving a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velorith
