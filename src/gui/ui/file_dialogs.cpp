/*
 * Turns a FileDialogSettings object into a question to the user, then writes the answer back into
 * it. chooseFile uses the installed FileChooser when one is set. Otherwise askWithQtDialog builds
 * a QFileDialog from the settings' mode, filter, folder and name. After an answer, a Save path
 * gets the default extension and is kept in fileName. The Qt dialog also stores the chosen filter,
 * so the next call opens where the last one ended. Filters are written as "Description|pattern"
 * pairs and converted by qtFileFilter, and patternsOf reads the patterns back out of a single Qt
 * filter for the extension helpers.
 */
#include "gui/ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace ruvitrax {

namespace {

// Null means Qt's dialog. This code never deletes the chooser, so the installer keeps it alive
// while it is installed.
FileChooser* installedChooser = nullptr;

// Uses the last parentheses, so a description with brackets of its own still works. "Image (raw)
// (*.png *.jpg)" gives ["*.png", "*.jpg"], split at semicolons or whitespace. Missing or
// misordered parentheses give an empty list.
QStringList patternsOf(const QString& qtFilter) {
    const qsizetype open = qtFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = qtFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return {};
    return qtFilter.mid(open + 1, close - open - 1)
        .split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
}

QString askWithQtDialog(QWidget* parent, FileDialogSettings& dialog) {
    // A folder question starts at the last chosen folder, else at initialDir. Filter and default
    // extension play no part here.
    if (dialog.mode == FileDialogSettings::Mode::Folder)
        return QFileDialog::getExistingDirectory(
            parent, dialog.title, dialog.fileName.isEmpty() ? dialog.initialDir : dialog.fileName);
    QFileDialog fileDialog(parent);
    if (!dialog.title.isEmpty())
        fileDialog.setWindowTitle(dialog.title);
    // Save accepts any typed name, while Open accepts only an existing file.
    fileDialog.setAcceptMode(dialog.mode == FileDialogSettings::Mode::Save
                                 ? QFileDialog::AcceptSave
                                 : QFileDialog::AcceptOpen);
    fileDialog.setFileMode(dialog.mode == FileDialogSettings::Mode::Save
                               ? QFileDialog::AnyFile
                               : QFileDialog::ExistingFile);
    fileDialog.setNameFilter(dialog.qtFilter());
    fileDialog.setDefaultSuffix(dialog.defaultExt);
    const QFileInfo current(dialog.fileName);
    // Opens in the last file's folder with its name preselected while that folder still exists;
    // otherwise it falls back to initialDir.
    if (!dialog.fileName.isEmpty() && current.dir().exists()) {
        fileDialog.setDirectory(current.absolutePath());
        fileDialog.selectFile(current.fileName());
    } else if (!dialog.initialDir.isEmpty()) {
        fileDialog.setDirectory(dialog.initialDir);
    }
    if (!dialog.selectedFilter.isEmpty())
        fileDialog.selectNameFilter(dialog.selectedFilter);
    if (dialog.extensionFollowsFilter) {
        // The typed name follows the type the user picks, so that name and filter agree.
        fileDialog.setOption(QFileDialog::DontUseNativeDialog);
        QObject::connect(&fileDialog, &QFileDialog::filterSelected, &fileDialog,
                         [&fileDialog](const QString& filter) {
                             auto* name =
                                 fileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             // A dummy name "x" extracts the filter's single extension: "PNG
                             // (*.png)" gives "x.png", so "png". "All (*.*)" leaves "x" with no
                             // suffix, and the default suffix stays.
                             const QString ext =
                                 QFileInfo(fileNameForFilter(QStringLiteral("x"), filter)).suffix();
                             if (!ext.isEmpty())
                                 fileDialog.setDefaultSuffix(ext);
                             // An empty name is left alone, so the field never shows a lone
                             // ".png".
                             if (name && !name->text().isEmpty())
                                 name->setText(fileNameForFilter(name->text(), filter));
                         });
    }
    // Cancelling or selecting nothing leaves selectedFilter as it was.
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return QString();
    dialog.selectedFilter = fileDialog.selectedNameFilter();
    return fileDialog.selectedFiles().constFirst();
}

} // namespace

