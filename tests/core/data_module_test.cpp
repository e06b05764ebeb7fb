/*
 * Tests the data module's table definitions, a full write and read-back of every table through the
 * PTF files, and the project parameters' defaults. The first test checks table and field counts,
 * chosen field names, types and sizes, and which tables refuse a second record with the same ID.
 * The round trip fills each table with nine rows of varied values, saves it into a temporary
 * folder, loads it into the matching table of a second module and compares the rows in order.
 */
#include "store/data_module.h"
#include "store/prj_params.h"
#include "store/ptf_table_io.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace ruvitrax;

namespace {

// A value of the field's type that differs per row and exercises the writer's escaping.
FieldValue sampleValue(const FieldDef& field, int row, int column) {
    // Rows 1 to 9 cover every remainder mod 7, so each column gets at least one null, e.g. row 1
    // column 2 or row 2 column 1.
    if ((row + column) % 7 == 3)
        return FieldValue(); // nulls in every type
    switch (field.type) {
    case FieldType::SmallInt:
        // Odd rows are negative: row 3 gives -3, row 4 gives 4.
        return FieldValue(qint64(row % 2 ? -row : row));
    case FieldType::Integer:
        // Odd columns flip the sign: row 2 column 5 gives -2005, row 2 column 4 gives 2004.
        return FieldValue(qint64(row * 1000 + column) * (column % 2 ? -1 : 1));
    case FieldType::Boolean:
        return FieldValue((row + column) % 2 == 0);
    case FieldType::Float:
        // Values run in quarter steps from -3.25 at row 1 to -1.25 at row 9, all exact in binary.
        return FieldValue(row * 0.25 - 3.5);
    case FieldType::Text: {
        // The text holds a double quote, a backslash, CR LF, a comma, an apostrophe and a
        // non-ASCII letter, and is cut to the field's size so it fits short text fields.
        const QString text = QStringLiteral("R%1 \"ü\\\r\n,'x").arg(row);
        return FieldValue(text.left(field.size));
    }
    case FieldType::Unknown:
        break;
    }
    return FieldValue();
}

} // namespace

TEST(DataModule, HasAllTablesWithTheirFieldsAndIndexes) {
    Tdm1 dm;
    EXPECT_EQ(dm.allTables().size(), 25u); // the 23 of every project and our own two
    EXPECT_EQ(dm.cdsLineMapPrefs.fieldCount(), 85);
    EXPECT_EQ(dm.cdsLineMapPrefs.fieldAt(0).name, "LineMapID");
    EXPECT_EQ(dm.cdsLineMapPrefs.fieldAt(36).name, "StationFontCharset");
    EXPECT_EQ(dm.cdsLineMapPrefs.fieldAt(37).name, "StationFontColorRed");
    EXPECT_EQ(dm.cdsLineMapPrefs.fieldAt(84).name, "MultiStationRotation");
    EXPECT_EQ(dm.cdsTimeTable.fieldCount(), 0);
    EXPECT_EQ(dm.cdsLineConnections.fieldByName("Direction").type(), FieldType::SmallInt);
    EXPECT_EQ(dm.cdsStations.fieldByName("Station").size(), 64);
    EXPECT_EQ(dm.cdsPrefs.fieldByName("ProjectName").size(), 120);

    // unique where stated
    for (Table* t : {&dm.cdsStations, &dm.cdsLines, &dm.cdsLineMaps}) {
        t->open();
        t->createEmpty();
        for (int i = 0; i < 2; ++i) {
            t->append();
            t->fieldByName("ID").setInteger(1);
            // Only the first post succeeds; the second record repeats ID 1 and is refused.
            EXPECT_EQ(t->post(), i == 0) << t->name().toStdString();
        }
        // Drops the record the refused post left pending before the next table is tried.
        t->cancel();
    }
    // not unique: day group IDs are kept unique by their editor
    dm.cdsDayGroups.createEmpty();
    for (int i = 0; i < 2; ++i) {
        dm.cdsDayGroups.append();
        dm.cdsDayGroups.fieldByName("ID").setInteger(1);
        EXPECT_TRUE(dm.cdsDayGroups.post());
    }
    EXPECT_TRUE(dm.cdsLineMapLineConnections.setIndexName("idxPos"));
    EXPECT_TRUE(dm.cdsIntervals.setIndexName("IdxID"));
}

TEST(DataModule, EveryTableSurvivesAWriteAndReadBack) {
    QTemporaryDir dir;
    Tdm1 written;
    Tdm1 read;
    auto source = written.allTables();
    auto target = read.allTables();
    // the timetable gets the columns a timetable file has
    for (Table* t : {&written.cdsTimeTable}) {
        // The timetable starts with no fields, so without these columns its round trip would
        // compare no values.
        t->addFieldDef("ID", FieldType::Float);
        t->addFieldDef("1", FieldType::Float);
        t->addFieldDef("2", FieldType::Float);
    }
    for (size_t k = 0; k < source.size(); ++k) {
        Table& t = *source[k];
        t.createEmpty();
        for (int row = 1; row <= 9; ++row) {
            ASSERT_TRUE(t.append());
            for (int c = 0; c < t.fieldCount(); ++c)
                ASSERT_TRUE(t.field(c).setValue(sampleValue(t.fieldAt(c), row, c)));
            // Integer IDs become the row number so tables with a unique ID accept all nine rows;
            // IDs of other types keep the sample value.
            if (t.fieldIndex("ID") >= 0 && t.fieldByName("ID").type() == FieldType::Integer)
                t.fieldByName("ID").setInteger(row); // unique IDs
            ASSERT_TRUE(t.post()) << t.name().toStdString();
        }
        const QString file = QDir(dir.path()).filePath(t.name() + ".ptf");
        ASSERT_TRUE(SavePtfTable(file, t));
        // The target is the same table of the second module only because both allTables() lists
        // come in the same order.
        ASSERT_TRUE(LoadPtfIntoTable(file, *target[k])) << t.name().toStdString();

        Table& back = *target[k];
        back.open();
        ASSERT_EQ(back.recordCount(), t.recordCount()) << t.name().toStdString();
        ASSERT_EQ(back.fieldCount(), t.fieldCount());
        t.first();
        back.first();
        while (!t.eof()) {
            // Rows are compared pairwise in order, so loading must keep the file's row order.
            EXPECT_EQ(back.currentValues(), t.currentValues()) << t.name().toStdString();
            t.next();
            back.next();
        }
    }
}

TEST(PrjParams, StartsWithTheDefaultDriveMinutesAndNoDayGroups) {
    TPrjParams params;
    EXPECT_EQ(params.MaxDriveMinutes, 720);
    EXPECT_TRUE(params.DayGroups.isEmpty());
}
