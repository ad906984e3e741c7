/*
 * Builds file-type filters as one string of alternating description and pattern parts separated by
 * '|', and turns that string into Qt name filters. ShowFileDialog sets up a QFileDialog for
 * opening one or several files or for saving, applies the filters, the chosen filter, the start
 * folder and the file name, and returns the selected paths with the index of the filter in use.
 * BrowseForFolder asks for one existing folder.
 */
#include <QFileDialog>

#include "core/UiStrings.h"
#include "ui/FileDialogs.h"
#include "ui/QtText.h"

namespace velorith {

// Two description/pattern pairs: HTML files under their two extensions, then all files.
std::string HtmlFileFilter(const UiStrings& texts) {
    return texts.Text(TextKey::HtmlFilesFilter) + " (*.htm, *.html)|*.htm; *.html|" +
           texts.Text(TextKey::AllFilesFilter) + " (*.*)|*.*";
}

std::string ScriptFileFilter(const UiStrings& texts, const std::string& extension) {
    // The trailing ';' leaves an empty pattern that QtNameFilters skips.
    return texts.Text(TextKey::ScriptFilesFilter) + " (*." + extension + ")|*." + extension + ";";
}

std::string TemplateFileFilter(const UiStrings& texts) {
    // A single pair whose description names no patterns.
    return texts.Text(TextKey::ScriptTemplateFilter) + "|*.ini";
}

// For example, "Web (*.htm)|*.htm; *.html|All (*.*)|*.*" becomes "Web (*.htm) (*.htm *.html)" and
// "All (*.*) (*)". Patterns are trimmed, and "*.*" becomes "*".
QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // i + 1 < size makes sure each description has a pattern part; a lone trailing description is
    // dropped, and an empty filter string gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            if (!pattern.isEmpty())
                patterns.push_back(pattern);
        }
        // A pair whose patterns are all empty matches every file.
        if (patterns.isEmpty())
            patterns.push_back(QStringLiteral("*"));
        filters.push_back(parts[i] + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                          QLatin1Char(')'));
    }
    return filters;
}

FileDialogAnswer QtFileDialogs::ShowFileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(owner_);
    // The description already names the patterns; Qt's copy of them stays hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    switch (request.Mode) {
        case FileDialogRequest::Kind::OpenFile:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogRequest::Kind::OpenFiles:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileDialogRequest::Kind::SaveFile:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // An existing output is asked about when the conversion writes it.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
            break;
    }
    // An empty start folder leaves Qt's own default folder.
    if (!request.StartFolder.empty())
        dialog.setDirectory(ToQString(request.StartFolder));
    const QStringList filters = QtNameFilters(request.Filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        // An index outside the list falls back to the first filter.
        const int index = request.FilterIndex >= 0 && request.FilterIndex < filters.size()
                              ? request.FilterIndex
                              : 0;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.FileName.empty())
        dialog.selectFile(ToQString(request.FileName));

    FileDialogAnswer answer;
    // On cancel the answer stays default-constructed.
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    for (const QString& file : dialog.selectedFiles())
        answer.Paths.push_back(ToStdString(file));
    answer.Accepted = !answer.Paths.empty();
    // indexOf gives -1 when the selected filter is not in the list (for example when there are no
    // filters); that counts as 0.
    answer.FilterIndex =
        std::max(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return answer;
}

// A cancelled folder dialog returns an empty QString, which becomes an empty string.
std::string QtFileDialogs::BrowseForFolder(const std::string& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(
        owner_, QString(), ToQString(startFolder), QFileDialog::ShowDirsOnly);
    return ToStdString(folder);
}

}  // namespace velorith
