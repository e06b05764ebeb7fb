#pragma once

#include "planner/planner.h"
#include "project_fixture.h"
#include "store/data_module.h"

#include <QTime>

#include <gtest/gtest.h>

namespace ruvitrax::test {

// A project folder for planner tests: stations and lines with timetables of the "Working days"
// group (ID 1 of the default day groups), and a query setting with the window's defaults.
class PlannerNetwork : public ProjectFixture {
public:
    static constexpr int kWorkingDays = 1;
    static constexpr int kSaturday = 2;

    QList<int> stations(const QStringList& names) {
        QList<int> ids;
        for (const QString& name : names)
            ids.append(addStation(name));
        return ids;
    }

    // A line over `stops` with a direction-1 timetable whose positions are the stops; each
    // trip lists a cell per stop.
    int line(const QString& name, const QList<int>& stops, const std::vector<TripValues>& trips,
             int dayGroup = kWorkingDays) {
        const int id = addLine(name, stops);
        addTimetable(id, dayGroup, 1, stops, trips);
        return id;
    }

    // An "every N minutes" value with the given ID.
    void interval(int id, int minutes) {
        Table& intervals = dm1().cdsIntervals;
        intervals.open();
        intervals.appendValues({FieldValue(qint64(id)), FieldValue(double(minutes))});
    }

    static TSetting query(const QString& from, const QString& to, const QString& time) {
        TSetting s;
        InitSettings(s);
        s.StartStation = from;
        s.EndStation = to;
        s.StartTime = QTime::fromString(time, QStringLiteral("HH:mm"));
        s.DaysText = QStringLiteral("Working days");
        s.DaysIndex = 0;
        s.IsDoubleDays = false;
        return s;
    }
};

// A connection's legs as (line, from, to, departure, arrival) for compact expectations.
struct LegView {
    int line;
    int from;
    int to;
    int departure;
    int arrival;
    bool operator==(const LegView&) const = default;
};

inline std::vector<LegView> legsOf(const DetailConnectionItem& item) {
    std::vector<LegView> legs;
    for (const TConnectionLeg& l : item.aItems)
        legs.push_back({l.LineID, l.FromStationID, l.ToStationID, l.Departure, l.Arrival});
    return legs;
}

inline void PrintTo(const LegView& l, std::ostream* os) {
    *os << "{line " << l.line << ", " << l.from << "->" << l.to << ", " << l.departure << "-"
        << l.arrival << "}";
}

} // namespace ruvitrax::test
