#include "commands.h"

#include "store/project_file.h"
#include "store/project_repair.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

int runRepairCommand(const QStringList& args, std::FILE* out) {
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: ruvitrax repair PROJECT.ppr\n");
        return 2;
    }
    const QFileInfo project(args.first());
    if (!project.isFile()) {
        std::fprintf(stderr, "ruvitrax repair: %s is not a file\n", qPrintable(args.first()));
        return 1;
    }
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    if (!LoadProject(project.absoluteFilePath())) {
        for (const QString& message : sink.messages)
            std::fprintf(stderr, "message: %s\n", qPrintable(message));
        std::fprintf(stderr, "ruvitrax repair: the project file %s cannot be read\n",
                     qPrintable(args.first()));
        return 1;
    }
    // Messages of the load first, then those of the repair, as the window shows them.
    const RepairResult result = RepairProjectFiles();
    for (const QString& message : sink.messages)
        std::fprintf(out, "%s\n", message.toUtf8().constData());
    const bool ok = !result.refused && result.failedLineConnections.isEmpty() &&
                    result.distancesWritten && result.stationsSaved && result.linesSaved;
    return ok ? 0 : 1;
}

} // namespace ruvitrax::cli
