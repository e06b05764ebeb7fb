#include "commands.h"

#include "store/data_module.h"
#include "store/project_file.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

int runInfoCommand(const QStringList& args, std::FILE* out) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: ruvitrax info NAME.ppr\n");
        return 2;
    }
    const QString path = args.first();
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "ruvitrax info: %s is not a file\n", qPrintable(path));
        return 1;
    }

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
        const bool wasOpen = table->isOpen();
        table->open();
        std::fprintf(out, "%s %d\n", qPrintable(table->name()), table->recordCount());
        if (!wasOpen)
            table->close();
    }
    for (const QString& message : sink.messages)
        std::fprintf(out, "message: %s\n", qPrintable(message));
    return loaded ? 0 : 1;
}

} // namespace ruvitrax::cli
