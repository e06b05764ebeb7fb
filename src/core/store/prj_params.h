#pragma once

#include <QList>
#include <QString>

namespace ruvitrax {

// A day group as the editors hold it while they work on a copy of cdsDayGroups.
struct TDayGroup {
    int ID = 0;
    QString Group;
    QString Days; // seven characters "0"/"1", Monday first
    QString Text;
    bool Used = false; // some line connection refers to the group
};

// Parameters of the open project that live beside the tables for the whole run.
class TPrjParams {
public:
    static constexpr int kDefaultMaxDriveMinutes = 720;

    QList<TDayGroup> DayGroups;
    int MaxDriveMinutes = kDefaultMaxDriveMinutes;
};

// The one parameter object of the program run.
TPrjParams& prjParams();

} // namespace ruvitrax
