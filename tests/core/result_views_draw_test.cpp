/*
 * Tests the three drawn result views (connection table, bar chart and graphic schedule) and the
 * pictures built from them. Each test fills the fixture's found connections, lets the layout or
 * the Set…Values function derive sizes and scales from them, renders with a white background and
 * then checks pixels at computed positions or the texts the drawing reports. The layout or values
 * call has to come before the drawing, because the drawing reads what it filled in. The station,
 * line and colour names all come from the fixture's SetUp, so colours found in the images can be
 * traced back to a line.
 */
#include "connection_builder.h"
#include "line_map_fixture.h"
#include "planner/found_connections.h"
#include "planner/line_net.h"
#include "planner/result_view_names.h"
#include "planner/result_view_pictures.h"
#include "util/color_helpers.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace ruvitrax::test {
namespace {

// Station IDs and lines of the small results below.
constexpr int S = 1, X = 2, Y = 3, E = 9;
// Line IDs are keys into the name and colour maps of the fixture; kWalkLineID is not among them,
// so walk legs take the walk colour instead of a line colour.
constexpr int kBlueLine = 1, kYellowLine = 2, kRedLine = 3, kGreenLine = 4;
const QColor kDarkBlue(0, 0, 160);
const QColor kYellow(255, 220, 0);
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 140, 0);
const QColor kWhiteColor(255, 255, 255);
// The grey that walk legs are expected to use, converted back from the stored colour value so
// pixel checks can compare it with QColor values.
const QColor kWalkGrey = colorToQColor(kWalkColorValue);

// Shared fixture: holds the found connections and the names that every ResultViewInput points at,
// plus helpers to render pictures and query the texts a drawing reports.
class ResultViewDrawing : public ::testing::Test {
protected:
    // A GUI application is set up before any test renders, so painting and text measuring can run.
    // Line colours are stored as colour values, the same form the views read back.
    void SetUp() override {
        ensureGuiApplication();
        names_.stations = {{S, "Markt"}, {X, "Kreuz"}, {Y, "Schule"}, {E, "Bahnhof"}};
        names_.lines = {{kBlueLine, "Bus 1"},
                        {kYellowLine, "Tram 2"},
                        {kRedLine, "Schnellbus 100"},
                        {kGreenLine, "Bus 4"}};
        names_.lineColors = {{kBlueLine, qColorToColorValue(kDarkBlue)},
                             {kYellowLine, qColorToColorValue(kYellow)},
                             {kRedLine, qColorToColorValue(kRed)},
                             {kGreenLine, qColorToColorValue(kGreen)}};
    }

    // The input holds pointers to found_ and names_, so it stays valid only while the fixture
    // lives and always sees the current found_. The default 470 minutes is 07:50.
    ResultViewInput input(int requested = 470) const {
        ResultViewInput in;
        in.Found = &found_;
        in.Names = &names_;
        in.RequestedMinutes = requested;
        return in;
    }

    // Renders a picture at its own size with its own paint callback on white.
    static QImage render(const ResultViewPicture& picture) {
        return RenderPicture(picture.Size, picture.Paint, Qt::white);
    }

    // Returns the first text with exactly this string, or nullptr if none. The pointer refers into
    // texts and is valid only while that container lives.
    static const DrawnText* textNamed(const DrawnTexts& texts, const QString& text) {
        for (const DrawnText& t : texts)
            if (t.Text == text)
                return &t;
        return nullptr;
    }

    // Checks each unordered pair once, so n texts take n·(n−1)/2 checks; a failure names both
    // texts.
    static void expectNoOverlap(const DrawnTexts& texts) {
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].Box.intersects(texts[j].Box))
                    << texts[i].Text.toStdString() << " and " << texts[j].Text.toStdString();
    }

    // Tests assign or append to this before building a layout or drawing; every input() sees the
    // change.
    std::vector<DetailConnectionItem> found_;
    ResultViewNames names_;
};

// ---- connection table ----

class ConnectionTableDrawing : public ResultViewDrawing {
protected:
    // Builds the table layout for the current found_ with the default requested time.
    TConnectionTableLayout layout(const TTableView& settings) const {
        return ConnectionTableLayout(input(), settings);
    }
    // The cell of a connection (column from 1) and a data row (from 0).
    static QRect cell(const TConnectionTableLayout& l, int column, int row) {
        // Starts after the left grid line and skips each earlier column with its grid line: for
        // column 1 with a station column 90 wide, x = 1 + 90 + 1 = 92.
        int x = 1;
        for (int c = 0; c < column; ++c)
            x += l.ColumnWidths[size_t(c)] + 1;
        // Row 0 lies below the header row: y = (row + 1)·(RowHeight + 1) + 1 counts one grid line
        // per row plus the top one.
        return QRect(x, (row + 1) * (l.RowHeight + 1) + 1, l.ColumnWidths[size_t(column)],
                     l.RowHeight);
    }
    // Draws the whole table at the layout's size; texts, when given, collects every text drawn
    // with its box.
    QImage draw(const TConnectionTableLayout& l, const TTableView& settings,
                DrawnTexts* texts = nullptr) const {
        const ResultViewInput in = input();
        return RenderPicture(
            l.Size, [&](QPainter& p) { DrawConnectionTable(p, l, in, settings, l.Size, texts); },
            Qt::white);
    }
};

