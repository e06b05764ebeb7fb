#include "gui/ui/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace ruvitrax {

namespace {

FileChooser* installedChooser = nullptr;

QString askWithQtDialog(QWidget* parent, const FileDialogSettings& dialog) {
    if (dialog.mode == FileDialogSettings::Mode::Folder)
        return QFileDialog::getExistingDirectory(
            parent, dialog.title, dialog.fileName.isEmpty() ? dialog.initialDir : dialog.fileName);
    QFileDialog fileDialog(parent);
    if (!dialog.title.isEmpty())
        fileDialog.setWindowTitle(dialog.title);
    fileDialog.setAcceptMode(dialog.mode == FileDialogSettings::Mode::Save
                                 ? QFileDialog::AcceptSave
                                 : QFileDialog::AcceptOpen);
    fileDialog.setFileMode(dialog.mode == FileDialogSettings::Mode::Save
                               ? QFileDialog::AnyFile
                               : QFileDialog::ExistingFile);
    fileDialog.setNameFilter(dialog.qtFilter());
    fileDialog.setDefaultSuffix(dialog.defaultExt);
    const QFileInfo current(dialog.fileName);
    if (!dialog.fileName.isEmpty() && current.dir().exists()) {
        fileDialog.setDirectory(current.absolutePath());
        fileDialog.selectFile(current.fileName());
    } else if (!dialog.initialDir.isEmpty()) {
        fileDialog.setDirectory(dialog.initialDir);
    }
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty())
        return QString();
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

QString FileDialogSettings::withDefaultExt(const QString& path) const {
    if (path.isEmpty() || defaultExt.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + defaultExt;
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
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

ScopedFileChooser::ScopedFileChooser(FileChooser* chooser) : previous_(installedChooser) {
    installedChooser = chooser;
}

ScopedFileChooser::~ScopedFileChooser() {
    installedChooser = previous_;
}

} // namespace ruvitrax
