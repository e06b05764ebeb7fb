#pragma once

#include "gtfs/feed_export.h"

namespace ruvitrax::gtfs {

// The last export's options, kept in the optional table file gtfs_export.ptf of the project
// folder: a project without it starts with the defaults. False when the file is there but
// cannot be read (then `options` keeps the defaults, and nothing writes the file).
bool LoadExportSettings(ExportOptions& options);
bool SaveExportSettings(const ExportOptions& options);

} // namespace ruvitrax::gtfs
