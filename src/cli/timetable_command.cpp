/*
 * Implements the timetable subcommand, which moves one timetable between a project and CSV in
 * either direction. The command line is read first, then readArguments checks that the words and
 * options fit export or import. The project is then loaded for editing under a recording message
 * sink, and the line, day group and direction are resolved into a TimetableSelection. That
 * selection goes to exportTimetable or importTimetable. Exit code 2 marks arguments or names that
 * do not fit the project, and 1 a failed load, read or write.
 */
#include "commands.h"

#include "command_line.h"
#include "command_project.h"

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

// Holds the checked arguments. Only readArguments fills it, and it may leave the fields partly set
// when it returns false.
struct TimetableArguments {
    QString action;
    QStringList files; // the project, and for import the CSV file
    QString line;
    QString day;
    // Stays 0 only when readArguments fails, and then no action runs.
    int direction = 0;
    QString out;
};

// False, with the refusal printed, when the arguments do not make one of the two actions.
bool readArguments(const CommandLine& line, TimetableArguments& a) {
    a.action = line.argument(0);
    const bool exporting = a.action == QLatin1String("export");
    if (!exporting && a.action != QLatin1String("import")) {
        line.refuse(QStringLiteral("the action is export or import, not \"%1\"").arg(a.action));
        return false;
    }
    for (int i = 1; i < line.argumentCount(); ++i)
        a.files.append(line.argument(i));
    // Export takes exactly the project and import exactly the project and the CSV file, so "import
    // p.ppr" is refused here instead of failing later on a missing file.
    if (a.files.size() != (exporting ? 1 : 2)) {
        line.refuse(exporting ? QStringLiteral("export takes the project alone")
                              : QStringLiteral("import takes the project and the CSV file"));
        return false;
    }
    if (!exporting && line.isSet("out")) {
        line.refuse(QStringLiteral("--out is for export"));
        return false;
    }
    // All three selectors are checked before any is read, so a missing one is named in the refusal
    // instead of an empty value reaching the line or day-group lookup.
    for (const char* needed : {"line", "day", "direction"})
        if (!line.isSet(needed)) {
            line.refuse(QStringLiteral("--%1 is needed").arg(QString::fromLatin1(needed)));
            return false;
        }
    // The bounds passed here limit the direction to 1 through 2.
    const std::optional<int> direction = line.number("direction", 1, 2, 0);
    if (!direction)
        return false;
    a.direction = *direction;
    a.line = line.value("line");
    a.day = line.value("day");
    a.out = line.value("out");
    return true;
}

int exportTimetable(const TimetableArguments& a, const TimetableSelection& selection,
                    std::FILE* out) {
    LoadedTimetable loaded;
    // Position 0 is passed to LoadTimetableGrid. A false return ends the export with 1 and no
    // output.
    if (!LoadTimetableGrid(selection, 0, loaded))
        return 1;
    const QByteArray bytes = TimetableCsvBytes(loaded.grid);
    // Without --out the CSV bytes go unchanged to the stream given to the command, so the result
    // can be piped.
    if (a.out.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
        return 0;
    }
    QString error;
    // A failed write is reported on standard error with the writer's own error text.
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
    // The whole file is read into memory and parsed at once. A parse error names the CSV file and
    // leaves the project untouched.
    if (!ParseCsv(file.readAll(), rows, error)) {
        std::fprintf(stderr, "ruvitrax timetable: %s: %s\n", qPrintable(csvPath),
                     qPrintable(error));
        return 1;
    }
    // The rows are checked against the project's MaxDriveMinutes parameter. Warnings are printed
    // even when the report also carries an error.
    const TimetableImportReport report =
        ImportTimetableRows(selection, rows, prjParams().MaxDriveMinutes);
    for (const QString& warning : report.warnings)
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning));
    if (!report.error.isEmpty()) {
        std::fprintf(stderr, "ruvitrax timetable: %s: %s; nothing was written\n",
                     qPrintable(csvPath), qPrintable(report.error));
        return 1;
    }
    // Reaching here means the timetable itself was stored, so this exit code 1 signals only that
    // the distance files could not follow it.
    if (!report.distancesStored) {
        std::fprintf(stderr, "ruvitrax timetable: the timetable is stored, but distances.ini or "
                             "distances.js could not be written\n");
        return 1;
    }
    return 0;
}

} // namespace

int runTimetableCommand(const QStringList& args, std::FILE* out) {
    CommandLine line(
        "timetable",
        "timetable export PROJECT.ppr --line NAME --day GROUP|TEXT --direction 1|2\n"
        "         [--out FILE.csv]\n"
        "       ruvitrax timetable import PROJECT.ppr FILE.csv --line NAME --day GROUP|TEXT\n"
        "         --direction 1|2",
        "A timetable as CSV: a row per position, the station, then a cell per course. Import\n"
        "checks the cells as the editor does and writes nothing when one is refused.");
    line.option("line", "NAME", "the line")
        .option("day", "GROUP|TEXT", "the day group, by its short name or its text")
        .option("direction", "1|2", "the direction")
        .option("out", "FILE.csv", "export into this file instead of standard output")
        .arguments({QStringLiteral("export|import"), QStringLiteral("PROJECT.ppr"),
                    QStringLiteral("FILE.csv")},
                   2);
    if (!line.read(args))
        return line.exitCode();
    TimetableArguments a;
    if (!readArguments(line, a))
        return 2;
    RecordingMessageSink sink;
    FixedAnswerAsker no(Answer::No);
    ScopedMessageSink guard(&sink, &no);
    // A project that cannot be loaded gives 1, while an unknown line, day group or selection below
    // gives 2.
    if (!loadCommandProject("timetable", a.files.first(), ProjectAccess::Edit, sink))
        return 1;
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

    // A negative ID means no line has this name. The line is checked before the day group, so the
    // first wrong name is the one reported.
    if (LineIdByName(a.line) < 0) {
        std::fprintf(stderr, "ruvitrax timetable: there is no line \"%s\"\n", qPrintable(a.line));
        return 2;
    }
    // The day may be a group's short name or its text. When neither matches, every known choice is
    // listed.
    const std::optional<DayGroupChoice> day = FindDayGroup(a.day);
    if (!day) {
        std::fprintf(
            stderr, "ruvitrax timetable: there is no day group \"%s\"; the day groups are: %s\n",
            qPrintable(a.day), qPrintable(DayGroupChoiceTexts().join(QStringLiteral(", "))));
        return 2;
    }
    TimetableSelection selection;
    // SelectTimetable reports its refusal through the sink, so the messages are printed before
    // returning 2.
    if (!SelectTimetable(a.line, day->group, a.direction, selection)) {
        printMessages(sink);
        return 2;
    }
    // Messages recorded during the action are printed after its own output and errors.
    const int result = a.action == QLatin1String("export") ? exportTimetable(a, selection, out)
                                                           : importTimetable(a, selection);
    printMessages(sink);
    return result;
}

} // namespace ruvitrax::cli
