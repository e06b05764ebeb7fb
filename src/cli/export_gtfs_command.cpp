#include "commands.h"

#include "gtfs/export_settings.h"
#include "gtfs/feed_export.h"
#include "store/project_file.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: ruvitrax export-gtfs PROJECT.ppr OUT.zip --start YYYY-MM-DD "
                         "--end YYYY-MM-DD\n"
                         "       [--agency-name TEXT] [--agency-url URL] [--timezone ZONE] "
                         "[--route-type N]\n");
}

struct ExportArguments {
    QString project;
    QString target;
    QStringList options; // option name and value pairs, read once the project is open
};

bool takeDate(const QString& text, QDate& date) {
    date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return true;
    std::fprintf(stderr, "ruvitrax export-gtfs: \"%s\" is not a date YYYY-MM-DD\n",
                 qPrintable(text));
    return false;
}

bool parse(const QStringList& args, ExportArguments& a) {
    static const QStringList valued = {"--start",      "--end",      "--agency-name",
                                       "--agency-url", "--timezone", "--route-type"};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (valued.contains(arg)) {
            if (i + 1 >= args.size())
                return false;
            a.options << arg << args[++i];
        } else if (!arg.startsWith(QLatin1String("--")) && a.project.isEmpty()) {
            a.project = arg;
        } else if (!arg.startsWith(QLatin1String("--")) && a.target.isEmpty()) {
            a.target = arg;
        } else {
            std::fprintf(stderr, "ruvitrax export-gtfs: unexpected argument \"%s\"\n",
                         qPrintable(arg));
            return false;
        }
    }
    return !a.project.isEmpty() && !a.target.isEmpty();
}

// The options given override those the project remembers from its last export.
bool applyOptions(const QStringList& given, gtfs::ExportOptions& options) {
    for (qsizetype i = 0; i + 1 < given.size(); i += 2) {
        const QString& name = given[i];
        const QString& value = given[i + 1];
        if (name == QLatin1String("--start") && !takeDate(value, options.start))
            return false;
        if (name == QLatin1String("--end") && !takeDate(value, options.end))
            return false;
        if (name == QLatin1String("--agency-name"))
            options.agencyName = value;
        if (name == QLatin1String("--agency-url"))
            options.agencyUrl = value;
        if (name == QLatin1String("--timezone"))
            options.timezone = value;
        if (name == QLatin1String("--route-type")) {
            bool ok = false;
            options.routeType = value.toInt(&ok);
            if (!ok || options.routeType < 0) {
                std::fprintf(stderr, "ruvitrax export-gtfs: --route-type needs a whole number "
                                     "from 0\n");
                return false;
            }
        }
    }
    if (!options.start.isValid() || !options.end.isValid()) {
        std::fprintf(stderr, "ruvitrax export-gtfs: --start and --end are needed\n");
        return false;
    }
    return true;
}

} // namespace

int runExportGtfsCommand(const QStringList& args, std::FILE* out) {
    ExportArguments a;
    if (!parse(args, a)) {
        printUsage();
        return 2;
    }
    const QFileInfo project(a.project);
    if (!project.isFile()) {
        std::fprintf(stderr, "ruvitrax export-gtfs: %s is not a file\n", qPrintable(a.project));
        return 1;
    }
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    const bool loaded = LoadProject(project.absoluteFilePath(), ProjectAccess::ReadOnly);
    for (const QString& message : sink.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    if (!loaded) {
        std::fprintf(stderr, "ruvitrax export-gtfs: the project file %s cannot be read\n",
                     qPrintable(a.project));
        return 1;
    }
    gtfs::ExportOptions options;
    gtfs::LoadExportSettings(options);
    if (!applyOptions(a.options, options))
        return 2;
    gtfs::ExportSummary summary;
    QString error;
    sink.messages.clear();
    const bool exported = gtfs::ExportFeed(a.target, options, summary, &error);
    for (const QString& message : sink.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    if (!exported) {
        std::fprintf(stderr, "ruvitrax export-gtfs: %s\n", qPrintable(error));
        return 1;
    }
    if (options.agencyUrl.isEmpty())
        std::fprintf(stderr, "warning: agency_url is empty; give --agency-url for a feed that "
                             "every planner accepts\n");
    std::fprintf(out, "feed: %s\n", qPrintable(a.target));
    std::fprintf(out, "stops: %d\n", summary.stops);
    std::fprintf(out, "routes: %d\n", summary.routes);
    std::fprintf(out, "trips: %d\n", summary.trips);
    std::fprintf(out, "transfers: %d\n", summary.transfers);
    return 0;
}

} // namespace ruvitrax::cli
