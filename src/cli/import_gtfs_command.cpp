/*
 * Runs the import-gtfs command: after reading the arguments, with any loose route-type numbers
 * joined first, it checks that the target folder is empty, clears the hidden work folders that
 * earlier imports left in the parent, and lets gtfs::ImportFeed write the project into a fresh
 * WorkFolder. The web loader page is added, the writes are synced once and the work folder is
 * moved into the target's place; only then is the project file set and the summary printed.
 * Failures in these steps end with 1, refused arguments with 2, and --map adds an automatic map
 * whose result becomes the exit code.
 */
#include "auto_map_option.h"
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "gtfs/feed_import.h"
#include "gtfs/feed_source.h"
#include "gtfs/station_walks.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/web_loader.h"
#include "util/kill_point.h"
#include "util/messages.h"
#include "util/safe_file.h"
#include "util/work_folder.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace ruvitrax::cli {

namespace {

// Parts are separated by commas and empty parts are skipped: "2,,3" passes, while "" and "," fail
// as empty and "2,bus" fails on its second part.
bool isNumberList(const QString& text) {
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    return !parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [](const QString& part) {
        bool ok = false;
        part.toInt(&ok);
        return ok;
    });
}

// "--route-type 2 3" names two route types as "--route-type 2,3" and "--route-type 2
// --route-type 3" do: the numbers that follow the option are joined to it.
QStringList joinRouteTypes(const QStringList& args) {
    // For example, {"--route-type", "2", "3", "feed.zip"} becomes {"--route-type", "2,3",
    // "feed.zip"}; arguments are taken as long as each one is a number list, so a positional
    // argument made only of numbers right after the option is joined as well.
    QStringList joined;
    for (qsizetype i = 0; i < args.size(); ++i) {
        joined.append(args[i]);
        if (args[i] != QLatin1String("--route-type"))
            continue;
        QStringList numbers;
        while (i + 1 < args.size() && isNumberList(args[i + 1]))
            numbers.append(args[++i]);
        if (!numbers.isEmpty())
            joined.append(numbers.join(u','));
    }
    return joined;
}

// What readOptions gathers for the import: the feed and the target from the positional arguments,
// the import options, and whether --map was given.
struct ImportArguments {
    QString feed;
    QString target;
    gtfs::ImportOptions options;
    bool map = false;
};

// False, with the refusal printed, when an option's value is wrong.
bool readOptions(const CommandLine& line, ImportArguments& a) {
    a.feed = line.argument(0);
    a.target = line.argument(1);
    if (line.isSet("week-of")) {
        a.options.weekOf = QDate::fromString(line.value("week-of"), Qt::ISODate);
        if (!a.options.weekOf.isValid()) {
            line.refuse(
                QStringLiteral("\"%1\" is not a date YYYY-MM-DD").arg(line.value("week-of")));
            return false;
        }
    }
    // Each occurrence may hold several comma-separated types, and all are added in order: "2,3"
    // and then a second --route-type 7 give 2, 3, 7.
    for (const QString& types : line.values("route-type")) {
        if (!isNumberList(types)) {
            line.refuse(QStringLiteral("--route-type needs numbers"));
            return false;
        }
        for (const QString& part : types.split(u',', Qt::SkipEmptyParts))
            a.options.filter.routeTypes.push_back(part.toInt());
    }
    // When the option is not given, the constant default is kept; when it is given, it must be
    // from 1 to 1000000.
    const std::optional<int> frequencyTrips =
        line.number("max-frequency-trips", 1, 1000000, gtfs::ImportOptions::kManyFrequencyTrips);
    if (!frequencyTrips)
        return false;
    a.options.maxTripsPerFrequency = *frequencyTrips;
    if (line.isSet("walk-radius")) {
        bool ok = false;
        a.options.walkRadiusMetres = line.value("walk-radius").toDouble(&ok);
        // !(x > 0) also rejects a value that is not a number; the upper bound is
        // kWalkMetresPerMinute times kLongestWalk.
        if (!ok || !(a.options.walkRadiusMetres > 0) ||
            a.options.walkRadiusMetres > gtfs::kWalkMetresPerMinute * kLongestWalk) {
            line.refuse(QStringLiteral("--walk-radius needs metres from 1 to %1")
                            .arg(gtfs::kWalkMetresPerMinute * kLongestWalk));
            return false;
        }
    }
    if (line.isSet("agency"))
        a.options.filter.agencyId = line.value("agency");
    a.map = line.isSet("map");
    // The target's suffix is checked last, so a wrong option value is reported before a wrong file
    // name; ".PPR" passes as well.
    if (QFileInfo(a.target).suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) != 0) {
        line.refuse(QStringLiteral("\"%1\" is not a project file: its name must end in .ppr")
                        .arg(a.target));
        return false;
    }
    return true;
}

