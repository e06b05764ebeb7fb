/*
 * Loads the SampleTown project from the program folder and checks it as a whole. It must open with
 * no messages, and its station, line and day group counts must fall in fixed ranges. Every .ptf
 * and .ppr file must parse, each line connection must have a timetable and a distances section,
 * and distances.js must match the script built from distances.ini. The other tests check that the
 * data has a ring line, a revisited stop, interval rows, a time past midnight and an arrival and
 * departure pair, and that the line map puts each station of each line on its section. Each test
 * sets the program folder before LoadProject and ends by passing an empty name to SetProjectFile.
 */
#include "linemap/editing/line_store.h"
#include "linemap/editing/station_placement.h"
#include "linemap/line_map_content.h"
#include "linemap/map_geometry.h"
#include "store/data_module.h"
#include "store/lookups.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/ptf_parser.h"
#include "test_paths.h"
#include "test_support.h"
#include "timetable/distances_script.h"
#include "timetable/timetable_files.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImageReader>
#include <QRegularExpression>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Built by string-literal concatenation, so RUVITRAX_PROGRAM_DIR must expand to a string literal.
const QString kSampleDir = QStringLiteral(RUVITRAX_PROGRAM_DIR "/SampleTown");

// Opens the table only to count its rows and closes it again, so the table is closed afterwards
// even if it was open before.
int rows(Table& t) {
    t.open();
    const int n = t.recordCount();
    t.close();
    return n;
}

} // namespace

TEST(SampleProject, OpensWithoutAMessageAndEveryFileLoads) {
    SetProgramDir(QStringLiteral(RUVITRAX_PROGRAM_DIR));
    // Created before LoadProject so that any message shown while loading is collected, and printed
    // if the list is not empty.
    MessageRecorder messages;
    ASSERT_TRUE(LoadProject(QDir(kSampleDir).filePath("SampleTown.ppr")));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().join('\n').toStdString();
    // Stations are only bounded to 20 through 30 inclusive, while lines and day groups must match
    // exactly.
    EXPECT_GE(rows(dm1().cdsStations), 20);
    EXPECT_LE(rows(dm1().cdsStations), 30);
    EXPECT_EQ(rows(dm1().cdsLines), 6);
    EXPECT_EQ(rows(dm1().cdsDayGroups), 3);

    // Parses each file on its own, apart from LoadProject; PtfLastError gives the reason when one
    // fails.
    for (const QString& name : QDir(kSampleDir).entryList({"*.ptf", "*.ppr"}, QDir::Files)) {
        PtfDocument doc;
        EXPECT_TRUE(parsePtfBytes(readBytes(QDir(kSampleDir).filePath(name)), doc))
            << name.toStdString() << " reason " << PtfLastError();
    }

    // every line connection has its timetable and its distances section
    IniFile ini(QDir(kSampleDir).filePath("distances.ini"));
    ASSERT_TRUE(ini.load());
    Table& lc = dm1().cdsLineConnections;
    lc.open();
    QList<int> ids;
    // IDs are collected into a list and the table is closed before the per-ID checks run.
    for (lc.first(); !lc.eof(); lc.next())
        ids.append(int(lc.fieldByName("ID").asInteger()));
    lc.close();
    EXPECT_GE(ids.size(), 30);
    for (int id : ids) {
        Table tt;
        EXPECT_TRUE(loadTimetable(id, tt)) << id;
        EXPECT_TRUE(ini.hasSection(QString::number(id))) << id;
    }
    QString script;
    // The file on disk must equal the generated script's UTF-8 bytes after a fixed three-byte
    // prefix, so a change to the generator or to distances.ini needs distances.js written again.
    ASSERT_TRUE(DistancesScriptText(ini, script));
    EXPECT_EQ(readBytes(QDir(kSampleDir).filePath("distances.js")),
              "\xEF\xBB\xBF" + script.toUtf8());
    SetProjectFile(QString());
}