// One leg gives two rows, departure and arrival, and one time column next to the station column.
TEST_F(ConnectionTableDrawing, OneLegGivesTwoRowsAndOneColumn) {
    found_ = {connection({{kBlueLine, S, E, 480, 495}})};
    const TConnectionTableLayout l = layout(DefaultTableView(1));
    // RowStations lists the station of each row and Times holds one vector per connection in the
    // same row order.
    EXPECT_EQ(l.Data.RowStations, (std::vector<int>{S, E}));
    EXPECT_EQ(l.Data.Times, (std::vector<std::vector<int>>{{480, 495}}));
    EXPECT_EQ(l.StationTexts, (QStringList{"Markt", "Bahnhof"}));
    ASSERT_EQ(l.ColumnWidths.size(), 2u);
    // Columns and rows with their grid lines, one more line and three pixels of margin.
    EXPECT_EQ(l.Size, QSize(l.ColumnWidths[0] + l.ColumnWidths[1] + 2 + 4, 3 * 19 + 4));
}

// Each leg adds its own departure and arrival rows, so Kreuz, met on the way out and on the way
// back, gets four rows under two numbers.
TEST_F(ConnectionTableDrawing, RowsFollowTheNetworkAndAStationMetTwiceIsNumbered) {
    found_ = {connection({{kBlueLine, S, X, 480, 485},
                          {kYellowLine, X, Y, 486, 490},
                          {kGreenLine, Y, X, 491, 494},
                          {kBlueLine, X, E, 495, 500}})};
    TTableView settings = DefaultTableView(1);
    const TConnectionTableLayout l = layout(settings);
    // Rows follow the order of the legs: S→X, X→Y, Y→X, X→E give S, X, X, Y, Y, X, X, E.
    EXPECT_EQ(l.Data.RowStations, (std::vector<int>{S, X, X, Y, Y, X, X, E}));
    EXPECT_EQ(l.StationTexts, (QStringList{"Markt", "Kreuz (1)", "Kreuz (1)", "Schule", "Schule",
                                           "Kreuz (2)", "Kreuz (2)", "Bahnhof"}));
    EXPECT_EQ(l.Data.Times[0], (std::vector<int>{480, 485, 486, 490, 491, 494, 495, 500}));
    // Each station name is written in its own row of the station column.
    DrawnTexts texts;
    draw(l, settings, &texts);
    for (int row = 0; row < 8; ++row) {
        const DrawnText* name = nullptr;
        for (const DrawnText& t : texts)
            if (t.Text == l.StationTexts[row] && cell(l, 0, row).contains(t.Box.topLeft()))
                name = &t;
        EXPECT_TRUE(name) << "row " << row;
    }
}

// The second connection's only leg, Markt to Bahnhof, has no times in the two Kreuz rows that the
// first connection's change brings in.
TEST_F(ConnectionTableDrawing, DarkLinesWriteTheirTimesLightLinesFillTheCellRidesThroughGetALine) {
    // Blue to Kreuz, yellow on to Bahnhof; the second connection rides straight through.
    found_ = {connection({{kBlueLine, S, X, 480, 485}, {kYellowLine, X, E, 487, 495}}),
              connection({{kRedLine, S, E, 490, 505}})};
    const TTableView settings = DefaultTableView(2);
    const TConnectionTableLayout l = layout(settings);
    ASSERT_EQ(l.Data.RowStations, (std::vector<int>{S, X, X, E}));
    const QImage image = draw(l, settings);

    const QRect blueCell = cell(l, 1, 0);
    EXPECT_GT(
        countInRow(image, blueCell.center().y(), blueCell.left(), blueCell.right(), kDarkBlue), 0);
    // The top right corner of the blue cell stays white: a dark line's time is written in its
    // colour, not used as a fill.
    EXPECT_TRUE(sameColor(image.pixel(blueCell.right() - 1, blueCell.top() + 1), kWhiteColor));
    const QRect yellowCell = cell(l, 1, 2);
    EXPECT_TRUE(sameColor(image.pixel(yellowCell.right() - 1, yellowCell.top() + 1), kYellow));
    // On a light fill the time itself is written dark; more than 10 dark pixels across rules out a
    // few stray pixels.
    EXPECT_GT(boundsOfDark(image, yellowCell).width(), 10);
    // The straight ride has no time at Kreuz: a line in its colour down the middle of the cell.
    for (const int row : {1, 2}) {
        const QRect passed = cell(l, 2, row);
        // Exactly two red pixels across the cell's middle row: a thin vertical line and no time
        // text in red.
        EXPECT_EQ(countInRow(image, passed.center().y(), passed.left(), passed.right(), kRed), 2)
            << "row " << row;
    }

    // Without inverse colours the yellow time is written in yellow on white.
    TTableView plain = settings;
    // Only the inverse-colour setting changes; the same layout is drawn again.
    plain.UseInverseColors = false;
    const QImage noInverse = draw(l, plain);
    EXPECT_TRUE(
        sameColor(noInverse.pixel(yellowCell.right() - 1, yellowCell.top() + 1), kWhiteColor));
    EXPECT_GT(countInRow(noInverse, yellowCell.center().y(), yellowCell.left(), yellowCell.right(),
                         kYellow),
              0);
}

