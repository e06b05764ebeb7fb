/*
 * Tests project creation. CreateProject builds a project folder holding the project file, day
 * groups, preferences and a web loader page. It reports missing default files or paths it cannot
 * write through its result code and recorded messages. NewProject empties the tables of the
 * project that was open. Further tests pin ViewerUrl's slash handling, how StampProjectFile keeps
 * existing project values, and how programDirFor searches for the default files. The tests share
 * process-wide state such as the program folder, the current project file and the stamped flag,
 * which some tests set or reset before their calls.
 */
#include "store/data_module.h"
#include "store/prj_params.h"
#include "store/project_creation.h"
#include "store/project_file.h"
#include "store/project_paths.h"
#include "store/project_savers.h"
#include "store/web_loader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

using namespace ruvitrax;
using namespace ruvitrax::test;

namespace {

// Builds project paths inside the folder dir_ taken from ProjectFolderTest.
class NewProjectFolder : public ProjectFolderTest {
protected:
    // True only for CreateProjectResult::Created, so every failure result reads as false.
    bool createProject(const QString& name) {
        return CreateProject(QDir(dir_.path()).filePath(name)) == CreateProjectResult::Created;
    }
};

} // namespace

TEST_F(NewProjectFolder, HoldsExactlyTheProjectFileDayGroupsPrefsAndWebLoader) {
    MessageRecorder recorder;
    // The two readings bracket the stamp written in between. The fields are zero-padded and run
    // from year down to second, so the string comparisons below follow time order.
    const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    ASSERT_TRUE(createProject("Stadt.ppr"));
    const QString after = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    // A successful creation records no message at all.
    EXPECT_TRUE(recorder.messages().isEmpty()) << joined(recorder.messages());

    // Hidden files are listed too, so nothing extra can go unseen. Sorting makes the comparison
    // independent of directory order.
    QStringList files = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, QStringList({"Stadt.ppr", "daygroups.ptf", "prefs.ptf", "webloader.htm"}));

    // The project file: the stamp, nothing else set.
    const QByteArray ppr = read("Stadt.ppr");
    // Captures the quoted stamp that ends its row, so it can be spliced into the expected bytes
    // for an exact comparison.
    static const QRegularExpression stamp("\"(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)\",\r\n");
    const auto m = stamp.match(QString::fromUtf8(ppr));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GE(m.captured(1), before);
    EXPECT_LE(m.captured(1), after);
    // Eight column names, then one row in which only PTFVersion, ProgName, ProgVersion, ProgType
    // and LastSave hold values, then the column count 8.
    EXPECT_EQ(ppr, ptfFile("\"DataStandard\",\"DataVersion\",\"PTFVersion\",\"ProgName\","
                           "\"ProgVersion\",\"ProgType\",\"MaxDriveMinutes\",\"LastSave\",\r\n"
                           "null,null,\"1.0\",\"Ruvitrax Show\",\"" RUVITRAX_VERSION
                           "\",\"ReadyFull\",null,\"" +
                           m.captured(1).toUtf8() + "\",\r\n8"));

    // Day groups as they stand beside the program; the project's name in the preferences.
    EXPECT_EQ(read("daygroups.ptf"), readBytes(programFilePath("default_daygroups.ptf")));
    // The project name is the file name. The trailing 4 is the column count of the four preference
    // columns.
    EXPECT_EQ(read("prefs.ptf"),
              ptfFile("\"ProjectName\",\"LineColorRed\",\"LineColorGreen\",\"LineColorBlue\","
                      "\r\n\"Stadt.ppr\",0,102,204,\r\n4"));

    const QByteArray url = "file:///" + QString(ProgramDir()).remove(0, 1).toUtf8() +
                           "RuvitraxView/index.htm?publicsql_path=file:///" +
                           dir_.path().mid(1).toUtf8();
    // Compared byte for byte, including the three leading bytes and the CRLF line ends. Only the
    // first frame's src depends on the folders.
    EXPECT_EQ(read("webloader.htm"),
              "\xEF\xBB\xBF<!doctype html>\r\n"
              "<html lang=\"en\">\r\n"
              "<head>\r\n"
              "<meta charset=\"utf-8\">\r\n"
              "<meta name=\"viewport\" content=\"width = device-width, initial-scale = 1.0\" /> "
              "\r\n"
              "<title>Ruvitrax Loader</title>\r\n"
              "</head>\r\n"
              "<frameset rows=\"100%,*\" frameborder=\"NO\" border=\"0\" framespacing=\"0\">\r\n"
              "<frame src=\"" +
                  url +
                  "\" name=\"Ruvitrax Anwendungen\" scrolling=\"auto\" noresize >\r\n"
                  "<frame scrolling=\"no\" noresize >\r\n"
                  "</frameset>\r\n"
                  "<body>\r\n"
                  "</body>\r\n"
                  "</html>\r\n");
    // Writing the new project file counts as this run's stamp.
    EXPECT_TRUE(ProjectFileStamped());
}

