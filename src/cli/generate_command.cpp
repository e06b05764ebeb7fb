/*
 * Runs the generate command: the three sizes are required options read as numbers, the seed
 * defaults to 1, and the target must end in .ppr and lie in a folder that is either missing or
 * empty. GenerateNetwork then writes the project; its messages are printed, a failure ends with 1,
 * and success prints the project file on standard output.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "generator/network_generator.h"
#include "store/project_paths.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>

namespace ruvitrax::cli {

int runGenerateCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("generate",
                     "generate --stations N --lines M --trips-per-hour K [--seed S] "
                     "FOLDER/NAME.ppr",
                     "Writes a synthetic project with timetables into an empty folder; the same "
                     "arguments\ngive the same files.");
    line.option("stations", "N", "stations, at least 2")
        .option("lines", "M", "lines, at least 1")
        .option("trips-per-hour", "K", "trips of each line and direction an hour, 1 to 60")
        .option("seed", "S", "the start of the random numbers (1 when not given)")
        .arguments({QStringLiteral("FOLDER/NAME.ppr")});
    if (!line.read(args))
        return line.exitCode();
    // The fallback 0 lies below each low bound, so a given value can never be 0, and a 0 in the
    // check below means the option was not given.
    const std::optional<int> stations = line.number("stations", 2, 1000000, 0);
    const std::optional<int> lines = line.number("lines", 1, 1000000, 0);
    const std::optional<int> tripsPerHour = line.number("trips-per-hour", 1, 60, 0);
    // The seed may be 0; when it is not given, it is 1, as the help says.
    const std::optional<int> seed = line.number("seed", 0, 1000000, 1);
    if (!stations || !lines || !tripsPerHour || !seed)
        return 2;
    if (*stations == 0 || *lines == 0 || *tripsPerHour == 0)
        return line.refuse(QStringLiteral("--stations, --lines and --trips-per-hour are needed"));
    const QString target = line.argument(0);
    // The comparison ignores case, so "Net.PPR" is accepted.
    if (QFileInfo(target).suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) != 0)
        return line.refuse(
            QStringLiteral("\"%1\" is not a project file: its name must end in .ppr").arg(target));
    NetworkShape shape;
    shape.stations = *stations;
    shape.lines = *lines;
    shape.tripsPerHour = *tripsPerHour;
    // The seed's range of 0 to 1000000 fits into std::uint32_t unchanged.
    shape.randomStart = std::uint32_t(*seed);
    const QFileInfo info(target);
    // A missing folder passes the check below; only a folder that exists and has entries is
    // refused.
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
    printMessages(sink);
    if (!ok) {
        std::fprintf(stderr, "ruvitrax generate: %s\n", qPrintable(error));
        return 1;
    }
    std::fprintf(out, "%s\n", qPrintable(ProjectFile()));
    return 0;
}

} // namespace ruvitrax::cli
