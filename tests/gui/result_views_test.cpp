/*
 * Tests the windows that show the connections a search found: the connection table, the bar chart,
 * the graphic schedule and the network text. SearchedQuery fills in the query window as a user
 * would and starts the search. open() then clicks a view's tool button; the view comes up as a
 * modal dialog that ScriptedModalRunner hands to a callback, so every check on a shown view runs
 * inside that callback. Pictures are compared pixel by pixel with RenderPicture of the view's own
 * picture.
 */
#include "gui/app/translations.h"
#include "gui/planner/connection_graphicschedule_form.h"
#include "gui/planner/connection_network_form.h"
#include "gui/planner/connection_table_viewport.h"
#include "gui/planner/connectionbar_form.h"
#include "gui/planner/connectiontable_form.h"
#include "gui/planner/query.h"
#include "gui/planner/query_options.h"
#include "gui/planner/time_field.h"
#include "planner_test_network.h"
#include "test_support.h"
#include "util/picture_export.h"

#include "editor_test_support.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

using test::child;

// Am Markt -> Südkreuz on Line 1, on to Schule on Line 2, three times in the morning.
struct ChangeNetwork : test::PlannerNetwork {
    ChangeNetwork() {
        const QList<int> s = stations({"Am Markt", "Bahnhof", "Südkreuz", "Schule"});
        // Each inner list is one trip's times at the line's stops in order, in minutes after
        // midnight: 480, 484, 490 are 08:00, 08:04, 08:10.
        line("Line 1", {s[0], s[1], s[2]}, {{480, 484, 490}, {500, 504, 510}, {520, 524, 530}});
        line("Line 2", {s[2], s[3]}, {{491, 497}, {515, 520}, {535, 541}});
    }
};

// The query window with its result views, as the program builds them, after a search.
struct SearchedQuery {
    // The windows the query is wired to are declared before it, so they are destroyed after it and
    // outlive the pointers it holds to them.
    TfmQueryOptions options;
    TfmConnectionTable table;
    TfmConnectionBar bar;
    TfmGraphicSchedule schedule;
    TfmConnectionNetwork network;
    TfmQuery query;
    test::ScriptedModalRunner dialogs;

    // `most`: the entry of the list of how many connections to keep.
    explicit SearchedQuery(const char* most = "5") {
        query.setOptionsWindow(&options);
        query.setResultViews(&table, &bar, &schedule, &network);
        // Shown and active, so the key clicks below reach its line edits.
        test::showActive(&query);
        auto* kept = child<QComboBox>(&query, "cbMaxConnections");
        // A text not in the list makes findText return -1, and setCurrentIndex(-1) leaves no entry
        // chosen.
        kept->setCurrentIndex(kept->findText(QString::fromLatin1(most)));
        for (const auto& [field, text] :
             {std::pair{"cbStartStation", "Am Markt"}, std::pair{"cbZielStation", "Schule"}}) {
            QLineEdit* edit = child<QComboBox>(&query, field)->lineEdit();
            // Selecting first makes the typed name replace what the box held instead of being
            // added to it.
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromUtf8(text));
        }
        // Ten minutes before the first trip leaves at 480, 08:00, so all three morning trips come
        // after it.
        child<TimeField>(&query, "dtpStartTime")->setTime(QTime(7, 50));
        test::clickOn(child<QPushButton>(&query, "btStartQuery"));
    }
    ~SearchedQuery() { query.hide(); }

    // Opens a view from its tool button; `look` sees the window while it is shown.
    void open(const char* button, const std::function<void(ResultViewWindow&)>& look) {
        // The callback takes look by reference; that stays valid because onShow is cleared before
        // open() returns.
        dialogs.onShow = [&](QDialog& dialog) {
            auto* view = qobject_cast<ResultViewWindow*>(&dialog);
            // A failed ASSERT here returns only from the callback, skipping show and look, so the
            // first test keeps its own flag to see that look ran.
            ASSERT_TRUE(view);
            view->show();
            look(*view);
            view->hide();
        };
        test::clickOn(child<QToolButton>(&query, button));
        // Cleared so a later dialog does not reach a callback whose captured variables are gone.
        dialogs.onShow = nullptr;
    }
};

// What the window shows of its picture: the whole picture, or the table's part in sight.
QImage shownPicture(const ResultViewWindow& view, const char* name) {
    // The table draws into a scrolling viewport, so only its part in sight comes back; the other
    // views show the whole picture in a label.
    if (auto* table = view.findChild<ConnectionTableViewport*>(QString::fromLatin1(name)))
        return table->visibleImage();
    const QPixmap pixmap = child<QLabel>(&view, name)->pixmap();
    return pixmap.toImage();
}

