#include "commands.h"

#include "gtfs/feed_import.h"
#include "gtfs/feed_source.h"
#include "gtfs/station_walks.h"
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

void printUsage() {
    std::fprintf(stderr,
                 "usage: ruvitrax import-gtfs FEED(.zip|FOLDER) OUT/NAME.ppr "
                 "[--week-of YYYY-MM-DD] [--route-type N...] [--agency ID]\n"
                 "       [--max-frequency-trips N]   runs taken from one frequencies.txt "
                 "row (default %d)\n"
                 "       [--walk-radius METRES]      walks between stations closer than "
                 "that, at %g metres a minute\n",
                 gtfs::ImportOptions::kManyFrequencyTrips, gtfs::kWalkMetresPerMinute);
}

bool isNumber(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

struct ImportArguments {
    QString feed;
    QString target;
    gtfs::ImportOptions options;
};

bool parse(const QStringList& args, ImportArguments& a) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--week-of")) {
            if (i + 1 >= args.size())
                return false;
            a.options.weekOf = QDate::fromString(args[++i], Qt::ISODate);
            if (!a.options.weekOf.isValid()) {
                std::fprintf(stderr, "ruvitrax import-gtfs: \"%s\" is not a date YYYY-MM-DD\n",
                             qPrintable(args[i]));
                return false;
            }
        } else if (arg == QLatin1String("--route-type")) {
            // One or more numbers, given apart or joined by commas.
            bool any = false;
            while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                const QStringList parts = args[i + 1].split(u',', Qt::SkipEmptyParts);
                if (parts.isEmpty() || !std::all_of(parts.begin(), parts.end(), isNumber))
                    break;
                for (const QString& part : parts)
                    a.options.filter.routeTypes.push_back(part.toInt());
                any = true;
                ++i;
            }
            if (!any) {
                std::fprintf(stderr, "ruvitrax import-gtfs: --route-type needs numbers\n");
                return false;
            }
        } else if (arg == QLatin1String("--max-frequency-trips")) {
            bool ok = false;
            a.options.maxTripsPerFrequency = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || a.options.maxTripsPerFrequency < 1) {
                std::fprintf(stderr,
                             "ruvitrax import-gtfs: --max-frequency-trips needs a whole number "
                             "from 1\n");
                return false;
            }
        } else if (arg == QLatin1String("--walk-radius")) {
            bool ok = false;
            a.options.walkRadiusMetres = i + 1 < args.size() ? args[++i].toDouble(&ok) : 0;
            if (!ok || !(a.options.walkRadiusMetres > 0) ||
                a.options.walkRadiusMetres > gtfs::kWalkMetresPerMinute * kLongestWalk) {
                std::fprintf(stderr,
                             "ruvitrax import-gtfs: --walk-radius needs metres from 1 to %g\n",
                             gtfs::kWalkMetresPerMinute * kLongestWalk);
                return false;
            }
        } else if (arg == QLatin1String("--agency")) {
            if (i + 1 >= args.size())
                return false;
            a.options.filter.agencyId = args[++i];
        } else if (!arg.startsWith(QLatin1String("--")) && a.feed.isEmpty()) {
            a.feed = arg;
        } else if (!arg.startsWith(QLatin1String("--")) && a.target.isEmpty()) {
            a.target = arg;
        } else {
            std::fprintf(stderr, "ruvitrax import-gtfs: unexpected argument \"%s\"\n",
                         qPrintable(arg));
            return false;
        }
    }
    if (!a.target.isEmpty() &&
        QFileInfo(a.target).suffix().compare(QLatin1String("ppr"), Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr,
                     "ruvitrax import-gtfs: \"%s\" is not a project file: its name must end in "
                     ".ppr\n",
                     qPrintable(a.target));
        return false;
    }
    return !a.feed.isEmpty() && !a.target.isEmpty();
}

// The progress of a large import on standard error: one line rewritten in a terminal, a line
// per step of ten percent otherwise.
class ProgressLine {
public:
    explicit ProgressLine(bool shown) : shown_(shown), terminal_(isatty(fileno(stderr)) != 0) {}
    ~ProgressLine() {
        if (shown_ && terminal_ && !what_.isEmpty())
            std::fprintf(stderr, "\n");
    }
    void operator()(const QString& what, int percent) {
        if (!shown_)
            return;
        const int step = percent / 10;
        if (what == what_ && step == step_)
            return;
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
    int step_ = -1;
};

// Feeds from this size of stop_times.txt on show their progress.
constexpr qint64 kLargeStopTimes = 4 * 1024 * 1024;

} // namespace

int runImportGtfsCommand(const QStringList& args, std::FILE* out) {
    ImportArguments a;
    if (!parse(args, a)) {
        printUsage();
        return 2;
    }
    const QFileInfo target(a.target);
    const QString folder = target.absolutePath();
    const QString finalFile = QDir(folder).filePath(target.fileName());
    // The files of another project in the folder would mix with the imported ones.
    if (QDir(folder).exists() && !QDir(folder).isEmpty()) {
        std::fprintf(stderr, "ruvitrax import-gtfs: the folder %s is not empty\n",
                     qPrintable(folder));
        return 1;
    }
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
        ProgressLine progress(large);
        // Out of memory, the hidden folder still goes and the reason is said.
        try {
            ok = gtfs::ImportFeed(
                a.feed, QDir(work.path()).filePath(target.fileName()), a.options, summary, &error,
                [&progress](const QString& what, int percent) { progress(what, percent); });
        } catch (const std::bad_alloc&) {
            ok = false;
            error = QStringLiteral("the feed does not fit into the memory");
        }
    }
    KillPoint();
    for (const QString& message : sink.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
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
    unsynced.reset();
    if (!syncFileSystemOf(work.path(), &error)) {
        std::fprintf(stderr, "ruvitrax import-gtfs: cannot write %s to the disk: %s\n",
                     qPrintable(work.path()), qPrintable(error));
        return 1;
    }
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
    SetProjectFile(finalFile);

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
    return 0;
}

} // namespace ruvitrax::cli
