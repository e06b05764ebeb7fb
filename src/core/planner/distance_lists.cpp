/*
 * Turns the comma-separated distance1, distance2 and newcross values of each section into number
 * lists. distance1 alternates station and minutes, so its even items become stations and the odd
 * items between two stations become segment minutes. distance2 is read in whole triples, and a
 * trailing partial triple is dropped.
 */
#include "planner/distance_closure.h"

#include "util/ini_file.h"

#include <QStringList>

#include <limits>

namespace ruvitrax {

namespace {

constexpr int kUnknown = 9999;

// An item that is not an integer becomes INT_MIN, which rideMinutes turns into unknown and which
// no station check accepts.
std::vector<int> numbers(const QString& text) {
    std::vector<int> values;
    if (text.isEmpty())
        return values;
    const QStringList items = text.split(u',');
    values.reserve(size_t(items.size()));
    for (const QString& item : items) {
        bool ok = false;
        const int v = item.trimmed().toInt(&ok);
        values.push_back(ok ? v : std::numeric_limits<int>::min());
    }
    return values;
}

int rideMinutes(int value) {
    return value >= 0 && value < kUnknown ? value : kUnknown;
}

} // namespace

std::vector<DistanceSectionLists> readDistanceSections(const IniFile& ini) {
    std::vector<DistanceSectionLists> sections;
    for (const QString& name : ini.sections()) {
        DistanceSectionLists lists;
        lists.name = name;
        const std::vector<int> d1 = numbers(ini.value(name, QStringLiteral("distance1")));
        if (d1.size() >= 3) {
            for (size_t i = 0; i < d1.size(); i += 2) {
                lists.stations.push_back(d1[i]);
                // Only minutes followed by a station are kept: "5,3,7,4" gives stations 5 and 7
                // and segment 3, and the trailing 4 is dropped.
                if (i + 2 < d1.size())
                    lists.segments.push_back(rideMinutes(d1[i + 1]));
            }
        }
        const std::vector<int> d2 = numbers(ini.value(name, QStringLiteral("distance2")));
        for (size_t i = 0; i + 2 < d2.size(); i += 3)
            lists.skips.push_back({d2[i], d2[i + 1], rideMinutes(d2[i + 2])});
        for (int s : numbers(ini.value(name, QStringLiteral("newcross"))))
            lists.newcross.push_back(s);
        sections.push_back(std::move(lists));
    }
    return sections;
}

} // namespace ruvitrax