TEST(ResultViews, EachToolButtonShowsItsViewOfTheFoundConnections) {
    ChangeNetwork net;
    SearchedQuery w;
    ASSERT_EQ(w.query.planner().FoundConnections.size(), 3u);
    struct Case {
        const char* button;
        const char* viewName;
        const char* picture;
    };
    for (const Case& c : {Case{"tbTableView", "Connection timetable", "sgConnections"},
                          Case{"tbBarChart", "Bar Chart", "iChartArea"},
                          Case{"tbGraphicSchedule", "Graphic Schedule", "iGraphicSchedule"}}) {
        EXPECT_TRUE(child<QToolButton>(&w.query, c.button)->isEnabled()) << c.button;
        bool shown = false;
        w.open(c.button, [&](ResultViewWindow& view) {
            shown = true;
            EXPECT_EQ(view.windowTitle(),
                      QStringLiteral("Ruvitrax  07:50: Am Markt -> Schule  [%1]").arg(c.viewName));
            // The count list shows the number found, 3, not the limit of 5 set for the search.
            EXPECT_EQ(child<QComboBox>(&view, "cbViewCount")->currentText(), "3");
            // The settings panel starts hidden; tbSettings shows it, as the schedule test below
            // checks.
            EXPECT_FALSE(child<QWidget>(&view, "pLeft")->isVisible());
            const QImage image = shownPicture(view, c.picture);
            ASSERT_FALSE(image.isNull()) << c.button;
            // The whole picture, or for the table its top left corner, as the files get it.
            const QImage whole =
                RenderPicture(view.picture().Size, view.picture().Paint, Qt::white);
            // boundedTo takes the smaller width and the smaller height, so for the table only its
            // top left part in sight is compared.
            const QSize common = image.size().boundedTo(whole.size());
            EXPECT_EQ(image.copy(QRect(QPoint(), common)).convertToFormat(QImage::Format_RGB32),
                      whole.copy(QRect(QPoint(), common)).convertToFormat(QImage::Format_RGB32))
                << c.button;
            if (QString::fromLatin1(c.picture) != "sgConnections") {
                EXPECT_EQ(image.size(), view.picture().Size);
            }
            EXPECT_TRUE(child<QToolButton>(&view, "tbSave")->isEnabled());
        });
        EXPECT_TRUE(shown) << c.button;
    }
    // The bar chart fills the width of its area less four pixels; fewer connections make it
    // lower.
    w.open("tbBarChart", [&](ResultViewWindow& view) {
        const int height = view.picture().Size.height();
        // The height grows by 22 pixels for each connection after the first: one connection gives
        // 25 + 25 + 20 = 70, three give 25 + 25 + 22 * 3 - 2 = 114.
        EXPECT_EQ(height, 25 + 25 + 22 * 3 - 2);
        EXPECT_EQ(view.picture().Size.width(),
                  child<QScrollArea>(&view, "sbChartArea")->viewport()->width() - 4);
        EXPECT_GT(view.picture().Size.width(), 600);
        auto* count = child<QComboBox>(&view, "cbViewCount");
        count->setCurrentIndex(count->findText("1"));
        EXPECT_EQ(view.picture().Size.height(), 25 + 25 + 20);
    });
}

