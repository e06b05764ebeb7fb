/*
 * Validates the kind word before loading anything, then loads the project read-only through
 * loadCommandProject with its messages recorded. It then prints the chosen list in ID order or,
 * for days, the same day list texts that query matches its --day against.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "planner/day_selection.h"
#include "store/data_module.h"
#include "store/network_reads.h"
#include "store/project_file.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

// One name per line, for scripts and the shell's completion: what --from, --to, --line, --day
// and --map accept.
int runNamesCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("names", "names PROJECT.ppr stations|lines|days|maps",
                     "Prints the project's names of that kind, one per line: what --from, --to, "
                     "--line,\n--day and --map accept.");
    line.arguments({QStringLiteral("PROJECT.ppr"), QStringLiteral("KIND")});
    if (!line.read(args))
        return line.exitCode();
    const QString kind = line.argument(1);
    const QStringList kinds{QStringLiteral("stations"), QStringLiteral("lines"),
                            QStringLiteral("days"), QStringLiteral("maps")};
    if (!kinds.contains(kind))
        return line.refuse(QStringLiteral("unknown kind \"%1\"").arg(kind));
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    // The sink stays installed to the end of the function. A failed load gives exit code 1, while
    // an unknown kind has already been refused through line.refuse.
    if (!loadCommandProject("names", line.argument(0), ProjectAccess::ReadOnly, sink))
        return 1;
    QStringList names;
    if (kind == QLatin1String("stations"))
        names = stationNamesInIdOrder();
    else if (kind == QLatin1String("lines"))
        names = lineNamesInIdOrder();
    else if (kind == QLatin1String("maps"))
        names = lineMapNamesInIdOrder();
    else
        names = DayListTexts(DayGroupsOverlap());
    for (const QString& name : names)
        std::fprintf(out, "%s\n", qPrintable(name));
    return 0;
}

} // namespace ruvitrax::cli
