#pragma once

#include "store/project_file.h"
#include "util/messages.h"

#include <QString>

#include <cstdio>

namespace ruvitrax::cli {

// Prints what the sink caught, a line each with the prefix, and forgets it.
void printMessages(RecordingMessageSink& sink, std::FILE* to = stderr,
                   const char* prefix = "message: ");

// Loads the project a command names; `sink` is the one the caller put in place (with whatever
// answers the load's questions) and catches the load's messages. When the path is
// no file, or the project cannot be read, it says so on standard error (after the load's
// messages) and returns false: the command then ends with 1.
bool loadCommandProject(const char* command, const QString& path, ProjectAccess access,
                        RecordingMessageSink& sink);

} // namespace ruvitrax::cli
