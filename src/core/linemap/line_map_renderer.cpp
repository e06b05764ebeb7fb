/*
 * Draws a line map (background colour, image and raster, the lines with their end labels,
 * stations, interchanges, the publishing style's marks, names, title and legend, and the editing
 * marks) onto any QPainter. MapPainter holds one drawing: the painter, the inputs, and the
 * measures and font cache derived from them when it is built. DrawLineMap reads the background
 * image once and lays out the publishing style once, with a MapPainter that only measures into a
 * throwaway QPicture. It then paints with one MapPainter per band, or with a single one. The other
 * entry points build a MapPainter to measure label boxes, unplaced names or the bounds of the edit
 * layer without showing anything.
 */
#include "linemap/line_map_renderer.h"

#include "linemap/laid_out_map_text.h"
#include "linemap/map_geometry.h"
#include "linemap/output_size.h"
#include "linemap/published_layout.h"
#include "linemap/published_style.h"
#include "store/project_paths.h"
#include "util/banded_painting.h"
#include "util/color_helpers.h"
#include "util/picture_export.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>
#include <span>

namespace ruvitrax {

namespace {

// A raster band is as wide as the output; beyond this the raster is drawn line by line.
constexpr qint64 kMaxRasterBandPixels = 16 * 1024 * 1024;

// A corner in whole output pixels, used for labels and names.
struct Point {
    int x = 0;
    int y = 0;
};

// A non-blank override wins; otherwise the stored image counts only while BackgroundImageOn is
// set, and an empty result means no image.
QString backgroundImageFile(const TLineMapPrefs& prefs, const LineMapDrawOptions& options) {
    const QString file = options.BackgroundImageOverride.trimmed();
    if (file.isEmpty() && prefs.BackgroundImageOn)
        return prefs.BackgroundImage.trimmed();
    return file;
}

// The background image as the map names it (BMP, JPEG or GIF by its extension, a relative name
// in the project folder); null when there is none or it cannot be read, which `warning` says.
QImage readBackgroundImage(const TLineMapPrefs& prefs, const LineMapDrawOptions& options,
                           QString* warning) {
    QString file = backgroundImageFile(prefs, options);
    if (file.isEmpty())
        return {};
    // Any other extension yields a null image without a warning.
    const QString suffix = QFileInfo(file).suffix().toLower();
    const char* format = nullptr;
    if (suffix == QLatin1String("bmp"))
        format = "BMP";
    else if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "JPEG";
    else if (suffix == QLatin1String("gif"))
        format = "GIF";
    else
        return {};
    // A relative name is left as it is when no project folder is set, so the reader resolves it
    // against the process's working folder.
    if (QFileInfo(file).isRelative() && !ProjectDir().isEmpty())
        file = QDir(ProjectDir()).filePath(file);
    // The format is given, so the file is decoded as the format its extension names, whatever its
    // contents.
    QImageReader reader(file, format);
    QImage image = reader.read();
    // `warning` is written only on a failed read and is otherwise left as it was.
    if (image.isNull() && warning)
        *warning = QStringLiteral("The background image %1 cannot be read: %2")
                       .arg(QDir::toNativeSeparators(file), reader.errorString());
    return image;
}

// One drawing: the painter, the inputs and the measures derived from them.
class MapPainter {
public:
    // Draws what falls into `visible` (the whole output when empty); `background` is the
    // background image already read, null for none.
    MapPainter(QPainter& painter, const LineMapContent& content, const TLineMapPrefs& prefs,
               const LineMapDrawOptions& options, QSize size, const QRect& visible,
               const QImage& background, const PublishedLayout* published = nullptr)
        : p_(painter), content_(content), prefs_(prefs), options_(options), size_(size),
          background_(background), published_(published) {
        // The drawn area is always inside the output; an empty `visible` leaves the whole output.
        visible_ = QRect(QPoint(0, 0), size);
        if (!visible.isEmpty())
            visible_ &= visible;
        // At a zoom of exactly 1.0 the stored integers are used as they are, with no rounding.
        zoomed_ = options.Zoom != 1.0;
        // The symbol is the station circle's size. Unzoomed it is at least 6: a draw width of 5
        // gives 6. Zoomed it follows the width: zoom 1.5 and width 5 give RoundHalfEven(7.5) = 8.
        symbol_ = zoomed_ ? RoundHalfEven(options.Zoom * prefs.LineDrawWidth)
                          : std::max(6, prefs.LineDrawWidth);
        symbol_ = std::max(symbol_, 1);
        // g_ and h_ split the symbol around a point so that g_ + h_ == symbol_: a symbol of 7
        // reaches 3 pixels left or up and 4 right or down.
        g_ = symbol_ / 2;
        h_ = (symbol_ + 1) / 2;
        const int scaledWidth =
            zoomed_ ? RoundHalfEven(options.Zoom * prefs.LineDrawWidth) : prefs.LineDrawWidth;
        // With PrintOutlines the outline grows by one pixel per 20 pixels of scaled width (40
        // gives 3, 19 gives 1); without it the outline is always 1.
        outline_ = options.PrintOutlines ? std::max(scaledWidth, 0) / 20 + 1 : 1;
        // How far station names stand off the line: width 5 gives 2 unzoomed, and
        // RoundHalfEven(3.75) = 4 at zoom 1.5.
        stationShift_ = zoomed_ ? RoundHalfEven(options.Zoom * prefs.LineDrawWidth / 2.0)
                                : prefs.LineDrawWidth / 2;
        edit_ = options.Edit;
        // True only for Qt's raster engine, that is when drawing into an image. A QPicture, SVG,
        // PDF or printer engine leaves it false, and the pixel-level shortcuts below then stay
        // off.
        picture_ = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    }

    // With `editLayerOnly` only what depends on the editing state is drawn: the sections of
    // the line being edited, its stations and the junction marks.
    void draw(bool editLayerOnly = false, QRect* measured = nullptr) {
        // Set before the empty check, so a drawing that shows nothing leaves the measured bounds
        // untouched.
        measured_ = measured;
        if (visible_.isEmpty())
            return;
        // Every return after this save must restore, as the edit-layer return below does.
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, options_.Antialiasing);
        p_.setRenderHint(QPainter::TextAntialiasing, true);
        // A band or a repainted area clips to its part; a whole drawing sets no clip.
        if (visible_ != QRect(QPoint(0, 0), size_))
            p_.setClipRect(visible_, Qt::IntersectClip);
        if (editLayerOnly) {
            drawEditLayer();
            p_.restore();
            return;
        }
        // When the combined fill succeeds it has already drawn the background and the raster.
        // Otherwise the colour is filled first, the image is laid unscaled at the origin, and the
        // raster goes on top of both.
        if (!fillBackgroundWithRaster()) {
            p_.fillRect(visible_, colorToQColor(prefs_.BackgroundColor));
            if (shows(SHOW_IMAGE) && !background_.isNull())
                p_.drawImage(QPoint(0, 0), background_);
            if (shows(SHOW_RASTER))
                drawRaster();
        }
        // Order is stacking: lines and their labels come before the stations, the title and
        // legend, and the junction marks, each covering what came earlier.
        if (shows(SHOW_LINES)) {
            // Rounded bends need the published layout; without it the same flag falls back to
            // straight sections.
            if (published_ && content_.Style.RoundedBends)
                drawRoundedLines();
            else
                drawLines();
            drawLineTexts();
        }
        // Drawn even when SHOW_LINES is off, so the line being edited stays visible.
        drawCurrentLineAndLabel();
        if (shows(SHOW_STATIONS) || shows(SHOW_MULTIPLE_STATIONS)) {
            if (published_)
                drawPublishedStations();
            else
                drawStations();
            if (edit_ && edit_->StationMode)
                drawCurrentStations();
        }
        if (published_)
            drawTitleAndLegend();
        // Junction marks come last so they sit on top of every line and station.
        if (editing())
            drawJunctions();
        p_.restore();
    }

    // The start and end label boxes of the stored lines (not the edited one), in output pixels.
    std::vector<QRectF> lineLabelBoxes() {
        // The boxes use the scaled font, as drawLineTexts does, and are handed to
        // LayOutPublishedMap in DrawLineMap so that names can keep clear of them.
        std::vector<QRectF> boxes;
        if (!shows(SHOW_LINES))
            return boxes;
        const int current = edit_ ? edit_->CurrentLineID : -1;
        for (const MapLine& line : content_.Lines)
            if (line.LineID != current)
                for (const int position : {1, 2})
                    if (const std::optional<QRect> box = lineLabelBox(line, position, true))
                        boxes.emplace_back(*box);
        return boxes;
    }

