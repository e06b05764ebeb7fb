#include "util/special_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace ruvitrax {

namespace {

QString withoutTrailingSeparator(const QString& path) {
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

bool isInsideHome(const QString& path) {
    const QString home = withoutTrailingSeparator(QDir::homePath());
    // A home at the root (a service account without HOME) would swallow every folder; then
    // nothing counts as personal.
    if (home.isEmpty() || home == QStringLiteral("/"))
        return false;
    return path.compare(home, pathCase) == 0 || path.startsWith(home + QLatin1Char('/'), pathCase);
}

// Qt lists the generic data folders from the most personal to the most shared: the user's
// own folder first, then the machine-wide ones (ProgramData on Windows, XDG_DATA_DIRS on
// Linux, /Library/Application Support on macOS), on Windows followed by the program's own
// folder. The shared folder is therefore the first entry that is neither the user's writable
// folder nor anywhere inside the home folder; whether it is writable does not matter, since
// the sample data there is only read.
QString commonApplicationData() {
    const QString personal = withoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QStringList candidates =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString& candidate : candidates) {
        const QString path = withoutTrailingSeparator(candidate);
        if (path.isEmpty() || path.compare(personal, pathCase) == 0 || isInsideHome(path))
            continue;
        return path;
    }
    return {};
}

} // namespace

QString SpecialFolderPath(SpecialFolder id) {
    switch (id) {
    case SpecialFolder::LocalApplicationData:
        return withoutTrailingSeparator(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    case SpecialFolder::CommonApplicationData:
        return commonApplicationData();
    }
    return {};
}

} // namespace ruvitrax
