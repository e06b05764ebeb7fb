/*
 * Links the timetable editor's grid with the stored files. LoadTimetableGrid finds the line
 * connection, reads the line's ttc file and either turns a stored tt file's values into cell texts
 * or builds an empty grid from the line's stations. Before saving, CheckGridForSaving marks errors
 * and settles arrival and departure pairs; GridTrips then turns the texts back into stored values,
 * which StoreTimetableGrid passes to StoreTimetable. Each failing step shows its message through
 * ShowMessage.
 */
#include "timetable/timetable_grid_files.h"

#include "planner/time_texts.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/project_paths.h"
#include "timetable/intervals.h"
#include "timetable/network_cascades.h"
#include "util/messages.h"

#include <QFileInfo>

#include <algorithm>

namespace ruvitrax {

namespace {

// Values 0 to 2879 are minutes shown as times; those above 1439 come from GridTrips adding 1440
// past a midnight.
constexpr int kLatestStoredMinute = 2879;
// Values -2 down to -999 are read as a negated interval ID.
constexpr int kLowestIntervalValue = -999;

QString cellTextOfValue(const FieldRef& value) {
    if (value.isNull())
        return QString();
    const qint64 v = value.asInteger();
    if (v >= 0 && v <= kLatestStoredMinute)
        return MinutesToTimeString(int(v));
    // -1, the value of an empty cell, and any value outside both ranges or an ID IntervalMinutesOf
    // does not know, all end as an empty text.
    if (v <= -2 && v >= kLowestIntervalValue) {
        if (const std::optional<int> minutes = IntervalMinutesOf(int(-v)))
            return IntervalText(*minutes);
    }
    return QString();
}

bool loadStoredTimetable(const TimetableSelection& selection, Table& ttc, int courseCount,
                         LoadedTimetable& loaded) {
    const QString ttcPath = projectFilePath(timetableConnectionsFileName(selection.lineId));
    // A table without field definitions was never loaded, since LoadTimetableGrid skips a missing
    // ttc file; no stations then means the ttc error below.
    const QList<int> stations =
        ttc.fieldDefs().isEmpty()
            ? QList<int>()
            : positionStations(ttc, selection.dayGroupId, selection.direction);
    if (stations.isEmpty()) {
        ShowMessage(QStringLiteral("Error loading the timetable connection file %1!").arg(ttcPath));
        return false;
    }
    Table timetable(QStringLiteral("cdsTimeTable"));
    QString damage;
    if (!loadTimetable(loaded.lineConnectionId, timetable, &damage)) {
        const QString path = projectFilePath(timetableFileName(loaded.lineConnectionId));
        ShowMessage(QStringLiteral("Error loading the timetable file %1!").arg(path));
        // When loadTimetable says where the damage stands, that comes as a second message after
        // the general one.
        if (!damage.isEmpty())
            ShowMessage(QStringLiteral("%1: %2").arg(path, damage));
        return false;
    }
    std::vector<int> columns;
    for (qsizetype p = 0; p < stations.size(); ++p)
        columns.push_back(timetable.fieldIndex(QString::number(p + 1)));
    const int idField = timetable.fieldIndex(QStringLiteral("ID"));
    // Trips by their number; a file may skip numbers or hold more trips than the grid.
    int lastTrip = 0;
    for (timetable.first(); !timetable.eof(); timetable.next())
        lastTrip = std::max(lastTrip, int(timetable.field(idField).asInteger()));
    // With courseCount 10 and trips numbered up to 12 the grid gets 12 courses, and trip 12 goes
    // into course 11.
    loaded.grid = TimetableGrid(stations, std::max(courseCount, lastTrip));
    for (timetable.first(); !timetable.eof(); timetable.next()) {
        const int trip = idField < 0 ? 0 : int(timetable.field(idField).asInteger());
        // Trip numbers below 1, and every trip of a file with no ID field, have no course and are
        // skipped.
        if (trip < 1)
            continue;
        for (size_t p = 0; p < columns.size(); ++p)
            if (columns[p] >= 0)
                loaded.grid.setText(trip - 1, int(p), cellTextOfValue(timetable.field(columns[p])));
    }
    return true;
}

} // namespace

bool SelectTimetable(const QString& lineName, const QString& dayGroupName, int direction,
                     TimetableSelection& selection) {
    selection.lineId = LineIdByName(lineName);
    if (selection.lineId < 0) {
        ShowMessage(QStringLiteral("Line-file %1 not found").arg(QStringLiteral("lines.ptf")));
        return false;
    }
    selection.dayGroupId = DayGroupIdByName(dayGroupName);
    if (selection.dayGroupId < 0) {
        ShowMessage(QStringLiteral("Error: Day-value not found (file daygroups.ptf)"));
        return false;
    }
    selection.direction = direction;
    return true;
}

bool LoadTimetableGrid(const TimetableSelection& selection, int courseCount,
                       LoadedTimetable& loaded) {
    loaded.lineConnectionId =
        LineConnectionIdOf(selection.lineId, selection.dayGroupId, selection.direction);
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    const QString ttcName = timetableConnectionsFileName(selection.lineId);
    // A ttc file that cannot be read stops here: saving would otherwise write over the
    // positions of the line's other timetables.
    if (QFileInfo::exists(projectFilePath(ttcName)) &&
        !loadTimetableConnections(selection.lineId, ttc)) {
        ShowMessage(QStringLiteral("Error loading the file %1!").arg(ttcName));
        return false;
    }
    if (!loaded.isNew())
        return loadStoredTimetable(selection, ttc, courseCount, loaded);

    // A new timetable starts with the line's stations, reversed for direction 2, and only empty
    // courses.
    QList<int> stations = lineStationIds(selection.lineId);
    if (selection.direction == 2)
        std::reverse(stations.begin(), stations.end());
    loaded.grid = TimetableGrid(stations, courseCount);
    return true;
}

int CheckGridForSaving(TimetableGrid& grid) {
    // Replacing every colon, or prefixing an interval with '*', makes the text csError, so it
    // shows red and a later check counts it, while the user still sees the value entered.
    const auto makeInvalid = [&grid](int course, int position) {
        QString text = grid.text(course, position);
        if (text.contains(u':'))
            text.replace(u':', u'*');
        else
            text.prepend(u'*'); // an interval has no colon to replace
        grid.setText(course, position, text);
    };
    const auto filled = [&grid](int course, int position) {
        const TCellState state = grid.state(course, position);
        return state == TCellState::csTime || state == TCellState::csInterval;
    };

    // The count adds invalid cells, single-entry courses and conflicting pairs; a cell made
    // invalid here is not counted again in this pass.
    int errors = 0;
    const int rows = grid.positionCount();
    for (int c = 0; c < grid.courseCount(); ++c) {
        int first = -1, last = -1, count = 0;
        for (int p = 0; p < rows; ++p) {
            if (grid.state(c, p) == TCellState::csError)
                ++errors;
            if (filled(c, p)) {
                if (first < 0)
                    first = p;
                last = p;
                ++count;
            }
        }
        if (count == 1) {
            ++errors;
            makeInvalid(c, first);
            continue;
        }
        if (count < 2)
            continue;
        // Only pairs from the course's first entry to its last are settled; two adjacent rows with
        // the same station are taken as arrival above departure.
        for (int arrival = first; arrival < last; ++arrival) {
            const int departure = arrival + 1;
            if (grid.stationAt(arrival) != grid.stationAt(departure))
                continue;
            const QString arrivalText = grid.text(c, arrival).trimmed();
            const QString departureText = grid.text(c, departure).trimmed();
            if (arrival == first) {
                // The course begins here: its first time is a departure.
                if (!filled(c, departure)) {
                    grid.setText(c, departure, arrivalText);
                    grid.setText(c, arrival, QString());
                } else if (arrivalText == departureText) {
                    grid.setText(c, arrival, QString());
                } else {
                    ++errors;
                    makeInvalid(c, arrival);
                }
            } else if (departure == last) {
                // The course ends here: its last time is an arrival.
                if (!filled(c, arrival)) {
                    grid.setText(c, arrival, departureText);
                    grid.setText(c, departure, QString());
                } else if (arrivalText == departureText) {
                    grid.setText(c, departure, QString());
                } else {
                    ++errors;
                    makeInvalid(c, departure);
                }
            } else if (!filled(c, arrival) && filled(c, departure)) {
                grid.setText(c, arrival, departureText);
            } else if (filled(c, arrival) && !filled(c, departure)) {
                grid.setText(c, departure, arrivalText);
            }
        }
    }
    return errors;
}

bool GridTrips(const TimetableGrid& grid, std::vector<TripValues>& trips) {
    trips.clear();
    for (int c = 0; c < grid.courseCount(); ++c) {
        TripValues trip(size_t(grid.positionCount()));
        bool hasEntry = false;
        int previousTime = -1;
        for (int p = 0; p < grid.positionCount(); ++p) {
            const QString& text = grid.text(c, p);
            switch (grid.state(c, p)) {
            case TCellState::csTime: {
                int minutes = TimeTextMinutes(text);
                // A time earlier than the one before counts as the next day: "23:50" then "0:10"
                // give 1430 and 10 + 1440 = 1450; previousTime keeps the shifted value, so later
                // times stay shifted too.
                if (minutes < previousTime)
                    minutes += 1440;
                previousTime = minutes;
                trip[size_t(p)] = minutes;
                hasEntry = true;
                break;
            }
            case TCellState::csInterval: {
                // A bad interval text still counts as an entry, so the course is stored with this
                // cell left as TripValues holds it.
                hasEntry = true;
                const int interval = StringToInterval(text);
                if (interval < 0) {
                    ShowMessage(QStringLiteral("Error by interval: %1").arg(text));
                    break;
                }
                const std::optional<int> id = IntervalIdFor(interval);
                // Without an ID the interval has no stored value, and the whole conversion fails
                // instead of storing a trip without it.
                if (!id) {
                    ShowMessage(QStringLiteral("Error saving the interval-file %1!")
                                    .arg(projectFilePath(QStringLiteral("intervals.ptf"))));
                    return false;
                }
                trip[size_t(p)] = -*id;
                break;
            }
            case TCellState::csNone:
                trip[size_t(p)] = -1;
                break;
            default:
                break; // invalid: stored empty
            }
        }
        // A course with no time or interval is not stored, so later courses move up in the trip
        // numbering.
        if (hasEntry)
            trips.push_back(std::move(trip));
    }
    return true;
}

TimetableStoreResult StoreTimetableGrid(const TimetableSelection& selection, int lineConnectionId,
                                        const TimetableGrid& grid) {
    std::vector<TripValues> trips;
    // A failed conversion returns the default result, whose lineConnectionId -1 means nothing was
    // stored.
    if (!GridTrips(grid, trips))
        return {};
    return StoreTimetable(selection.lineId, selection.dayGroupId, selection.direction,
                          lineConnectionId, grid.stations(), trips);
}

} // namespace ruvitrax