    // The room a published end mark takes beyond the line's end point: a mark 9 pixels across
    // gives ceil(4.5) + 1 = 6. With no marks, or with the plain style, it is 0.
    int labelClearance() const {
        if (!content_.Style.StationMarks || options_.PlainStyle)
            return 0;
        return int(std::ceil(PublishedMarkDiameter(prefs_, options_.Zoom) / 2)) + 1;
    }

    // The legend shares the station-name font. The title is the interchange font made bold at
    // twice its pixel size, the same font drawTitleAndLegend builds for the title.
    PublishedFonts publishedFonts() const {
        PublishedFonts fonts;
        fonts.Name = mapFont(prefs_.StationFont, true);
        fonts.Interchange = mapFont(prefs_.MultiStationFont, true);
        fonts.Legend = fonts.Name;
        fonts.Title = fonts.Interchange;
        fonts.Title.setBold(true);
        fonts.Title.setPixelSize(std::max(1, fonts.Interchange.pixelSize() * 2));
        return fonts;
    }

private:
    void drawCurrentLineAndLabel() {
        // -1 means no line is being edited.
        const int current = edit_ ? edit_->CurrentLineID : -1;
        if (current != -1)
            drawCurrentLine();
        // A line being edited draws its sections for any ID other than -1, but its label only when
        // the ID is positive and the stored map has that line. The label uses the unscaled font.
        if (current > 0)
            if (const MapLine* line = content_.line(current))
                drawLineText(*line, false);
    }

    // The edited line's label stands where the stored map puts it: it is not part of what an
    // editing state changes.
    void drawEditLayer() {
        // Only the parts that change with the editing state are drawn, in the same order and under
        // the same conditions that draw uses for them.
        if (edit_ && edit_->CurrentLineID != -1)
            drawCurrentLine();
        if ((shows(SHOW_STATIONS) || shows(SHOW_MULTIPLE_STATIONS)) && edit_ && edit_->StationMode)
            drawCurrentStations();
        if (editing())
            drawJunctions();
    }

    bool shows(TShowElement element) const {
        // Each element is one bit of ShowElements.
        return (options_.ShowElements & showElementBit(element)) != 0;
    }
    // Zoomed coordinates are rounded half to even: at zoom 1.5, 5 becomes 8 and 3 becomes 4.
    int sc(int value) const { return zoomed_ ? RoundHalfEven(options_.Zoom * value) : value; }
    bool editing() const { return edit_ && (edit_->StationMode || edit_->LineMode); }
    // Whether something within `box` can show: a band or a repainted area skips the rest
    // before the painter would clip it pixel row by pixel row.
    // While measuring, every box asked about is added to the measured bounds.
    bool inView(const QRectF& box) {
        // The box is recorded before the visibility test, so parts outside the visible area still
        // count toward the bounds.
        if (measured_)
            *measured_ |= box.toAlignedRect();
        return box.intersects(visible_);
    }

    // An empty font name falls back to Arial; the pixel size comes from LineMapFontPixelSize.
    QFont mapFont(const TLineMapFont& font, bool scaled) const {
        QFont result(font.Name.isEmpty() ? QStringLiteral("Arial") : font.Name);
        result.setPixelSize(LineMapFontPixelSize(font, scaled ? options_.Zoom : 1.0));
        result.setBold(font.Bold);
        result.setItalic(font.Italic);
        result.setUnderline(font.Underline);
        result.setStrikeOut(font.StrikeOut);
        return result;
    }