// Same results as the test above, with line colours switched off in the settings.
TEST_F(ConnectionTableDrawing, WithoutLineColoursTimesAreBlackAndOnlyPassedRowsGetTheLine) {
    found_ = {connection({{kBlueLine, S, X, 480, 485}, {kYellowLine, X, E, 487, 495}}),
              connection({{kRedLine, S, E, 490, 505}})};
    TTableView settings = DefaultTableView(2);
    settings.UseLineColors = false;
    const TConnectionTableLayout l = layout(settings);
    // The leg's own rows stop the line's colour from running up through earlier legs.
    EXPECT_EQ(l.Data.Colors[0][1], qColorToColorValue(kDarkBlue));
    EXPECT_EQ(l.Data.Colors[0][2], qColorToColorValue(kYellow));
    const QImage image = draw(l, settings);
    const QRect blueCell = cell(l, 1, 0);
    // No blue pixels in the blue cell's middle row: with colours off, the time is drawn in dark
    // pixels instead.
    EXPECT_EQ(
        countInRow(image, blueCell.center().y(), blueCell.left(), blueCell.right(), kDarkBlue), 0);
    EXPECT_GT(boundsOfDark(image, blueCell).width(), 10);
    const QRect passed = cell(l, 2, 1);
    // The pass-through line keeps its two-pixel width but is drawn in black.
    EXPECT_EQ(countInRow(image, passed.center().y(), passed.left(), passed.right(), Qt::black), 2);
}

// A walk from Kreuz to Schule between two rides: its own rows, its times written in grey.
TEST_F(ConnectionTableDrawing, AWalkLegHasItsRowsAndGreyTimes) {
    // The walk leaves Kreuz at 485, the minute the blue ride arrives there, and the red ride
    // leaves Schule one minute after the walk arrives.
    found_ = {connection(
        {{kBlueLine, S, X, 480, 485}, {kWalkLineID, X, Y, 485, 489}, {kRedLine, Y, E, 490, 500}})};
    const TTableView settings = DefaultTableView(1);
    const TConnectionTableLayout l = layout(settings);
    ASSERT_EQ(l.Data.RowStations, (std::vector<int>{S, X, X, Y, Y, E}));
    EXPECT_EQ(l.Data.Times[0], (std::vector<int>{480, 485, 485, 489, 490, 500}));
    // Both walk rows, data rows 2 and 3, take the walk colour value.
    EXPECT_EQ(l.Data.Colors[0][2], kWalkColorValue);
    EXPECT_EQ(l.Data.Colors[0][3], kWalkColorValue);
    const QImage image = draw(l, settings);
    // Data row 3 is the walk's arrival at Schule; row 4 is the red ride's departure there, which
    // gets no grey.
    const QRect walked = cell(l, 1, 3);
    EXPECT_GT(countInRow(image, walked.center().y(), walked.left(), walked.right(), kWalkGrey), 0);
    const QRect ridden = cell(l, 1, 4);
    EXPECT_EQ(countInRow(image, ridden.center().y(), ridden.left(), ridden.right(), kWalkGrey), 0);
}

// Seven connections are drawn without bands and eight with them; the check at each count looks at
// the same corner pixel of data rows 0 to 2.
TEST_F(ConnectionTableDrawing, MoreThanSevenConnectionsGetGreyBandsOfTwoRows) {
    const QColor band(0xEF, 0xEF, 0xEF);
    for (const int count : {7, 8}) {
        found_.clear();
        for (int i = 0; i < count; ++i)
            found_.push_back(connection(
                {{kBlueLine, S, X, 480 + i, 485 + i}, {kBlueLine, X, E, 486 + i, 490 + i}}));
        const TTableView settings = DefaultTableView(count);
        const TConnectionTableLayout l = layout(settings);
        const QImage image = draw(l, settings);
        // Grid rows 2 and 3 are the data rows 1 and 2.
        for (const int row : {0, 1, 2}) {
            const QRect c = cell(l, 1, row);
            // Data row 0 is never banded; with eight connections, rows 1 and 2 together form the
            // first grey band.
            const bool banded = count > 7 && row >= 1;
            EXPECT_TRUE(
                sameColor(image.pixel(c.right() - 1, c.top() + 1), banded ? band : kWhiteColor))
                << count << " connections, row " << row;
        }
    }
}

