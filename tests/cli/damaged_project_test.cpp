/*
 * Cuts the end off each table file the sample project reads when opened, then runs the commands
 * that write, and checks that not one byte of the project folder changes. repair and timetable
 * import exit 1 and name the damaged file. website exits 0 because it copies the files as they are
 * into another folder. new, import-gtfs and generate, aimed inside the damaged folder, exit 1. The
 * parameterised suite runs the one test once per entry of kTableFiles.
 */
#include "cli_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <map>

using namespace ruvitrax::test;

namespace {

// The files of the sample project that are read when it is opened. It has no newstations.ptf,
// so a broken one is put there.
const char* const kTableFiles[] = {
    "SampleTown.ppr",
    "prefs.ptf",
    "daygroups.ptf",
    "stations.ptf",
    "lines.ptf",
    "newstations.ptf",
    "line_stations.ptf",
    "line_connections.ptf",
    "intervals.ptf",
    "line_graphic.ptf",
    "line_maps.ptf",
    "line_map_prefs.ptf",
    "line_map_lines.ptf",
    "line_map_line_sections.ptf",
    "line_map_line_intersections.ptf",
    "line_map_line_text_visible.ptf",
    "line_map_line_text_color.ptf",
    "line_map_line_text_offset.ptf",
};

// Every file below `folder` with its bytes.
std::map<QString, QByteArray> folderBytes(const QString& folder) {
    // A sorted std::map, so two snapshots compare equal only when they hold the same relative
    // paths with the same bytes.
    std::map<QString, QByteArray> bytes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bytes[QDir(folder).relativeFilePath(path)] = readFile(path);
    }
    return bytes;
}

// The end of the file broken off, as by a copy that stopped short.
void breakOffTheEnd(const QString& path) {
    // readFile gives an empty array for a missing file such as newstations.ptf, so a small table
    // text is written in its place and then cut as well.
    QByteArray bytes = readFile(path);
    if (bytes.isEmpty())
        bytes = "\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n"
                "porTables[porTables.length] = new Array(\r\n"
                "\"StationID\",\r\n3,\r\n5,\r\n1);\r\n";
    // Drops the last 12 bytes, e.g. a 100-byte file keeps its first 88.
    writeFile(path, bytes.left(bytes.size() - 12));
}

class DamagedTable : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(DamagedTable, NoWritingCommandChangesAByteOfTheProject) {
    const QString damaged = QString::fromLatin1(GetParam());
    QTemporaryDir root;
    const QString folder = root.filePath("Town");
    const QString project = copySampleTown(folder);
    const QStringList line2 = {"--line", "2", "--day", "Mo-Fr", "--direction", "1"};
    const QString csv = root.filePath("line2.csv");
    ASSERT_EQ(
        runRuvitrax(QStringList{"timetable", "export", project, "--out", csv} + line2).exitCode, 0);
    breakOffTheEnd(QDir(folder).filePath(damaged));
    // Taken after the damage, so the comparison below covers only what the commands do.
    const auto before = folderBytes(folder);

    // The website is made elsewhere from the files as they are; the others refuse.
    enum class Outcome { Copied, Refused, RefusedNamingTheFile };
    struct Command {
        QStringList args;
        Outcome outcome;
    };
    const Command commands[] = {
        {{"repair", project}, Outcome::RefusedNamingTheFile},
        {QStringList{"timetable", "import", project, csv} + line2, Outcome::RefusedNamingTheFile},
        {{"website", project, root.filePath("site")}, Outcome::Copied},
        {{"new", QDir(folder).filePath("Other.ppr")}, Outcome::Refused},
        {{"import-gtfs", RUVITRAX_FIXTURES_DIR "/gtfs/express", QDir(folder).filePath("Other.ppr")},
         Outcome::Refused},
        {{"generate", "--stations", "3", "--lines", "1", "--trips-per-hour", "1",
          QDir(folder).filePath("Other.ppr")},
         Outcome::Refused},
    };
    for (const Command& command : commands) {
        const std::string name = command.args.first().toStdString();
        const CliResult run = runRuvitrax(command.args);
        const QString said = run.out + run.err;
        // Checked after every command, the refused ones included, and after website, which writes
        // its site outside the project folder.
        EXPECT_EQ(folderBytes(folder), before) << name;
        // Only the website copy succeeds; every refusal is exit 1.
        EXPECT_EQ(run.exitCode, command.outcome == Outcome::Copied ? 0 : 1)
            << name << ": " << said.toStdString();
        if (command.outcome == Outcome::RefusedNamingTheFile) {
            // The damaged file's name may appear in either output stream.
            EXPECT_TRUE(said.contains(damaged)) << name << ": " << said.toStdString();
        }
    }
}

// Test names may hold only letters, digits and underscores, so "SampleTown.ppr" becomes
// "SampleTown_ppr".
INSTANTIATE_TEST_SUITE_P(EveryTableFile, DamagedTable, ::testing::ValuesIn(kTableFiles),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             QString name = QString::fromLatin1(info.param);
                             name.replace(QLatin1Char('.'), QLatin1Char('_'));
                             return name.toStdString();
                         });
