#include "timetable/timetable_csv.h"

#include "store/lookups.h"
#include "timetable/cell_entry.h"

namespace ruvitrax {

namespace {

QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString place(int row, int column) {
    return QStringLiteral("Row %1, column %2").arg(row + 1).arg(column + 1);
}

struct Visit {
    int station;
    int row; // the first row of the visit
};

// One entry per visit of a station: the two rows of an arrival and departure pair are one.
QList<Visit> visitsOf(const QList<int>& stations) {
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
        if (id < 0)
            return QStringLiteral("%1: there is no station \"%2\"").arg(place(int(r), 0), name);
        if (r >= 2 && stations[r - 1] == id && stations[r - 2] == id)
            return QStringLiteral("%1: \"%2\" stands in a third row in a row")
                .arg(place(int(r), 0), name);
        stations.append(id);
    }
    const QList<Visit> theirs = visitsOf(stations);
    const QList<Visit> ours = visitsOf(expected);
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
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool ParseCsv(const QByteArray& bytes, QList<QStringList>& rows, QString& error) {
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
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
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
        error = QStringLiteral("Row %1: a quoted field is not closed").arg(rows.size() + 1);
        return false;
    }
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
    if (!LoadTimetableGrid(selection, 0, current)) {
        report.error = QStringLiteral("The timetable cannot be read");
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

    for (int c = 0; c < courses; ++c) {
        for (int p = 0; p < grid.positionCount(); ++p) {
            const QString typed = grid.text(c, p).trimmed();
            const CellEntryResult entry = checkCellEntry(grid, c, p, maxDriveMinutes);
            if (entry.refused()) {
                report.error = QStringLiteral("%1: \"%2\" is refused").arg(place(p, c + 1), typed);
                return report;
            }
            applyCellTexts(grid, entry.changes);
            if (entry.warning)
                report.warnings.append(
                    QStringLiteral("%1: \"%2\" breaks the ride limit or the interval rule")
                        .arg(place(p, c + 1), typed));
            if (entry.outcome == CellEntryResult::Outcome::CourseFollowed)
                break; // Enter goes on at the top of the next course
        }
    }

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
    report.distancesStored = stored.distancesStored;
    return report;
}

} // namespace ruvitrax
