#include "store/project_file.h"

#include "store/data_module.h"
#include "store/prj_params.h"
#include "store/program_info.h"
#include "store/project_emptiers.h"
#include "store/project_loaders.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/project_table_files.h"
#include "store/ptf_table_io.h"
#include "store/unreadable_files.h"
#include "timetable/distances_script.h"
#include "util/messages.h"

#include <QDateTime>
#include <QFileInfo>

namespace ruvitrax {

namespace {

bool stamped = false;
bool unreadableReported = false;

// The files that failed to load belong to the project of before.
void startAnotherProject() {
    forgetUnreadableFiles();
    unreadableReported = false;
}

// Editing the first row of an empty table adds that row.
void editFirstRow(Table& table) {
    table.first();
    if (table.eof())
        table.append();
    else
        table.edit();
}

// A project that never set its drive-time limit (every new one) works with the default
// limit instead of a limit of 0 minutes, which would flag every ride.
void takeMaxDriveMinutes() {
    Table& project = dm1().cdsProject;
    project.open();
    project.first();
    const FieldRef limit = project.fieldByName(QStringLiteral("MaxDriveMinutes"));
    prjParams().MaxDriveMinutes = project.eof() || limit.isNull()
                                      ? TPrjParams::kDefaultMaxDriveMinutes
                                      : int(limit.asInteger());
    project.close();
}

bool projectHas(const QString& fileName) {
    const QString path = projectFilePath(fileName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// A table whose file is missing starts empty. One whose file could not be read starts empty
// too: the rows it held belong to the project opened before, and the next save would put them
// into this project. The per-map tables hold one map's rows at a time: none until a map is
// opened.
void loadFolderTables() {
    for (const TableFile& file : projectTableFiles()) {
        switch (file.place) {
        case TableFile::Place::ChosenPath:
            break;
        case TableFile::Place::Folder:
        case TableFile::Place::LineText:
            if (!projectHas(QString::fromLatin1(file.fileName)) || !loadTableFile(file))
                emptyTableFile(file);
            break;
        case TableFile::Place::PerMap:
        case TableFile::Place::NoFile:
            emptyTableFile(file);
            break;
        }
    }
}

} // namespace

bool NewProject() {
    startAnotherProject();
    EmptyProject();
    takeMaxDriveMinutes();
    bool defaultsRead = LoadPrefs(programFilePath(QStringLiteral("default_prefs.ptf")));
    defaultsRead =
        LoadDayGroups(programFilePath(QStringLiteral("default_daygroups.ptf"))) && defaultsRead;
    for (const TableFile& file : projectTableFiles())
        if (file.place != TableFile::Place::ChosenPath && file.place != TableFile::Place::PerMap)
            emptyTableFile(file);
    return defaultsRead;
}

bool LoadProject(const QString& path, ProjectAccess access) {
    startAnotherProject();
    const bool projectRead = LoadProjectFile(path);
    if (!projectRead)
        EmptyProject();
    takeMaxDriveMinutes();
    SetProjectFile(path);

    const QString prefs = QStringLiteral("prefs.ptf");
    if (projectHas(prefs)) {
        LoadPrefs(projectFilePath(prefs));
    } else {
        LoadPrefs(programFilePath(QStringLiteral("default_prefs.ptf")));
        if (access == ProjectAccess::Edit)
            SavePrefs();
    }
    if (!LoadDayGroups(projectFilePath(QStringLiteral("daygroups.ptf"))))
        EmptyDayGroups();

    loadFolderTables();
    // A write of the two distance files cut off between them left distances.js behind.
    if (access == ProjectAccess::Edit)
        RefreshDistancesScript(ProjectDir());
    return projectRead;
}

bool StampProjectFile() {
    if (ProjectFileUnreadable()) {
        if (!unreadableReported)
            ShowMessage(QStringLiteral("The project file %1 could not be read; it is kept as it "
                                       "is and not overwritten")
                            .arg(ProjectFile()));
        unreadableReported = true;
        return false;
    }
    Table& project = dm1().cdsProject;
    project.open();
    editFirstRow(project);
    project.fieldByName(QStringLiteral("PTFVersion")).setString(QStringLiteral("1.0"));
    project.fieldByName(QStringLiteral("ProgName")).setString(ProgName());
    project.fieldByName(QStringLiteral("ProgVersion")).setString(ProgVersion());
    project.fieldByName(QStringLiteral("ProgType")).setString(ProgType());
    project.fieldByName(QStringLiteral("LastSave"))
        .setString(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    project.post();
    const bool written = !ProjectFile().isEmpty() && SavePtfTable(ProjectFile(), project);
    project.close();
    if (!written) {
        ShowMessage(QStringLiteral("Error saving the project file %1").arg(ProjectFile()));
        return false;
    }
    stamped = true;
    return true;
}

bool ProjectFileUnreadable() {
    return fileUnreadable(ProjectFile());
}

bool ProjectFileStamped() {
    return stamped;
}

void resetProjectFileStamped() {
    stamped = false;
}

void StampPrefsProjectName() {
    Table& prefs = dm1().cdsPrefs;
    prefs.open();
    editFirstRow(prefs);
    prefs.fieldByName(QStringLiteral("ProjectName")).setString(QFileInfo(ProjectFile()).fileName());
    prefs.post();
    prefs.close();
}

} // namespace ruvitrax
