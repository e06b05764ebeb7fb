#pragma once

#include <QString>
#include <QStringList>

namespace ruvitrax {

// The sample project is the folder SampleTown holding SampleTown.ppr. An installed program
// finds it under "ruvitrax" in one of the shared data folders (/usr/share/ruvitrax/SampleTown
// on Linux, ProgramData\ruvitrax\SampleTown on Windows); a program run from its build folder
// finds it beside the program.
QString findSampleProject(const QStringList& dataDirs, const QString& programDir);
// The same with the system's data folders and ProgramDir.
QString findSampleProject();

// Editors write every change into the project folder at once, so a sample in a folder the
// user may not write to is first copied into `userDataDir` (once; an existing copy keeps the
// user's changes). Returns the project file to open, or the sample itself when the copy
// fails.
QString writableSampleProject(const QString& samplePath, const QString& userDataDir);

// Copies the sample's folder into `userDataDir` unless a copy is there already; returns the
// copy's project file, or an empty text when the copy failed.
QString copySampleProject(const QString& samplePath, const QString& userDataDir);

} // namespace ruvitrax
