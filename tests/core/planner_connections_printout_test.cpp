#include "line_map_fixture.h"
#include "planner/connections_printout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace ruvitrax::test {
namespace {

// An A4 page at 96 dots per inch with the printout's margins: 0.8 inch left, half an inch
// elsewhere.
constexpr int kDpi = 96;
const QSize kPaper(794, 1123);
const QMargins kMargins(77, 48, 48, 48);

struct PrintedPages {
    std::vector<QImage> pages;
    int count = 0;
};

PrintedPages print(const QStringList& lines) {
    PrintedPages printed;
    // The pages stay where they are while the printout goes on: the layout keeps the first.
    printed.pages.reserve(64);
    auto blank = [] {
        QImage page(kPaper, QImage::Format_RGB32);
        page.setDotsPerMeterX(int(kDpi / 0.0254));
        page.setDotsPerMeterY(int(kDpi / 0.0254));
        page.fill(Qt::white);
        return page;
    };
    printed.pages.push_back(blank());
    QPainter painter(&printed.pages.back());
    painter.translate(kMargins.left(), kMargins.top());
    const QSize page = kPaper.shrunkBy(kMargins);
    printed.count = PrintConnectionLines(painter, &printed.pages.back(), page, lines, [&] {
        painter.end();
        printed.pages.push_back(blank());
        painter.begin(&printed.pages.back());
        painter.translate(kMargins.left(), kMargins.top());
        return true;
    });
    painter.end();
    return printed;
}

TEST(ConnectionsPrintout, TextStartsAtThePageMarginsWithNothingAdded) {
    ensureGuiApplication();
    const QStringList lines{"Connections from Markt to Schule, Working days, 07:50",
                            "Connections:", "",
                            "1) Arrival in 27 minutes, Pure driving time: 16 minutes",
                            "Line 1: Markt to Kreuz, departure: 08:00, arrival: 08:10"};
    const PrintedPages printed = print(lines);
    ASSERT_EQ(printed.count, 1);
    const QImage& page = printed.pages.front();
    const QRect ink = boundsOfInk(page, page.rect(), Qt::white);
    ASSERT_FALSE(ink.isNull());
    // The first letter's edge lies on the margin, a pixel or two in for the glyph.
    EXPECT_GE(ink.left(), kMargins.left());
    EXPECT_LE(ink.left(), kMargins.left() + 3);
    EXPECT_GE(ink.top(), kMargins.top());
    EXPECT_LE(ink.top(), kMargins.top() + 6);
    // No page number or anything else below the five lines.
    EXPECT_LT(ink.bottom(), kMargins.top() + 5 * 25);
}

TEST(ConnectionsPrintout, ALongListGoesOnOnTheNextPagesWithoutCuttingALine) {
    ensureGuiApplication();
    QStringList lines{"Connections from Markt to Schule, Working days, 07:50"};
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("%1) Line %1: Markt to Schule, departure: 08:00").arg(i);
    const PrintedPages printed = print(lines);
    EXPECT_GE(printed.count, 2);
    ASSERT_EQ(int(printed.pages.size()), printed.count);
    for (const QImage& page : printed.pages) {
        const QRect ink = boundsOfInk(page, page.rect(), Qt::white);
        EXPECT_GE(ink.top(), kMargins.top());
        EXPECT_LE(ink.bottom(), kPaper.height() - kMargins.bottom());
    }
}

} // namespace
} // namespace ruvitrax::test
