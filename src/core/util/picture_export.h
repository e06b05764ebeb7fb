#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace ruvitrax {

enum class PictureFileFormat { Unknown, Png, Jpeg, Bmp, Svg, Pdf };

// The format a file name asks for by its extension (any capitals): .png, .jpg/.jpeg, .bmp,
// .svg, .pdf.
PictureFileFormat PictureFileFormatOf(const QString& path);

// Draws a picture onto a painter whose device covers the picture's size in pixels.
using PicturePainter = std::function<void(QPainter&)>;

// The picture drawn into a new 96 dpi image of `size`, first filled with `background`; a null
// image when the size is empty or beyond what an image can hold.
QImage RenderPicture(QSize size, const PicturePainter& paint, const QColor& background);

// Writes a picture to a file in the format of its extension. Pictures are drawn into an image
// of the size (white first); SVG and PDF are drawn as vector paths and text, a PDF page having
// the picture's size at 96 dpi. The file is replaced only when writing succeeded. False with
// `error` ("PATH: WHAT could not be written", or the file's error) otherwise.
bool ExportPicture(const QString& path, QSize size, const QString& title,
                   const PicturePainter& paint, const QString& what, QString* error = nullptr);

} // namespace ruvitrax
