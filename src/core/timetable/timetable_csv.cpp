/*
 * Converts timetable grids to and from comma-separated text. TimetableCsvBytes writes one row per
 * position with the station name and each course's trimmed text. ParseCsv checks the bytes line by
 * line for UTF-8, drops a byte order mark and splits rows and fields, honouring quotes.
 * ImportTimetableRows refuses semicolon-separated exports, matches the station column to the
 * loaded timetable's positions, builds a fresh grid and puts each cell through the entry rules
 * course by course, then runs the save checks and stores the grid; place() turns 0-based indexes
 * into the 1-based row and column every message names.
 */
#include "timetable/timetable_csv.h"

#include "store/lookups.h"
#include "timetable/cell_entry.h"
#include "util/quoted_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace ruvitrax {

namespace {

// Example: the text He said "hi" becomes "He said ""hi""" inside surrounding quotes; text without
// a comma, quote or line break is returned as it is.
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

// Example: row 0, column 2 gives "Row 1, column 3".
QString place(int row, int column) {
    return QStringLiteral("Row %1, column %2").arg(row + 1).arg(column + 1);
}

// The first line (from 1) that is not UTF-8 text, or 0 when every line is.
int firstLineNotUtf8(const QByteArray& bytes) {
    int line = 1;
    for (qsizetype start = 0; start < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // A new stateless decoder per line keeps an error from one line from carrying into the
        // next; lines are split at LF only, so a trailing CR stays part of its line.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(QByteArrayView(bytes).sliced(start, end - start));
        if (utf8.hasError())
            return line;
        start = end + 1;
    }
    return 0;
}

// A spreadsheet set to a language that writes decimal commas exports with ';' between fields:
// every row then arrives as one field.
bool separatedBySemicolons(const QList<QStringList>& rows) {
    // True only when no row has more than one field and at least one row contains ';'; an empty
    // row list gives false.
    bool semicolons = false;
    for (const QStringList& row : rows) {
        if (row.size() > 1)
            return false;
        semicolons = semicolons || row.value(0).contains(u';');
    }
    return semicolons;
}

// "07:50:00", as a spreadsheet writes a time cell it formats with seconds.
bool timeWithSeconds(const QString& text) {
    // Accepts ':' or '.' as separators and a one- or two-digit hour, e.g. "7.50.00".
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}[:.]\\d\\d[:.]\\d\\d$"));
    return pattern.match(text).hasMatch();
}

// Why the entry rules refused a cell, where a spreadsheet's habits explain it.
QString refusal(int row, int column, const QString& text) {
    const QString cell =
        QStringLiteral("%1: %2 is refused").arg(place(row, column), QuotedForMessage(text));
    // Example: "07:50:00" adds the hint "(07:50)", the text without its last three characters.
    if (timeWithSeconds(text))
        return cell + QStringLiteral(": times are read as hours and minutes (%1), without seconds")
                          .arg(text.left(text.size() - 3));
    return cell;
}

// row is 0-based.
struct Visit {
    int station;
    int row; // the first row of the visit
};

// One entry per visit of a station: the two rows of an arrival and departure pair are one.
QList<Visit> visitsOf(const QList<int>& stations) {
    // Example: {A, A, B} gives {A, 0} and {B, 2}.
    QList<Visit> visits;
    for (qsizetype p = 0; p < stations.size(); ++p)
        if (p == 0 || stations[p] != stations[p - 1])
            visits.append({stations[p], int(p)});
    return visits;
}

// Empty when the station column names the positions; else why not.
QString stationColumnError(const QList<QStringList>& rows, const QList<int>& expected,
                           QList<int>& stations) {
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QString name = rows[r].value(0);
        const int id = StationIdByName(name);
        if (id < 0) {
            QString error = QStringLiteral("%1: there is no station %2")
                                .arg(place(int(r), 0), QuotedForMessage(name));
            // The rows must start with the line's first position: a row of column titles above
            // it is a header the spreadsheet kept.
            if (r == 0 && rows.size() > 1 && !expected.isEmpty() &&
                StationIdByName(rows[1].value(0)) == expected.first())
                error += QStringLiteral("; the first row seems to be a header row: remove it");
            return error;
        }
        // Only two equal rows in a row can form an arrival and departure pair.
        if (r >= 2 && stations[r - 1] == id && stations[r - 2] == id)
            return QStringLiteral("%1: %2 stands in a third row in a row")
                .arg(place(int(r), 0), QuotedForMessage(name));
        stations.append(id);
    }
    const QList<Visit> theirs = visitsOf(stations);
    const QList<Visit> ours = visitsOf(expected);
    // Visits are compared rather than rows, so a pair may be split or joined; e.g. expected {A, B}
    // against rows {A, B, C} reports "Row 3, column 1: the line's position here is no further
    // station".
    for (qsizetype v = 0; v < std::max(theirs.size(), ours.size()); ++v) {
        if (v < theirs.size() && v < ours.size() && theirs[v].station == ours[v].station)
            continue;
        const int row = v < theirs.size() ? theirs[v].row : int(rows.size());
        const QString wanted = v < ours.size()
                                   ? QStringLiteral("\"%1\"").arg(StationNameById(ours[v].station))
                                   : QStringLiteral("no further station");
        return QStringLiteral("%1: the line's position here is %2").arg(place(row, 0), wanted);
    }
    return QString();
}

} // namespace