// The progress of a large import on standard error: one line rewritten in a terminal, a line
// per step of ten percent otherwise.
class ProgressLine {
public:
    // Whether standard error is a terminal decides between rewriting one line and printing a line
    // per step.
    explicit ProgressLine(bool shown) : shown_(shown), terminal_(isatty(fileno(stderr)) != 0) {}
    // A rewritten line has no newline of its own, so one is added when anything was shown.
    ~ProgressLine() {
        if (shown_ && terminal_ && !what_.isEmpty())
            std::fprintf(stderr, "\n");
    }
    void operator()(const QString& what, int percent) {
        if (!shown_)
            return;
        // Calls are dropped unless the text or the ten-percent step changes, so 41 and then 47
        // print once; off a terminal the step is printed, so 47 shows as 40%.
        const int step = percent / 10;
        if (what == what_ && step == step_)
            return;
        // \r returns to the start of the line and \033[K clears the rest of it, so a shorter text
        // leaves nothing of the longer one behind.
        if (terminal_)
            std::fprintf(stderr, "\r\033[Kimport-gtfs: %s %d%%", qPrintable(what), percent);
        else
            std::fprintf(stderr, "import-gtfs: %s %d%%\n", qPrintable(what), step * 10);
        std::fflush(stderr);
        what_ = what;
        step_ = step;
    }

private:
    bool shown_;
    bool terminal_;
    QString what_;
    // -1 matches no step for a percent from 0 up, so the first such call prints.
    int step_ = -1;
};

// Feeds from this size of stop_times.txt on show their progress.
constexpr qint64 kLargeStopTimes = 4 * 1024 * 1024;

const QString kAutomaticMapName = QStringLiteral("Network map");

// The imported project gets a map of all its lines, drawn automatically; the project itself
// stands complete whether or not the map can be drawn.
int addAutomaticMap(const QString& project, std::FILE* out) {
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    // The project is loaded afresh from its final place; the messages are printed here in the same
    // form that printMessages uses.
    if (!LoadProject(project)) {
        for (const QString& message : sink.messages)
            std::fprintf(stderr, "message: %s\n", qPrintable(message));
        std::fprintf(stderr, "ruvitrax import-gtfs: %s cannot be read for its map\n",
                     qPrintable(project));
        // Returns 1 even though the project itself has already been written.
        return 1;
    }
    std::fprintf(out, "map: %s\n", qPrintable(kAutomaticMapName));
    // An empty lines argument means all lines, grid 0 takes a new map's raster, and no output file
    // is drawn.
    return CreateAutoMapFromCommandLine(kAutomaticMapName, QString(), 0, QString(), out);
}

} // namespace

