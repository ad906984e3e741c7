// The commands that open the window's own modal dialogs: the template editor, Options and About.
#include <QScreen>

#include "ui/AboutDialog.h"
#include "ui/EmailPage.h"
#include "ui/MainWindow.h"
#include "ui/ManualHelp.h"
#include "ui/OptionsDialog.h"
#include "ui/TemplateEditorDialog.h"
#include "ui/UiLook.h"

namespace velorith {

std::string MainWindow::TemplatesFolder() const {
    return locations_.TemplatesFolder;
}

void MainWindow::RunTemplatesEditor() {
    TemplateEditorDialog editor(TemplatesFolder(), templates_, texts_,
                                {services_.Prompts, services_.Dialogs, services_.Desktop}, this);
    // The portable layout's templates folder is the shipped one: there is no second copy.
    if (locations_.Layout == FileLayout::Installed)
        editor.SetShippedTemplatesFolder(locations_.ShippedDataFolder + kTemplatesFolder);
    AddManualHelpKey(editor, Manual(), ManualSection::TemplateEditor);
    // Its designed size where the screen has room, else the screen's free area less a frame.
    QSize size = editor.sizeHint();
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() - QSize(8, 40));
    editor.resize(size.expandedTo(editor.minimumSizeHint()));
    CentreOverOwner(&editor, this);
    // Every way of closing has asked about unsaved changes before, so what the editor saved
    // is what the window loads now.
    editor.exec();
    selector_->RefreshTemplatesAfterEditor();
}

void MainWindow::RunOptionsCommand() {
    OptionsDialog options(settings_, languages_, texts_, this);
    AddManualHelpKey(options, Manual(), ManualSection::Options);
    CentreOverOwner(&options, this);
    if (options.exec() != QDialog::Accepted)
        return;
    options.StoreInto(settings_);
    SetInterfaceLanguage(settings_.Language);
    // "Clear" takes effect only now: the address box and the history that is saved go together.
    if (options.ClearChosen())
        email_->ClearHistory();
    if (email_->HistoryCount() == 0 && !settings_.EmailHistory.empty())
        settings_.EmailHistory.clear();
}

void MainWindow::SetInterfaceLanguage(const std::string& language) {
    settings_.Language = language;
    LoadLanguage(locations_.LanguageFolders, settings_.Language, texts_, languages_, *this);
}

void MainWindow::ShowAbout() {
    AboutDialog about(texts_, languages_.TranslatorName, languages_.TranslatorEmail,
                      services_.Desktop, this);
    CentreOverOwner(&about, this);
    about.exec();
}

}  // namespace velorith
