/*
 * Maps a file extension to a picture format and writes a picture through the caller's painting
 * function. PNG, JPEG and BMP are painted into a white-filled image that Qt then encodes, while
 * SVG and PDF are painted straight onto a vector device. Every path writes into a QSaveFile, which
 * replaces the target only on commit; any failure cancels it and reports through the optional
 * error string. paintOn is the one place a QPainter is begun and ended, so the callback always
 * gets an active painter.
 */
#include "util/picture_export.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

namespace ruvitrax {

namespace {

constexpr int kDotsPerInch = 96;
// 96 dots per inch divided by 0.0254 metres per inch is about 3779.5, rounded here to 3780, so
// images state the same 96 dpi as the SVG and PDF devices.
constexpr int kDotsPerMeter = 3780; // 96 dots per inch

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool paintOn(QPaintDevice& device, const PicturePainter& paint) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paint(painter);
    // The result of end() is returned too, so a device that fails while finishing counts as a
    // failed drawing.
    return painter.end();
}

bool writeVector(PictureFileFormat format, QSaveFile& file, QSize size, const QString& title,
                 const PicturePainter& paint) {
    if (format == PictureFileFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(kDotsPerInch);
        generator.setTitle(title);
        return paintOn(generator, paint);
    }
    QPdfWriter writer(&file);
    writer.setResolution(kDotsPerInch);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Ruvitrax Show"));
    // PDF page sizes are in points, 72 per inch: an 800x600 picture at 96 dpi gives a 600x450
    // point page.
    const QSizeF points(size.width() * 72.0 / kDotsPerInch, size.height() * 72.0 / kDotsPerInch);
    // ExactMatch keeps the custom size as given instead of snapping it to a nearby standard paper
    // size.
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    return paintOn(writer, paint);
}

} // namespace

PictureFileFormat PictureFileFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFileFormat::Png;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PictureFileFormat::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return PictureFileFormat::Bmp;
    if (suffix == QLatin1String("svg"))
        return PictureFileFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFileFormat::Pdf;
    return PictureFileFormat::Unknown;
}

QImage RenderPicture(QSize size, const PicturePainter& paint, const QColor& background) {
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(background);
    if (!paintOn(image, paint))
        return {};
    return image;
}

bool ExportPicture(const QString& path, QSize size, const QString& title,
                   const PicturePainter& paint, const QString& what, QString* error) {
    const PictureFileFormat format = PictureFileFormatOf(path);
    if (format == PictureFileFormat::Unknown)
        return fail(error,
                    QStringLiteral("%1: unknown file type (png, jpg, bmp, svg or pdf)").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    bool drawn = false;
    if (format == PictureFileFormat::Svg || format == PictureFileFormat::Pdf) {
        drawn = writeVector(format, file, size, title, paint);
    } else {
        const QImage image = RenderPicture(size, paint, Qt::white);
        const char* name = format == PictureFileFormat::Png    ? "PNG"
                           : format == PictureFileFormat::Jpeg ? "JPEG"
                                                               : "BMP";
        drawn = !image.isNull() && image.save(&file, name);
    }
    if (!drawn) {
        // cancelWriting discards the temporary file, so a half-drawn picture never replaces an
        // existing file.
        file.cancelWriting();
        return fail(error, QStringLiteral("%1: %2 could not be written").arg(path, what));
    }
    if (!file.commit())
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace ruvitrax