// Compares a scrolled window of the table with crops of the whole table drawn once.
TEST_F(ConnectionTableDrawing, AWindowOnTheTableKeepsItsHeadingsAndDrawsOnlyWhatIsInSight) {
    // Forty connections over four stations: wider and higher than the window below.
    for (int i = 0; i < 40; ++i)
        found_.push_back(connection({{kBlueLine, S, X, 480 + i, 485 + i},
                                     {kYellowLine, X, Y, 486 + i, 490 + i},
                                     {kRedLine, Y, E, 491 + i, 500 + i}}));
    const TTableView settings = DefaultTableView(40);
    const TConnectionTableLayout l = layout(settings);
    const QImage whole = draw(l, settings);
    const QSize window(300, 80);
    // The checks below need a table wider than three windows and more than 40 pixels taller than
    // one, so the scroll stays within the table.
    ASSERT_GT(l.Size.width(), 3 * window.width());
    ASSERT_GT(l.Size.height(), window.height() + 40);
    const ResultViewInput in = input();
    // Draws only the window: the scroll moves the view over the table, and the result is a
    // window-sized image.
    auto shown = [&](QPoint scroll, DrawnTexts* texts) {
        return RenderPicture(
            window,
            [&](QPainter& p) {
                DrawConnectionTableView(p, l, in, settings, scroll, window, texts);
            },
            Qt::white);
    };

    // Not scrolled: the whole table's top left corner, pixel for pixel.
    EXPECT_EQ(shown(QPoint(), nullptr), whole.copy(QRect(QPoint(), window)));

    // Scrolled right and down: the times move, the station column and the header row stay.
    const QPoint scroll(l.Size.width() / 2, 40);
    DrawnTexts texts;
    const QImage image = shown(scroll, &texts);
    // The station column ends where connection column 1 begins, and the header ends where data row
    // 0 begins.
    const int stationWidth = cell(l, 1, 0).left();
    const int headerHeight = cell(l, 0, 0).top();
    // Below the header, the station column moves only vertically; right of the station column, the
    // header moves only horizontally; the rest moves both ways. The top left corner cell is not
    // compared.
    EXPECT_EQ(
        image.copy(0, headerHeight, stationWidth, window.height() - headerHeight),
        whole.copy(0, headerHeight + scroll.y(), stationWidth, window.height() - headerHeight));
    EXPECT_EQ(
        image.copy(stationWidth, 0, window.width() - stationWidth, headerHeight),
        whole.copy(stationWidth + scroll.x(), 0, window.width() - stationWidth, headerHeight));
    EXPECT_EQ(image.copy(stationWidth, headerHeight, window.width() - stationWidth,
                         window.height() - headerHeight),
              whole.copy(stationWidth + scroll.x(), headerHeight + scroll.y(),
                         window.width() - stationWidth, window.height() - headerHeight));
    // A station name in the left column and connection numbers of the middle in the header.
    bool stationSeen = false;
    QStringList numbers;
    for (const DrawnText& t : texts) {
        // Every reported text has a box at least partly inside the window.
        EXPECT_TRUE(QRect(QPoint(), window).intersects(t.Box)) << t.Text.toStdString();
        stationSeen = stationSeen || (l.StationTexts.contains(t.Text) && t.Box.left() < 10);
        if (t.Box.top() < headerHeight && !t.Text.isEmpty() && t.Text[0].isDigit())
            numbers.append(t.Text);
    }
    EXPECT_TRUE(stationSeen);
    ASSERT_FALSE(numbers.isEmpty());
    // Scrolled by half the table's width over 40 columns, the first connection number left in the
    // header lies past 15.
    EXPECT_GT(numbers.first().toInt(), 15) << numbers.join(' ').toStdString();
    // Only what is in sight: a few columns' cells, not the table's 40 × 7.
    EXPECT_LT(texts.size(), 60u);
}

// ---- bar chart ----

TEST(BarChartScale, TimeStepsFollowThePixelsPerMinute) {
    // ppm is pixels per minute; major and minor are the tick steps in minutes, minor 0 at the
    // finest scales.
    struct Case {
        double ppm;
        int major;
        int minor;
    };
    // Each case is one scale: at 7.25 pixels per minute, for example, major ticks fall every 5
    // minutes and minor ones every minute.
    for (const Case c : {Case{40, 1, 0}, Case{34, 1, 0}, Case{20, 2, 1}, Case{7.25, 5, 1},
                         Case{7.2, 5, 1}, Case{5, 10, 2}, Case{2.5, 15, 5}, Case{1.5, 30, 5},
                         Case{0.6, 60, 10}, Case{0.3, 120, 15}}) {
        const ChartTimeSteps steps = BarChartTimeSteps(c.ppm);
        EXPECT_EQ(steps.Major, c.major) << c.ppm;
        EXPECT_EQ(steps.Minor, c.minor) << c.ppm;
    }
}

class BarChartDrawing : public ResultViewDrawing {
protected:
    // SetBarChartValues fills the chart's height and scale from the input and returns the time
    // range, which the drawing needs; range is handed back so the tests can compute positions.
    QImage draw(TChart& chart, BarChartRange& range, DrawnTexts* texts, int requested = 470) {
        const ResultViewInput in = input(requested);
        // Has to run before DrawConnectionBar, which reads the chart fields and range set here.
        range = SetBarChartValues(chart, in);
        return RenderPicture(
            QSize(chart.Width, chart.Height),
            [&](QPainter& p) { DrawConnectionBar(p, chart, range, in, texts); }, Qt::white);
    }
    // Pixel column of a minute, rounded to the nearest: at 7.25 pixels per minute from 470, minute
    // 480 gives DrawAreaOffsetLeft + int(72.5 + 0.5) = offset + 73.
    static int x(const TChart& chart, const BarChartRange& range, int minutes) {
        return chart.DrawAreaOffsetLeft +
               int((minutes - range.StartMinutes) * chart.PixelPerMinute + 0.5);
    }
};

