/*
 * Runs the export-gtfs command: it loads the project read-only, starts from the export settings
 * the project keeps, lets the given options override them and then requires a start and an end
 * date. gtfs::ExportFeed writes the feed to the second argument; its messages are printed, a
 * failure ends with 1, and success prints the feed path and its counts on standard output, after a
 * warning when the agency URL is empty.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "gtfs/export_settings.h"
#include "gtfs/feed_export.h"
#include "store/project_file.h"
#include "util/messages.h"

#include <QFileInfo>

namespace ruvitrax::cli {

namespace {

// Leaves `date` as it was when the option is absent, so a remembered date survives; false means
// the refusal has already been printed.
bool takeDate(const CommandLine& line, const char* option, QDate& date) {
    if (!line.isSet(option))
        return true;
    date = QDate::fromString(line.value(option), Qt::ISODate);
    if (date.isValid())
        return true;
    line.refuse(QStringLiteral("\"%1\" is not a date YYYY-MM-DD").arg(line.value(option)));
    return false;
}

// The options given override those the project remembers from its last export.
bool applyOptions(const CommandLine& line, gtfs::ExportOptions& options) {
    if (!takeDate(line, "start", options.start) || !takeDate(line, "end", options.end))
        return false;
    if (line.isSet("agency-name"))
        options.agencyName = line.value("agency-name");
    if (line.isSet("agency-url"))
        options.agencyUrl = line.value("agency-url");
    if (line.isSet("timezone"))
        options.timezone = line.value("timezone");
    // The remembered route type is the fallback, so leaving the option out keeps it; a given value
    // must be from 0 to 1999.
    const std::optional<int> routeType = line.number("route-type", 0, 1999, options.routeType);
    if (!routeType)
        return false;
    options.routeType = *routeType;
    // Checked after merging, so each date may come either from the command line or from the last
    // export.
    if (!options.start.isValid() || !options.end.isValid()) {
        line.refuse(QStringLiteral("--start and --end are needed"));
        return false;
    }
    return true;
}

} // namespace

int runExportGtfsCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("export-gtfs",
                     "export-gtfs PROJECT.ppr OUT.zip --start YYYY-MM-DD --end YYYY-MM-DD\n"
                     "       [--agency-name TEXT] [--agency-url URL] [--timezone ZONE] "
                     "[--route-type N]",
                     "Writes the project's timetables as a GTFS feed; every station a timetable "
                     "serves needs\na place. Options not given are those of the project's last "
                     "export.");
    line.option("start", "YYYY-MM-DD", "the first day of the feed's service")
        .option("end", "YYYY-MM-DD", "the last day of the feed's service")
        .option("agency-name", "TEXT", "the operator's name")
        .option("agency-url", "URL", "the operator's web address")
        .option("timezone", "ZONE", "the operator's time zone, such as Europe/Berlin")
        .option("route-type", "N", "the GTFS route type of every line (3 is a bus)")
        .arguments({QStringLiteral("PROJECT.ppr"), QStringLiteral("OUT.zip")});
    if (!line.read(args))
        return line.exitCode();
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    if (!loadCommandProject("export-gtfs", line.argument(0), ProjectAccess::ReadOnly, sink))
        return 1;
    // The load's messages are printed even when the load succeeded.
    printMessages(sink);
    gtfs::ExportOptions options;
    gtfs::LoadExportSettings(options);
    // Exits with 2 like the other refusals; applyOptions has already printed the reason.
    if (!applyOptions(line, options))
        return 2;
    gtfs::ExportSummary summary;
    QString error;
    const QString target = line.argument(1);
    const bool exported = gtfs::ExportFeed(target, options, summary, &error);
    printMessages(sink);
    if (!exported) {
        std::fprintf(stderr, "ruvitrax export-gtfs: %s\n", qPrintable(error));
        return 1;
    }
    // The feed has already been written at this point; this only warns.
    if (options.agencyUrl.isEmpty())
        std::fprintf(stderr, "warning: agency_url is empty; give --agency-url for a feed that "
                             "every planner accepts\n");
    std::fprintf(out, "feed: %s\n", qPrintable(target));
    std::fprintf(out, "stops: %d\n", summary.stops);
    std::fprintf(out, "routes: %d\n", summary.routes);
    std::fprintf(out, "trips: %d\n", summary.trips);
    std::fprintf(out, "transfers: %d\n", summary.transfers);
    return 0;
}

} // namespace ruvitrax::cli
