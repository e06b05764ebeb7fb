#pragma once

#include <QString>

namespace ruvitrax {

// Look-ups on the tables of dm1(). Names compare exactly (case-sensitive). Each makes its
// index current, searches and closes the table. Not found gives -1, an empty text or false.

int StationIdByName(const QString& name);
QString StationNameById(int id);
int LineIdByName(const QString& name);
QString LineNameById(int id);
int LineCount();
int DayGroupIdByName(const QString& name);
bool DayGroupInUse(int dayGroupID); // some line connection runs on the day group
int LineMapIdByName(const QString& name);

} // namespace ruvitrax
