#pragma once

#include "store/project_file.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace ruvitrax::fuzz {

// Starts what every target needs once: a GUI application on the offscreen platform (fonts and
// painting), a message sink that keeps quiet and an asker that answers No.
void startApplication();

// Several files in one input: each begins with a line "== NAME" and runs to the next such line.
// Names are plain file names (letters, digits, "_", "-", "."); a part with another name, and
// anything before the first name line, is dropped.
using FileBundle = std::map<QString, QByteArray>;
FileBundle readBundle(const QByteArray& bytes);

// Writes the bundle of files in `bytes` over a copy of the sample town beside the program, made
// afresh for every input so that what one input wrote never reaches the next, and opens it;
// false when the project file itself does not read.
bool openSampleWith(const QByteArray& bytes, ProjectAccess access = ProjectAccess::ReadOnly);

// An empty temporary folder of this process for one input's files.
QString emptyScratchFolder(const QString& name);

// Aborts with a description; a fuzz target's checks call it.
[[noreturn]] void fail(const char* what, const QString& detail = QString());

} // namespace ruvitrax::fuzz
