/*
 * Builds and reads back a real project for core tests. The constructor creates a fresh project in
 * the fixture's temporary folder and makes it the open project. Each builder appends rows to the
 * shared dm1() tables and saves the matching .ptf file at once, so later loads and the planner
 * find them on disk. The free readers load a line's timetable files into local tables or walk the
 * open line-stations table.
 */
#include "project_fixture.h"
#include "test_paths.h"

#include "store/data_module.h"
#include "store/project_creation.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/ptf_table_io.h"
#include "timetable/timetable_files.h"

#include <QDir>

#include <stdexcept>

namespace ruvitrax::test {

namespace {

// Turns a failed setup step into a std::runtime_error, so a test does not go on with half a
// project.
void require(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(what);
}

// Returns the ID of the last row under the idxID index plus one, or 1 for an empty table. It
// leaves the table open, which addLine relies on before its append.
int nextId(Table& table) {
    table.open();
    table.setIndexName(QStringLiteral("idxID"));
    table.last();
    const int id = table.isEmpty() ? 1 : int(table.fieldByName("ID").asInteger()) + 1;
    return id;
}

} // namespace

// Clears the stamped flag, then creates Test.ppr in the temporary folder; any result other than
// Created throws.
ProjectFixture::ProjectFixture() {
    SetProgramDir(QStringLiteral(RUVITRAX_PROGRAM_DIR));
    resetProjectFileStamped();
    require(CreateProject(QDir(dir_.path()).filePath(QStringLiteral("Test.ppr"))) ==
                CreateProjectResult::Created,
            "new project");
}

// Runs before dir_ is destroyed, so the program stops pointing at the project before its folder is
// removed.
ProjectFixture::~ProjectFixture() {
    SetProjectFile(QString());
}

QString ProjectFixture::path(const QString& fileName) const {
    return QDir(dir_.path()).filePath(fileName);
}

int ProjectFixture::addStation(const QString& name, int givenId) {
    Table& st = dm1().cdsStations;
    st.open();
    // With stations 1 and 2 in place, a name alone gives 3, while a given ID of 5 leaves a gap.
    const int id = givenId > 0 ? givenId : nextId(st);
    st.append();
    st.fieldByName("ID").setInteger(id);
    st.fieldByName("Station").setString(name);
    require(st.post(), "station");
    st.close();
    require(SaveStations(), "stations.ptf");
    return id;
}

int ProjectFixture::addLine(const QString& name, const QList<int>& stationIds) {
    Table& lines = dm1().cdsLines;
    const int id = nextId(lines);
    lines.append();
    lines.fieldByName("ID").setInteger(id);
    lines.fieldByName("Line").setString(name);
    require(lines.post(), "line");
    lines.close();
    require(SaveLines(), "lines.ptf");
    Table& ls = dm1().cdsLineStations;
    ls.open();
    for (qsizetype i = 0; i < stationIds.size(); ++i) {
        ls.append();
        ls.fieldByName("LineID").setInteger(id);
        // Stop numbers count from 1 in the order the caller listed the stations.
        ls.fieldByName("LineStationNumber").setInteger(i + 1);
        ls.fieldByName("StationID").setInteger(stationIds[i]);
        ls.post();
    }
    ls.close();
    require(SaveLineStations(), "line_stations.ptf");
    return id;
}

int ProjectFixture::addTimetable(int lineId, int dayGroupId, int direction,
                                 const QList<int>& positions,
                                 const std::vector<TripValues>& trips) {
    // Returns the new line connection's ID; only a positive ID counts as success.
    const int lcId = StoreNewTimetable(lineId, dayGroupId, direction, positions, trips);
    require(lcId > 0, "timetable");
    return lcId;
}

QList<int> storedPositions(int lineId, int dayGroupId, int direction) {
    Table ttc(QStringLiteral("cdsTimeTableConnections"));
    if (!loadTimetableConnections(lineId, ttc))
        return {};
    return positionStations(ttc, dayGroupId, direction);
}

std::vector<TripValues> storedTrips(int lineConnectionId) {
    Table tt(QStringLiteral("cdsTimeTable"));
    if (!loadTimetable(lineConnectionId, tt))
        return {};
    int positions = 0;
    // Counts position columns named 1, 2, 3 ... until one is missing, so columns 1 to 3 give 3.
    while (tt.fieldIndex(QString::number(positions + 1)) >= 0)
        ++positions;
    return timetableTrips(tt, positions);
}

QList<int> storedLineStops(int lineId) {
    Table& ls = dm1().cdsLineStations;
    ls.open();
    ls.setIndexName(QStringLiteral("idxLineStations"));
    QList<int> stops;
    // Keeps the order of the idxLineStations index and skips other lines' rows.
    for (ls.first(); !ls.eof(); ls.next())
        if (ls.fieldByName("LineID").asInteger() == lineId)
            stops.append(int(ls.fieldByName("StationID").asInteger()));
    ls.close();
    return stops;
}

QList<int> ProjectFixture::positionsOf(int lineId, int dayGroupId, int direction) const {
    return storedPositions(lineId, dayGroupId, direction);
}

std::vector<TripValues> ProjectFixture::tripsOf(int lineConnectionId) const {
    return storedTrips(lineConnectionId);
}

QList<int> ProjectFixture::lineStops(int lineId) const {
    return storedLineStops(lineId);
}

} // namespace ruvitrax::test
