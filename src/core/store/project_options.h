#pragma once

#include "store/prj_params.h"

#include <QList>
#include <QString>

namespace ruvitrax {

// The project options editor works on a copy of the day groups and writes them back at once.

// cdsDayGroups in ID order (rows without an ID left out), each marked when a timetable uses it.
QList<TDayGroup> ReadDayGroupWorkingList();

// A new group takes the ID of the last group of the list plus 1, or 1.
int NextDayGroupId(const QList<TDayGroup>& groups);

// Appends a group; refused (false) when a group has the same name or the same text.
bool AddDayGroup(QList<TDayGroup>& groups, const QString& name, const QString& text,
                 const QString& days);

// Takes the trimmed name. Refused when it is empty, or when another group has it: the
// timetable editor finds day groups by name, so two groups of one name would be confused.
bool RenameDayGroup(QList<TDayGroup>& groups, int index, const QString& name);

// Writes the options: the standard line colour (prefs.ptf), the drive-time limit when
// `maxDriveMinutes` is a whole number (the project file), the day groups (daygroups.ptf)
// and webloader.htm. Every step runs; the result tells whether all succeeded. Refused, writing
// nothing, while one of these files or line_connections.ptf could not be read.
bool SaveProjectOptions(int red, int green, int blue, const QString& maxDriveMinutes,
                        const QList<TDayGroup>& groups);

} // namespace ruvitrax
