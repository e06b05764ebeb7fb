#include "linemap/line_map_export.h"

#include "linemap/output_size.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ruvitrax {

namespace {

constexpr int kDotsPerInch = 96;

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool writeVector(LineMapFileFormat format, QSaveFile& file, QSize size,
                 const LineMapContent& content, const TLineMapPrefs& prefs,
                 const LineMapDrawOptions& options, QString* warning) {
    if (format == LineMapFileFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(kDotsPerInch);
        generator.setTitle(content.MapName);
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        DrawLineMap(painter, content, prefs, options, warning);
        return painter.end();
    }
    QPdfWriter writer(&file);
    writer.setResolution(kDotsPerInch);
    writer.setTitle(content.MapName);
    writer.setCreator(QStringLiteral("Ruvitrax Show"));
    const QSizeF points(size.width() * 72.0 / kDotsPerInch, size.height() * 72.0 / kDotsPerInch);
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    DrawLineMap(painter, content, prefs, options, warning);
    return painter.end();
}

} // namespace

LineMapFileFormat LineMapFileFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return LineMapFileFormat::Png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return LineMapFileFormat::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return LineMapFileFormat::Bmp;
    if (suffix == QLatin1String("svg"))
        return LineMapFileFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return LineMapFileFormat::Pdf;
    return LineMapFileFormat::Unknown;
}

bool ExportLineMap(const QString& path, const LineMapContent& content, const TLineMapPrefs& prefs,
                   const LineMapDrawOptions& options, QString* error, QString* warning) {
    const LineMapFileFormat format = LineMapFileFormatOf(path);
    if (format == LineMapFileFormat::Unknown)
        return fail(error,
                    QStringLiteral("%1: unknown file type (png, jpg, bmp, svg or pdf)").arg(path));
    const QSize size = LineMapOutputSize(prefs, options);
    if (size.isEmpty())
        return fail(error, QStringLiteral("The map has no size to draw."));
    if (qint64(size.width()) * size.height() > kMaxMapOutputPixels)
        return fail(
            error,
            QStringLiteral("Value above maximum image size (width x height) of 530 megapixels"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    bool drawn = false;
    if (format == LineMapFileFormat::Svg || format == LineMapFileFormat::Pdf) {
        drawn = writeVector(format, file, size, content, prefs, options, warning);
    } else {
        const QImage image = RenderLineMapImage(content, prefs, options, warning);
        const char* name = format == LineMapFileFormat::Png    ? "PNG"
                           : format == LineMapFileFormat::Jpeg ? "JPEG"
                                                               : "BMP";
        drawn = !image.isNull() && image.save(&file, name);
    }
    if (!drawn) {
        file.cancelWriting();
        return fail(error, QStringLiteral("%1: the map could not be written").arg(path));
    }
    if (!file.commit())
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace ruvitrax
