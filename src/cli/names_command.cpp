#include "commands.h"

#include "planner/day_selection.h"
#include "store/data_module.h"
#include "store/network_reads.h"
#include "store/project_file.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

namespace {

constexpr const char* kUsage = "usage: ruvitrax names NAME.ppr stations|lines|days|maps\n";

} // namespace

// One name per line, for scripts and the shell's completion: what --from, --to, --line, --day
// and --map accept.
int runNamesCommand(const QStringList& args, std::FILE* out) {
    if (args.size() != 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const QString path = args.at(0);
    const QString kind = args.at(1);
    const QStringList kinds{QStringLiteral("stations"), QStringLiteral("lines"),
                            QStringLiteral("days"), QStringLiteral("maps")};
    if (!kinds.contains(kind)) {
        std::fprintf(stderr, "ruvitrax names: unknown kind \"%s\"\n%s", qPrintable(kind), kUsage);
        return 2;
    }
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "ruvitrax names: %s is not a file\n", qPrintable(path));
        return 1;
    }
    RecordingMessageSink sink;
    bool loaded = false;
    {
        ScopedMessageSink guard(&sink);
        loaded = LoadProject(QFileInfo(path).absoluteFilePath(), ProjectAccess::ReadOnly);
    }
    if (!loaded) {
        for (const QString& message : sink.messages)
            std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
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
