/*
 * Loads a project read-only with its messages recorded rather than shown, then prints the file
 * name, the LastSave field of the project table's first record, one line per table with its row
 * count, and finally the recorded messages. The listing is printed whether or not the load
 * succeeded; only the exit code, 1 on failure, tells the two apart.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "store/data_module.h"
#include "store/project_file.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

int runInfoCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("info", "info PROJECT.ppr",
                     "Loads a project and prints its name, LastSave, the row count of every "
                     "table\nand the messages of the load.");
    line.arguments({QStringLiteral("PROJECT.ppr")});
    if (!line.read(args))
        return line.exitCode();
    const QString path = line.argument(0);
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "ruvitrax info: %s is not a file\n", qPrintable(path));
        return 1;
    }

    // What could be read is shown even when the project as a whole could not be.
    RecordingMessageSink sink;
    bool loaded = false;
    {
        ScopedMessageSink guard(&sink);
        loaded = LoadProject(QFileInfo(path).absoluteFilePath(), ProjectAccess::ReadOnly);
    }

    Tdm1& dm = dm1();
    dm.cdsProject.open();
    dm.cdsProject.first();
    const QString lastSave = dm.cdsProject.fieldByName(QStringLiteral("LastSave")).asString();
    dm.cdsProject.close();

    std::fprintf(out, "project %s\n", qPrintable(QFileInfo(path).fileName()));
    std::fprintf(out, "LastSave %s\n", qPrintable(lastSave));
    for (Table* table : dm.allTables()) {
        // Tables that were closed before the listing are opened to count their rows and closed
        // again, so each table is left open or closed as the load left it.
        const bool wasOpen = table->isOpen();
        table->open();
        std::fprintf(out, "%s %d\n", qPrintable(table->name()), table->recordCount());
        if (!wasOpen)
            table->close();
    }
    printMessages(sink, out);
    return loaded ? 0 : 1;
}

} // namespace ruvitrax::cli
