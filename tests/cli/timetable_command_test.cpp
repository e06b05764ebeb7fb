/*
 * Checks the timetable export and import commands against a private copy of the sample project.
 * SampleTown copies the sample into a temporary folder, and files() reads every file's bytes, so a
 * test can compare the whole folder before and after a command. An export is CSV with one row per
 * station, a UTF-8 byte order mark when written to a file and CRLF line ends. An import must store
 * shorthand the way the editor does, or refuse with a row and column and leave the folder as it
 * was. The last test lets a day group be named by its short name or by its text.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

using namespace ruvitrax::test;

namespace {

// The sample project in a folder of its own.
class SampleTown {
public:
    // Copy results are not checked, so without a sample the folder stays empty and the tests fail
    // later instead of skipping.
    SampleTown() {
        const QDir source(QStringLiteral(RUVITRAX_PROGRAM_DIR "/SampleTown"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), path(name));
    }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QString project() const { return path(QStringLiteral("SampleTown.ppr")); }

    // Every file with its bytes; the project file without its save time.
    std::map<QString, QByteArray> files() const {
        std::map<QString, QByteArray> bytes;
        for (const QString& name : QDir(dir_.path()).entryList(QDir::Files)) {
            QByteArray content = readFile(path(name));
            if (name.endsWith(QLatin1String(".ppr")))
                content = content.left(content.indexOf("LastSave"));
            bytes[name] = content;
        }
        return bytes;
    }

private:
    // The temporary folder, and the copy in it, is deleted with the object.
    QTemporaryDir dir_;
};

// Every timetable command picks its timetable by line, day group and direction.
QStringList timetableArgs(const QString& line, const QString& day, const QString& direction) {
    return {"--line", line, "--day", day, "--direction", direction};
}

} // namespace

TEST(CliTimetable, ExportedAndImportedAgainLeavesEveryFileAsItWas) {
    SampleTown town;
    const QString csv = town.path("line1.csv");
    const CliResult exported =
        runRuvitrax(QStringList{"timetable", "export", town.project(), "--out", csv} +
                    timetableArgs("1", "Mo-Fr", "1"));
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QByteArray text = readFile(csv);
    // A file written with --out starts with the three-byte UTF-8 byte order mark.
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.contains(" Min")) << "the weekday timetable has an interval course";
    EXPECT_TRUE(text.contains("\r\n"));

    const CliResult toStdout = runRuvitrax(QStringList{"timetable", "export", town.project()} +
                                           timetableArgs("1", "Mo-Fr", "1"));
    // mid(3) drops those three bytes, so standard output must carry the rest unchanged.
    EXPECT_EQ(toStdout.out.toUtf8(), text.mid(3)) << "the same text without the byte order mark";

    const auto before = town.files();
    const CliResult imported = runRuvitrax(QStringList{"timetable", "import", town.project(), csv} +
                                           timetableArgs("1", "Mo-Fr", "1"));
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // Importing what was just exported must leave every file as it was, byte for byte, apart from
    // the project's save time.
    EXPECT_EQ(town.files(), before);
}

TEST(CliTimetable, ShorthandTypedIntoANewTimetableIsStoredAsTheEditorStoresIt) {
    SampleTown town;
    // Line 4 runs on no Sunday: its export is the column of stations to fill in.
    const QStringList sunday = timetableArgs("4", "Su/Hol", "1");
    const CliResult blank =
        runRuvitrax(QStringList{"timetable", "export", town.project()} + sunday);
    ASSERT_EQ(blank.exitCode, 0) << blank.err.toStdString();
    // The blank export holds only station names, one per row, and needs at least three for the
    // pattern below.
    QStringList stations = blank.out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(stations.size(), 3);

    // Course 1 typed in shorthand, course 2 every 30 minutes, course 3 follows course 1.
    QStringList rows;
    // Traced: "7.5" in row 0 becomes 07:50, "+4" adds 4 minutes for 07:54, and "=" repeats the row
    // above. "a30" and "30 min" both become "30 Min". "0850" is 08:50, and "=1" follows course 1's
    // step, for 08:54.
    for (qsizetype r = 0; r < stations.size(); ++r) {
        const QString first = r == 0 ? "7.5" : (r == 1 ? "+4" : "=");
        const QString second = r == 0 ? "a30" : "30 min";
        const QString third = r == 0 ? "0850" : (r == 1 ? "=1" : "");
        rows.append(QStringList{stations[r], first, second, third}.join(','));
    }
    const QString csv = town.path("sunday.csv");
    // The rows are joined with bare line feeds and carry no byte order mark, so the import must
    // take that form as well.
    writeFile(csv, rows.join("\n").toUtf8());
    const CliResult imported =
        runRuvitrax(QStringList{"timetable", "import", town.project(), csv} + sunday);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    const CliResult stored =
        runRuvitrax(QStringList{"timetable", "export", town.project()} + sunday);
    const QStringList lines = stored.out.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), stations.size());
    // The stored form is what the export prints back: hh:mm times and "30 Min" for the interval
    // course.
    EXPECT_EQ(lines[0], stations[0] + ",07:50,30 Min,08:50");
    EXPECT_EQ(lines[1], stations[1] + ",07:54,30 Min,08:54");
    EXPECT_EQ(lines[2], stations[2] + ",07:54,30 Min,08:54");

    // The query must see the new Sunday trip: from the first station at 07:40 it finds the 07:50
    // departure. "Sunday and holidays" is the text of the Su/Hol group.
    const CliResult query =
        runRuvitrax({"query", town.project(), "--from", stations[0], "--to", stations[1], "--day",
                     "Sunday and holidays", "--time", "07:40"});
    EXPECT_TRUE(query.out.contains("07:50")) << query.out.toStdString() << query.err.toStdString();
}

TEST(CliTimetable, ARefusalNamesItsPlaceAndWritesNothing) {
    SampleTown town;
    const QString csv = town.path("line1.csv");
    const QStringList weekday = timetableArgs("1", "Mo-Fr", "1");
    ASSERT_EQ(
        runRuvitrax(QStringList{"timetable", "export", town.project(), "--out", csv} + weekday)
            .exitCode,
        0);
    // mid(3) drops the byte order mark. Rows 0 and 1 give the first two station names for the
    // cases.
    const QStringList good =
        QString::fromUtf8(readFile(csv).mid(3)).split("\r\n", Qt::SkipEmptyParts);
    const QString firstStation = good[0].section(',', 0, 0);
    const QString secondStation = good[1].section(',', 0, 0);

    struct Case {
        const char* what;
        QByteArray content;
        QString error;
    };
    // The rows are joined with CRLF as the export writes them, but without the byte order mark.
    const auto csvBytes = [](const QStringList& rows) { return rows.join("\r\n").toUtf8(); };
    // The second row with these cells after its station.
    const auto secondRow = [&](const QString& cells) {
        QStringList rows = good;
        rows[1] = secondStation + "," + cells;
        return csvBytes(rows);
    };
    QStringList semicolons = good;
    for (QString& row : semicolons)
        row.replace(',', ';');
    QStringList header = good;
    header.prepend("Station,Trip 1,Trip 2");
    // A spreadsheet's own encoding: the no-break space it puts into a cell is one byte there.
    QByteArray latin1 = csvBytes(good.mid(0, 1));
    latin1 += "\r\n" + secondStation.toUtf8() + ",07:00\xA0\r\n" + csvBytes(good.mid(2));
    // A tab, a 0x01 byte and 200 x's. The message must print the controls escaped and cut the cell
    // after 68 x's with an ellipsis.
    const QString controls = "07:00\t\x01" + QString(200, 'x');
    QStringList refusedCell = good;
    refusedCell[1] = secondStation + ",07:00,x";
    QStringList swapped = good;
    swapped.swapItemsAt(0, 1);
    QStringList unknown = good;
    unknown[2] = "Nowhere" + good[2].mid(good[2].indexOf(','));
    // Course 1 gets one time, 06:00 in row 1; row 2 is empty and the later rows have only station
    // names. A course with a single time is refused as a whole at Row 1, column 2.
    QStringList single = good.mid(0, 2);
    single[0] = firstStation + ",06:00";
    single[1] = secondStation + ",";
    single += good.mid(2);
    for (qsizetype r = 2; r < single.size(); ++r)
        single[r] = single[r].section(',', 0, 0);
    // Rows and columns are counted from 1, and the station name is column 1.
    const Case cases[] = {
        {"a refused cell", csvBytes(refusedCell), "Row 2, column 3: \"x\" is refused"},
        {"stations in another order", csvBytes(swapped),
         QString("Row 1, column 1: the line's position here is \"%1\"").arg(firstStation)},
        {"an unknown station", csvBytes(unknown),
         "Row 3, column 1: there is no station \"Nowhere\""},
        {"a course with a single time", csvBytes(single),
         "The timetable includes errors: Row 1, column 2"},
        {"hours past the day", secondRow("25:00"),
         "Row 2, column 2: \"25:00\" is refused: hours run from 0 to 23 and minutes from 0 to 59"},
        {"minutes past the hour", secondRow("07:00,05:99"),
         "Row 2, column 3: \"05:99\" is refused: hours run from 0 to 23 and minutes from 0 to 59"},
        {"a time with seconds", secondRow("07:00:00"),
         "Row 2, column 2: \"07:00:00\" is refused: times are read as hours and minutes (07:00), "
         "without seconds"},
        {"semicolons between fields", csvBytes(semicolons),
         "the file uses ';' between fields: export it with commas"},
        {"a header row", csvBytes(header),
         "Row 1, column 1: there is no station \"Station\"; the first row seems to be a header "
         "row: remove it"},
        {"another encoding", latin1,
         "Line 2 is not UTF-8 text: the file seems to be saved in another encoding; save it as "
         "\"CSV UTF-8\""},
        {"control characters in a long cell", secondRow(controls),
         "Row 2, column 2: \"07:00\\t\\x01" + QString(68, 'x') + "…\" is refused"},
    };
    for (const Case& c : cases) {
        // The snapshot is taken anew for each case. line1.csv is left out of both sides because
        // the test rewrites it, and every other file must be unchanged after a refused import.
        const auto before = town.files();
        writeFile(csv, c.content);
        const CliResult run =
            runRuvitrax(QStringList{"timetable", "import", town.project(), csv} + weekday);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_TRUE(run.err.contains(c.error)) << c.what << ": " << run.err.toStdString();
        auto after = town.files();
        after.erase("line1.csv");
        auto expected = before;
        expected.erase("line1.csv");
        EXPECT_EQ(after, expected) << c.what;
    }

    // An unknown line and an unknown direction are usage errors, exit code 2, not refusals of the
    // file.
    const CliResult unknownLine = runRuvitrax(QStringList{"timetable", "export", town.project()} +
                                              timetableArgs("99", "Mo-Fr", "1"));
    EXPECT_EQ(unknownLine.exitCode, 2);
    EXPECT_TRUE(unknownLine.err.contains("there is no line \"99\""))
        << unknownLine.err.toStdString();
    EXPECT_EQ(runRuvitrax(QStringList{"timetable", "export", town.project()} +
                          timetableArgs("1", "Mo-Fr", "3"))
                  .exitCode,
              2);
}

TEST(CliTimetable, ADayGroupIsNamedByItsNameOrItsText) {
    SampleTown town;
    const CliResult byName = runRuvitrax(QStringList{"timetable", "export", town.project()} +
                                         timetableArgs("1", "Mo-Fr", "1"));
    ASSERT_EQ(byName.exitCode, 0) << byName.err.toStdString();
    const CliResult byText = runRuvitrax(QStringList{"timetable", "export", town.project()} +
                                         timetableArgs("1", "Working days", "1"));
    ASSERT_EQ(byText.exitCode, 0) << byText.err.toStdString();
    // "Working days" is the text of the Mo-Fr group, so both names must export the same timetable.
    EXPECT_EQ(byText.out, byName.out);

    const QString days =
        "the day groups are: Mo-Fr (Working days), Sa (Saturday), Su/Hol (Sunday and holidays)";
    const CliResult unknown = runRuvitrax(QStringList{"timetable", "export", town.project()} +
                                          timetableArgs("1", "Monday", "1"));
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains("there is no day group \"Monday\"; " + days))
        << unknown.err.toStdString();

    const CliResult blank = runRuvitrax(QStringList{"timetable", "export", town.project()} +
                                        timetableArgs("1", "Mo-Fr", "1"));
    // The first station comes from the first row, and the second from the next CRLF-separated row.
    const QString first = blank.out.section(',', 0, 0);
    const QString second = blank.out.section("\r\n", 1, 1).section(',', 0, 0);
    QStringList answers;
    for (const char* day : {"Working days", "Mo-Fr"}) {
        const CliResult query = runRuvitrax({"query", town.project(), "--from", first, "--to",
                                             second, "--day", day, "--time", "07:00"});
        EXPECT_EQ(query.exitCode, 0) << day << ": " << query.err.toStdString();
        // Only the lines after the first are compared; the first line is the one that starts with
        // the search time.
        answers.append(query.out.section('\n', 1));
    }
    EXPECT_EQ(answers[0], answers[1]) << "the same connections";
    const CliResult unknownDay = runRuvitrax({"query", town.project(), "--from", first, "--to",
                                              second, "--day", "Monday", "--time", "07:00"});
    EXPECT_EQ(unknownDay.exitCode, 2);
    // The query command says "day" where the timetable command says "day group", with the same
    // list of groups.
    EXPECT_TRUE(unknownDay.err.contains("there is no day \"Monday\"; the days are: Mo-Fr (Working "
                                        "days), Sa (Saturday), Su/Hol (Sunday and holidays)"))
        << unknownDay.err.toStdString();
}
