/*
 * Builds a new project: the tables are filled from the defaults, the folder is made and the
 * project file is set, then every write is attempted. Each call stands left of `&& ok`, so a
 * failed write never skips the later ones; only the result records it.
 */
#include "store/project_creation.h"

#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/web_loader.h"

#include <QDir>
#include <QFileInfo>

namespace ruvitrax {

CreateProjectResult CreateProject(const QString& pprPath) {
    if (!NewProject())
        return CreateProjectResult::DefaultsUnreadable;
    const QFileInfo target(pprPath);
    if (!QDir().mkpath(target.absolutePath()))
        return CreateProjectResult::FolderNotCreated;
    SetProjectFile(target.absoluteFilePath());
    bool ok = StampProjectFile();
    ok = SaveDayGroups() && ok;
    StampPrefsProjectName();
    ok = SavePrefs() && ok;
    ok = WriteWebLoader() && ok;
    return ok ? CreateProjectResult::Created : CreateProjectResult::WriteFailed;
}

} // namespace ruvitrax
