#include "commands.h"

#include "store/day_group_choice.h"
#include "store/lookups.h"
#include "store/prj_params.h"
#include "store/project_file.h"
#include "store/unreadable_files.h"
#include "timetable/timetable_csv.h"
#include "util/messages.h"
#include "util/safe_file.h"

#include <QFile>
#include <QFileInfo>

namespace ruvitrax::cli {

namespace {

void printUsage() {
    std::fprintf(
        stderr,
        "usage: ruvitrax timetable export PROJECT.ppr --line NAME --day GROUP|TEXT\n"
        "         --direction 1|2 [--out FILE.csv]\n"
        "       ruvitrax timetable import PROJECT.ppr FILE.csv --line NAME --day GROUP|TEXT\n"
        "         --direction 1|2\n");
}

struct TimetableArguments {
    QString action;
    QStringList files; // the project, and for import the CSV file
    QString line;
    QString day;
    QString direction;
    QString out;
};

bool parse(const QStringList& args, TimetableArguments& a) {
    if (args.isEmpty())
        return false;
    a.action = args.first();
    if (a.action != QLatin1String("export") && a.action != QLatin1String("import"))
        return false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString* value = nullptr;
        if (arg == QLatin1String("--line"))
            value = &a.line;
        else if (arg == QLatin1String("--day"))
            value = &a.day;
        else if (arg == QLatin1String("--direction"))
            value = &a.direction;
        else if (arg == QLatin1String("--out") && a.action == QLatin1String("export"))
            value = &a.out;
        else if (arg.startsWith(QLatin1String("--")))
            return false;
        if (!value) {
            a.files.append(arg);
            continue;
        }
        if (i + 1 >= args.size())
            return false;
        *value = args[++i];
    }
    const qsizetype files = a.action == QLatin1String("export") ? 1 : 2;
    return a.files.size() == files && !a.line.isEmpty() && !a.day.isEmpty() &&
           (a.direction == QLatin1String("1") || a.direction == QLatin1String("2"));
}

void printMessages(RecordingMessageSink& sink) {
    for (const QString& message : sink.messages)
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    sink.messages.clear();
}

int exportTimetable(const TimetableArguments& a, const TimetableSelection& selection,
                    std::FILE* out) {
    LoadedTimetable loaded;
    if (!LoadTimetableGrid(selection, 0, loaded))
        return 1;
    const QByteArray bytes = TimetableCsvBytes(loaded.grid);
    if (a.out.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        return 0;
    }
    QString error;
    if (!writeFileSafely(a.out, bytes, &error)) {
        std::fprintf(stderr, "ruvitrax timetable: %s cannot be written: %s\n", qPrintable(a.out),
                     qPrintable(error));
        return 1;
    }
    return 0;
}

int importTimetable(const TimetableArguments& a, const TimetableSelection& selection) {
    const QString& csvPath = a.files[1];
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ruvitrax timetable: %s cannot be read\n", qPrintable(csvPath));
        return 1;
    }
    QList<QStringList> rows;
    QString error;
    if (!ParseCsv(file.readAll(), rows, error)) {
        std::fprintf(stderr, "ruvitrax timetable: %s: %s\n", qPrintable(csvPath),
                     qPrintable(error));
        return 1;
    }
    const TimetableImportReport report =
        ImportTimetableRows(selection, rows, prjParams().MaxDriveMinutes);
    for (const QString& warning : report.warnings)
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning));
    if (!report.error.isEmpty()) {
        std::fprintf(stderr, "ruvitrax timetable: %s: %s; nothing was written\n",
                     qPrintable(csvPath), qPrintable(report.error));
        return 1;
    }
    if (!report.distancesStored) {
        std::fprintf(stderr, "ruvitrax timetable: the timetable is stored, but distances.ini or "
                             "distances.js could not be written\n");
        return 1;
    }
    return 0;
}

} // namespace

int runTimetableCommand(const QStringList& args, std::FILE* out) {
    TimetableArguments a;
    if (!parse(args, a)) {
        printUsage();
        return 2;
    }
    const QString& project = a.files.first();
    if (!QFileInfo(project).isFile()) {
        std::fprintf(stderr, "ruvitrax timetable: %s does not exist\n", qPrintable(project));
        return 1;
    }
    RecordingMessageSink sink;
    FixedAnswerAsker no(Answer::No);
    ScopedMessageSink guard(&sink, &no);
    if (!LoadProject(QFileInfo(project).absoluteFilePath())) {
        printMessages(sink);
        std::fprintf(stderr, "ruvitrax timetable: the project file %s cannot be read\n",
                     qPrintable(project));
        return 1;
    }
    printMessages(sink);
    // A timetable is written together with the project's tables (its line connection, its
    // intervals, the stamp): none of them is written over a file that could not be read.
    if (a.action == QLatin1String("import") && !unreadableFiles().isEmpty()) {
        for (const QString& path : unreadableFiles())
            std::fprintf(stderr, "ruvitrax timetable: %s cannot be read; it is kept as it is\n",
                         qPrintable(path));
        std::fprintf(stderr, "ruvitrax timetable: nothing was imported: repair or replace the "
                             "file first\n");
        return 1;
    }

    if (LineIdByName(a.line) < 0) {
        std::fprintf(stderr, "ruvitrax timetable: there is no line \"%s\"\n", qPrintable(a.line));
        return 2;
    }
    const std::optional<DayGroupChoice> day = FindDayGroup(a.day);
    if (!day) {
        std::fprintf(
            stderr, "ruvitrax timetable: there is no day group \"%s\"; the day groups are: %s\n",
            qPrintable(a.day), qPrintable(DayGroupChoiceTexts().join(QStringLiteral(", "))));
        return 2;
    }
    TimetableSelection selection;
    if (!SelectTimetable(a.line, day->group, a.direction.toInt(), selection)) {
        printMessages(sink);
        return 2;
    }
    const int result = a.action == QLatin1String("export") ? exportTimetable(a, selection, out)
                                                           : importTimetable(a, selection);
    printMessages(sink);
    return result;
}

} // namespace ruvitrax::cli
