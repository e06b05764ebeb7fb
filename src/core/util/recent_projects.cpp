/*
 * Keeps the recent-projects list in the settings and builds a new list with one project moved to
 * its front. Entries are matched by canonical path where the file exists, and by cleaned absolute
 * path otherwise. Reading and writing both cap the list at kRecentProjectCount.
 */
#include "util/recent_projects.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ruvitrax {

namespace {

const QString kRecentKey = QStringLiteral("RecentProjects/Files");

QString comparable(const QString& path) {
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? file.absoluteFilePath() : canonical);
}

} // namespace

QStringList WithRecentProject(const QStringList& recent, const QString& path) {
    // The stored spelling is the cleaned absolute path as given, not the canonical one, so a link
    // is kept as the user opened it.
    const QString added = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString key = comparable(added);
    QStringList result{added};
    for (const QString& entry : recent)
        if (!entry.isEmpty() && comparable(entry) != key && result.size() < kRecentProjectCount)
            result.append(entry);
    return result;
}

QStringList ReadRecentProjects(QSettings& settings) {
    QStringList recent = settings.value(kRecentKey).toStringList();
    recent.removeAll(QString());
    return recent.mid(0, kRecentProjectCount);
}

void WriteRecentProjects(QSettings& settings, const QStringList& recent) {
    settings.setValue(kRecentKey, recent.mid(0, kRecentProjectCount));
    settings.sync();
}

QString ProjectWindowTitle(const QString& prefix, const QString& projectPath) {
    const QFileInfo file(projectPath);
    return prefix + QStringLiteral("%1 (%2)").arg(file.fileName(),
                                                  QDir::toNativeSeparators(file.absolutePath()));
}

} // namespace ruvitrax
