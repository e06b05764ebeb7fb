#pragma once

#include <QByteArray>
#include <QString>

namespace ruvitrax {

// Older map files named the text offsets "...LineDistanceH/V" (and "MultiStationDistanceH/V").
// These rename the columns in the names line (the third line) of such a file.

// The renamed file text of a line_map_prefs.ptf; empty when the file needs no renaming
// (its names line lacks "StationWELineDistanceH").
QByteArray migratedLineMapPrefsBytes(const QByteArray& fileBytes);

// The same for lmisp_/lmimsp_ files, triggered by "LineDistanceH".
QByteArray migratedMapStationPrefsBytes(const QByteArray& fileBytes);

// Renames the columns of an lmisp_/lmimsp_ file in place (through a safe write). False only
// when a rename was needed and the file could not be rewritten.
bool migrateMapStationPrefsFile(const QString& path);

} // namespace ruvitrax