// Seeds one row into each table. NewProject must leave those tables empty and reset the project
// parameters.
TEST_F(NewProjectFolder, EmptiesTheTablesOfTheProjectOpenBefore) {
    Tdm1& dm = dm1();
    for (Table* table : {&dm.cdsStations, &dm.cdsLineMaps, &dm.cdsLineMapLineTextOffset}) {
        table->open();
        table->append();
        table->field(0).setInteger(7);
        ASSERT_TRUE(table->post());
        table->close();
    }
    // A non-default value, so the reset is visible.
    prjParams().MaxDriveMinutes = 45;
    NewProject();
    for (Table* table : {&dm.cdsStations, &dm.cdsLineMaps, &dm.cdsLineMapLineTextOffset}) {
        table->open();
        EXPECT_EQ(table->recordCount(), 0) << table->name().toStdString();
    }
    dm.cdsDayGroups.open();
    // The day group table is refilled rather than emptied: three rows after NewProject.
    EXPECT_EQ(dm.cdsDayGroups.recordCount(), 3);
    // A new project has not set a drive-time limit: the default one applies, not 0 minutes.
    EXPECT_EQ(prjParams().MaxDriveMinutes, TPrjParams::kDefaultMaxDriveMinutes);
}

// The program folder points nowhere, so both default files are unreadable. Both are reported,
// preferences first, and the check comes before any folder is made.
TEST_F(NewProjectFolder, MissingDefaultFilesAreReportedAndNothingIsWritten) {
    SetProgramDir(dir_.path() + "/nowhere/");
    MessageRecorder recorder;
    EXPECT_EQ(CreateProject(dir_.path() + "/Stadt/Stadt.ppr"),
              CreateProjectResult::DefaultsUnreadable);
    EXPECT_EQ(recorder.messages(), QStringList({"Preferences file (prefs.ptf) not found",
                                                "Daygroups-file daygroups.ptf not found"}));
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/Stadt"));
}

// Each way of failing gets its own result code.
TEST_F(NewProjectFolder, AFolderThatCannotBeMadeOrWrittenIsReported) {
    // A file where the folder should go.
    writeBytes(dir_.path() + "/blocked", "x");
    EXPECT_EQ(CreateProject(dir_.path() + "/blocked/Stadt.ppr"),
              CreateProjectResult::FolderNotCreated);

    // A folder where the project file should go: the other files are still attempted.
    QDir(dir_.path()).mkpath("Dorf/Dorf.ppr");
    MessageRecorder recorder;
    EXPECT_EQ(CreateProject(dir_.path() + "/Dorf/Dorf.ppr"), CreateProjectResult::WriteFailed);
    ASSERT_FALSE(recorder.messages().isEmpty());
    EXPECT_EQ(recorder.messages().first(),
              "Error saving the project file " + dir_.path() + "/Dorf/Dorf.ppr");
    // The failed project file does not stop the preferences from being written.
    EXPECT_TRUE(QFileInfo::exists(dir_.path() + "/Dorf/prefs.ptf"));
}

