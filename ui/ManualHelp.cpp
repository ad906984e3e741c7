#include "ui/ManualHelp.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QUrl>
#include <QWidget>
#include <functional>

#include "core/FileQueries.h"
#include "core/UiStrings.h"
#include "ui/Platform.h"
#include "ui/QtText.h"
#include "ui/WindowPrompts.h"

namespace velorith {

const char* ManualAnchor(ManualSection section) {
    switch (section) {
        case ManualSection::SingleFile:
            return "single-file";
        case ManualSection::FilesList:
            return "files-list";
        case ManualSection::TextBlock:
            return "text-block";
        case ManualSection::Email:
            return "email";
        case ManualSection::TemplateEditor:
            return "template-editor";
        case ManualSection::Templates:
            return "templates";
        case ManualSection::Options:
            return "options";
        case ManualSection::CommandLine:
            return "command-line";
    }
    return "";
}

// The array follows PageNumber order, so page 2 gives TextBlock. Any index outside 0 to 3, such as
// -1 or 4, gives SingleFile.
ManualSection PageManualSection(int page) {
    constexpr ManualSection kPages[] = {ManualSection::SingleFile, ManualSection::FilesList,
                                        ManualSection::TextBlock, ManualSection::Email};
    return page >= 0 && page < 4 ? kPages[page] : ManualSection::SingleFile;
}

// fromLocalFile makes a file URL from the path, and FullyEncoded percent-encodes it, so a space in
// the path becomes %20 before the fragment is appended.
std::string ManualAddress(const std::string& manualFile, ManualSection section) {
    QUrl url = QUrl::fromLocalFile(ToQString(manualFile));
    url.setFragment(QLatin1String(ManualAnchor(section)));
    return ToStdString(url.toString(QUrl::FullyEncoded));
}

// The manual is tried first. The legacy file is opened only when the manual is missing, and it
// opens without any section.
void ManualHelp::Open(ManualSection section) const {
    if (IsExistingFile(ManualFile)) {
        // As an address, since a file path cannot carry the section's anchor.
        Desktop.OpenWebAddress(ManualAddress(ManualFile, section));
        return;
    }
    if (IsExistingFile(LegacyHelpFile)) {
        Desktop.OpenFileWithDefaultProgram(LegacyHelpFile);
        return;
    }
    // The message names ManualFile, not the legacy file.
    Prompts.ShowErrorMessage(PutNameInText(Texts.Text(TextKey::FileNotFound), ManualFile,
                                           NameWithoutPlaceholder::After));
}

namespace {

// The title bar's context-help button asks the application for What's This mode; the dialogs
// have no What's This texts, so while the dialog is in front the button opens the manual.
class ContextHelpToManual : public QObject {
  public:
    // The filter is a child of the dialog, so it is deleted with it. It is installed on the
    // application because EnterWhatsThisMode is sent to the application object, not to the dialog.
    ContextHelpToManual(QWidget& dialog, std::function<void()> open)
        : QObject(&dialog), dialog_(dialog), open_(std::move(open)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnterWhatsThisMode &&
            QApplication::activeWindow() == &dialog_) {
            open_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& dialog_;
    std::function<void()> open_;
};

}  // namespace

// WindowShortcut makes F1 work from any control in the dialog's window. The lambdas copy help,
// whose references must stay valid.
void AddManualHelpKey(QWidget& dialog, const ManualHelp& help, ManualSection section) {
    auto* action = new QAction(&dialog);
    action->setObjectName(QStringLiteral("manualHelpAction"));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    dialog.addAction(action);
    // The dialog is the connection's context, so the connection ends when the dialog is destroyed.
    QObject::connect(action, &QAction::triggered, &dialog, [help, section] { help.Open(section); });
    new ContextHelpToManual(dialog, [help, section] { help.Open(section); });
}

}  // namespace velorith