TEST_F(BarChartDrawing, EachLegIsABarInItsLinesColourFromItsDepartureToItsArrival) {
    found_ = {connection({{kBlueLine, S, X, 475, 490}, {kRedLine, X, E, 495, 530}}),
              connection({{kGreenLine, S, E, 480, 520}})};
    TChart chart = DefaultChart(2);
    chart.ShowLineName = false;
    BarChartRange range;
    const QImage image = draw(chart, range, nullptr);
    // 25 pixels above and 25 below the rows, 22 per connection less 2: here 25 + 25 + 44 − 2 = 92.
    EXPECT_EQ(chart.Height, 25 + 25 + 22 * 2 - 2);
    // From the asked 470 to the latest arrival at 530 are 60 minutes, drawn over 580 pixels.
    EXPECT_DOUBLE_EQ(chart.PixelPerMinute, 580.0 / 60);
    struct Bar {
        int row;
        int departure;
        int arrival;
        QColor color;
    };
    for (const Bar& b :
         {Bar{0, 475, 490, kDarkBlue}, Bar{0, 495, 530, kRed}, Bar{1, 480, 520, kGreen}}) {
        const int top = 25 + b.row * 22;
        const int left = x(chart, range, b.departure);
        const int right = x(chart, range, b.arrival);
        // Black outline, the line's colour inside, white outside the bar.
        EXPECT_TRUE(isDark(image.pixel(left, top + 10)));
        // Along the row at top + 10, the colour runs from one pixel after the departure's outline
        // to one before the arrival's; the scan starts 3 pixels outside on each side, so any
        // colour outside the bar would widen the result.
        EXPECT_EQ(boundsOfColor(image, QRect(left - 3, top + 10, right - left + 7, 1), b.color),
                  QRect(left + 1, top + 10, right - left - 1, 1))
            << b.departure;
        // Down the bar, the colour covers rows top + 1 to top + 18, inside the outline at top and
        // top + 19.
        EXPECT_EQ(boundsOfColor(image, QRect(left + 3, top - 1, 1, 24), b.color),
                  QRect(left + 3, top + 1, 1, 18));
    }
}

// A walk at the start is a thin grey band through the middle of the row, with no name and no
// outline; the ride after it is a bar as before.
TEST_F(BarChartDrawing, AWalkLegIsAThinGreyBand) {
    found_ = {connection({{kWalkLineID, S, X, 475, 490}, {kRedLine, X, E, 490, 530}})};
    TChart chart = DefaultChart(1);
    BarChartRange range;
    DrawnTexts texts;
    const QImage image = draw(chart, range, &texts);
    // The walk's ends in pixels; the ride's bar starts at the same column because it departs at
    // the walk's arrival.
    const int left = x(chart, range, 475);
    const int right = x(chart, range, 490);
    const int middle = (left + right) / 2;
    // Scans one column in the middle of the walk across the whole 20-pixel row.
    const QRect band = boundsOfColor(image, QRect(middle, 25, 1, 20), kWalkGrey);
    ASSERT_FALSE(band.isNull());
    // A quarter of the bar's 20 pixels, in its middle.
    EXPECT_EQ(band, QRect(middle, 25 + 7, 1, 5));
    EXPECT_TRUE(sameColor(image.pixel(middle, 25 + 2), kWhiteColor));
    // From the departure on, up to the outline of the ride's bar at the arrival.
    EXPECT_EQ(boundsOfColor(image, QRect(left - 3, 34, right - left + 6, 1), kWalkGrey),
              QRect(left, 34, right - left, 1));
    EXPECT_FALSE(textNamed(texts, QStringLiteral("Walk")));
    EXPECT_TRUE(textNamed(texts, QStringLiteral("Schnellbus 100")));
    EXPECT_FALSE(boundsOfColor(image, QRect(x(chart, range, 510), 35, 1, 1), kRed).isNull());
}

// From 470 to 550 are 80 minutes; 580 pixels over 80 minutes give 7.25 pixels per minute, so
// labels fall every 5 minutes.
TEST_F(BarChartDrawing, AxisOfTheEdgeCaseHasFiveMinuteLabelsAndBlueFullHours) {
    // Asked for 07:50, the latest arrival at 09:10, 600 pixels wide.
    found_ = {connection({{kBlueLine, S, E, 480, 550}})};
    TChart chart = DefaultChart(1);
    DrawnTexts texts;
    BarChartRange range;
    const QImage image = draw(chart, range, &texts, 470);
    EXPECT_DOUBLE_EQ(chart.PixelPerMinute, 7.25);
    EXPECT_EQ(BarChartTimeSteps(chart.PixelPerMinute).Major, 5);
    QStringList axis;
    // Axis labels are the texts whose box starts at y = 3; the start and end labels come first,
    // then the tick labels in time order.
    for (const DrawnText& t : texts)
        if (t.Box.top() == 3)
            axis.append(t.Text);
    // 07:55 is too close to the start label; 09:05 to the end label.
    EXPECT_EQ(axis, (QStringList{"07:50", "09:10", "08:00", "05", "10", "15", "20", "25", "30",
                                 "35", "40", "45", "50", "55", "09:00"}))
        << joined(axis);
    expectNoOverlap(texts);
    for (const char* hour : {"08:00", "09:00"}) {
        const DrawnText* label = textNamed(texts, QString::fromLatin1(hour));
        ASSERT_TRUE(label) << hour;
        EXPECT_GT(boundsOfInk(image, label->Box, Qt::white).width(), 0);
        // Smoothed text: blue where the strokes are full, lighter at their edges.
        int blue = 0;
        for (int y = label->Box.top(); y <= label->Box.bottom(); ++y)
            for (int x = label->Box.left(); x <= label->Box.right(); ++x) {
                const QColor c = QColor::fromRgb(image.pixel(x, y));
                blue += c.blue() > 200 && c.red() < 120 && c.green() < 120 ? 1 : 0;
            }
        EXPECT_GT(blue, 5) << hour;
    }
    // The 08:00 label is centred on its tick.
    const DrawnText* eight = textNamed(texts, QStringLiteral("08:00"));
    // Within one pixel of the 08:00 tick at minute 480.
    EXPECT_NEAR(eight->Box.center().x(), x(chart, range, 480), 1);
}