TEST(ResultViews, SaveWritesTheFormatTheNameAsksForAndPrintingMakesAPage) {
    ChangeNetwork net;
    SearchedQuery w;
    QTemporaryDir folder;
    test::ScriptedFileChooser chooser;
    chooser.answers = {folder.filePath("table.svg"), folder.filePath("table.jpg"),
                       folder.filePath("table.pdf"), folder.filePath("table.png")};
    w.open("tbTableView", [&](ResultViewWindow& view) {
        for (int i = 0; i < 4; ++i)
            test::clickOn(child<QToolButton>(&view, "tbSave"));
        // A printer writing to a PDF file needs no print dialog, so printPicture runs straight
        // through.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("printed.pdf"));
        view.printPicture(printer);
    });
    ASSERT_EQ(chooser.filtersSeen.size(), 4);
    // JPEG first, as the window always offered it, then the other kinds.
    EXPECT_TRUE(chooser.filtersSeen[0].startsWith("JPEG")) << chooser.filtersSeen[0].toStdString();
    for (const char* kind : {"*.png", "*.svg", "*.pdf"})
        EXPECT_TRUE(chooser.filtersSeen[0].contains(kind)) << kind;
    const QByteArray svg = test::readFile(folder.filePath("table.svg"));
    EXPECT_TRUE(svg.contains("<svg"));
    // The name is searched as UTF-8 bytes, so the file holds the station names as text.
    EXPECT_TRUE(svg.contains("Südkreuz"));
    EXPECT_EQ(QImage(folder.filePath("table.jpg")).format() != QImage::Format_Invalid, true);
    EXPECT_FALSE(QImage(folder.filePath("table.png")).isNull());
    EXPECT_TRUE(test::readFile(folder.filePath("table.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(test::readFile(folder.filePath("printed.pdf")).startsWith("%PDF"));
}

// The same stations with a trip every two minutes: fifty connections.
struct BusyChangeNetwork : test::PlannerNetwork {
    BusyChangeNetwork() {
        const QList<int> s = stations({"Am Markt", "Bahnhof", "Südkreuz", "Schule"});
        std::vector<TripValues> first;
        std::vector<TripValues> second;
        for (int i = 0; i < 60; ++i) {
            first.push_back({480 + 2 * i, 484 + 2 * i, 490 + 2 * i});
            second.push_back({491 + 2 * i, 497 + 2 * i});
        }
        line("Line 1", {s[0], s[1], s[2]}, first);
        line("Line 2", {s[2], s[3]}, second);
    }
};

// With fifty connections the table is far wider and taller than its window; scrolled to its far
// corner, the header row and station column must stay in place.
TEST(ResultViews, TheTableKeepsItsHeadingsInSightWhileItsTimesScroll) {
    BusyChangeNetwork net;
    SearchedQuery w("50");
    ASSERT_EQ(w.query.planner().FoundConnections.size(), 50u);
    w.open("tbTableView", [&](ResultViewWindow& view) {
        auto* table = child<ConnectionTableViewport>(&view, "sgConnections");
        // A window whose table area is 70 pixels high, lower than the table's five rows.
        view.resize(420, 300);
        // Events are run so the new size is laid out before the viewport is measured.
        QApplication::processEvents();
        // The window parts around the viewport keep their height, so window height minus viewport
        // height plus 70 gives a viewport 70 pixels high.
        view.resize(420, view.height() - table->viewport()->height() + 70);
        QApplication::processEvents();
        ASSERT_GE(table->viewport()->height(), 45);
        ASSERT_LT(table->viewport()->height(), 95);
        const QImage whole = RenderPicture(view.picture().Size, view.picture().Paint, Qt::white)
                                 .convertToFormat(QImage::Format_RGB32);
        QScrollBar* across = table->horizontalScrollBar();
        QScrollBar* down = table->verticalScrollBar();
        // The scroll range across is over 1000, far more than the 420-pixel-wide window shows.
        ASSERT_GT(across->maximum(), 1000);
        ASSERT_GT(down->maximum(), 0);
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        // The checks below: the station column moves only with the vertical scroll, so its rows
        // sit down->value lower in the whole picture; the header row moves only across, so its
        // right end matches the whole picture's; the times move with both, so the bottom right
        // corners match.
        const QImage shown = table->visibleImage();
        const QSize size = shown.size();
        // The station column: the stations of the rows scrolled into sight.
        const int stationWidth = 60;
        // The header's rows with the grid line under them, which stays over the scrolled rows.
        const int headerHeight = 20;
        EXPECT_EQ(shown.copy(0, headerHeight, stationWidth, size.height() - headerHeight),
                  whole.copy(0, headerHeight + down->value(), stationWidth,
                             size.height() - headerHeight));
        // The header row: the numbers of the last connections.
        EXPECT_EQ(shown.copy(size.width() - 100, 0, 100, headerHeight),
                  whole.copy(whole.width() - 100, 0, 100, headerHeight));
        // The times: the table's bottom right corner.
        EXPECT_EQ(shown.copy(size.width() - 100, size.height() - 40, 100, 40),
                  whole.copy(whole.width() - 100, whole.height() - 40, 100, 40));
    });
}

TEST(ResultViews, TheScheduleFitsItsWindowAtItsDefaultSize) {
    ChangeNetwork net;
    SearchedQuery w;
    w.open("tbGraphicSchedule", [&](ResultViewWindow& view) {
        EXPECT_EQ(view.picture().Size, QSize(500, 500));
        auto* area = child<QScrollArea>(&view, "sbChartArea");
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    });
}

TEST(ResultViews, APrintedPictureLiesInTheMiddleOfAPageTurnedLikeIt) {
    ChangeNetwork net;
    SearchedQuery w;
    struct Case {
        const char* button;
        QPageLayout::Orientation orientation;
    };
    // The bar chart, over 600 by 114 pixels here, expects a landscape page; the 500 by 500
    // schedule a portrait one.
    for (const Case& c : {Case{"tbBarChart", QPageLayout::Landscape},
                          Case{"tbGraphicSchedule", QPageLayout::Portrait}}) {
        w.open(c.button, [&](ResultViewWindow& view) {
            QPrinter printer;
            view.preparePrinter(printer);
            EXPECT_EQ(printer.pageLayout().orientation(), c.orientation) << c.button;
            // A page of the printer's kind at the screen's resolution.
            const bool landscape = c.orientation == QPageLayout::Landscape;
            QImage page(landscape ? QSize(1000, 700) : QSize(700, 1000), QImage::Format_RGB32);
            // Dots per metre from dots per inch, one inch being 0.0254 m: at 96 dpi, 96 * 10000 /
            // 254 = 3779 in integer arithmetic.
            page.setDotsPerMeterX(view.logicalDpiX() * 10000 / 254);
            page.setDotsPerMeterY(view.logicalDpiY() * 10000 / 254);
            page.fill(Qt::white);
            view.printPicture(page);
            // Below the heading: the picture, as wide to its left as to its right.
            QRect ink;
            // Rows from 40 down skip the heading; every non-white pixel is added to the bounding
            // box ink.
            for (int y = 40; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (page.pixel(x, y) != qRgb(255, 255, 255))
                        ink |= QRect(x, y, 1, 1);
            ASSERT_FALSE(ink.isNull()) << c.button;
            // The left margin is ink.left() and the right one page.width() - 1 - ink.right(); they
            // may differ by up to 4 pixels.
            EXPECT_NEAR(ink.left(), page.width() - 1 - ink.right(), 4) << c.button;
            EXPECT_GT(ink.left(), 20) << c.button;
        });
    }
}

TEST(ResultViews, SettingsOfTheGraphicScheduleRedrawIt) {
    ChangeNetwork net;
    SearchedQuery w;
    w.open("tbGraphicSchedule", [&](ResultViewWindow& view) {
        test::clickOn(child<QToolButton>(&view, "tbSettings"));
        EXPECT_TRUE(child<QWidget>(&view, "pLeft")->isVisible());
        EXPECT_EQ(view.picture().Size, QSize(500, 500));
        child<QSpinBox>(&view, "seGraphicScheduleWidth")->setValue(700);
        EXPECT_EQ(view.picture().Size, QSize(700, 500));
        EXPECT_EQ(shownPicture(view, "iGraphicSchedule").width(), 700);
        // The background colour chosen from the list.
        auto* colors = child<QComboBox>(&view, "cbGraphicScheduleColors");
        colors->setCurrentIndex(0);
        auto* color = child<QComboBox>(&view, "cobGraphicScheduleColor");
        const int yellow = color->findText("Yellow");
        ASSERT_GE(yellow, 0);
        color->setCurrentIndex(yellow);
        // QComboBox emits activated only when a user chooses, not on setCurrentIndex, so the
        // signal is sent here to run the handler that takes the colour.
        Q_EMIT color->activated(yellow);
        EXPECT_EQ(shownPicture(view, "iGraphicSchedule").pixelColor(3, 3), QColor(255, 255, 0));
    });
}

TEST(ResultViews, NetworkViewWritesTheMergedGraph) {
    ChangeNetwork net;
    SearchedQuery w;
    w.network.show();
    auto* count = child<QComboBox>(&w.network, "cbViewCount");
    EXPECT_EQ(count->currentText(), "3");
    test::clickOn(child<QPushButton>(&w.network, "btShowChart"));
    const QString text = child<QPlainTextEdit>(&w.network, "Memo1")->toPlainText();
    // Each station line begins with its name and bracketed fields; lines under a station are
    // indented two spaces, their next stations four.
    EXPECT_TRUE(text.startsWith("Am Markt[ID:1; Next:1; Next-IDs:2(1)")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n  Line 1[10]\n    Südkreuz[ID:2")) << text.toStdString();
    w.network.hide();
}

TEST(ResultViews, EnglishTextsReachEveryControlTheyName) {
    TfmConnectionTable table;
    TfmConnectionBar bar;
    TfmGraphicSchedule schedule;
    // An empty list back is expected for these three windows, built on their own without a search.
    EXPECT_EQ(ApplyEnglishTexts({&table, &bar, &schedule}), QStringList());
    EXPECT_EQ(child<QComboBox>(&schedule, "cbGraphicScheduleColors")->itemText(7),
              "Start point border");
    EXPECT_EQ(child<QToolButton>(&bar, "tbSave")->toolTip(), "Save");
}

} // namespace
} // namespace ruvitrax
