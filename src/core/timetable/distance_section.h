#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace ruvitrax {

class IniFile;

// One trip of a timetable: a value per position; nullopt is a cell left empty.
// Values: 0..2879 minutes, -1 not served, -2 and below an interval reference.
using TripValues = std::vector<std::optional<int>>;

// The ride-minute summary of one line connection as distances.ini stores it.
struct DistanceSection {
    QString distance1; // S1,m1,S2,...,Sn
    QString distance2; // Sa,Sb,m triples for trips that skip positions; empty when none
    QString newcross;  // stations where trips begin, stop serving, or skip; empty when none
};

DistanceSection computeDistanceSection(const QList<int>& positionStations,
                                       const std::vector<TripValues>& trips);

// Replaces section `lineConnectionId` of the INI with the computed keys.
void writeDistanceSection(IniFile& ini, int lineConnectionId, const DistanceSection& section);

} // namespace ruvitrax
