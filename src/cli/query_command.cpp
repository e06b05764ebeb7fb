#include "commands.h"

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

void printUsage() {
    std::fprintf(stderr,
                 "usage: ruvitrax query PROJECT.ppr --from NAME --to NAME --day DAY --time HH:MM\n"
                 "         [--depth N] [--max-transfers N] [--max-connections N]\n"
                 "         [--max-seconds N] [--12h] [--json] [--exact | --default-search]\n"
                 "         [--view table|bar|schedule --out FILE.(png|jpg|svg|pdf) [--width W]]\n");
}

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

bool numberOption(const QStringList& args, qsizetype& i, int low, int high, int& value) {
    if (i + 1 >= args.size()) {
        std::fprintf(stderr, "ruvitrax query: %s needs a value\n", qPrintable(args[i]));
        return false;
    }
    const QString& option = args[i];
    bool ok = false;
    const long long v = args[++i].toLongLong(&ok);
    if (!ok || v < low || v > high) {
        std::fprintf(stderr, "ruvitrax query: %s takes a number from %d to %d\n",
                     qPrintable(option), low, high);
        return false;
    }
    value = int(v);
    return true;
}

bool textOption(const QStringList& args, qsizetype& i, QString& value) {
    if (i + 1 >= args.size()) {
        std::fprintf(stderr, "ruvitrax query: %s needs a value\n", qPrintable(args[i]));
        return false;
    }
    value = args[++i];
    return true;
}

bool parse(const QStringList& args, QueryArguments& q) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        bool ok = true;
        if (a == QLatin1String("--from"))
            ok = textOption(args, i, q.from);
        else if (a == QLatin1String("--to"))
            ok = textOption(args, i, q.to);
        else if (a == QLatin1String("--day"))
            ok = textOption(args, i, q.day);
        else if (a == QLatin1String("--time"))
            ok = textOption(args, i, q.time);
        else if (a == QLatin1String("--depth"))
            ok = numberOption(args, i, 1, 1000, q.depth);
        else if (a == QLatin1String("--max-transfers"))
            ok = numberOption(args, i, 0, 9, q.maxTransfers);
        else if (a == QLatin1String("--max-connections"))
            ok = numberOption(args, i, 1, 1000, q.maxConnections);
        else if (a == QLatin1String("--max-seconds"))
            ok = numberOption(args, i, 1, TSetting::kUnlimitedSeconds, q.maxSeconds);
        else if (a == QLatin1String("--12h"))
            q.twelveHours = true;
        else if (a == QLatin1String("--json"))
            q.json = true;
        else if (a == QLatin1String("--exact"))
            q.exact = true;
        else if (a == QLatin1String("--default-search"))
            q.defaultSearch = true;
        else if (a == QLatin1String("--view"))
            ok = textOption(args, i, q.view);
        else if (a == QLatin1String("--out"))
            ok = textOption(args, i, q.out);
        else if (a == QLatin1String("--width"))
            ok = numberOption(args, i, 50, 20000, q.width);
        else if (!a.startsWith(QLatin1String("--")) && q.project.isEmpty())
            q.project = a;
        else {
            std::fprintf(stderr, "ruvitrax query: unexpected argument \"%s\"\n", qPrintable(a));
            ok = false;
        }
        if (!ok)
            return false;
    }
    if (q.project.isEmpty() || q.from.isEmpty() || q.to.isEmpty() || q.day.isEmpty() ||
        q.time.isEmpty()) {
        std::fprintf(stderr, "ruvitrax query: the project, --from, --to, --day and --time are "
                             "needed\n");
        return false;
    }
    if (q.view.isEmpty() != q.out.isEmpty() || (q.width > 0 && q.view.isEmpty())) {
        std::fprintf(stderr, "ruvitrax query: --view and --out go together (--width with them)\n");
        return false;
    }
    return true;
}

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
    if (!ExportPicture(q.out, picture.Size, ResultViewCaption(setting, ResultViewName(kind)),
                       picture.Paint, QStringLiteral("the view"), &error)) {
        std::fprintf(stderr, "ruvitrax query: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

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
    QueryArguments q;
    if (!parse(args, q)) {
        printUsage();
        return 2;
    }
    ResultViewKind kind = ResultViewKind::Table;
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
    const QTime time = QTime::fromString(q.time, QStringLiteral("H:mm"));
    if (!time.isValid()) {
        std::fprintf(stderr, "ruvitrax query: \"%s\" is not a time HH:MM\n", qPrintable(q.time));
        return 2;
    }
    if (!QFileInfo(q.project).isFile()) {
        std::fprintf(stderr, "ruvitrax query: %s does not exist\n", qPrintable(q.project));
        return 1;
    }

    RecordingMessageSink sink;
    ScopedMessageSink guard(&sink);
    auto flushMessages = [&sink] {
        for (const QString& message : sink.messages)
            std::fprintf(stderr, "message: %s\n", qPrintable(message));
        sink.messages.clear();
    };
    if (!LoadProject(QFileInfo(q.project).absoluteFilePath(), ProjectAccess::ReadOnly)) {
        flushMessages();
        std::fprintf(stderr, "ruvitrax query: the project file %s cannot be read\n",
                     qPrintable(q.project));
        return 1;
    }
    flushMessages();

    for (const QString& name : {q.from, q.to}) {
        if (StationIdByName(name) < 0) {
            std::fprintf(stderr, "ruvitrax query: there is no station \"%s\"\n", qPrintable(name));
            return 2;
        }
    }
    TSetting setting;
    InitSettings(setting);
    setting.IsDoubleDays = DayGroupsOverlap();
    const QStringList days = DayListTexts(setting.IsDoubleDays);
    QString day = q.day;
    // Without overlapping day groups the day list holds their texts: a group's short name
    // stands for its text.
    if (!setting.IsDoubleDays && !days.contains(day))
        if (const std::optional<DayGroupChoice> group = FindDayGroup(day))
            day = group->text;
    setting.DaysIndex = int(days.indexOf(day));
    if (setting.DaysIndex < 0) {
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
    if (q.exact && q.defaultSearch) {
        std::fprintf(stderr, "ruvitrax query: --exact and --default-search exclude each other\n");
        return 2;
    }
    ProjectChoices choices;
    LoadProjectChoices(choices);
    setting.ExactSearch = q.exact || (choices.exactSearch && !q.defaultSearch);

    TPlanner planner;
    planner.BuildSearchData();
    const int result = planner.SearchConnections(setting);
    const qint64 elapsed = planner.elapsedMilliseconds();
    flushMessages();
    if (q.json) {
        std::fputs(connectionsJson(planner, setting, result).constData(), out);
    } else {
        const QString text =
            FormatConnectionsText(planner.FoundConnections, setting, result, durationText(elapsed));
        std::fprintf(out, "%s\n", text.toUtf8().constData());
    }
    return q.view.isEmpty() ? 0 : drawView(planner, setting, q, kind);
}

} // namespace ruvitrax::cli
