/*
 * Helpers that let commands open a project alike: printMessages drains a RecordingMessageSink, and
 * loadCommandProject checks that the path is a file before loading it by its absolute path,
 * reporting each failure on standard error.
 */
#include "command_project.h"

#include <QFileInfo>

namespace ruvitrax::cli {

void printMessages(RecordingMessageSink& sink, std::FILE* to, const char* prefix) {
    for (const QString& message : sink.messages)
        std::fprintf(to, "%s%s\n", prefix, message.toUtf8().constData());
    sink.messages.clear();
}

bool loadCommandProject(const char* command, const QString& path, ProjectAccess access,
                        RecordingMessageSink& sink) {
    const QFileInfo project(path);
    if (!project.isFile()) {
        std::fprintf(stderr, "ruvitrax %s: %s is not a file\n", command, qPrintable(path));
        return false;
    }
    const bool loaded = LoadProject(project.absoluteFilePath(), access);
    if (!loaded) {
        // The load's messages are printed before the final failure line.
        printMessages(sink);
        std::fprintf(stderr, "ruvitrax %s: the project file %s cannot be read\n", command,
                     qPrintable(path));
    }
    return loaded;
}

} // namespace ruvitrax::cli
