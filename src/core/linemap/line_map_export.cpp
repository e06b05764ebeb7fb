/*
 * Writes a drawn line map to a picture file. ExportLineMap rejects an unknown extension, an empty
 * output size or too many pixels, then has ExportPicture run DrawLineMap on its painter.
 */
#include "linemap/line_map_export.h"

#include "linemap/output_size.h"
#include "util/picture_export.h"

#include <QPainter>

namespace ruvitrax {

namespace {

// Sets the message only when the caller passed a place for it, and always returns false.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

bool ExportLineMap(const QString& path, const LineMapContent& content, const TLineMapPrefs& prefs,
                   const LineMapDrawOptions& options, QString* error, QString* warning) {
    if (PictureFileFormatOf(path) == PictureFileFormat::Unknown)
        return fail(error,
                    QStringLiteral("%1: unknown file type (png, jpg, bmp, svg or pdf)").arg(path));
    const QSize size = LineMapOutputSize(prefs, options);
    if (size.isEmpty())
        return fail(error, QStringLiteral("The map has no size to draw."));
    // The product is taken in 64 bits, since two large int sides could overflow int.
    if (qint64(size.width()) * size.height() > kMaxMapOutputPixels)
        return fail(
            error,
            QStringLiteral("Value above maximum image size (width x height) of 530 megapixels"));
    // The renderer's warnings are passed on to the caller's `warning`.
    return ExportPicture(
        path, size, content.MapName,
        [&](QPainter& painter) { DrawLineMap(painter, content, prefs, options, warning); },
        QStringLiteral("the map"), error);
}

} // namespace ruvitrax
