#pragma once

#include <QString>

namespace ruvitrax {

class IniFile;

// The text of distances.js for the web viewer: one object per line connection number, with the
// three lists of distances.ini. False (and no text) when a section name is not a usable number.
bool DistancesScriptText(const IniFile& ini, QString& text, QString* error = nullptr);

// Writes distances.js into `projectDir` from the open distances.ini.
bool WriteDistancesScript(const IniFile& ini, const QString& projectDir, QString* error = nullptr);

// Writes the open distances.ini and, made from it, distances.js in `projectDir` as a pair:
// both are written beside their files before either replaces its file, distances.js last.
// When distances.js cannot be made from the INI, distances.ini is still written and the
// result is false.
bool SaveDistancesFiles(const IniFile& ini, const QString& projectDir, QString* error = nullptr);

// Writes distances.js again from distances.ini when it is older than distances.ini or
// missing beside it: the trace of a write of the pair that was cut off between the two files.
// True when nothing needed doing or the script was written.
bool RefreshDistancesScript(const QString& projectDir, QString* error = nullptr);

} // namespace ruvitrax
