#pragma once

#include <QString>

class QSettings;

namespace ruvitrax {

// Places the user chose while working on one project, kept in the program's settings per
// project file: each project opens its own website folder and map folder again, and a folder
// chosen for one project is never offered to another.
enum class ProjectPlace { WebsiteFolder, MapExportFolder };

// Empty when nothing was chosen for this project yet.
QString RememberedProjectPlace(QSettings& settings, const QString& projectFile, ProjectPlace place);
void RememberProjectPlace(QSettings& settings, const QString& projectFile, ProjectPlace place,
                          const QString& chosen);

} // namespace ruvitrax
