#include "commands.h"

#include "generator/network_generator.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>

namespace ruvitrax::cli {

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: ruvitrax generate --stations N --lines M --trips-per-hour K "
                         "[--seed S] FOLDER/NAME.ppr\n");
}

bool takeNumber(const QStringList& args, qsizetype& i, long long& value) {
    if (i + 1 >= args.size())
        return false;
    bool ok = false;
    value = args[++i].toLongLong(&ok);
    return ok;
}

} // namespace

int runGenerateCommand(const QStringList& args, std::FILE* out) {
    NetworkShape shape;
    shape.stations = 0;
    shape.lines = 0;
    shape.tripsPerHour = 0;
    QString target;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        long long value = 0;
        if (arg == QLatin1String("--stations") || arg == QLatin1String("--lines") ||
            arg == QLatin1String("--trips-per-hour") || arg == QLatin1String("--seed")) {
            if (!takeNumber(args, i, value) || value < 0 || value > 1000000) {
                std::fprintf(stderr, "ruvitrax generate: %s needs a number from 0 to 1000000\n",
                             qPrintable(arg));
                return 2;
            }
            if (arg == QLatin1String("--stations"))
                shape.stations = int(value);
            else if (arg == QLatin1String("--lines"))
                shape.lines = int(value);
            else if (arg == QLatin1String("--trips-per-hour"))
                shape.tripsPerHour = int(value);
            else
                shape.randomStart = std::uint32_t(value);
        } else if (!arg.startsWith(QLatin1String("--")) && target.isEmpty()) {
            target = arg;
        } else {
            printUsage();
            return 2;
        }
    }
    if (target.isEmpty() ||
        QFileInfo(target).suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) != 0 ||
        shape.stations < 2 || shape.lines < 1 || shape.tripsPerHour < 1 ||
        shape.tripsPerHour > 60) {
        printUsage();
        std::fprintf(stderr, "  at least 2 stations and 1 line, 1 to 60 trips per hour\n");
        return 2;
    }
    const QFileInfo info(target);
    const QDir folder(info.absolutePath());
    // The files of another project in the folder would mix with the generated ones.
    if (folder.exists() && !folder.isEmpty()) {
        std::fprintf(stderr, "ruvitrax generate: the folder %s is not empty\n",
                     qPrintable(folder.absolutePath()));
        return 1;
    }

    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    QString error;
    const bool ok = GenerateNetwork(shape, info.absoluteFilePath(), &error);
    for (const QString& message : sink.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    if (!ok) {
        std::fprintf(stderr, "ruvitrax generate: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(out, "%s\n", qPrintable(ProjectFile()));
    return 0;
}

} // namespace ruvitrax::cli