TEST(SampleProject, HasTheShapesARealNetworkHas) {
    SetProgramDir(QStringLiteral(RUVITRAX_PROGRAM_DIR));
    MessageRecorder messages;
    ASSERT_TRUE(LoadProject(QDir(kSampleDir).filePath("SampleTown.ppr")));
    // stops per line, in order
    QMap<qint64, QList<qint64>> stops;
    Table& ls = dm1().cdsLineStations;
    ls.open();
    // The index sets the walk order, so each line's list is filled in that order.
    ls.setIndexName("idxLineStations");
    for (ls.first(); !ls.eof(); ls.next())
        stops[ls.fieldByName("LineID").asInteger()].append(ls.fieldByName("StationID").asInteger());
    ls.close();
    bool ring = false, revisit = false;
    for (const auto& line : stops) {
        // A ring has more than two stops and the same station first and last, e.g. [4, 7, 9, 4].
        ring = ring || (line.size() > 2 && line.first() == line.last());
        // A revisit is an inner stop i that shows up again later, before the last stop; mid(i + 1,
        // size - i - 2) takes those stops. For [1, 5, 6, 5, 2], i = 1 looks at [6, 5] and finds 5.
        for (qsizetype i = 1; i + 1 < line.size(); ++i)
            revisit = revisit || line.mid(i + 1, line.size() - i - 2).contains(line[i]);
    }
    EXPECT_TRUE(ring);
    EXPECT_TRUE(revisit);

    // an arrival and departure pair, interval rows and a trip past midnight
    const QByteArray all = [&] {
        QByteArray bytes;
        // Joins every tt_*.ptf file so that the searches below only need the pattern in one of
        // them.
        for (const QString& name : QDir(kSampleDir).entryList({"tt_*.ptf"}, QDir::Files))
            bytes += readBytes(QDir(kSampleDir).filePath(name));
        return bytes;
    }();
    EXPECT_TRUE(all.contains(",-2,-2,")) << "no interval row";
    // Matches a comma-delimited four-digit field from 1400 to 1599, which the test counts as a
    // time after midnight.
    EXPECT_TRUE(QRegularExpression(",1[45]\\d\\d,").match(QString::fromUtf8(all)).hasMatch())
        << "no time after midnight";
    const QByteArray ttc = readBytes(QDir(kSampleDir).filePath("ttc_2.ptf"));
    // Two consecutive CRLF-terminated rows that differ only in the fourth field, 3 and then 4.
    EXPECT_TRUE(ttc.contains("1,1,1,3,\r\n1,1,1,4,")) << "no arrival and departure pair";
    SetProjectFile(QString());
}

TEST(SampleProject, ItsLineMapPlacesEveryStationOfEveryLineOnTheLine) {
    SetProgramDir(QStringLiteral(RUVITRAX_PROGRAM_DIR));
    MessageRecorder messages;
    ASSERT_TRUE(LoadProject(QDir(kSampleDir).filePath("SampleTown.ppr")));
    const int map = LineMapIdByName(QStringLiteral("Liniennetz Lindenau"));
    // A found map has an ID of at least 1; anything lower stops the test here.
    ASSERT_GE(map, 1);
    TLineMapPrefs prefs;
    LineMapContent content;
    ASSERT_TRUE(LoadLineMapForDrawing(map, prefs, content));
    EXPECT_TRUE(content.Problems.isEmpty()) << joined(content.Problems);
    ASSERT_EQ(content.Lines.size(), 6u);
    int places = 0;
    for (const MapLine& line : content.Lines) {
        const TLineSectionArray sections = LoadLineSections(map, line.LineID);
        for (const TLineStation& station : BuildLineStations(line.LineID, sections)) {
            SCOPED_TRACE(station.StationName.toStdString() + " on " + line.Name.toStdString());
            ASSERT_TRUE(station.Visible);
            // SectionId is 1-based: section 1 is sections[0].
            const TLineSection& s = sections[size_t(station.SectionId - 1)];
            EXPECT_TRUE(
                PointOnSection(s.StartX, s.StartY, s.EndX, s.EndY, station.X, station.Y, true));
            ++places;
        }
    }
    EXPECT_GE(places, 40);
    // The background image's pixel size must equal the map's Width and Height from prefs.
    EXPECT_EQ(QImageReader(QDir(kSampleDir).filePath("images/line_map_1.jpg")).size(),
              QSize(prefs.Width, prefs.Height));
    // Checked at the end so that messages raised while loading the map for drawing are also
    // caught.
    EXPECT_TRUE(messages.messages().isEmpty()) << joined(messages.messages());
    SetProjectFile(QString());
}
