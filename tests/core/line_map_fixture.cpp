/*
 * Sets up the shared environment of the line-map tests: one GUI application for the whole test
 * program, a fixture project copied into the test's temporary folder and loaded, and helpers that
 * inspect drawn images by colour. LineMapTownTest::SetUp needs its steps in order: the application
 * first, then the copy, then the load, and readMap only works on the project loaded that way. The
 * image helpers compare only red, green and blue, and the three bounding-box functions share one
 * scanning template that differs only in the pixel test it is given.
 */
#include "line_map_fixture.h"
#include "test_paths.h"

#include "store/project_file.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <memory>

namespace ruvitrax::test {

void ensureGuiApplication() {
    // An application made by an earlier test or by the test program is reused, so only one is ever
    // made.
    if (QCoreApplication::instance())
        return;
    // A platform chosen in the environment is kept; only when none is set does the offscreen
    // platform let drawing work without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // These are static because the application keeps using argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    // Destroyed when the test program ends, so that the font libraries let go of their memory.
    // Made in the initialiser, so that its destruction is registered after that of Qt's own
    // globals made while it starts, and runs before them.
    static const std::unique_ptr<QGuiApplication> application =
        std::make_unique<QGuiApplication>(argc, argv);
}

bool copyFixtureFolder(const QString& fixture, const QString& target) {
    const QDir source(QStringLiteral(RUVITRAX_FIXTURES_DIR "/") + fixture);
    if (!source.exists())
        return false;
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString to = QDir(target).filePath(name);
        // QFile::copy does not overwrite, so a file already at the target is removed first.
        QFile::remove(to);
        if (!QFile::copy(source.filePath(name), to))
            return false;
        // Gives the owner read and write on the copy, so a fixture that is read-only in the source
        // folder can still be changed and removed by a test.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

// A failed ASSERT ends SetUp, and the test body then does not run on a half-copied or unloaded
// project.
void LineMapTownTest::SetUp() {
    ensureGuiApplication();
    ASSERT_TRUE(copyFixtureFolder(QStringLiteral("linemap_town"), dir_.path()));
    ASSERT_TRUE(LoadProject(path(QStringLiteral("LinemapTown.ppr"))));
}

LineMapContent LineMapTownTest::readMap(int mapID, TLineMapPrefs& prefs) {
    LineMapContent content;
    QString error;
    // EXPECT rather than ASSERT: a failed load is reported with its error text, and the content is
    // still returned.
    EXPECT_TRUE(LoadLineMapForDrawing(mapID, prefs, content, &error)) << error.toStdString();
    return content;
}

bool sameColor(QRgb pixel, const QColor& color) {
    // Masking with 0xFFFFFF drops the alpha byte, so 0x80FF0000 and 0xFFFF0000 both match opaque
    // red.
    return (pixel & 0xFFFFFF) == (color.rgb() & 0xFFFFFF);
}

// Both ends count: y0 10 and y1 12 check three pixels.
int countInColumn(const QImage& image, int x, int y0, int y1, const QColor& color) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        count += sameColor(image.pixel(x, y), color) ? 1 : 0;
    return count;
}

int countInRow(const QImage& image, int y, int x0, int x1, const QColor& color) {
    int count = 0;
    for (int x = x0; x <= x1; ++x)
        count += sameColor(image.pixel(x, y), color) ? 1 : 0;
    return count;
}

namespace {

// The area is cut to the image first, so pixel() is only read inside it. Uniting 1 x 1 rectangles
// grows the null start into the smallest box around all matches; with no match the result stays
// null.
template <typename Match> QRect boundsWhere(const QImage& image, const QRect& area, Match match) {
    QRect bounds;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (match(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

QRect boundsOfColor(const QImage& image, const QRect& area, const QColor& color) {
    return boundsWhere(image, area, [&](QRgb pixel) { return sameColor(pixel, color); });
}

bool isDark(QRgb pixel) {
    // All three channels must be below 96: a grey edge of black text such as (80,80,80) counts,
    // while red (255,0,0) does not.
    return qRed(pixel) < 96 && qGreen(pixel) < 96 && qBlue(pixel) < 96;
}

QRect boundsOfDark(const QImage& image, const QRect& area) {
    return boundsWhere(image, area, isDark);
}

// Any pixel that differs from the background counts, whatever its colour.
QRect boundsOfInk(const QImage& image, const QRect& area, const QColor& background) {
    return boundsWhere(image, area, [&](QRgb pixel) { return !sameColor(pixel, background); });
}

} // namespace ruvitrax::test