TEST_F(BarChartDrawing, TwelveHourLabelsOfLaterTicksAreAlwaysDrawn) {
    // Asked for 07:50 PM, the latest arrival at 08:31 PM: at every width the full hour has its
    // label, however wide its neighbours' labels are.
    found_ = {connection({{kBlueLine, S, E, 1195, 1231}})};
    // 1190 minutes is 19:50 and 1231 is 20:31; View12Hours makes the labels read 08:00 PM.
    ResultViewInput in = input(1190);
    in.View12Hours = true;
    for (int width = 460; width <= 800; ++width) {
        TChart chart = DefaultChart(1);
        chart.Width = width;
        const BarChartRange range = SetBarChartValues(chart, in);
        // Holds every width in this loop at 10 or more pixels per minute.
        ASSERT_GE(chart.PixelPerMinute, 10.0);
        DrawnTexts texts;
        RenderPicture(
            QSize(chart.Width, chart.Height),
            [&](QPainter& p) { DrawConnectionBar(p, chart, range, in, &texts); }, Qt::white);
        EXPECT_TRUE(textNamed(texts, QStringLiteral("08:00 PM"))) << "width " << width;
    }
}

TEST_F(BarChartDrawing, LabelsRepeatUnderTheChartFromTwentyOneConnections) {
    // 16 and 20 connections keep the labels at the top only; 21 repeat them at the bottom. The
    // heights follow 25 + 25 + 22·count − 2.
    for (const auto& [count, height, repeated] :
         {std::tuple{16, 400, false}, std::tuple{20, 488, false}, std::tuple{21, 510, true}}) {
        found_.assign(size_t(count), connection({{kBlueLine, S, E, 480, 520}}));
        TChart chart = DefaultChart(count);
        DrawnTexts texts;
        BarChartRange range;
        draw(chart, range, &texts);
        EXPECT_EQ(chart.Height, height);
        int atBottom = 0;
        // A text counts as a bottom label when its box starts within the last 25 pixels of the
        // chart.
        for (const DrawnText& t : texts)
            atBottom += t.Box.top() > chart.Height - 25 ? 1 : 0;
        EXPECT_EQ(atBottom > 0, repeated) << count;
        expectNoOverlap(texts);
    }
}

TEST_F(BarChartDrawing, ALineNameTooLongForItsBarIsCutFromTheEndOrLeftOut) {
    // Three red legs of 60, 4 and 1 minutes: the name fits only the first, is cut to fit the
    // second and is left out of the third.
    found_ = {connection(
        {{kRedLine, S, X, 470, 530}, {kRedLine, X, Y, 531, 535}, {kRedLine, Y, E, 536, 537}})};
    TChart chart = DefaultChart(1);
    DrawnTexts texts;
    BarChartRange range;
    const QImage image = draw(chart, range, &texts);
    // Names inside bars start at y = 27, two pixels below the row's top at 25.
    QStringList inBars;
    for (const DrawnText& t : texts)
        if (t.Box.top() == 27)
            inBars.append(t.Text);
    // Exactly two names: one per leg except the shortest.
    ASSERT_EQ(inBars.size(), 2) << joined(inBars);
    EXPECT_EQ(inBars[0], "Schnellbus 100");
    // The cut name is a true prefix of the full name: characters are removed from its end.
    EXPECT_TRUE(QStringLiteral("Schnellbus 100").startsWith(inBars[1]));
    EXPECT_LT(inBars[1].size(), 14);
    for (const DrawnText& t : texts)
        if (t.Box.top() == 27) {
            // Inside its bar, in white on the dark red.
            EXPECT_LE(t.Box.bottom(), 25 + 19);
            EXPECT_FALSE(boundsOfColor(image, t.Box, kWhiteColor).isNull());
        }
}

// ---- graphic schedule ----

TEST(GraphicScheduleScale, TwelveHourLabelsNeedMoreRoomSoTheStepsAreCoarser) {
    struct Case {
        double ppm;
        int major24;
        int major12;
    };
    // ppm is pixels per minute; major24 uses 34-pixel labels and major12 uses 54-pixel ones, the
    // widths ScheduleLabelPixels gives below.
    for (const Case c : {Case{40, 1, 2}, Case{10, 5, 10}, Case{3.0, 15, 30}, Case{0.4, 120, 120}}) {
        EXPECT_EQ(GraphicScheduleTimeSteps(c.ppm, 34).Major, c.major24) << c.ppm;
        EXPECT_EQ(GraphicScheduleTimeSteps(c.ppm, 54).Major, c.major12) << c.ppm;
    }
    // A font whose labels are wider than that takes their width.
    EXPECT_EQ(ScheduleLabelPixels(false, 40), 44);
    EXPECT_EQ(ScheduleLabelPixels(false, 20), 34);
    EXPECT_EQ(ScheduleLabelPixels(true, 20), 54);
}

