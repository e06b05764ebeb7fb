#pragma once

#include <QString>

namespace ruvitrax {

enum class CreateProjectResult {
    Created,
    // default_prefs.ptf or default_daygroups.ptf beside the program could not be read; the
    // tables hold what could be read and nothing was written.
    DefaultsUnreadable,
    FolderNotCreated,
    // One of the project file, daygroups.ptf, prefs.ptf or webloader.htm was not written; the
    // message sink has the file's message.
    WriteFailed,
};

// A new project at `pprPath`: the tables emptied and filled from the default files beside the
// program, the folder made, then the project file, the day groups, the preferences with the
// project's name, and webloader.htm written, in that order. The project file is current
// afterwards even when a write failed, so the caller can show where it went wrong.
CreateProjectResult CreateProject(const QString& pprPath);

} // namespace ruvitrax
