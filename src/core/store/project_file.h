#pragma once

#include <QString>

namespace ruvitrax {

// Fills every table for an empty project: the preferences and day groups from the default
// files beside the program, every other table empty. Paths and files are left to the caller.
// False when a default file could not be read (its message went to the sink).
bool NewProject();

// Opens the project whose .ppr file is `path`: sets ProjectFile and ProjectDir and loads the
// tables from the project folder. A table whose file is missing comes out empty; one whose
// file cannot be read is reported and comes out empty, and loading goes on. The result tells
// whether the project file itself was read.
// Opening for editing writes prefs.ptf from the defaults when the project has none; opening
// only to read (a report, a query) writes nothing.
enum class ProjectAccess { Edit, ReadOnly };
bool LoadProject(const QString& path, ProjectAccess access = ProjectAccess::Edit);

// Writes cdsProject, stamped with this program and the current time, to ProjectFile.
// Shows "Error saving the project file <path>" on failure. A project file that exists but
// could not be read when the project was opened is never written: its values would be lost.
bool StampProjectFile();

// True while the open project's file exists but could not be read.
bool ProjectFileUnreadable();

// True once StampProjectFile has succeeded in this run; the savers stamp only before that.
bool ProjectFileStamped();
// Forgets the stamp, as at program start (tests run many "program runs" in one process).
void resetProjectFileStamped();

// Puts the file name of ProjectFile into cdsPrefs.ProjectName (in memory only).
void StampPrefsProjectName();

} // namespace ruvitrax
