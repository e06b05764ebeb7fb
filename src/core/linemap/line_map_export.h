#pragma once

#include "linemap/line_map_renderer.h"

#include <QString>

namespace ruvitrax {

enum class LineMapFileFormat { Unknown, Png, Jpeg, Bmp, Svg, Pdf };

// The format a file name asks for by its extension (any capitals): .png, .jpg/.jpeg, .bmp,
// .svg, .pdf.
LineMapFileFormat LineMapFileFormatOf(const QString& path);

// Writes the drawn map to a file in the format of its extension. Pictures are drawn into an
// image of the output size; SVG and PDF are drawn as vector paths and text (a PDF page has
// the map's output size). The file is replaced only when writing succeeded. False with
// `error` on an unknown extension, an output size beyond 530 megapixels, or a failed write.
bool ExportLineMap(const QString& path, const LineMapContent& content, const TLineMapPrefs& prefs,
                   const LineMapDrawOptions& options, QString* error = nullptr,
                   QString* warning = nullptr);

} // namespace ruvitrax
