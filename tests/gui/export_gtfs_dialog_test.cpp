/*
 * Drives the GTFS export dialog on a two-station project in which only "Markt" has a map place.
 * The first export must refuse and name the station without a place. A second export, after that
 * place is set, must write the zip and report its stop count. A new dialog then checks that the
 * dates, agency URL, timezone and route type were kept between dialogs.
 */
#include "gui/app/export_gtfs_dialog.h"
#include "project_fixture.h"
#include "store/project_paths.h"
#include "store/station_places.h"
#include "util/messages.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace ruvitrax {
namespace {

class ExportGtfsDialog : public ::testing::Test {
protected:
    // Only "Markt" gets a place here, so "Am Bahnhof" has none until the test sets it, and the
    // first refusal in the test depends on that.
    void SetUp() override {
        market = project.addStation("Markt");
        station = project.addStation("Am Bahnhof");
        const int line = project.addLine("1", {market, station});
        project.addTimetable(line, 1, 1, {market, station}, {{480, 485}});
        ASSERT_TRUE(SetStationPlace(market, StationPlace{51.3, 12.3}));
    }
    QString zip() const { return QDir(ProjectDir()).filePath(QStringLiteral("feed.zip")); }

    test::ProjectFixture project;
    int market = 0, station = 0;
    RecordingMessageSink messages;
    // Declared after the sink, so the guard is built after it and destroyed before it; for the
    // fixture's lifetime, messages go to the recording sink.
    ScopedMessageSink guard{&messages};
};

TEST_F(ExportGtfsDialog, RefusesWithoutPlacesThenExportsAndRemembersTheChoices) {
    TfmExportGtfs dialog;
    dialog.FormShow();
    dialog.deStart->setDate(QDate(2026, 1, 5));
    dialog.deEnd->setDate(QDate(2026, 6, 30));
    dialog.leAgencyUrl->setText(QStringLiteral("https://bus.example"));
    dialog.leTimezone->setText(QStringLiteral("Europe/Berlin"));
    dialog.seRouteType->setValue(0);
    dialog.leFile->setText(zip());
    dialog.btExportClick();
    EXPECT_TRUE(dialog.lResult->text().contains("Am Bahnhof"))
        << dialog.lResult->text().toStdString();
    EXPECT_FALSE(QFile::exists(zip()));

    ASSERT_TRUE(SetStationPlace(station, StationPlace{51.31, 12.31}));
    // Cleared so that the single message counted below comes only from the successful export.
    messages.messages.clear();
    dialog.btExportClick();
    EXPECT_TRUE(QFile::exists(zip()));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("2 stops")) << messages.messages[0].toStdString();

    TfmExportGtfs again;
    again.FormShow();
    EXPECT_EQ(again.deStart->date(), QDate(2026, 1, 5));
    EXPECT_EQ(again.deEnd->date(), QDate(2026, 6, 30));
    EXPECT_EQ(again.leAgencyUrl->text(), "https://bus.example");
    EXPECT_EQ(again.leTimezone->text(), "Europe/Berlin");
    EXPECT_EQ(again.seRouteType->value(), 0);
}

} // namespace
} // namespace ruvitrax