class GraphicScheduleDrawing : public ResultViewDrawing {
protected:
    // The line net is built from found_ before the values are set, and both are needed before
    // drawing.
    QImage draw(TGraphicSchedule& schedule, DrawnTexts* texts = nullptr) {
        const ResultViewInput in = input();
        // Kept in net_ so the net outlives this call and the paint callback that refers to it.
        net_ = BuildLineNet(found_, schedule.ConnectionCount);
        SetGraphicScheduleValues(schedule, *net_, in);
        return RenderPicture(
            QSize(schedule.Width, schedule.Height),
            [&](QPainter& p) { DrawGraphicSchedule(p, schedule, *net_, in, texts); }, Qt::white);
    }
    // Pixel column of a minute from the schedule's MinMinutes, rounded like the bar chart's x.
    static int x(const TGraphicSchedule& s, int minutes) {
        return s.DrawAreaOffsetLeft + int((minutes - s.MinMinutes) * s.PixelPerMinute + 0.5);
    }
    // Owned by the fixture; every draw replaces it with a new net.
    std::unique_ptr<TLineNet> net_;
};

TEST_F(GraphicScheduleDrawing, TwoStationsLieTheDrawingHeightApartAndRidesRunBetweenTheirTimes) {
    found_ = {connection({{kBlueLine, S, E, 480, 540}})};
    TGraphicSchedule schedule = DefaultGraphicSchedule(1);
    DrawnTexts texts;
    const QImage image = draw(schedule, &texts);
    EXPECT_EQ(schedule.StationIDArray, (std::vector<int>{S, E}));
    // Station positions are offsets from the drawing's top at y = 25: the two stations lie 450
    // pixels apart, at y = 25 and y = 475.
    EXPECT_EQ(schedule.StationPosArray, (std::vector<int>{0, 450}));
    EXPECT_EQ(schedule.MinMinutes, 480);
    EXPECT_EQ(schedule.MaxMinutes, 540);
    // The ride's middle is in the line's colour, halfway in time and in height.
    const int midX = (x(schedule, 480) + x(schedule, 540)) / 2;
    // y = 250 is 25 + 450/2, halfway between the two stations.
    EXPECT_FALSE(boundsOfColor(image, QRect(midX - 3, 250 - 3, 7, 7), kDarkBlue).isNull());
    // Start marker at the departure inside the start station's row, end marker above the
    // destination at the arrival.
    EXPECT_TRUE(sameColor(image.pixel(x(schedule, 480), 25 + 3), kDarkBlue));
    // At the arrival, the end marker is blue 3 pixels above the destination row and red 6 pixels
    // above it.
    EXPECT_TRUE(sameColor(image.pixel(x(schedule, 540), 475 - 3), kDarkBlue));
    // This red at 475 − 6 is the end marker's colour, as used in the walk test below.
    EXPECT_TRUE(sameColor(image.pixel(x(schedule, 540), 475 - 6), QColor(255, 0, 0)));
    // The station names left of the drawing, the times above it; none overlap.
    const DrawnText* markt = textNamed(texts, QStringLiteral("Markt"));
    ASSERT_TRUE(markt);
    EXPECT_LT(markt->Box.right(), schedule.DrawAreaOffsetLeft - 5);
    EXPECT_NEAR(markt->Box.center().y(), 25, 1);
    DrawnTexts above;
    for (const DrawnText& t : texts)
        if (t.Box.bottom() < 25)
            above.push_back(t);
    EXPECT_TRUE(textNamed(above, QStringLiteral("08:00")));
    EXPECT_TRUE(textNamed(above, QStringLiteral("09:00")));
    expectNoOverlap(above);
}

TEST_F(GraphicScheduleDrawing, StationRowsFollowTheNetworkOrderEachStationOnce) {
    // Via Kreuz; via Schule; back to Kreuz after Schule on the third.
    found_ = {connection({{kBlueLine, S, X, 480, 490}, {kBlueLine, X, E, 492, 500}}),
              connection({{kGreenLine, S, Y, 485, 489}, {kGreenLine, Y, E, 495, 510}}),
              connection({{kGreenLine, S, Y, 485, 489},
                          {kRedLine, Y, X, 490, 494},
                          {kBlueLine, X, E, 495, 505}})};
    TGraphicSchedule schedule = DefaultGraphicSchedule(3);
    DrawnTexts texts;
    draw(schedule, &texts);
    // The third connection runs Schule to Kreuz, so Schule comes before Kreuz although the first
    // connection meets Kreuz earlier.
    EXPECT_EQ(schedule.StationIDArray, (std::vector<int>{S, Y, X, E}));
    std::vector<int> nameRows;
    for (const char* name : {"Markt", "Schule", "Kreuz", "Bahnhof"}) {
        const DrawnText* t = textNamed(texts, QString::fromLatin1(name));
        ASSERT_TRUE(t) << name;
        nameRows.push_back(t->Box.center().y());
    }
    EXPECT_TRUE(std::is_sorted(nameRows.begin(), nameRows.end()));
    // Four stations spread evenly over the 450 pixels: 150 apart.
    EXPECT_EQ(schedule.StationPosArray, (std::vector<int>{0, 150, 300, 450}));
}

