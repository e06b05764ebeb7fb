#include "util/banded_painting.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <latch>
#include <vector>

namespace ruvitrax {

namespace {

// Below this many pixels starting threads costs more than it saves.
constexpr qint64 kMinBandedPixels = 1024 * 1024;
constexpr int kMinBandRows = 64;

// The band painters run on threads of their own that live as long as the program: what a
// thread keeps between drawings (shaped texts, glyph caches) then serves the next redraw. The
// pool is never destroyed, so no thread ends after the GUI's font system is gone.
QThreadPool& bandThreads() {
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        threads->setExpiryTimeout(-1);
        return threads;
    }();
    return *pool;
}

bool isPlainImagePainter(const QPainter& painter) {
    return painter.isActive() && painter.paintEngine() &&
           painter.paintEngine()->type() == QPaintEngine::Raster && painter.device() &&
           painter.device()->devType() == QInternal::Image &&
           painter.worldTransform().isIdentity() && !painter.hasClipping() &&
           painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

void paintBand(uchar* bits, const QImage& image, const QRect& rows, const BandPainter& paint) {
    QImage band(bits + qsizetype(rows.top()) * image.bytesPerLine(), image.width(), rows.height(),
                image.bytesPerLine(), image.format());
    band.setDotsPerMeterX(image.dotsPerMeterX());
    band.setDotsPerMeterY(image.dotsPerMeterY());
    QPainter painter(&band);
    painter.translate(0, -rows.top());
    painter.setClipRect(rows);
    paint(painter, rows);
}

} // namespace

bool PaintImageInBands(QPainter& painter, QSize size, const QRect& area, const BandPainter& paint) {
    if (!isPlainImagePainter(painter))
        return false;
    auto& image = *static_cast<QImage*>(painter.device());
    QRect target = QRect(QPoint(0, 0), size) & image.rect();
    if (!area.isEmpty())
        target &= area;
    const int bands = std::min(bandThreads().maxThreadCount() + 1, target.height() / kMinBandRows);
    if (target.isEmpty() || qint64(target.width()) * target.height() < kMinBandedPixels ||
        bands < 2)
        return false;

    std::vector<QRect> rows;
    for (int i = 0; i < bands; ++i) {
        const int top = target.top() + int(qint64(target.height()) * i / bands);
        const int bottom = target.top() + int(qint64(target.height()) * (i + 1) / bands);
        rows.emplace_back(target.left(), top, target.width(), bottom - top);
    }
    // Bands share no pixel, and the image's rows are written only through the band painters.
    // The rows are reached once here: the image's own accessors are not for several threads.
    uchar* bits = image.bits();
    std::latch done(bands - 1);
    for (int i = 1; i < bands; ++i)
        bandThreads().start([&, i] {
            paintBand(bits, image, rows[size_t(i)], paint);
            done.count_down();
        });
    paintBand(bits, image, rows.front(), paint);
    done.wait();
    return true;
}

} // namespace ruvitrax
