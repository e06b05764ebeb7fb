#pragma once

#include <QString>

namespace ruvitrax {

class IniFile;

// The text of distances.js for the web viewer: one object per line connection number, with the
// three lists of distances.ini. False (and no text) when a section name is not a usable number.
bool DistancesScriptText(const IniFile& ini, QString& text, QString* error = nullptr);

// Writes distances.js into `projectDir` from the open distances.ini.
bool WriteDistancesScript(const IniFile& ini, const QString& projectDir, QString* error = nullptr);

} // namespace ruvitrax
