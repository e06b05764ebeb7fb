#include "store/unreadable_files.h"

#include <QDir>
#include <QFileInfo>

namespace ruvitrax {

namespace {

QStringList& marked() {
    static QStringList paths;
    return paths;
}

// The same file reached by another spelling of its path is the same file.
QString key(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void markFileUnreadable(const QString& path) {
    if (path.isEmpty())
        return;
    const QString file = key(path);
    if (!marked().contains(file))
        marked().append(file);
}

void markFileRead(const QString& path) {
    if (!path.isEmpty())
        marked().removeAll(key(path));
}

void forgetUnreadableFiles() {
    marked().clear();
}

bool fileUnreadable(const QString& path) {
    return !path.isEmpty() && !marked().isEmpty() && marked().contains(key(path));
}

QStringList unreadableFiles() {
    return marked();
}

QString unreadableFileKeptText(const QString& path) {
    return QStringLiteral("The file %1 could not be read; it is kept as it is and not overwritten")
        .arg(path);
}

} // namespace ruvitrax
