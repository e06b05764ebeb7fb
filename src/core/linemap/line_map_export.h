#pragma once

#include "linemap/line_map_renderer.h"

#include <QString>

namespace ruvitrax {

// Writes the drawn map to a file in the format of its extension (see ExportPicture): .png,
// .jpg/.jpeg, .bmp, .svg or .pdf. The file is replaced only when writing succeeded. False with
// `error` on an unknown extension, an output size beyond 530 megapixels, or a failed write.
bool ExportLineMap(const QString& path, const LineMapContent& content, const TLineMapPrefs& prefs,
                   const LineMapDrawOptions& options, QString* error = nullptr,
                   QString* warning = nullptr);

} // namespace ruvitrax