// Backslashes become forward slashes. A missing trailing slash on the program folder (the fourth
// case) still gives the same URL as with the slash.
TEST(ViewerUrl, UsesForwardSlashesAndThreeSlashesAfterFile) {
    struct Case {
        const char* programDir;
        const char* projectDir;
        const char* url;
    };
    const Case cases[] = {
        {"C:\\Prog\\", "D:\\Netz\\Stadt",
         "file:///C:/Prog/RuvitraxView/index.htm?publicsql_path=file:///D:/Netz/Stadt"},
        {"C:/Prog/", "D:/Netz/Stadt",
         "file:///C:/Prog/RuvitraxView/index.htm?publicsql_path=file:///D:/Netz/Stadt"},
        {"/opt/rvx/", "/home/u/Stadt",
         "file:///opt/rvx/RuvitraxView/index.htm?publicsql_path=file:///home/u/Stadt"},
        {"/opt/rvx", "/home/u/Stadt",
         "file:///opt/rvx/RuvitraxView/index.htm?publicsql_path=file:///home/u/Stadt"},
    };
    // Streaming programDir names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(ViewerUrl(c.programDir, c.projectDir), QString(c.url)) << c.programDir;
}

// Stamping keeps DataStandard and MaxDriveMinutes from the table but writes the program's own name
// over ProgName. A failed stamp returns false, leaves the flag clear and records one message.
TEST_F(NewProjectFolder, StampKeepsTheProjectValuesAndReportsAFailedWrite) {
    Table& project = dm1().cdsProject;
    project.open();
    project.append();
    project.fieldByName("DataStandard").setString("VDV");
    project.fieldByName("MaxDriveMinutes").setInteger(30);
    project.fieldByName("ProgName").setString("Other");
    ASSERT_TRUE(project.post());
    project.close();

    openProjectFile("Stadt.ppr");
    ASSERT_TRUE(StampProjectFile());
    const QString text = QString::fromUtf8(read("Stadt.ppr"));
    EXPECT_TRUE(text.contains("\r\n\"VDV\",null,\"1.0\",\"Ruvitrax Show\",")) << text.toStdString();
    EXPECT_TRUE(text.contains(",\"ReadyFull\",30,\"")) << text.toStdString();

    // Clears the flag the first stamp set, so the later check reflects only the failed stamp.
    resetProjectFileStamped();
    SetProjectFile(dir_.path() + "/missing-folder/Stadt.ppr");
    MessageRecorder recorder;
    EXPECT_FALSE(StampProjectFile());
    EXPECT_FALSE(ProjectFileStamped());
    EXPECT_EQ(recorder.messages(), QStringList("Error saving the project file " + dir_.path() +
                                               "/missing-folder/Stadt.ppr"));
}

// programDirFor looks for default_prefs.ptf in the given folder. Otherwise, for bin it looks in
// the sibling share/ruvitrax, then in the ruvitrax subfolder of each data folder in order, and
// finally falls back to the given folder. Every result ends with a slash.
TEST(ProgramDirFor, FindsTheDefaultFilesBesideTheProgramOrInTheInstalledDataFolder) {
    QTemporaryDir root;
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath("bin") && dir.mkpath("share/ruvitrax") && dir.mkpath("together") &&
                dir.mkpath("elsewhere/bin"));
    writeBytes(dir.filePath("share/ruvitrax/default_prefs.ptf"), "x");
    writeBytes(dir.filePath("together/default_prefs.ptf"), "x");
    // bin has no defaults of its own, so share/ruvitrax under the same parent wins.
    EXPECT_EQ(programDirFor(dir.filePath("bin")), dir.filePath("share/ruvitrax") + "/");
    EXPECT_EQ(programDirFor(dir.filePath("together")), dir.filePath("together") + "/");
    // Nothing beside it: the first standard data folder that has the files, else its own folder.
    ASSERT_TRUE(dir.mkpath("data1") && dir.mkpath("data2/ruvitrax"));
    writeBytes(dir.filePath("data2/ruvitrax/default_prefs.ptf"), "x");
    // data1 has no ruvitrax subfolder, so the search goes on to data2.
    const QStringList dataDirs{dir.filePath("data1"), dir.filePath("data2")};
    EXPECT_EQ(programDirFor(dir.filePath("elsewhere/bin"), dataDirs),
              dir.filePath("data2/ruvitrax") + "/");
    // Files in the folder itself take precedence over the data folders.
    EXPECT_EQ(programDirFor(dir.filePath("together"), dataDirs), dir.filePath("together") + "/");
    EXPECT_EQ(programDirFor(dir.filePath("elsewhere/bin"), {dir.filePath("data1")}),
              dir.filePath("elsewhere/bin") + "/");
}