    // A map uses a handful of fonts for a thousand names: each is made and measured once per
    // drawing and set on the painter only when it changes.
    struct FontInUse {
        // The cache key is the address of the font settings, so they must outlive the drawing. Two
        // settings objects with equal values are cached as two fonts.
        const TLineMapFont* prefs;
        bool scaled;
        QFont font;
        // Measured on the painter's own device, so widths and heights match what the device draws.
        QFontMetrics metrics;
        QString key;
        // Underlines and strike-outs are left to drawText, which sizes them to the text.
        bool decorated;
    };
    // A linear search is enough for the handful of fonts a map uses.
    const FontInUse& useFont(const TLineMapFont& fontPrefs, bool scaled) {
        auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const FontInUse& f) {
            return f.prefs == &fontPrefs && f.scaled == scaled;
        });
        if (found == fonts_.end()) {
            const QFont font = mapFont(fontPrefs, scaled);
            fonts_.push_back({&fontPrefs, scaled, font, QFontMetrics(font, p_.device()), font.key(),
                              font.underline() || font.strikeOut()});
            // Deque push_back never moves existing elements, so references returned earlier stay
            // valid.
            found = std::prev(fonts_.end());
        }
        const size_t index = size_t(found - fonts_.begin());
        // Code that sets the painter's font directly must set currentFont_ to size_t(-1)
        // afterwards, or the next useFont may skip a needed setFont.
        if (index != currentFont_) {
            p_.setFont(found->font);
            currentFont_ = index;
        }
        return *found;
    }

    // On pictures the names come shaped from the kept layouts; SVG, PDF and printers get
    // drawText so that they keep real text.
    LaidOutMapText laidOut(const FontInUse& font, const QString& text) const {
        // Callers fall back to drawText and QFontMetrics whenever the result is not Usable.
        if (!picture_ || font.decorated)
            return {};
        return LaidOutMapTextFor(font.font, font.key, font.metrics, text);
    }

    int textWidth(const FontInUse& font, const QString& text) const {
        // The width comes from the same path that will draw the text, so label boxes and name
        // positions fit the drawn text.
        const LaidOutMapText laid = laidOut(font, text);
        return laid.Usable ? laid.Width : font.metrics.horizontalAdvance(text);
    }

    // A text with the top of its line at `top`.
    void drawTextAt(const FontInUse& font, QPointF top, const QString& text) {
        // The baseline lies one ascent below the top of the line, as in drawHaloText's halo path.
        const double baseline = top.y() + font.metrics.ascent();
        const LaidOutMapText laid = laidOut(font, text);
        if (!laid.Usable) {
            p_.drawText(QPointF(top.x(), baseline), text);
            return;
        }
        // The glyph runs are placed from the top of their own layout, so each origin is moved up
        // by the layout's ascent from the font's baseline.
        for (const QGlyphRun& run : laid.Runs)
            p_.drawGlyphRun(QPointF(top.x(), baseline - laid.Ascent), run);
    }

    QPen outlinePen() const {
        QPen pen(Qt::black);
        pen.setWidth(outline_);
        // Mitre joins keep the corners of boxes and junction marks square.
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    // A square box from (left, top) of `size` pixels with the outline inside it.
    QRectF insideBox(double left, double top, double width, double height) const {
        // The stroke is centred on the edge, so the edge moves in by half the outline. At outline
        // 3, a box of 10 at 0 becomes (1.5, 1.5, 7, 7), and its stroke spans 0 to 10.
        const double half = outline_ / 2.0;
        return QRectF(left + half, top + half, std::max(width - outline_, 0.0),
                      std::max(height - outline_, 0.0));
    }

    // On pictures without a background image the background and the raster are one fill with
    // a band of the raster as its texture: every pixel is written once, a row at a time,
    // instead of a fill followed by hundreds of one-pixel columns.
    bool fillBackgroundWithRaster() {
        // Not used off raster images, without a raster, or when an image must show between the
        // background and the raster.
        if (!picture_ || !shows(SHOW_RASTER) || prefs_.LineRasterWidth <= 0 || size_.isEmpty() ||
            (shows(SHOW_IMAGE) && !background_.isNull()))
            return false;
        // The grid step must be a whole number of pixels. Zoom 1.5 with raster width 10 gives 15;
        // zoom 1.25 gives 12.5, which falls back to the colour fill and drawRaster.
        const double exactStep = options_.Zoom * prefs_.LineRasterWidth;
        const int step = int(exactStep);
        const QColor background = colorToQColor(prefs_.BackgroundColor);
        // The background must be fully opaque because the band replaces every pixel. Band memory
        // is capped: an output 20000 wide with a step of 1000 needs 20M pixels and is refused.
        if (step < 1 || step != exactStep || !background.isValid() || background.alpha() != 255 ||
            qint64(size_.width()) * step > kMaxRasterBandPixels)
            return false;
        // The direct row copy is tried first; the textured fill is the next choice.
        if (writeRasterRows(step, background.rgb()))
            return true;
        // Brush tiles line up with the grid only in untransformed map coordinates.
        if (!p_.transform().isIdentity())
            return false;
        // One tile of the grid: its first row is all grey, and every later row is grey at each
        // multiple of the step and background elsewhere. Repeated down the output, it yields grid
        // lines at every multiple of the step on both axes.
        QImage band(size_.width(), step, QImage::Format_RGB32);
        band.fill(background);
        const QRgb grey = qRgb(192, 192, 192);
        auto* firstRow = reinterpret_cast<QRgb*>(band.scanLine(0));
        std::fill_n(firstRow, size_.width(), grey);
        for (int y = 1; y < step; ++y) {
            auto* row = reinterpret_cast<QRgb*>(band.scanLine(y));
            for (int x = 0; x < size_.width(); x += step)
                row[x] = grey;
        }
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, false);
        // The tiles are anchored at the map origin, so a band or repainted area starting anywhere
        // continues the same grid.
        p_.setBrushOrigin(0, 0);
        p_.fillRect(visible_, QBrush(band));
        p_.restore();
        return true;
    }

    // The fastest fill of all: the rows of background and raster copied straight into the
    // image's memory, where the painter draws onto an image of 32-bit pixels with nothing but
    // a shift of whole pixels between map and image.
    bool writeRasterRows(int step, QRgb background) {
        const QTransform transform = p_.transform();
        // The rows are written past the painter, which therefore can apply no scaling, fractional
        // offset, opacity or blending. Any of these would be ignored, so the path declines them.
        if (p_.device()->devType() != QInternal::Image ||
            transform.type() > QTransform::TxTranslate || transform.dx() != int(transform.dx()) ||
            transform.dy() != int(transform.dy()) || p_.opacity() != 1.0 ||
            p_.compositionMode() != QPainter::CompositionMode_SourceOver)
            return false;
        // The device type was checked above, so the device is a QImage.
        auto& image = *static_cast<QImage*>(p_.device());
        // Only 32-bit layouts fit a row of QRgb. The values written are opaque, so they read the
        // same in all three formats.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
            image.format() != QImage::Format_ARGB32_Premultiplied)
            return false;
        const QPoint shift(int(transform.dx()), int(transform.dy()));
        // The map area in image coordinates, cut to the image.
        const QRect rows = visible_.translated(shift) & image.rect();
        // Nothing of the map falls on the image; that still counts as done.
        if (rows.isEmpty())
            return true;
        const QRgb grey = qRgb(192, 192, 192);
        const std::vector<QRgb> gridRow(size_t(rows.width()), grey);
        // Every other row is background with a grey pixel at each map x that is a multiple of the
        // step.
        std::vector<QRgb> dottedRow(size_t(rows.width()), background);
        const int firstX = rows.left() - shift.x();
        // The first such x at or after firstX: with firstX 7 and step 5, (5 - 2) % 5 = 3 gives 10;
        // with firstX 10, the final % 5 turns 5 into 0 and gives 10.
        for (int x = firstX + (step - firstX % step) % step; x <= rows.right() - shift.x();
             x += step)
            dottedRow[size_t(x - firstX)] = grey;
        // The image is this painter's own device; its rows are reached without detaching,
        // which several band painters may not do at once.
        uchar* bits = const_cast<uchar*>(std::as_const(image).constBits());
        for (int y = rows.top(); y <= rows.bottom(); ++y) {
            // Rows at map y that is a multiple of the step are whole grid lines.
            const std::vector<QRgb>& row = (y - shift.y()) % step == 0 ? gridRow : dottedRow;
            std::copy(row.begin(), row.end(),
                      reinterpret_cast<QRgb*>(bits + qsizetype(y) * image.bytesPerLine()) +
                          rows.left());
        }
        return true;
    }

    void drawRaster() {
        if (prefs_.LineRasterWidth <= 0)
            return;
        // The same grey as the combined fill, so the raster looks alike on every path.
        QPen pen(QColor(192, 192, 192));
        pen.setWidth(1);
        // A cosmetic pen stays one device pixel wide whatever the painter's transform.
        pen.setCosmetic(true);
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setPen(pen);
        // The loop count uses a rounded step; each position is computed from the exact product
        // instead of by adding the step. At zoom 1.5 and width 5 the lines fall at 0, 8, 15, 22,
        // 30, not at multiples of 8.
        const int step = std::max(1, RoundHalfEven(options_.Zoom * prefs_.LineRasterWidth));
        QVector<QLine> lines;
        for (int i = 0; i <= size_.width() / step; ++i) {
            const int x = RoundHalfEven(options_.Zoom * i * prefs_.LineRasterWidth);
            lines.append(QLine(x, 0, x, size_.height()));
        }
        for (int i = 0; i <= size_.height() / step; ++i) {
            const int y = RoundHalfEven(options_.Zoom * i * prefs_.LineRasterWidth);
            lines.append(QLine(0, y, size_.width(), y));
        }
        // On pictures a one-pixel rectangle per raster line is the painter's fastest fill;
        // a drawn line would be set pixel by pixel.
        if (p_.paintEngine() && p_.paintEngine()->type() == QPaintEngine::Raster &&
            p_.transform().isIdentity()) {
            // A QRect built from two points includes both, so each rectangle is one pixel wide and
            // spans the line's length inclusive.
            for (const QLine& line : lines)
                p_.fillRect(QRect(line.p1(), line.p2()), pen.color());
        } else {
            p_.drawLines(lines);
        }
        p_.restore();
    }

    // Sections are drawn with round ends, so that the sections of a line join without gaps.
    // On pictures the painter strokes a round-ended wide line by the slow general path; a
    // flat-ended line with a disc on each distinct end point covers the same pixels at a
    // fraction of the time. SVG and PDF keep the round-ended lines, one element per section.
    void drawSections(int color, int width, const QVector<QLineF>& sections) {
        // Every section gets a pen at least one pixel wide after scaling.
        const int penWidth = std::max(sc(width), 1);
        QVector<QLineF> shown;
        shown.reserve(sections.size());
        // The test box grows by a full pen width, enough to take in a round end.
        for (const QLineF& section : sections)
            if (inView(QRectF(section.p1(), section.p2())
                           .normalized()
                           .adjusted(-penWidth, -penWidth, penWidth, penWidth)))
                shown.append(section);
        drawShownSections(color, penWidth, shown);
    }

    static bool isWholePixelLine(const QLineF& line) {
        const QLine whole = line.toLine();
        return QLineF(whole) == line && (whole.x1() == whole.x2() || whole.y1() == whole.y2());
    }

    void drawShownSections(int color, int penWidth, const QVector<QLineF>& sections) {
        if (sections.isEmpty())
            return;
        QPen pen(colorToQColor(color));
        pen.setWidth(penWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        // Off raster images, or with pens of at most two pixels, the round-ended lines are drawn
        // as they are.
        if (!picture_ || penWidth <= 2) {
            pen.setCapStyle(Qt::RoundCap);
            p_.setPen(pen);
            for (const QLineF& section : sections)
                p_.drawLine(section);
            return;
        }
        pen.setCapStyle(Qt::FlatCap);
        p_.setPen(pen);
        // An upright or level section of an even width on whole pixels covers whole pixels:
        // its rectangle is the same pixels, filled a row at a time instead of blended one by
        // one at the edge coverage the painter computes for a stroked line.
        const bool wholePixels =
            penWidth % 2 == 0 && p_.transform().type() <= QTransform::TxTranslate;
        for (const QLineF& section : sections) {
            if (wholePixels && isWholePixelLine(section)) {
                const int half = penWidth / 2;
                const QLine line = section.toLine();
                if (line.y1() == line.y2())
                    p_.fillRect(QRect(QPoint(std::min(line.x1(), line.x2()), line.y1() - half),
                                      QSize(std::abs(line.dx()), penWidth)),
                                pen.color());
                else
                    p_.fillRect(QRect(QPoint(line.x1() - half, std::min(line.y1(), line.y2())),
                                      QSize(penWidth, std::abs(line.dy()))),
                                pen.color());
            } else {
                p_.drawLine(section);
            }
        }
        // Where sections meet they share an end point. Sorting brings equal points together so
        // that unique leaves one disc per joint.
        QVector<QPointF> ends;
        ends.reserve(2 * sections.size());
        for (const QLineF& section : sections) {
            ends.append(section.p1());
            ends.append(section.p2());
        }
        std::sort(ends.begin(), ends.end(), [](const QPointF& a, const QPointF& b) {
            return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
        });
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        // No pen, so the discs are not stroked again with the wide line pen.
        p_.setPen(Qt::NoPen);
        p_.setBrush(pen.color());
        const double radius = penWidth / 2.0;
        for (const QPointF& end : ends)
            p_.drawEllipse(end, radius, radius);
        // The brush is cleared so that later paths and shapes are not filled.
        p_.setBrush(Qt::NoBrush);
    }

    // Each chain of a line's sections as one path with its bends rounded.
    void drawRoundedLines() {
        const int current = edit_ ? edit_->CurrentLineID : -1;
        for (const MapLine& line : content_.Lines) {
            if (line.LineID == current || line.Sections.empty())
                continue;
            // Unlike drawLines, the width comes from PublishedLineWidth rather than from the
            // line's own draw width.
            const double width = PublishedLineWidth(line, options_.Zoom);
            QPen pen(colorToQColor(line.Color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p_.setPen(pen);
            p_.setBrush(Qt::NoBrush);
            // Bend radius: the larger of three line widths and two thirds of the scaled raster
            // width. A width of 4 with a raster of 12 gives max(12, 8) = 12.
            const double radius = std::max(3.0 * width, 2.0 * sc(prefs_.LineRasterWidth) / 3.0);
            std::vector<QPointF> chain;
            auto flush = [&] {
                // A chain needs at least two points to make a path; the emptied chain starts the
                // next one.
                if (chain.size() > 1) {
                    const QPainterPath path = RoundedChainPath(chain, radius);
                    if (inView(path.boundingRect().adjusted(-width, -width, width, width)))
                        p_.drawPath(path);
                }
                chain.clear();
            };
            for (const MapSection& s : line.Sections) {
                const QPointF start(sc(s.StartX), sc(s.StartY));
                // A section whose start equals the previous end continues the chain; any other
                // starts a new one. A→B, B→C, D→E give the chains A–B–C and D–E, so a section
                // stored reversed breaks a chain.
                if (chain.empty() || chain.back() != start) {
                    flush();
                    chain.push_back(start);
                }
                chain.emplace_back(sc(s.EndX), sc(s.EndY));
            }
            flush();
        }
    }

    void drawPublishedStations() {
        const PublishedLayout& layout = *published_;
        const double outline = layout.MarkOutline;
        // All marks are drawn before any name, so names lie on top of the marks.
        for (const PublishedMark& mark : layout.Marks) {
            if (!inView(mark.Bounds.adjusted(-1, -1, 1, 1)))
                continue;
            const QColor color = colorToQColor(mark.Color);
            const double d = layout.MarkDiameter;
            // A boxed mark is inset by half the outline so its stroke stays inside Bounds; its
            // corners are rounded to half the mark's diameter.
            if (mark.Box) {
                p_.setPen(QPen(color, outline));
                p_.setBrush(Qt::white);
                const QRectF box =
                    mark.Bounds.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
                p_.drawRoundedRect(box, d / 2 - outline / 2, d / 2 - outline / 2);
            } else if (mark.From == mark.To) {
                p_.setPen(QPen(color, outline));
                p_.setBrush(Qt::white);
                // The stroke is centred on the radius: diameter 10 with outline 2 gives r = 4, and
                // the stroke reaches out to 5.
                const double r = (d - outline) / 2;
                p_.drawEllipse(mark.From, r, r);
            } else {
                // A capsule across the lines: the outline colour drawn wide, white inside.
                p_.setBrush(Qt::NoBrush);
                p_.setPen(QPen(color, d, Qt::SolidLine, Qt::RoundCap));
                p_.drawLine(mark.From, mark.To);
                // White at the mark's width less two outlines leaves an outline-wide coloured edge
                // on each side.
                p_.setPen(QPen(Qt::white, d - 2 * outline, Qt::SolidLine, Qt::RoundCap));
                p_.drawLine(mark.From, mark.To);
            }
        }
        p_.setBrush(Qt::NoBrush);
        for (const PublishedName& name : layout.Names) {
            if (!inView(name.Box))
                continue;
            // Interchange names use the multi-station font, other names the station font; both are
            // scaled.
            const TLineMapFont& fontPrefs =
                name.Interchange ? prefs_.MultiStationFont : prefs_.StationFont;
            drawHaloText(useFont(fontPrefs, true), name.Box, name.Text,
                         colorToQColor(fontPrefs.Color), layout.Halo);
        }
    }

    // A text in the box, inset by the halo, on a white edge of the halo's width.
    void drawHaloText(const FontInUse& font, const QRectF& box, const QString& text,
                      const QColor& color, double halo) {
        const QPointF top = box.topLeft() + QPointF(halo, halo);
        // A white stroke twice the halo wide, centred on the glyph outlines, reaches one halo
        // beyond the glyphs and sits under the text drawn next.
        if (halo > 0) {
            QPainterPath path;
            // The halo path uses the same top and baseline as drawTextAt, so halo and text line
            // up.
            path.addText(QPointF(top.x(), top.y() + font.metrics.ascent()), font.font, text);
            p_.strokePath(path,
                          QPen(Qt::white, 2 * halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
        p_.setPen(color);
        drawTextAt(font, top, text);
    }

    void drawTitleAndLegend() {
        const PublishedLayout& layout = *published_;
        const double pad = layout.Padding;
        // Both boxes get a grey border of a sixth of the padding (at least 1), a nearly opaque
        // white fill and corners rounded by two thirds of the padding.
        auto frame = [&](const QRectF& box) {
            p_.setPen(QPen(QColor(150, 150, 150), std::max(1.0, pad / 6)));
            p_.setBrush(QColor(255, 255, 255, 235));
            p_.drawRoundedRect(box, pad / 1.5, pad / 1.5);
            p_.setBrush(Qt::NoBrush);
        };
        // An empty box means the layout placed no title.
        if (!layout.TitleBox.isEmpty() && inView(layout.TitleBox)) {
            frame(layout.TitleBox);
            QFont title = mapFont(prefs_.MultiStationFont, true);
            title.setBold(true);
            title.setPixelSize(std::max(1, title.pixelSize() * 2));
            p_.setFont(title);
            // The font was set past useFont, so the cached index no longer tells what the painter
            // holds.
            currentFont_ = size_t(-1);
            p_.setPen(QColor(20, 20, 20));
            p_.drawText(layout.TitleBox.adjusted(pad, pad, -pad, -pad),
                        Qt::AlignLeft | Qt::AlignVCenter, content_.MapName);
        }
        if (!layout.LegendBox.isEmpty() && inView(layout.LegendBox)) {
            frame(layout.LegendBox);
            QFont plain = mapFont(prefs_.StationFont, true);
            QFont bold = plain;
            bold.setBold(true);
            const QFontMetricsF metrics(plain);
            const QFontMetricsF boldMetrics(bold);
            // The widest bold line name sets where the termini column starts, so all termini line
            // up.
            double nameWidth = 0;
            for (const LegendEntry& entry : layout.Legend)
                nameWidth = std::max(nameWidth, boldMetrics.horizontalAdvance(entry.Name));
            // With a text height of 20, a row is 26 pixels, the colour swatch 60 long, and the
            // swatch pen max(3, 6.67) wide.
            const double row = metrics.height() * 1.3;
            const double swatch = 3 * metrics.height();
            currentFont_ = size_t(-1);
            double y = layout.LegendBox.top() + pad;
            for (const LegendEntry& entry : layout.Legend) {
                const double middle = y + row / 2;
                const double x = layout.LegendBox.left() + pad;
                p_.setPen(QPen(colorToQColor(entry.Color), std::max(3.0, metrics.height() / 3),
                               Qt::SolidLine, Qt::RoundCap));
                p_.drawLine(QPointF(x, middle), QPointF(x + swatch, middle));
                p_.setPen(QColor(20, 20, 20));
                p_.setFont(bold);
                p_.drawText(QRectF(x + swatch + pad, y, nameWidth, row),
                            Qt::AlignLeft | Qt::AlignVCenter, entry.Name);
                p_.setFont(plain);
                // The termini take the rest of the row up to the legend box's right edge.
                p_.drawText(QRectF(x + swatch + 2 * pad + nameWidth, y,
                                   layout.LegendBox.right() - (x + swatch + 2 * pad + nameWidth),
                                   row),
                            Qt::AlignLeft | Qt::AlignVCenter, entry.Termini);
                y += row;
            }
        }
    }

    void drawLines() {
        // The edited line is left to drawCurrentLine, which draws it from the editing state.
        const int current = edit_ ? edit_->CurrentLineID : -1;
        QVector<QLineF> lines;
        for (const MapLine& line : content_.Lines) {
            if (line.LineID == current)
                continue;
            lines.clear();
            for (const MapSection& s : line.Sections)
                lines.append(QLineF(sc(s.StartX), sc(s.StartY), sc(s.EndX), sc(s.EndY)));
            // One call per line, so the discs joining its sections are shared only within that
            // line.
            drawSections(line.Color, line.DrawWidth, lines);
        }
    }

    // Only called while an editing state exists; its sections, colour and width replace the stored
    // line's.
    void drawCurrentLine() {
        QVector<QLineF> lines;
        for (const TLineSection& s : edit_->Sections)
            lines.append(QLineF(sc(s.StartX), sc(s.StartY), sc(s.EndX), sc(s.EndY)));
        drawSections(edit_->CurrentLineColor, edit_->CurrentLineWidth, lines);
    }

    void drawLineTexts() {
        const int current = edit_ ? edit_->CurrentLineID : -1;
        for (const MapLine& line : content_.Lines)
            if (line.LineID != current)
                drawLineText(line, true);
    }

    void drawLineText(const MapLine& line, bool scaledFont) {
        for (const int position : {1, 2})
            if (const std::optional<QRect> box = lineLabelBox(line, position, scaledFont))
                drawLabel(Point{box->x(), box->y()}, labelText(line), box->width(), box->height(),
                          useFont(prefs_.LineTextFont, scaledFont), line);
    }

public:
    static QString labelText(const MapLine& line) {
        // A space on each side makes the label's background reach past the text.
        return QLatin1Char(' ') + line.Name + QLatin1Char(' ');
    }

    // The box of a line's start (1) or end (2) label; none when the label is not shown.
    std::optional<QRect> lineLabelBox(const MapLine& line, int position, bool scaledFont) {
        const bool shown = position == 1 ? line.ShowStartLabel : line.ShowEndLabel;
        if (!shown || line.Sections.empty())
            return std::nullopt;
        const FontInUse& font = useFont(prefs_.LineTextFont, scaledFont);
        const QString text = labelText(line);
        // Scaled and unscaled fonts give different boxes; callers choose to match how the label is
        // drawn.
        const int w = textWidth(font, text);
        const int ht = font.metrics.height();
        // Drawn for publishing, a line end carries the mark of its last station: the label
        // keeps its distance from the mark rather than from the point.
        const int d = prefs_.LineTextDistance + labelClearance();
        // The diagonal offset g is d divided by √2 and rounded, so a diagonal label stands about d
        // away: d = 10 gives 7.07 + 0.5, truncated to 7.
        const int g = int(std::trunc(d / 1.414 + 0.5));
        Point at;
        if (position == 1) {
            const MapSection& first = line.Sections.front();
            // The offset is scaled apart from the point, so each is rounded on its own.
            const int x = sc(first.StartX) + sc(line.StartLabelOffsetX);
            const int y = sc(first.StartY) + sc(line.StartLabelOffsetY);
            // The first section's degree picks the label's side.
            at = startLabelCorner(first.Degree, x, y, w, ht, d, g);
        } else {
            const MapSection& last = line.Sections.back();
            const int x = sc(last.EndX) + sc(line.EndLabelOffsetX);
            const int y = sc(last.EndY) + sc(line.EndLabelOffsetY);
            at = endLabelCorner(last.Degree, x, y, w, ht, d, g);
        }
        return QRect(at.x, at.y, w, ht);
    }

private:
    // Degrees 0 and 180 centre the label below or above the point at distance d; 90 and 270 put it
    // left or right, centred on the point's height. The diagonals step g on both axes, and any
    // other degree takes the lower-right place of the default.
    static Point startLabelCorner(int degree, int x, int y, int w, int ht, int d, int g) {
        switch (degree) {
        case 0:
            return {x - w / 2, y + d};
        case 45:
            return {x - (w + g), y + g};
        case 90:
            return {x - (w + d), y - ht / 2};
        case 135:
            return {x - (w + g), y - (ht + g)};
        case 180:
            return {x - w / 2, y - (ht + d)};
        case 225:
            return {x + g, y - (ht + g)};
        case 270:
            return {x + d, y - ht / 2};
        default:
            return {x + g, y + g};
        }
    }

    // Every degree puts the end label on the side opposite the start label's. For degree 90 at
    // (100,200), with w 60, ht 20 and d 10, the start label's corner is (30,190) and the end
    // label's is (110,190).
    static Point endLabelCorner(int degree, int x, int y, int w, int ht, int d, int g) {
        switch (degree) {
        case 0:
            return {x - w / 2, y - (ht + d)};
        case 45:
            return {x + g, y - (ht + g)};
        case 90:
            return {x + d, y - ht / 2};
        case 135:
            return {x + g, y + g};
        case 180:
            return {x - w / 2, y + d};
        case 225:
            return {x - (w + g), y + g};
        case 270:
            return {x - (w + d), y - ht / 2};
        default:
            return {x - (w + g), y - (ht + g)};
        }
    }

    void drawLabel(Point at, const QString& text, int w, int ht, const FontInUse& font,
                   const MapLine& line) {
        // A pixel of margin on each side covers antialiased text at the box edge.
        if (!inView(QRectF(at.x - 1, at.y - 1, w + 2, ht + 2)))
            return;
        p_.fillRect(QRect(at.x, at.y, w, ht), colorToQColor(line.LabelBackgroundColor));
        p_.setPen(colorToQColor(line.LabelColor));
        drawTextAt(font, QPointF(at.x, at.y), text);
    }

    // A name of `w` by `ht` pixels with its top-left corner at `at`, turned counter-clockwise
    // about that corner.
    void drawName(Point at, const QString& text, int w, int ht, int rotation,
                  const FontInUse& font) {
        // Turned about its corner, a name can reach as far as w + ht in any direction, so the test
        // box grows by that much.
        const int reach = rotation == 0 ? 0 : w + ht;
        if (!inView(QRectF(at.x - reach - 1, at.y - reach - 1, w + reach + 2, ht + reach + 2)))
            return;
        if (rotation == 0) {
            drawTextAt(font, QPointF(at.x, at.y), text);
            return;
        }
        p_.save();
        p_.translate(at.x, at.y);
        // On a y-down device a positive Qt rotation turns clockwise, so the angle is negated to
        // turn counter-clockwise.
        p_.rotate(-rotation);
        drawTextAt(font, QPointF(0, 0), text);
        p_.restore();
    }

    void drawCircle(int x, int y) {
        // The circle's box runs from g_ before the point for symbol_ pixels, with a pixel of
        // margin for the outline's smoothing.
        if (!inView(QRectF(x - g_ - 1, y - g_ - 1, symbol_ + 2, symbol_ + 2)))
            return;
        p_.setPen(outlinePen());
        p_.setBrush(Qt::white);
        p_.drawEllipse(insideBox(x - g_, y - g_, symbol_, symbol_));
    }

    void drawStation(const TStationTextPrefs& rule) {
        drawCircle(rule.X, rule.Y);
        drawStationName(rule, prefs_.StationFont);
    }

    void drawStationName(const TStationTextPrefs& rule, const TLineMapFont& mapFontPrefs) {
        // A rule without text draws no name; the circle is already drawn.
        if (rule.Text.isEmpty())
            return;
        const FontInUse& font = useFont(mapFontPrefs, true);
        p_.setPen(colorToQColor(mapFontPrefs.Color));
        const int w = textWidth(font, rule.Text);
        const int ht = font.metrics.height();
        drawName(stationNamePosition(rule, w, ht), rule.Text, w, ht, rule.Rotation, font);
    }

    Point stationNamePosition(const TStationTextPrefs& rule, int w, int ht) const {
        const int hw = w / 2;
        const int hh = ht / 2;
        const int s = stationShift_;
        const int ox = sc(rule.OffsetX);
        const int oy = sc(rule.OffsetY);
        const int X = rule.X;
        const int Y = rule.Y;
        const int r = rule.Rotation;
        // Names on sloping or upright lines: ABOVE_BELOW and BELOW_ABOVE have no placement of
        // their own there and stand like ABOVE and BELOW.
        const bool above = rule.Position == ABOVE || rule.Position == ABOVE_BELOW;
        // A degree without an alignment is placed like a level line.
        const TAlignment group = AlignmentOfDegree(rule.LineDegree).value_or(WE);
        Point at;
        switch (group) {
        case NS:
            if (above) {
                // On an upright line, "above" puts the name left of the point and otherwise right
                // of it, vertically centred and moved off by the station shift.
                at = {X - w + ox - s, Y - hh + oy};
                if (r == -45)
                    at = {at.x + TextShiftK(w),
                          at.y + hh - TextShiftR(w) - TextShiftR(3.0 * ht / 4)};
                else if (r == 45)
                    at = {at.x + TextShiftK(w) - TextShiftR(ht),
                          at.y + TextShiftR(w) + TextShiftR(ht / 4.0)};
            } else {
                at = {X + ox + s, Y - hh + oy};
                if (r == -45)
                    at = {at.x + TextShiftR(ht), at.y + hh - TextShiftR(ht / 4.0)};
                else if (r == 45)
                    at.y += hh - TextShiftR(3.0 * ht / 4);
            }
            return at;
        case SWNE:
            // On diagonals the name stands half a line height further out sideways, so it clears
            // the sloping line.
            return above ? Point{X - hh - w + ox - s, Y - hh + oy}
                         : Point{X + hh + ox + s, Y - hh + oy};
        case NWSE:
            return above ? Point{X + hh + ox + s, Y - hh + oy}
                         : Point{X - hh - w + ox - s, Y - hh + oy};
        case WE:
            break;
        }
        // On level lines TextDirection sets which part of the name meets the point's x: its left
        // edge for DIRTOP, its middle for DIRMIDDLE, its right edge for DIRBOTTOM.
        int x = X + ox;
        if (rule.TextDirection == DIRMIDDLE)
            x = X - hw + ox;
        else if (rule.TextDirection == DIRBOTTOM)
            x = X - w + ox;
        // Rotation corrections apply only to plain ABOVE and BELOW; the combined positions keep
        // the uncorrected place.
        const bool corrected = rule.Position == ABOVE || rule.Position == BELOW;
        if (above) {
            // The name ends the station shift above the point. At (100,50), with a 40 by 16 name,
            // a shift of 2 and DIRMIDDLE, its corner is (80,32).
            at = {x, Y + oy - ht - s};
            if (!corrected)
                return at;
            if (rule.TextDirection == DIRTOP) {
                if (r == 45)
                    at = {at.x - TextShiftR(ht / 4.0), at.y + TextShiftK(ht)};
                else if (r == 90)
                    at = {at.x - hh, at.y + ht};
            } else if (rule.TextDirection == DIRBOTTOM) {
                if (r == -90)
                    at = {X + ox + hh, Y + oy - s - w};
                else if (r == -45)
                    at = {at.x + TextShiftR(ht / 4.0) + TextShiftK(w),
                          at.y + TextShiftK(ht) - TextShiftR(w)};
            }
            return at;
        }
        // Below, the name's top stands the station shift under the point.
        at = {x, Y + oy + s};
        if (!corrected)
            return at;
        if (rule.TextDirection == DIRTOP) {
            if (r == -90)
                at.x += hh;
            else if (r == -45)
                at.x += TextShiftR(3.0 * ht / 4);
        } else if (rule.TextDirection == DIRBOTTOM) {
            if (r == 45)
                at = {at.x + TextShiftK(w) - TextShiftR(3.0 * ht / 4), at.y + TextShiftR(w)};
            else if (r == 90)
                at = {X + ox - hh, Y + oy + s + w};
        }
        return at;
    }

    int sectionDegree(const MapStationPlace& place) const {
        const MapLine* line = content_.line(place.LineID);
        const MapSection* section = line ? line->section(place.SectionID) : nullptr;
        // A place whose line or section is not in the map is treated as upright (90).
        return section ? section->Degree : 90;
    }

    TStationTextPrefs ruleFor(const MapStationPlace& place, int x, int y) const {
        return ResolveStationTextPrefsForDegree(content_, prefs_, x, y, place.StationID,
                                                place.SectionID, place.LineID,
                                                sectionDegree(place));
    }

    void drawStations() {
        const int current = edit_ ? edit_->CurrentLineID : -1;
        // While editing, the edited line's stations are left out here; in station mode
        // drawCurrentStations draws them from the editing state.
        const bool skipCurrent = editing();
        std::vector<const MapStationPlace*> rows;
        rows.reserve(content_.Stations.size());
        for (const MapStationPlace& place : content_.Stations)
            if (!(skipCurrent && place.LineID == current))
                rows.push_back(&place);

        // Places of one station are grouped only where they follow each other in Stations; the
        // order of that list decides the grouping.
        if (!shows(SHOW_MULTIPLE_STATIONS)) {
            // The sentinel makes the first place always count as a new station.
            int previous = std::numeric_limits<int>::min();
            for (const MapStationPlace* place : rows) {
                const int x = sc(place->X), y = sc(place->Y);
                // Repeated places of a station get only a circle; the first place also gets the
                // name.
                if (place->StationID == previous)
                    drawCircle(x, y);
                else
                    drawStation(ruleFor(*place, x, y));
                previous = place->StationID;
            }
            return;
        }
        // Each run of consecutive places with one StationID becomes a group.
        for (size_t begin = 0; begin < rows.size();) {
            size_t end = begin + 1;
            while (end < rows.size() && rows[end]->StationID == rows[begin]->StationID)
                ++end;
            drawStationGroup(std::span(rows.data() + begin, end - begin));
            begin = end;
        }
    }

    void drawStationGroup(std::span<const MapStationPlace* const> rows) {
        const MapStationPlace& first = *rows.front();
        const int x0 = sc(first.X), y0 = sc(first.Y);
        int minX = x0, maxX = x0, minY = y0, maxY = y0;
        // The group stays a parallel bar only while every added point keeps the box a straight bar
        // along one shared axis.
        bool parallel = prefs_.MultiStationRoundParallel;
        int e = sectionDegree(first);
        for (size_t i = 1; i < rows.size(); ++i) {
            const MapStationPlace& row = *rows[i];
            const int x = sc(row.X), y = sc(row.Y);
            const int degree = sectionDegree(row);
            // Degrees on one axis differ by a multiple of 180: 45 and 225 give -180, which the
            // double modulo maps to 0; 0 and 90 give 90.
            const bool sameAxis = ((degree - e) % 180 + 180) % 180 == 0;
            // Level and upright lines are straight; any other degree is a diagonal.
            const bool straight = e % 90 == 0;
            // p is this point's own test and only guides the rounding correction below.
            bool p = false;
            if (parallel) {
                if (!sameAxis)
                    p = false;
                else if (straight)
                    p = x == x0 || y == y0;
                else
                    p = std::abs(x - x0) == std::abs(y - y0);
            }
            // Tested before minY is updated, to tell whether the new point extended the box
            // upward.
            const bool extendsUp = y < minY;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            // Rounded zoomed points can leave a diagonal box a pixel off square; keep the bar
            // at 45 degrees.
            if (zoomed_ && p && !straight && minX != maxX) {
                if (extendsUp)
                    minY = maxY - (maxX - minX);
                else
                    maxY = minY + (maxX - minX);
            }
            if (parallel)
                parallel = sameAxis && (straight ? (minY == maxY || minX == maxX)
                                                 : (maxX - minX == maxY - minY));
            // The group's degree ends up being its last place's.
            e = degree;
        }

        // The last place's rule names the group unless a parallel bar picks another.
        const MapStationPlace* reference = rows.back();
        if (parallel && rows.size() > 1) {
            const TAlignment group = AlignmentOfDegree(e).value_or(WE);
            const bool above = prefs_.aStationDirectionPrefs[size_t(group)].Position == ABOVE;
            // On upright bars places are compared by x, otherwise by y. With "above" the smallest
            // key wins, otherwise the largest; ties go to the later place.
            auto key = [&](const MapStationPlace* row) {
                return group == NS ? sc(row->X) : sc(row->Y);
            };
            reference = rows.front();
            for (const MapStationPlace* row : rows) {
                const int k = key(row), best = key(reference);
                if (above ? k <= best : k >= best)
                    reference = row;
            }
        }

        // A station with a single place draws only when single stations are shown.
        if (rows.size() == 1) {
            if (shows(SHOW_STATIONS))
                drawStation(ruleFor(first, x0, y0));
            return;
        }
        const bool singlePoint = minX == maxX && minY == maxY;
        if (singlePoint) {
            // A group whose places all coincide draws as one station only when both self-position
            // settings are on; otherwise it becomes an interchange box.
            if (prefs_.MultiStationRoundSelfPos && prefs_.MultiStationTextInheritSelfPos)
                drawStation(ruleFor(*reference, x0, y0));
            else
                drawInterchange(first.StationID, minX, minY, maxX, maxY);
            return;
        }
        if (parallel)
            drawParallelStation(*reference, e, minX, minY, maxX, maxY);
        else
            drawInterchange(first.StationID, minX, minY, maxX, maxY);
    }

    void drawParallelStation(const MapStationPlace& reference, int e, int minX, int minY, int maxX,
                             int maxY) {
        // The bar joins the box's corners; for 135 and 315 it joins lower-left to upper-right
        // instead. On straight bars one axis has no extent, so the direction makes no difference
        // there.
        QLineF bar(minX, minY, maxX, maxY);
        if (e == 135 || e == 315)
            bar = QLineF(minX, maxY, maxX, minY);
        // The symbol's centre line runs between the station points; a bar of the symbol's
        // width with round ends, outlined like a station circle.
        const double centre = (h_ - g_) / 2.0;
        bar.translate(centre, centre);
        QPen outer(Qt::black);
        outer.setWidthF(symbol_);
        outer.setCapStyle(Qt::RoundCap);
        p_.setPen(outer);
        p_.drawLine(bar);
        QPen inner(Qt::white);
        // White narrower by two outlines leaves an outline-wide black edge, matching a station
        // circle.
        inner.setWidthF(std::max(symbol_ - 2 * outline_, 0));
        inner.setCapStyle(Qt::RoundCap);
        p_.setPen(inner);
        p_.drawLine(bar);

        const TAlignment group = AlignmentOfDegree(e).value_or(WE);
        const bool above = prefs_.aStationDirectionPrefs[size_t(group)].Position == ABOVE;
        Point anchor;
        // On level bars the name sits at the left end for "above", otherwise at the right end.
        // Diagonal bars use the matching end of their diagonal; upright and any other degrees use
        // the top or bottom end.
        switch (e) {
        case 0:
        case 180:
            anchor = {above ? minX : maxX, minY};
            break;
        case 45:
        case 225:
            anchor = above ? Point{minX, minY} : Point{maxX, maxY};
            break;
        case 135:
        case 315:
            anchor = above ? Point{maxX, minY} : Point{minX, maxY};
            break;
        default:
            anchor = {minX, above ? minY : maxY};
            break;
        }
        drawStationName(ruleFor(reference, anchor.x, anchor.y), prefs_.StationFont);
    }

    void drawInterchange(int stationID, int minX, int minY, int maxX, int maxY) {
        // The box reaches g_ before the smallest point and h_ past the largest, so a single point
        // gets exactly a station circle's box.
        const int x1 = minX - g_, y1 = minY - g_, x2 = maxX + h_, y2 = maxY + h_;
        // Rounded only for coinciding places, and then the name uses the station font rather than
        // the multi-station font.
        const bool round = prefs_.MultiStationRoundSelfPos && minX == maxX && minY == maxY;
        p_.setPen(outlinePen());
        p_.setBrush(Qt::white);
        const QRectF box = insideBox(x1, y1, x2 - x1, y2 - y1);
        if (round)
            p_.drawEllipse(box);
        else
            p_.drawRect(box);

        const TLineMapFont& fontPrefs = round ? prefs_.StationFont : prefs_.MultiStationFont;
        const QString text = content_.stationName(stationID);
        // A station without a name gets only its box.
        if (text.isEmpty())
            return;
        const FontInUse& font = useFont(fontPrefs, true);
        p_.setPen(colorToQColor(fontPrefs.Color));
        const int w = textWidth(font, text);
        const int ht = font.metrics.height();

        // A station's own rule wins; otherwise the map-wide multi-station settings are used.
        MultiStationTextRule rule;
        if (const auto it = content_.MultiStationRules.constFind(stationID);
            it != content_.MultiStationRules.constEnd()) {
            rule = *it;
        } else {
            rule.Position = prefs_.MultiStationPosition;
            rule.OffsetX = prefs_.MultiStationOffsetX;
            rule.OffsetY = prefs_.MultiStationOffsetY;
            rule.TextDirection = prefs_.MultiStationAlign;
            rule.Rotation = prefs_.MultiStationRotation;
        }
        const int ox = sc(rule.OffsetX), oy = sc(rule.OffsetY), r = rule.Rotation;
        // cx is the box's horizontal middle with the x offset already added; cy is its vertical
        // middle, to which each case adds oy. With x1 90, x2 130 and no offset, cx is 110.
        const int cx = x1 + ox + (x2 - x1) / 2;
        const int cy = y2 - (y2 - y1) / 2;
        const int K = TextShiftK(w), Kh = TextShiftK(ht), K2 = TextShiftK2(ht);
        const int Rw = TextShiftR(w), Rh = TextShiftR(ht);
        Point at;
        switch (rule.Position) {
        // Right places start one pixel past x2, left places end one pixel before x1, top places
        // end one pixel above y1, and bottom places start one pixel below y2.
        case RIGHT_TOP_POS:
            at = {x2 + ox + 1, y1 + oy};
            if (r == -45)
                at.x += Rh;
            break;
        case RIGHT_MIDDLE_POS:
            at = {x2 + ox + 1, cy + oy - ht / 2};
            if (r == -45)
                at = {at.x + Rh, at.y + K2};
            else if (r == 45)
                at.y += K2;
            break;
        case RIGHT_BOTTOM_POS:
            at = {x2 + ox + 1, y2 + oy - ht};
            if (r == -45)
                at = {at.x + Rh, at.y + Kh};
            else if (r == 45)
                at.y += Kh;
            break;
        case LEFT_TOP_POS:
            at = {x1 + ox - 1 - w, y1 + oy};
            if (r == -45)
                at = {at.x + K, at.y - Rw};
            else if (r == 45)
                at = {at.x + K - Rh, at.y + Rw};
            break;
        case LEFT_MIDDLE_POS:
            at = {x1 + ox - 1 - w, cy + oy - ht / 2};
            if (r == -45)
                at = {at.x + K, at.y + K2 - Rw};
            else if (r == 45)
                at = {at.x + K - Rh, at.y + K2 + Rw};
            break;
        case LEFT_BOTTOM_POS:
            at = {x1 + ox - 1 - w, y2 + oy - ht};
            if (r == -45)
                at = {at.x + K, at.y + Kh - Rw};
            else if (r == 45)
                at = {at.x + K - Rh, at.y + Kh + Rw};
            break;
        case TOP_LEFT_POS:
            at = {x1 + ox, y1 + oy - 1 - ht};
            if (r == 45)
                at.y += Kh;
            else if (r == 90)
                at.y += ht;
            break;
        case TOP_MIDDLE_POS:
            at = {cx, y1 + oy - 1 - ht};
            if (rule.TextDirection == DIRTOP) {
                if (r == 45)
                    at.y += Kh;
            } else if (rule.TextDirection == DIRMIDDLE) {
                if (r == 90)
                    at = {cx - ht / 2, at.y + ht};
                else
                    at.x = cx - w / 2;
            } else {
                if (r == -45)
                    at = {cx + K - w, at.y + Kh - Rw};
                else
                    at.x = cx - w;
            }
            break;
        case TOP_RIGHT_POS:
            at = {x2 + ox - w, y1 + oy - 1 - ht};
            if (r == -90)
                at = {x2 + ox, at.y + ht - w};
            else if (r == -45)
                at = {at.x + K, at.y + Kh - Rw};
            break;
        case BOTTOM_LEFT_POS:
            at = {x1 + ox, y2 + oy + 1};
            if (r == -90)
                at.x += ht;
            else if (r == -45)
                at.x += Rh;
            break;
        case BOTTOM_MIDDLE_POS:
            at = {cx, y2 + oy + 1};
            if (rule.TextDirection == DIRTOP) {
                if (r == -45)
                    at.x += Rh;
            } else if (rule.TextDirection == DIRMIDDLE) {
                if (r == 90)
                    at = {cx - ht / 2, at.y + w};
                else
                    at.x = cx - w / 2;
            } else {
                if (r == 45)
                    at = {cx - Rw - Rh, at.y + Rw};
                else
                    at.x = cx - w;
            }
            break;
        case BOTTOM_RIGHT_POS:
            at = {x2 + ox - w, y2 + oy + 1};
            if (r == 45)
                at = {at.x + K - Rh, at.y + Rw};
            else if (r == 90)
                at = {x2 + ox - ht, at.y + w};
            break;
        }
        // The corner computed for the case and its rotation, with the name turned about it.
        drawName(at, text, w, ht, r, font);
    }

    void drawCurrentStations() {
        for (const TLineStation& station : edit_->Stations) {
            // Hidden stations of the edited line are skipped.
            if (!station.Visible)
                continue;
            // SectionId counts from 1 into the edited sections; a number outside them gives an
            // upright degree.
            const int index = station.SectionId - 1;
            const int degree = index >= 0 && size_t(index) < edit_->Sections.size()
                                   ? edit_->Sections[size_t(index)].Degree
                                   : 90;
            TStationTextPrefs rule = ResolveStationTextPrefsForDegree(
                content_, prefs_, sc(station.X), sc(station.Y), station.StationID,
                station.SectionId, edit_->CurrentLineID, degree);
            // Without resolved text the station's own name is shown.
            if (rule.Text.isEmpty())
                rule.Text = station.StationName;
            drawStation(rule);
        }
    }

    void drawJunctions() {
        // The mark's half size comes from the unscaled draw width, while its position is scaled: a
        // width of 6 gives half 5 and an 11-pixel square.
        const int half = prefs_.LineDrawWidth / 2 + 2;
        QPen pen(Qt::black);
        pen.setWidth(outline_);
        p_.setPen(pen);
        p_.setBrush(Qt::red);
        const TLineConnection* previous = nullptr;
        for (const TLineConnection& junction : edit_->Junctions) {
            // Only a junction that repeats the one just before it is skipped; repeats further
            // apart are drawn again.
            if (previous && previous->X == junction.X && previous->Y == junction.Y)
                continue;
            previous = &junction;
            const int x = sc(junction.X), y = sc(junction.Y);
            if (!inView(QRectF(x - half - 1, y - half - 1, 2 * half + 3, 2 * half + 3)))
                continue;
            p_.drawRect(insideBox(x - half, y - half, 2 * half + 1, 2 * half + 1));
        }
    }

    // The inputs are held by reference; each must outlive the MapPainter built on it.
    QPainter& p_;
    const LineMapContent& content_;
    const TLineMapPrefs& prefs_;
    const LineMapDrawOptions& options_;
    // Set from the options in the constructor; null when nothing is being edited.
    const LineMapEditState* edit_ = nullptr;
    QSize size_;
    // A temporary image passed in lives until the end of the statement that builds the painter, so
    // draw() must be called within that same statement, as LineMapEditLayerBounds does.
    const QImage& background_;
    const PublishedLayout* published_ = nullptr;
    QRect visible_;
    // Set only by draw; while null, inView records nothing.
    QRect* measured_ = nullptr;
    bool zoomed_ = false;
    int symbol_ = 6;
    int g_ = 3;
    int h_ = 3;
    int outline_ = 1;
    int stationShift_ = 0;
    bool picture_ = false;
    std::deque<FontInUse> fonts_; // stable references
    // size_t(-1) means the painter holds no font chosen through useFont.
    size_t currentFont_ = size_t(-1);
};

} // namespace

int LineMapFontPixelSize(const TLineMapFont& font, double zoom) {
    // Points become pixels at 96 per 72: 12 points give 16 pixels, and 10 points at zoom 1.5 give
    // 15 points and 20 pixels. Negative sizes count by their size, and the result is at least 1.
    const int points = zoom == 1.0 ? font.Size : RoundHalfEven(zoom * font.Size);
    return std::max(1, int(std::lround(std::abs(points) * 96.0 / 72.0)));
}

QSize LineMapOutputSize(const TLineMapPrefs& prefs, const LineMapDrawOptions& options) {
    // An explicit width or height wins; otherwise the stored size is scaled, so 800 by 600 at zoom
    // 1.5 gives 1200 by 900. Negative results become 0.
    const int width = options.Width > 0 ? options.Width : RoundHalfEven(prefs.Width * options.Zoom);
    const int height =
        options.Height > 0 ? options.Height : RoundHalfEven(prefs.Height * options.Zoom);
    return QSize(std::max(width, 0), std::max(height, 0));
}

void DrawLineMap(QPainter& painter, const LineMapContent& content, const TLineMapPrefs& prefs,
                 const LineMapDrawOptions& options, QString* warning) {
    const QSize size = LineMapOutputSize(prefs, options);
    // The image is read, and its warning given, only when it is to be shown.
    const QImage background = (options.ShowElements & showElementBit(SHOW_IMAGE)) != 0
                                  ? readBackgroundImage(prefs, options, warning)
                                  : QImage();
    // The publishing style's layout is worked out once for the whole map, so that every band
    // of the picture draws the same names in the same places.
    std::optional<PublishedLayout> published;
    if (content.Style.any() && !options.PlainStyle) {
        // The measuring painter draws into a QPicture, so it is not a raster image and measures
        // text through QFontMetrics.
        QPicture unused;
        QPainter measuring(&unused);
        const QImage noBackground;
        MapPainter measure(measuring, content, prefs, options, size, QRect(), noBackground);
        published = LayOutPublishedMap(content, prefs, options.Zoom, size, measure.publishedFonts(),
                                       measure.lineLabelBoxes(),
                                       options.Edit ? options.Edit->CurrentLineID : -1);
        // The names the layout could not place are handed back when asked for.
        if (options.UnplacedNames)
            *options.UnplacedNames = published->Unplaced;
    }
    const PublishedLayout* layout = published ? &*published : nullptr;
    // Each band gets its own MapPainter with the same image and layout; the layout lives in
    // `published` until the function returns.
    const bool inBands =
        PaintImageInBands(painter, size, options.Area, [&](QPainter& band, const QRect& visible) {
            MapPainter(band, content, prefs, options, size, visible, background, layout).draw();
        });
    // When the picture is not painted in bands, one painter draws the requested area.
    if (!inBands)
        MapPainter(painter, content, prefs, options, size, options.Area, background, layout).draw();
}

QStringList LineMapUnplacedNames(const LineMapContent& content, const TLineMapPrefs& prefs,
                                 const LineMapDrawOptions& options) {
    // The same layout work as DrawLineMap's with the same inputs, so the list names what a drawing
    // would leave out.
    if (!content.Style.any() || options.PlainStyle)
        return {};
    QPicture unused;
    QPainter measuring(&unused);
    const QImage noBackground;
    const QSize size = LineMapOutputSize(prefs, options);
    MapPainter measure(measuring, content, prefs, options, size, QRect(), noBackground);
    return LayOutPublishedMap(content, prefs, options.Zoom, size, measure.publishedFonts(),
                              measure.lineLabelBoxes(),
                              options.Edit ? options.Edit->CurrentLineID : -1)
        .Unplaced;
}

QRect LineMapEditLayerBounds(const LineMapContent& content, const TLineMapPrefs& prefs,
                             const LineMapDrawOptions& options) {
    if (!options.Edit)
        return {};
    // Every part of the layer is checked against the visible area before it is drawn; those
    // boxes, recorded while drawing into a picture that is thrown away, are the bounds.
    // Smoothing may reach a pixel beyond them.
    QRect measured;
    QPicture unused;
    {
        // The painter ends before the picture it draws into.
        QPainter painter(&unused);
        MapPainter(painter, content, prefs, options, LineMapOutputSize(prefs, options), QRect(),
                   QImage())
            .draw(true, &measured);
    }
    // Two pixels on each side for smoothing; with nothing recorded the bounds are a null
    // rectangle.
    return measured.isEmpty() ? QRect() : measured.adjusted(-2, -2, 2, 2);
}

QImage RenderLineMapImage(const LineMapContent& content, const TLineMapPrefs& prefs,
                          const LineMapDrawOptions& options, QString* warning) {
    const QSize size = LineMapOutputSize(prefs, options);
    // Outputs above the pixel limit give a null image and draw nothing.
    if (qint64(size.width()) * size.height() > kMaxMapOutputPixels)
        return {};
    // The map is drawn over a white base.
    return RenderPicture(
        size, [&](QPainter& painter) { DrawLineMap(painter, content, prefs, options, warning); },
        Qt::white);
}

std::optional<QRect> LineLabelRect(const LineMapContent& content, const TLineMapPrefs& prefs,
                                   int lineID, int position) {
    const MapLine* line = content.line(lineID);
    if (!line)
        return std::nullopt;
    // A one-pixel image gives a raster device, so fonts are measured as on an image.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    // As the editor shows it: without the publishing style.
    LineMapDrawOptions options;
    options.PlainStyle = true;
    const QImage noBackground;
    // The stored size is used without zoom, and the label is measured with the unscaled font.
    MapPainter measure(painter, content, prefs, options, QSize(prefs.Width, prefs.Height), QRect(),
                       noBackground);
    return measure.lineLabelBox(*line, position, false);
}

} // namespace ruvitrax