int runImportGtfsCommand(const QStringList& args, std::FILE* out) {
    // The help text takes its numbers from the constants, so it shows the actual default and
    // walking speed.
    const QByteArray about =
        QStringLiteral("Turns a GTFS feed into a new project in an empty folder.\n"
                       "A run of frequencies.txt gives at most --max-frequency-trips trips "
                       "(default %1);\n--walk-radius links stations closer than that, walking "
                       "%2 metres a minute.")
            .arg(gtfs::ImportOptions::kManyFrequencyTrips)
            .arg(gtfs::kWalkMetresPerMinute)
            .toUtf8();
    CommandLine line("import-gtfs",
                     "import-gtfs FEED(.zip|FOLDER) OUT/NAME.ppr [--week-of YYYY-MM-DD]\n"
                     "       [--route-type N...] [--agency ID] [--max-frequency-trips N]\n"
                     "       [--walk-radius METRES] [--map]",
                     about.constData());
    line.option("week-of", "YYYY-MM-DD", "the week whose calendar_dates.txt counts")
        .option("route-type", "N", "only routes of these types (given apart or joined by commas)")
        .option("agency", "ID", "only the routes of this agency")
        .option("max-frequency-trips", "N", "trips taken from one frequencies.txt row at most")
        .option("walk-radius", "METRES", "walks between stations closer than that")
        .flag("map", "give the project a line map of all its lines, drawn automatically")
        .arguments({QStringLiteral("FEED"), QStringLiteral("OUT/NAME.ppr")});
    // Route-type numbers are joined before parsing, because the parser would take a second loose
    // number as a positional argument and refuse it as unexpected.
    if (!line.read(joinRouteTypes(args)))
        return line.exitCode();
    ImportArguments a;
    // readOptions has already printed its refusal.
    if (!readOptions(line, a))
        return 2;
    const QFileInfo target(a.target);
    const QString folder = target.absolutePath();
    const QString finalFile = QDir(folder).filePath(target.fileName());
    // The files of another project in the folder would mix with the imported ones.
    if (QDir(folder).exists() && !QDir(folder).isEmpty()) {
        std::fprintf(stderr, "ruvitrax import-gtfs: the folder %s is not empty\n",
                     qPrintable(folder));
        return 1;
    }
    // The work folder is made beside the target folder, so their common parent is created first
    // when it is missing.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent)) {
        std::fprintf(stderr, "ruvitrax import-gtfs: cannot create the folder %s\n",
                     qPrintable(parent));
        return 1;
    }
    // Imports that were killed or crashed left their hidden folders here; they go first.
    for (const QString& name : RemoveStaleWorkFolders(parent, QStringLiteral("import")))
        std::fprintf(stderr,
                     "ruvitrax import-gtfs: removed %s, left by an import that did not "
                     "finish\n",
                     qPrintable(QDir::toNativeSeparators(QDir(parent).filePath(name))));
    // The project grows in a hidden folder beside its place and moves there only when it is
    // complete, so that a failed import leaves nothing half-written.
    WorkFolder work(folder, QStringLiteral("import"));
    if (!work.isValid()) {
        std::fprintf(stderr, "ruvitrax import-gtfs: cannot create a folder in %s\n",
                     qPrintable(work.errorString()));
        return 1;
    }
    KillPoint();

    gtfs::FeedSource probe;
    // large is false when the feed cannot be opened here, so no progress is shown; the feed is
    // still handed to ImportFeed below.
    const bool large = probe.open(a.feed, nullptr) &&
                       probe.fileSize(QStringLiteral("stop_times.txt")) >= kLargeStopTimes;
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    gtfs::ImportSummary summary;
    QString error;
    bool ok = false;
    // The files land in the hidden folder unsynced; one sync before the move makes them durable.
    std::optional<ScopedUnsyncedWrites> unsynced(std::in_place);
    {
        // Scoped so that its destructor ends a rewritten terminal line before printMessages and
        // the error below write to standard error.
        ProgressLine progress(large);
        // Out of memory, the hidden folder still goes and the reason is said.
        try {
            ok = gtfs::ImportFeed(
                a.feed, QDir(work.path()).filePath(target.fileName()), a.options, summary, &error,
                [&progress](const QString& what, int percent) { progress(what, percent); });
        } catch (const std::bad_alloc&) {
            // The error then takes the usual path below, and the command ends with 1.
            ok = false;
            error = QStringLiteral("the feed does not fit into the memory");
        }
    }
    KillPoint();
    // The import's messages are printed before its error or its summary.
    printMessages(sink);
    if (!ok) {
        std::fprintf(stderr, "ruvitrax import-gtfs: %s\n", qPrintable(error));
        return 1;
    }
    // The viewer page names the project's own folder, not the one it was written in.
    const QString loader = QDir(work.path()).filePath(QStringLiteral("webloader.htm"));
    if (!writeUtf8BomFile(loader, WebLoaderText(ViewerUrl(ProgramDir(), folder)), &error)) {
        std::fprintf(stderr, "ruvitrax import-gtfs: %s\n", qPrintable(error));
        return 1;
    }
    // Ending unsynced mode here, after the web loader page has also been written, lets the single
    // sync below cover it along with the imported files.
    unsynced.reset();
    if (!syncFileSystemOf(work.path(), &error)) {
        std::fprintf(stderr, "ruvitrax import-gtfs: cannot write %s to the disk: %s\n",
                     qPrintable(work.path()), qPrintable(error));
        return 1;
    }
    // The owner may read, write and enter; group and others may read and enter (mode 755).
    QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther);
    // An empty folder already standing there is replaced in the same step; one with files in
    // it (made meanwhile) is left alone.
    if (!work.moveIntoPlace(folder, false, &error)) {
        std::fprintf(stderr, "ruvitrax import-gtfs: cannot move the project to %s\n",
                     qPrintable(error));
        return 1;
    }
    // Set only after the move, so that it names the final place and not the work folder.
    SetProjectFile(finalFile);

    // Import warnings go to standard error, one per line; their count is also printed on standard
    // output below.
    for (const QString& line : summary.warnings.lines())
        std::fprintf(stderr, "warning: %s\n", qPrintable(line));
    std::fprintf(out, "project: %s\n", qPrintable(finalFile));
    std::fprintf(out, "stations: %d\n", summary.stations);
    std::fprintf(out, "lines: %d\n", summary.lines);
    std::fprintf(out, "day groups: %d\n", summary.dayGroups);
    std::fprintf(out, "timetables: %d\n", summary.timetables);
    std::fprintf(out, "trips: %d (%d of them in interval rows)\n", summary.trips,
                 summary.intervalTrips);
    if (summary.week.isValid())
        std::fprintf(out, "week for calendar_dates.txt: %s\n",
                     qPrintable(summary.week.toString(Qt::ISODate)));
    std::fprintf(out, "stations with places: %d\n", summary.places);
    std::fprintf(out, "walks: %d\n", summary.walks);
    std::fprintf(out, "warnings: %d\n", summary.warnings.total());
    // The map's exit code becomes the command's, although the project already stands complete.
    if (a.map)
        return addAutomaticMap(finalFile, out);
    return 0;
}

} // namespace ruvitrax::cli