TEST_F(GraphicScheduleDrawing, RidesLeavingTogetherSitSideBySideUnlessTheyAreOfTheSameLine) {
    struct Case {
        int secondLine;
        bool besideTheFirst;
    };
    // Case 1: the second ride is red, a line other than the first ride's blue. Case 2: it is blue
    // too.
    for (const Case c : {Case{kRedLine, true}, Case{kBlueLine, false}}) {
        // Two rides leave Markt at 08:00; the second one to Schule.
        found_ = {connection({{kBlueLine, S, X, 480, 540}, {kGreenLine, X, E, 545, 600}}),
                  connection({{c.secondLine, S, Y, 480, 550}, {kGreenLine, Y, E, 560, 600}})};
        TGraphicSchedule schedule = DefaultGraphicSchedule(2);
        const QImage image = draw(schedule);
        const int x1 = x(schedule, 480);
        // Line width 4: the first start marker's inside covers rows 27 to 30, the second one's
        // (one line width lower) rows 31 to 34.
        EXPECT_TRUE(sameColor(image.pixel(x1, 28), kDarkBlue)) << c.secondLine;
        // Red at row 33 only when the lines differ: a second line's ride from the same station and
        // minute is drawn one line width lower.
        EXPECT_EQ(sameColor(image.pixel(x1, 33), kRed), c.besideTheFirst) << c.secondLine;
        // Row 33 is never blue: a second blue ride at the same start is not drawn one line width
        // lower.
        EXPECT_EQ(sameColor(image.pixel(x1, 33), kDarkBlue), false) << c.secondLine;
    }
}

// A walk from Schule to Kreuz between two rides is a thin grey line with no markers.
TEST_F(GraphicScheduleDrawing, AWalkLegIsAThinGreyLine) {
    found_ = {connection(
        {{kBlueLine, S, Y, 480, 500}, {kWalkLineID, Y, X, 500, 520}, {kBlueLine, X, E, 521, 540}})};
    TGraphicSchedule schedule = DefaultGraphicSchedule(1);
    const QImage image = draw(schedule);
    ASSERT_EQ(schedule.StationIDArray, (std::vector<int>{S, Y, X, E}));
    // Halfway along the walk, in time and between the rows of Schule and Kreuz.
    const int midX = (x(schedule, 500) + x(schedule, 520)) / 2;
    // The walk's middle height, halfway between the rows of Schule and Kreuz, counted from the
    // drawing's top at y = 25.
    const int midY = 25 + (schedule.StationPosArray[1] + schedule.StationPosArray[2]) / 2;
    const QRect grey = boundsOfColor(image, QRect(midX - 10, midY - 10, 21, 21), kWalkGrey);
    ASSERT_FALSE(grey.isNull());
    int widest = 0;
    for (int y = grey.top(); y <= grey.bottom(); ++y)
        widest =
            std::max(widest, boundsOfColor(image, QRect(midX - 10, y, 21, 1), kWalkGrey).width());
    // Grey at most 4 pixels wide in any row of the square, and no blue there.
    EXPECT_LE(widest, 4);
    EXPECT_TRUE(boundsOfColor(image, QRect(midX - 10, midY - 10, 21, 21), kDarkBlue).isNull());
    // No end marker where the walk arrives at Kreuz, while the ride has one at Bahnhof.
    const QColor kEndMarker(255, 0, 0);
    const int kreuz = 25 + schedule.StationPosArray[2];
    // 6 pixels above Kreuz at the walk's arrival, where a ride would have its red end marker tip.
    EXPECT_FALSE(sameColor(image.pixel(x(schedule, 520), kreuz - 6), kEndMarker));
    EXPECT_TRUE(sameColor(image.pixel(x(schedule, 540), 475 - 6), kEndMarker));
}

// ---- pictures ----

TEST_F(ResultViewDrawing, DefaultPicturesTakeTheAskedWidth) {
    found_ = {connection({{kBlueLine, S, X, 480, 490}, {kRedLine, X, E, 495, 530}})};
    struct Case {
        ResultViewKind kind;
        int width;
    };
    // Width 0 leaves the table at its own width and is not checked; every other width is the
    // picture's width.
    for (const Case c : {Case{ResultViewKind::Table, 0}, Case{ResultViewKind::Table, 800},
                         Case{ResultViewKind::Bar, 1000}, Case{ResultViewKind::Schedule, 900}}) {
        const ResultViewPicture picture = DefaultResultViewPicture(c.kind, input(), c.width);
        // Only asked widths are checked; each view still has to show dark blue somewhere.
        if (c.width > 0) {
            EXPECT_EQ(picture.Size.width(), c.width);
        }
        const QImage image = render(picture);
        ASSERT_FALSE(image.isNull());
        // Something is drawn in the first line's colour wherever the view puts it.
        EXPECT_FALSE(boundsOfColor(image, image.rect(), kDarkBlue).isNull()) << int(c.kind);
    }
}

} // namespace
} // namespace ruvitrax::test
