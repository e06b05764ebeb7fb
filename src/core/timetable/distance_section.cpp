/*
 * Reduces a timetable's trips to the smallest ride minutes between rows and stores them as one
 * distances.ini section. computeDistanceSection walks each trip row by row, keeping the last timed
 * row and its minutes. From each newly timed row it records the minimum for the adjacent pair, a
 * skip across empty or interval rows, or a station where the trip begins or stops being served.
 * The three results are then joined into comma lists, and writeDistanceSection stores them under
 * the line connection's number.
 */
#include "timetable/distance_section.h"

#include "util/ini_file.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace ruvitrax {

namespace {

// Written into distance1 for each adjacent pair that no trip times in both rows one after the
// other.
constexpr int kUnknownMinutes = 9999;

// Wraps past midnight: from 1430 to 10 gives 10 + 1440 - 1430 = 20.
int minutesBetween(int from, int to) {
    return to < from ? to + 1440 - from : to - from;
}

bool isTime(const std::optional<int>& v) {
    return v && *v >= 0;
}
// Empty cells and interval references (-2 and below) open a skip; -1 (not served) does not.
bool isGapCell(const std::optional<int>& v) {
    return !v || *v <= -2;
}

// Stations in the order they were first added, each once, joined with commas.
class CrossList {
public:
    void add(int station) {
        if (std::find(stations_.begin(), stations_.end(), station) == stations_.end())
            stations_.push_back(station);
    }
    QString text() const {
        QStringList parts;
        for (int s : stations_)
            parts.append(QString::number(s));
        return parts.join(u',');
    }

private:
    std::vector<int> stations_;
};

} // namespace

DistanceSection computeDistanceSection(const QList<int>& stations,
                                       const std::vector<TripValues>& trips) {
    const int n = int(stations.size());
    // One slot per pair of adjacent positions, and none when there are fewer than two positions.
    std::vector<int> pairMinimum(size_t(std::max(n - 1, 0)), kUnknownMinutes);
    // Gaps keyed by (a, b), listed in order of first entry.
    std::vector<std::pair<std::pair<int, int>, int>> gaps;
    CrossList cross;

    for (const TripValues& trip : trips) {
        int lastTimePos = -1;
        int lastTime = 0;
        for (int p = 0; p < n; ++p) {
            const std::optional<int> v = p < int(trip.size()) ? trip[size_t(p)] : std::nullopt;
            const std::optional<int> previous =
                p > 0 && p - 1 < int(trip.size()) ? trip[size_t(p - 1)] : std::nullopt;
            if (isTime(v)) {
                const int t = *v;
                if (p > 0 && isTime(previous)) {
                    int& m = pairMinimum[size_t(p - 1)];
                    m = std::min(m, minutesBetween(lastTime, t));
                }
                if (lastTimePos < 0) {
                    cross.add(stations[p]);
                } else if (p > 0 && isGapCell(previous)) {
                    int a = lastTimePos;
                    int b = p;
                    if (a + 1 < n && stations[a + 1] == stations[a])
                        ++a; // the departure row of an arrival and departure pair
                    if (b - 1 >= 0 && stations[b - 1] == stations[b])
                        --b; // the arrival row of a pair
                    // Stations 10,20,20,30 with times at rows 0 and 2: b moves to the arrival row
                    // 1, so b - a = 1 and no skip is kept.
                    if (b - a > 1) {
                        cross.add(stations[a]);
                        cross.add(stations[b]);
                        const int m = minutesBetween(lastTime, t);
                        auto it = std::find_if(gaps.begin(), gaps.end(), [&](const auto& g) {
                            return g.first == std::pair(a, b);
                        });
                        if (it == gaps.end())
                            gaps.push_back({{a, b}, m});
                        else
                            it->second = std::min(it->second, m);
                    }
                }
                lastTimePos = p;
                lastTime = t;
            } else if (v && *v == -1 && p > 0 && isTime(previous)) {
                cross.add(stations[lastTimePos]);
            }
        }
    }

    DistanceSection section;
    QStringList d1;
    for (int p = 0; p < n; ++p) {
        d1.append(QString::number(stations[p]));
        if (p + 1 < n)
            d1.append(QString::number(pairMinimum[size_t(p)]));
    }
    section.distance1 = d1.join(u',');
    QStringList d2;
    for (const auto& [key, minutes] : gaps) {
        d2.append(QString::number(stations[key.first]));
        d2.append(QString::number(stations[key.second]));
        d2.append(QString::number(minutes));
    }
    section.distance2 = d2.join(u',');
    section.newcross = cross.text();
    return section;
}

void writeDistanceSection(IniFile& ini, int lineConnectionId, const DistanceSection& section) {
    const QString name = QString::number(lineConnectionId);
    // Rewritten where it stood, so that storing the same timetable again changes no byte.
    ini.clearSection(name);
    ini.setValue(name, QStringLiteral("distance1"), section.distance1);
    if (!section.distance2.isEmpty())
        ini.setValue(name, QStringLiteral("distance2"), section.distance2);
    if (!section.newcross.isEmpty())
        ini.setValue(name, QStringLiteral("newcross"), section.newcross);
}

} // namespace ruvitrax
