#pragma once

#include <QString>

#include <cstdio>

namespace ruvitrax::cli {

// `ruvitrax map PROJECT.ppr --auto NAME [--lines A,B,...] [--grid PIXELS] [--out FILE]` on a
// loaded project: draws a new map automatically, prints its quality figures one per line as
// `name: value` and, with an output file, draws it there. `lines` holds line names (or IDs)
// separated by commas, empty for all; `grid` 0 takes a new map's raster.
int CreateAutoMapFromCommandLine(const QString& name, const QString& lines, int grid,
                                 const QString& outFile, std::FILE* out);

} // namespace ruvitrax::cli
