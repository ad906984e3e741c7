// The commands that open the window's own modal dialogs: the template editor, Options and About.
#include "ui/AboutDialog.h"
#include "ui/EmailPage.h"
#include "ui/MainWindow.h"
#include "ui/ManualHelp.h"
#include "ui/OptionsDialog.h"
#include "ui/TemplateEditorDialog.h"

namespace velorith {

std::string MainWindow::TemplatesFolder() const {
    return locations_.TemplatesFolder;
}

void MainWindow::RunTemplatesEditor() {
    TemplateEditorDialog editor(TemplatesFolder(), templates_, texts_,
                                {services_.Prompts, services_.Dialogs, services_.Desktop}, this);
    AddManualHelpKey(editor, Manual(), ManualSection::TemplateEditor);
    editor.exec();
    selector_->RefreshTemplatesAfterEditor();
    // A close by the title bar asks about unsaved changes only now, as the dialog goes.
    editor.AskToSaveAfterClose();
}

void MainWindow::RunOptionsCommand() {
    OptionsDialog options(settings_, languages_, texts_, this);
    AddManualHelpKey(options, Manual(), ManualSection::Options);
    connect(&options, &OptionsDialog::ClearRequested, email_, &EmailPage::ClearHistory);
    if (options.exec() != QDialog::Accepted)
        return;
    options.StoreInto(settings_);
    LoadLanguage(locations_.LanguageFolders, settings_.Language, texts_, languages_, *this);
    if (email_->HistoryCount() == 0 && !settings_.EmailHistory.empty())
        settings_.EmailHistory.clear();
}

void MainWindow::ShowAbout() {
    AboutDialog about(settings_.Language, languages_.TranslatorName, languages_.TranslatorEmail,
                      services_.Desktop, this);
    about.exec();
}

}  // namespace velorith
