/*
 * Runs a journey search from the command line and prints the result as the query window's text or
 * as JSON, optionally drawing a result view into a file. The order is fixed. Options are parsed
 * and checked into a QueryArguments, and the view kind, output format and time are validated
 * without touching the project. Then the project is loaded read-only, the stations and the day are
 * resolved, a TSetting is filled, and TPlanner builds its search data and searches. Mistakes in
 * arguments, stations or days give exit code 2; load or drawing failures give 1.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

#include "planner/connections_text.h"
#include "planner/day_selection.h"
#include "planner/planner.h"
#include "planner/query_texts.h"
#include "planner/result_view_names.h"
#include "planner/result_view_pictures.h"
#include "planner/time_texts.h"
#include "store/day_group_choice.h"
#include "store/lookups.h"
#include "store/project_choices.h"
#include "store/project_file.h"
#include "util/messages.h"
#include "util/picture_export.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

namespace ruvitrax::cli {

namespace {

// The initial value of depth is passed to line.number as its default; width 0 means no --width was
// given.
struct QueryArguments {
    QString project;
    QString from;
    QString to;
    QString day;
    QString time;
    int depth = 10;
    int maxTransfers = 3;
    int maxConnections = 5;
    int maxSeconds = 60;
    bool twelveHours = false;
    bool json = false;
    bool exact = false;
    bool defaultSearch = false; // the route search even where the project prefers the exact one
    QString view;
    QString out;
    int width = 0;
};

void defineOptions(CommandLine& line) {
    line.option("from", "NAME", "the start station")
        .option("to", "NAME", "the destination")
        .option("day", "DAY", "the day, as the query window's day list names it")
        .option("time", "HH:MM", "the departure time")
        .option("depth", "N", "search depth, 1 to 1000 (10)")
        .option("max-transfers", "N", "changes, 0 to 9 (3)")
        .option("max-connections", "N", "connections shown, 1 to 1000 (5)")
        .option("max-seconds", "N", "search time in seconds (60)")
        .flag("12h", "times with AM and PM")
        .flag("json", "the connections as JSON")
        .flag("exact", "the fastest connections, on into the next morning")
        .flag("default-search", "the route search even where the project prefers the exact one")
        .option("view", "KIND", "draw the table, bar chart or schedule (table|bar|schedule)")
        .option("out", "FILE", "the drawing's file (.png, .jpg, .svg or .pdf)")
        .option("width", "W", "the drawing's width in pixels, 50 to 20000")
        .arguments({QStringLiteral("PROJECT.ppr")});
}

// False, with the refusal printed, when an option's value is wrong or one is missing.
bool readArguments(const CommandLine& line, QueryArguments& q) {
    q.project = line.argument(0);
    q.from = line.value("from");
    q.to = line.value("to");
    q.day = line.value("day");
    q.time = line.value("time");
    // Each number is read only if the one before it succeeded. A skipped one is set to an engaged
    // 0, so the test below fails only through the value that actually failed. Example: --depth 0
    // fails, and --max-transfers, --max-connections, --max-seconds and --width are then not read.
    const std::optional<int> depth = line.number("depth", 1, 1000, q.depth);
    const std::optional<int> transfers = depth ? line.number("max-transfers", 0, 9, 3) : 0;
    const std::optional<int> connections =
        transfers ? line.number("max-connections", 1, 1000, 5) : 0;
    const std::optional<int> seconds =
        connections ? line.number("max-seconds", 1, TSetting::kUnlimitedSeconds, 60) : 0;
    const std::optional<int> width = seconds ? line.number("width", 50, 20000, 0) : 0;
    if (!depth || !transfers || !connections || !seconds || !width)
        return false;
    q.depth = *depth;
    q.maxTransfers = *transfers;
    q.maxConnections = *connections;
    q.maxSeconds = *seconds;
    q.width = *width;
    q.twelveHours = line.isSet("12h");
    q.json = line.isSet("json");
    q.exact = line.isSet("exact");
    q.defaultSearch = line.isSet("default-search");
    q.view = line.value("view");
    q.out = line.value("out");
    if (q.from.isEmpty() || q.to.isEmpty() || q.day.isEmpty() || q.time.isEmpty()) {
        line.refuse(QStringLiteral("the project, --from, --to, --day and --time are needed"));
        return false;
    }
    // --view and --out must both be given or both be absent, and --width needs them; for example,
    // --out a.png alone or --width 800 alone is refused.
    if (q.view.isEmpty() != q.out.isEmpty() || (q.width > 0 && q.view.isEmpty())) {
        line.refuse(QStringLiteral("--view and --out go together (--width with them)"));
        return false;
    }
    return true;
}

// Names must match exactly, so Table or BAR is not a view; kind is changed only on a match.
bool viewKind(const QString& name, ResultViewKind& kind) {
    static const std::pair<const char*, ResultViewKind> kinds[] = {
        {"table", ResultViewKind::Table},
        {"bar", ResultViewKind::Bar},
        {"schedule", ResultViewKind::Schedule},
    };
    for (const auto& [text, value] : kinds)
        if (name == QLatin1String(text)) {
            kind = value;
            return true;
        }
    return false;
}

// Draws the found connections as the view's window shows them at first.
int drawView(const TPlanner& planner, const TSetting& setting, const QueryArguments& q,
             ResultViewKind kind) {
    // An empty result gives exit code 1 even though the text or JSON has already been printed.
    if (planner.FoundConnections.empty()) {
        std::fprintf(stderr, "ruvitrax query: no connections found, so there is no %s to draw\n",
                     qPrintable(q.view));
        return 1;
    }
    const ResultViewNames names = ResultViewNamesFromProject(planner.FoundConnections);
    ResultViewInput input;
    input.Found = &planner.FoundConnections;
    input.Names = &names;
    input.RequestedMinutes = setting.startMinutes();
    input.View12Hours = setting.View12Hours;
    const ResultViewPicture picture = DefaultResultViewPicture(kind, input, q.width);
    QString error;
    // The caption is built from the search settings and the view's name.
    if (!ExportPicture(q.out, picture.Size, ResultViewCaption(setting, ResultViewName(kind)),
                       picture.Paint, QStringLiteral("the view"), &error)) {
        std::fprintf(stderr, "ruvitrax query: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Each leg carries names for reading and IDs, minutes and positions for programs; times appear
// both as text and as minutes.
QJsonObject legJson(const TConnectionLeg& leg) {
    return QJsonObject{
        {QStringLiteral("line"), LineNameById(leg.LineID)},
        {QStringLiteral("lineId"), leg.LineID},
        {QStringLiteral("from"), StationNameById(leg.FromStationID)},
        {QStringLiteral("fromId"), leg.FromStationID},
        {QStringLiteral("to"), StationNameById(leg.ToStationID)},
        {QStringLiteral("toId"), leg.ToStationID},
        {QStringLiteral("departure"), MinutesToTimeString(leg.Departure)},
        {QStringLiteral("arrival"), MinutesToTimeString(leg.Arrival)},
        {QStringLiteral("departureMinutes"), leg.Departure},
        {QStringLiteral("arrivalMinutes"), leg.Arrival},
        {QStringLiteral("fromPosition"), leg.FromPosition},
        {QStringLiteral("toPosition"), leg.ToPosition},
        {QStringLiteral("direction"), leg.Direction},
        {QStringLiteral("courseId"), leg.CourseID},
        {QStringLiteral("intervalEnd"), leg.IntervalEnd},
        {QStringLiteral("dayGroupId"), leg.DayGroupID},
        {QStringLiteral("walk"), leg.isWalk()},
    };
}

QByteArray connectionsJson(const TPlanner& planner, const TSetting& setting, int result) {
    QJsonArray connections;
    for (const DetailConnectionItem& item : planner.FoundConnections) {
        QJsonArray legs;
        for (const TConnectionLeg& leg : item.aItems)
            legs.append(legJson(leg));
        connections.append(QJsonObject{
            {QStringLiteral("minutes"), item.Minutes},
            {QStringLiteral("start"), MinutesToTimeString(item.Start)},
            {QStringLiteral("realDriveMinutes"), item.RealDriveMinutes},
            {QStringLiteral("minTransferTime"), item.MinTransferTime},
            {QStringLiteral("transfers"), item.Transfers},
            {QStringLiteral("legs"), legs},
        });
    }
    // The header echoes the settings actually searched: day holds the resolved day text rather
    // than a short name given with --day, and searchEndedAtStep is the value SearchConnections
    // returned.
    const QJsonObject root{
        {QStringLiteral("from"), setting.StartStation},
        {QStringLiteral("to"), setting.EndStation},
        {QStringLiteral("day"), setting.DaysText},
        {QStringLiteral("time"), setting.StartTime.toString(QStringLiteral("HH:mm"))},
        {QStringLiteral("searchEndedAtStep"), result},
        {QStringLiteral("connections"), connections},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace

int runQueryCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("query",
                     "query PROJECT.ppr --from NAME --to NAME --day DAY --time HH:MM\n"
                     "         [--depth N] [--max-transfers N] [--max-connections N]\n"
                     "         [--max-seconds N] [--12h] [--json] [--exact | --default-search]\n"
                     "         [--view table|bar|schedule --out FILE.(png|jpg|svg|pdf) "
                     "[--width W]]",
                     "Searches journeys and prints them as the query window does (or as JSON); "
                     "an unknown\nstation or day gives exit code 2. --view draws the connection "
                     "table, bar chart or\ngraphic schedule.");
    defineOptions(line);
    if (!line.read(args))
        return line.exitCode();
    QueryArguments q;
    if (!readArguments(line, q))
        return 2;
    ResultViewKind kind = ResultViewKind::Table;
    // These checks need no project, so a bad --view, file extension or time is refused before
    // anything is loaded.
    if (!q.view.isEmpty() && !viewKind(q.view, kind)) {
        std::fprintf(stderr, "ruvitrax query: --view is table, bar or schedule, not \"%s\"\n",
                     qPrintable(q.view));
        return 2;
    }
    if (!q.out.isEmpty() && PictureFileFormatOf(q.out) == PictureFileFormat::Unknown) {
        std::fprintf(stderr, "ruvitrax query: %s: give a file ending in .png, .jpg, .svg or .pdf\n",
                     qPrintable(q.out));
        return 2;
    }
    // H:mm accepts an hour without a leading zero, as in 7:05; an hour such as 25 makes the time
    // invalid.
    const QTime time = QTime::fromString(q.time, QStringLiteral("H:mm"));
    if (!time.isValid()) {
        std::fprintf(stderr, "ruvitrax query: \"%s\" is not a time HH:MM\n", qPrintable(q.time));
        return 2;
    }
    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    if (!loadCommandProject("query", q.project, ProjectAccess::ReadOnly, sink))
        return 1;
    // Load messages are printed before the station check, so they appear even when the query is
    // then refused.
    printMessages(sink);

    for (const QString& name : {q.from, q.to}) {
        // A negative ID means the name is unknown; both ends are checked before any setting is
        // built.
        if (StationIdByName(name) < 0) {
            std::fprintf(stderr, "ruvitrax query: there is no station \"%s\"\n", qPrintable(name));
            return 2;
        }
    }
    TSetting setting;
    InitSettings(setting);
    // Whether the day groups overlap decides which day list the query uses; names prints the same
    // list for days.
    setting.IsDoubleDays = DayGroupsOverlap();
    const QStringList days = DayListTexts(setting.IsDoubleDays);
    QString day = q.day;
    // Without overlapping day groups the day list holds their texts: a group's short name
    // stands for its text.
    if (!setting.IsDoubleDays && !days.contains(day))
        if (const std::optional<DayGroupChoice> group = FindDayGroup(day))
            day = group->text;
    // Example without overlapping groups: a day given by a group's short name is first replaced by
    // that group's text and then looked up. indexOf gives -1 for anything still unknown.
    setting.DaysIndex = int(days.indexOf(day));
    if (setting.DaysIndex < 0) {
        // The error lists what may be given: the day list when groups overlap, otherwise the texts
        // of the day-group choices.
        const QStringList choices = setting.IsDoubleDays ? days : DayGroupChoiceTexts();
        std::fprintf(stderr, "ruvitrax query: there is no day \"%s\"; the days are: %s\n",
                     qPrintable(q.day), qPrintable(choices.join(QStringLiteral(", "))));
        return 2;
    }
    setting.DaysText = day;
    setting.StartTime = time;
    setting.StartStation = q.from;
    setting.EndStation = q.to;
    setting.SearchDepth = q.depth;
    setting.MaxTransfers = q.maxTransfers;
    setting.MaxDetailConnections = q.maxConnections;
    setting.MaxSearchSeconds = q.maxSeconds;
    setting.View12Hours = q.twelveHours;
    // The conflict is checked after loading, but before the project's own choice of search is
    // read.
    if (q.exact && q.defaultSearch) {
        std::fprintf(stderr, "ruvitrax query: --exact and --default-search exclude each other\n");
        return 2;
    }
    ProjectChoices choices;
    LoadProjectChoices(choices);
    // Example: a project preferring the exact search searches exactly with no flag and with
    // --exact, but not with --default-search; a project that does not prefer it searches exactly
    // only with --exact.
    setting.ExactSearch = q.exact || (choices.exactSearch && !q.defaultSearch);

    TPlanner planner;
    planner.BuildSearchData();
    const int result = planner.SearchConnections(setting);
    const qint64 elapsed = planner.elapsedMilliseconds();
    // Messages the search may have added are printed from the same sink before the result.
    printMessages(sink);
    if (q.json) {
        std::fputs(connectionsJson(planner, setting, result).constData(), out);
    } else {
        const QString text =
            FormatConnectionsText(planner.FoundConnections, setting, result, durationText(elapsed));
        std::fprintf(out, "%s\n", text.toUtf8().constData());
    }
    // The drawing is made after the result has been printed, and its exit code becomes the
    // command's.
    return q.view.isEmpty() ? 0 : drawView(planner, setting, q, kind);
}

} // namespace ruvitrax::cli