QByteArray TimetableCsvBytes(const TimetableGrid& grid) {
    QString text;
    for (int p = 0; p < grid.positionCount(); ++p) {
        QStringList fields = {csvField(StationNameById(grid.stationAt(p)))};
        for (int c = 0; c < grid.courseCount(); ++c)
            fields.append(csvField(grid.text(c, p).trimmed()));
        text += fields.join(u',') + QLatin1String("\r\n");
    }
    // The byte order mark comes first, then the text in UTF-8.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool ParseCsv(const QByteArray& bytes, QList<QStringList>& rows, QString& error) {
    if (const int line = firstLineNotUtf8(bytes)) {
        error = QStringLiteral("Line %1 is not UTF-8 text: the file seems to be saved in another "
                               "encoding; save it as \"CSV UTF-8\"")
                    .arg(line);
        return false;
    }
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    rows.clear();
    QStringList row;
    QString field;
    bool quoted = false;
    bool rowHasContent = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            rowHasContent = true;
        } else if (c == u',') {
            row.append(field);
            field.clear();
            rowHasContent = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF is one break; a lone CR or LF also ends the row.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            // A blank line adds no row, while a line of only "," gives two empty fields and a
            // quoted empty field gives one.
            if (rowHasContent || !field.isEmpty()) {
                row.append(field);
                rows.append(row);
            }
            row.clear();
            field.clear();
            rowHasContent = false;
        } else {
            field += c;
        }
    }
    if (quoted) {
        // The row named is the number of rows completed so far plus one.
        error = QStringLiteral("Row %1: a quoted field is not closed").arg(rows.size() + 1);
        return false;
    }
    // The last row may lack a line end.
    if (rowHasContent || !field.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return true;
}

TimetableImportReport ImportTimetableRows(const TimetableSelection& selection,
                                          const QList<QStringList>& rows, int maxDriveMinutes) {
    TimetableImportReport report;
    LoadedTimetable current;
    // The current grid supplies the expected positions and the connection ID used for storing.
    if (!LoadTimetableGrid(selection, 0, current)) {
        report.error = QStringLiteral("The timetable cannot be read");
        return report;
    }
    if (separatedBySemicolons(rows)) {
        report.error = QStringLiteral("the file uses ';' between fields: export it with commas");
        return report;
    }
    QList<int> stations;
    report.error = stationColumnError(rows, current.grid.stations(), stations);
    if (!report.error.isEmpty())
        return report;

    int courses = 0;
    for (const QStringList& row : rows)
        courses = std::max(courses, int(row.size()) - 1);
    TimetableGrid grid(stations, courses);
    for (int p = 0; p < grid.positionCount(); ++p)
        for (int c = 0; c < courses; ++c)
            grid.setText(c, p, rows[p].value(c + 1));

    // Cells are checked down a course, then the next, and every accepted change is applied before
    // the next cell is checked.
    for (int c = 0; c < courses; ++c) {
        for (int p = 0; p < grid.positionCount(); ++p) {
            const QString typed = grid.text(c, p).trimmed();
            const CellEntryResult entry = checkCellEntry(grid, c, p, maxDriveMinutes);
            if (entry.refused()) {
                report.error = refusal(p, c + 1, typed);
                return report;
            }
            // The editor empties such a cell; a file that says 25:00 means something else,
            // and an import must not drop it without a word.
            if (entry.noTimeOfDay) {
                report.error = QStringLiteral("%1: %2 is refused: hours run from 0 to 23 and "
                                              "minutes from 0 to 59")
                                   .arg(place(p, c + 1), QuotedForMessage(typed));
                return report;
            }
            applyCellTexts(grid, entry.changes);
            if (entry.warning)
                report.warnings.append(
                    QStringLiteral("%1: %2 breaks the ride limit or the interval rule")
                        .arg(place(p, c + 1), QuotedForMessage(typed)));
            // The rest of this course is not checked.
            if (entry.outcome == CellEntryResult::Outcome::CourseFollowed)
                break; // Enter goes on at the top of the next course
        }
    }

    // Each error cell is listed by row and column.
    if (CheckGridForSaving(grid) > 0) {
        QStringList cells;
        for (int c = 0; c < courses; ++c)
            for (int p = 0; p < grid.positionCount(); ++p)
                if (grid.state(c, p) == TCellState::csError)
                    cells.append(place(p, c + 1));
        report.error = QStringLiteral("The timetable includes errors: %1").arg(cells.join(u"; "));
        return report;
    }
    const TimetableStoreResult stored =
        StoreTimetableGrid(selection, current.lineConnectionId, grid);
    if (!stored.stored())
        report.error = QStringLiteral("The timetable could not be stored");
    // Copied even when storing failed.
    report.distancesStored = stored.distancesStored;
    return report;
}

} // namespace ruvitrax