FileDialogSettings::FileDialogSettings(QObject* parent, const QString& name, Mode mode)
    : QObject(parent), mode(mode) {
    setObjectName(name);
}

QString FileDialogSettings::qtFilter() const {
    return qtFileFilter(filter);
}

// "out" becomes "out.ppr" with defaultExt "ppr"; "out.txt" and an empty path are returned
// unchanged.
QString FileDialogSettings::withDefaultExt(const QString& path) const {
    if (path.isEmpty() || defaultExt.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + defaultExt;
}

// With "JPEG (*.jpg *.jpeg)", "photo.png" becomes "photo.jpg" and "photo" becomes "photo.jpg".
// Only the first pattern supplies the new extension, and a name already matching any pattern is
// kept.
QString fileNameForFilter(const QString& fileName, const QString& qtFilter) {
    const QStringList patterns = patternsOf(qtFilter);
    if (patterns.isEmpty() || !patterns[0].startsWith(QStringLiteral("*.")))
        return fileName;
    const QString ext = patterns[0].mid(2);
    // A first pattern such as "*.*" or "*.a*" names no single extension.
    if (ext.isEmpty() || ext.contains(QLatin1Char('*')))
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // A name already of one of the filter's types keeps it (".jpeg" under JPEG).
    if (!suffix.isEmpty() && patterns.contains(QStringLiteral("*.") + suffix, Qt::CaseInsensitive))
        return fileName;
    const QString base = suffix.isEmpty() ? fileName : fileName.chopped(suffix.size() + 1);
    return base + QLatin1Char('.') + ext;
}

// Case-insensitive, and the first matching filter wins. With "A (*.a);;B (*.b)", "x.B" gives "B
// (*.b)".
QString filterForFileName(const QString& qtFilters, const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return {};
    for (const QString& filter : qtFilters.split(QStringLiteral(";;")))
        if (patternsOf(filter).contains(QStringLiteral("*.") + suffix, Qt::CaseInsensitive))
            return filter;
    return {};
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, so an odd trailing part is dropped. "Text file|*.TXT" becomes
    // "Text file (*.txt)", with the pattern lower-cased. "Ruvitrax Project (*.ppr)|*.PPR" keeps
    // its description, because "(*.PPR)" matches it case-insensitively.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString pattern = parts.at(i + 1).trimmed();
        const QString named = QLatin1Char('(') + pattern + QLatin1Char(')');
        // Qt filters by the patterns in the parentheses of the description.
        filters.append(description.contains(named, Qt::CaseInsensitive)
                           ? description
                           : description + QStringLiteral(" (") + pattern.toLower() +
                                 QLatin1Char(')'));
    }
    if (filters.isEmpty() && !filter.isEmpty())
        return filter; // already in Qt's form
    return filters.join(QStringLiteral(";;"));
}

// The Save extension and the remembered name apply to test choosers as well. A cancel leaves
// fileName unchanged.
QString chooseFile(QWidget* parent, FileDialogSettings& dialog) {
    QString path = installedChooser ? installedChooser->choose(parent, dialog)
                                    : askWithQtDialog(parent, dialog);
    if (path.isEmpty())
        return QString();
    if (dialog.mode == FileDialogSettings::Mode::Save)
        path = dialog.withDefaultExt(path);
    dialog.fileName = path;
    return path;
}

void setFileChooser(FileChooser* chooser) {
    installedChooser = chooser;
}

// Restores the previous chooser on destruction, so nested scopes unwind in reverse order.
ScopedFileChooser::ScopedFileChooser(FileChooser* chooser) : previous_(installedChooser) {
    installedChooser = chooser;
}

ScopedFileChooser::~ScopedFileChooser() {
    installedChooser = previous_;
}

} // namespace ruvitrax
