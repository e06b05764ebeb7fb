/*
 * Implements the repair subcommand. It reads one project argument and loads that project for
 * editing, with its messages recorded. It then runs the project-wide repair, prints the recorded
 * messages and turns the repair result into an exit code.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "store/project_file.h"
#include "store/project_repair.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

int runRepairCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("repair", "repair PROJECT.ppr",
                     "Computes distances.ini and distances.js again from the timetables and "
                     "drops stations\nand lines without a name.");
    line.arguments({QStringLiteral("PROJECT.ppr")});
    if (!line.read(args))
        return line.exitCode();
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    if (!loadCommandProject("repair", line.argument(0), ProjectAccess::Edit, sink))
        return 1;
    // Messages of the load first, then those of the repair, as the window shows them.
    const RepairResult result = RepairProjectFiles();
    printMessages(sink, out, "");
    // Success needs every part of the result. A refused repair, any failed line connection, or an
    // unwritten distance file, station table or line table each give exit code 1.
    const bool ok = !result.refused && result.failedLineConnections.isEmpty() &&
                    result.distancesWritten && result.stationsSaved && result.linesSaved;
    return ok ? 0 : 1;
}

} // namespace ruvitrax::cli
