#include "util/project_places.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ruvitrax {

namespace {

// A project is known by its file wherever it was opened from; the key is a hash of that path,
// since the settings file reads slashes in keys as groups.
QString keyOf(const QString& projectFile, ProjectPlace place) {
    const QFileInfo file(projectFile);
    const QString canonical = file.canonicalFilePath();
    const QString path = QDir::cleanPath(canonical.isEmpty() ? file.absoluteFilePath() : canonical);
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1);
    const char* name = place == ProjectPlace::WebsiteFolder ? "WebsiteFolder" : "MapExportFolder";
    return QStringLiteral("ProjectPlaces/%1/%2")
        .arg(QString::fromLatin1(hash.toHex()), QLatin1String(name));
}

} // namespace

QString RememberedProjectPlace(QSettings& settings, const QString& projectFile,
                               ProjectPlace place) {
    if (projectFile.isEmpty())
        return QString();
    return settings.value(keyOf(projectFile, place)).toString();
}

void RememberProjectPlace(QSettings& settings, const QString& projectFile, ProjectPlace place,
                          const QString& chosen) {
    if (projectFile.isEmpty() || chosen.isEmpty())
        return;
    settings.setValue(keyOf(projectFile, place), chosen);
    settings.sync();
}

} // namespace ruvitrax
