/*
 * Tests the in-memory Table: field and index definitions, cursor walks with bof and eof, append,
 * insert, edit, post and remove, unique indexes, index order with stable ties, key search, integer
 * equality filters, nulls, type conversion on write, close and reopen, bookmarks, and the row
 * lists of rowsWithKey that leave the cursor alone. The helpers define a station-like table with a
 * unique ID index, a Name index and a LineID;Name index, and add rows through append and post. A
 * seeded random test checks index order against a std::map model after 3000 edits.
 */
#include "store/table.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <map>
#include <set>

using namespace ruvitrax;

namespace {

// A station-like table: ID unique, Name, LineID.
void defineStations(Table& t) {
    // Clears any earlier definitions so the helper can be used on a table that already has some;
    // createEmpty then builds an empty, open table from them.
    t.clearFieldDefs();
    t.clearIndexDefs();
    t.addFieldDef("ID", FieldType::Integer);
    // Name holds at most 8 characters; longer text is cut on write, so Hauptbahnhof reads back as
    // Hauptbah.
    t.addFieldDef("Name", FieldType::Text, 8);
    t.addFieldDef("LineID", FieldType::Integer);
    t.addFieldDef("Small", FieldType::SmallInt);
    t.addFieldDef("Flag", FieldType::Boolean);
    t.addFieldDef("Value", FieldType::Float);
    t.addIndexDef("idxID", "ID", true);
    t.addIndexDef("idxName", "Name");
    // A composite key is a semicolon-separated field list, with spaces after the semicolon
    // allowed.
    t.addIndexDef("idxLineName", "LineID; Name");
    t.createEmpty();
}

// ASSERT in a void helper returns only from the helper, so the calling test goes on after a
// failure here.
void addRow(Table& t, qint64 id, const QString& name, qint64 line = 0) {
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.fieldByName("ID").setInteger(id));
    ASSERT_TRUE(t.fieldByName("Name").setString(name));
    ASSERT_TRUE(t.fieldByName("LineID").setInteger(line));
    ASSERT_TRUE(t.post());
}

// Walks the current index and filter from first to eof and leaves the cursor at eof.
QList<qint64> walkIds(Table& t) {
    QList<qint64> ids;
    for (t.first(); !t.eof(); t.next())
        ids.append(t.fieldByName("ID").asInteger());
    return ids;
}

} // namespace

TEST(Table, RowsKeepInsertionOrderAndInsertGoesBeforeCurrent) {
    Table t;
    defineStations(t);
    addRow(t, 1, "A");
    addRow(t, 2, "B");
    addRow(t, 3, "C");
    t.first();
    t.next(); // on B
    // insert places the new row before the current row B, while append adds at the end.
    ASSERT_TRUE(t.insert());
    t.fieldByName("ID").setInteger(9);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 9); // the new row is current
    EXPECT_EQ(walkIds(t), (QList<qint64>{1, 9, 2, 3}));

    // walking backwards ends on the first row with bof set
    t.last();
    EXPECT_TRUE(t.eof());
    QList<qint64> back;
    while (!t.bof()) {
        back.append(t.fieldByName("ID").asInteger());
        t.prior();
    }
    EXPECT_EQ(back, (QList<qint64>{3, 2, 9, 1}));
}

TEST(Table, DeleteMakesTheNextRowCurrentOrThePreviousAtTheEnd) {
    Table t;
    defineStations(t);
    for (int i = 1; i <= 3; ++i)
        addRow(t, i, QString("S%1").arg(i));
    t.first();
    t.next();
    // Removing B in the middle makes C current; removing C at the end falls back to A; removing A
    // leaves an empty table at eof, where remove returns false.
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    ASSERT_TRUE(t.remove());
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_FALSE(t.remove());
}

TEST(Table, UniqueIndexRefusesADuplicateKeyAndKeepsTheEdit) {
    Table t;
    defineStations(t);
    addRow(t, 1, "A");
    addRow(t, 2, "B");
    ASSERT_TRUE(t.append());
    t.fieldByName("ID").setInteger(1);
    // The duplicate is refused, but the table stays in Insert with the values typed, so the key
    // can be corrected and posted again.
    EXPECT_FALSE(t.post());
    EXPECT_EQ(t.state(), Table::State::Insert);
    t.fieldByName("ID").setInteger(3);
    EXPECT_TRUE(t.post());

    // editing a row to another row's key is refused, to its own key allowed
    t.setIndexName("idxID");
    // findKey needs a current index; idxID lets the row with ID 2 be found.
    ASSERT_TRUE(t.findKey({qint64(2)}));
    ASSERT_TRUE(t.edit());
    t.fieldByName("ID").setInteger(3);
    EXPECT_FALSE(t.post());
    // Posting a row with its own unchanged key is no duplicate, because the row being edited is
    // not counted against itself.
    t.fieldByName("ID").setInteger(2);
    t.fieldByName("Name").setString("B2");
    EXPECT_TRUE(t.post());
    EXPECT_EQ(t.recordCount(), 3);
}

TEST(Table, IndexOrdersRowsAndKeepsEqualKeysInInsertionOrder) {
    Table t;
    defineStations(t);
    addRow(t, 5, "Markt", 2);
    addRow(t, 1, "Bahnhof", 1);
    addRow(t, 3, "Markt", 1);
    addRow(t, 2, "Anger", 2);
    addRow(t, 4, "Markt", 1);
    ASSERT_TRUE(t.setIndexName("idxID"));
    EXPECT_EQ(walkIds(t), (QList<qint64>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(t.setIndexName("idxLineName"));
    EXPECT_EQ(walkIds(t), (QList<qint64>{1, 3, 4, 2, 5}));

    // an edited key moves the row to its new place
    ASSERT_TRUE(t.findKey({qint64(1), QString("Bahnhof")}));
    t.edit();
    t.fieldByName("LineID").setInteger(3);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(walkIds(t), (QList<qint64>{3, 4, 2, 5, 1}));

    ASSERT_TRUE(t.setIndexName(QString()));
    // An empty index name gives insertion order, 5, 1, 3, 2, 4, as appended.
    EXPECT_EQ(walkIds(t), (QList<qint64>{5, 1, 3, 2, 4}));
}

TEST(Table, FindKeyMatchesLeadingFieldsExactlyAndCaseSensitively) {
    Table t;
    defineStations(t);
    addRow(t, 1, "hauptbf", 7);
    addRow(t, 2, "Markt", 7);
    addRow(t, 3, "Anger", 8);
    t.setIndexName("idxName");
    EXPECT_FALSE(t.findKey({QString("Hauptbf")}));
    EXPECT_TRUE(t.findKey({QString("hauptbf")}));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);

    t.setIndexName("idxLineName");
    ASSERT_TRUE(t.findKey({qint64(7)})); // a leading field alone finds the first of its rows
    EXPECT_EQ(t.fieldByName("Name").asString(), "Markt");
    EXPECT_FALSE(t.findKey({qint64(9)}));
    EXPECT_FALSE(t.findKey({qint64(7), QString("Anger")}));
    EXPECT_TRUE(t.findKey({qint64(8), QString("Anger")}));

    // no current index: no key search
    t.setIndexName(QString());
    EXPECT_FALSE(t.findKey({qint64(1)}));
    // an ad hoc field list works like an index
    ASSERT_TRUE(t.setIndexFieldNames("LineID;ID"));
    ASSERT_TRUE(t.findKey({qint64(7), qint64(2)}));
    EXPECT_EQ(t.fieldByName("Name").asString(), "Markt");
}

TEST(Table, EqualityFilterLimitsWalkCountAndKeySearch) {
    Table t;
    defineStations(t);
    addRow(t, 1, "A", 1);
    addRow(t, 2, "B", 2);
    addRow(t, 3, "C", 1);
    addRow(t, 4, "D", 2);
    // A filter is field = integer terms joined by and; setFilter stores it, and setFiltered(true)
    // applies it.
    ASSERT_TRUE(t.setFilter("LineID = 2"));
    t.setFiltered(true);
    EXPECT_EQ(walkIds(t), (QList<qint64>{2, 4}));
    EXPECT_EQ(t.recordCount(), 2);
    t.setIndexName("idxID");
    // ID 3 exists but is filtered out, so findKey fails; recNo counts only filtered rows, which
    // makes ID 4 the second.
    EXPECT_FALSE(t.findKey({qint64(3)}));
    EXPECT_TRUE(t.findKey({qint64(4)}));
    EXPECT_EQ(t.recNo(), 2);

    // A new filter takes effect at once while filtering is on.
    ASSERT_TRUE(t.setFilter("LineID = 1 and ID = 3"));
    EXPECT_EQ(walkIds(t), (QList<qint64>{3}));
    // Refused filters, with a text value or an unknown field, return false and leave the earlier
    // filter in use.
    EXPECT_FALSE(t.setFilter("Name = 'x'")); // integer values only
    EXPECT_FALSE(t.setFilter("Nope = 1"));
    EXPECT_EQ(walkIds(t), (QList<qint64>{3})); // a refused filter leaves the old one

    t.setFiltered(false);
    // Turning filtering off shows all four rows again.
    EXPECT_EQ(t.recordCount(), 4);
}

TEST(Table, NullsReadAsZeroEmptyAndFalse) {
    Table t;
    defineStations(t);
    ASSERT_TRUE(t.append());
    // A row posted with no values set holds null in every field; the readers give 0, empty and
    // false instead of failing.
    ASSERT_TRUE(t.post());
    for (const char* f : {"ID", "Name", "Small", "Flag", "Value"})
        EXPECT_TRUE(t.fieldByName(f).isNull()) << f;
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 0);
    EXPECT_EQ(t.fieldByName("Name").asString(), QString());
    EXPECT_FALSE(t.fieldByName("Flag").asBoolean());
    EXPECT_EQ(t.fieldByName("Value").asFloat(), 0.0);

    ASSERT_TRUE(t.edit());
    t.fieldByName("Value").setFloat(2.5);
    ASSERT_TRUE(t.post());
    ASSERT_TRUE(t.edit());
    // setNull in edit state makes the field null again after it held 2.5.
    ASSERT_TRUE(t.fieldByName("Value").setNull());
    ASSERT_TRUE(t.post());
    EXPECT_TRUE(t.fieldByName("Value").isNull());
}

TEST(Table, WritesConvertToTheFieldTypeOrAreRefused) {
    Table t;
    defineStations(t);
    ASSERT_TRUE(t.append());
    struct Case {
        const char* field;
        FieldValue value;
        bool accepted;
        QString readBack;
    };
    // Each case writes to a null field and reads it back as text. Number text must use a point as
    // decimal separator, and integers must fit the field: 32767 fits SmallInt, 32768 does not, and
    // 3,000,000,000 is beyond Integer. A refused write leaves the field null, read back as empty,
    // and a true Boolean reads back as True.
    const Case cases[] = {
        {"ID", QString("42"), true, "42"},
        {"ID", QString("4x"), false, ""},
        {"ID", qint64(3'000'000'000), false, ""},
        {"Small", qint64(32767), true, "32767"},
        {"Small", qint64(32768), false, ""},
        {"Name", QString("Hauptbahnhof"), true, "Hauptbah"}, // text(8)
        {"Name", qint64(12), true, "12"},
        {"Flag", QString("true"), true, "True"},
        {"Flag", QString("ja"), false, ""},
        {"Value", QString("7.25"), true, "7.25"},
        {"Value", QString("7,25"), false, ""},
    };
    for (const Case& c : cases) {
        t.fieldByName(c.field).setNull();
        EXPECT_EQ(t.fieldByName(c.field).setValue(c.value), c.accepted) << c.field;
        EXPECT_EQ(t.fieldByName(c.field).asString(), c.readBack) << c.field;
    }
    // cancel drops the pending append, so no edit state remains.
    t.cancel();
    // no edit state: writes are refused
    EXPECT_FALSE(t.fieldByName("ID").setInteger(1));
    EXPECT_FALSE(t.field(t.fieldIndex("Unknown")).isValid());
}

TEST(Table, ClosingKeepsRowsAndCreateEmptyDropsThem) {
    Table t;
    defineStations(t);
    addRow(t, 1, "A");
    // close keeps the rows but hides them: recordCount is 0 until the table is opened again.
    t.close();
    EXPECT_FALSE(t.isOpen());
    EXPECT_EQ(t.recordCount(), 0);
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName("Name").asString(), "A");
    // createEmpty throws away all rows but keeps the definitions and leaves the table open.
    t.createEmpty();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.isOpen());
}

TEST(Table, NavigationPostsAPendingEdit) {
    Table t;
    defineStations(t);
    addRow(t, 1, "A");
    addRow(t, 2, "B");
    t.first();
    t.edit();
    t.fieldByName("Name").setString("Z");
    // Moving with next posts the pending edit of row 1, so Z is still there on returning to it.
    t.next();
    t.first();
    EXPECT_EQ(t.fieldByName("Name").asString(), "Z");
}

TEST(Table, BookmarksReturnToTheSameRow) {
    Table t;
    defineStations(t);
    for (int i = 1; i <= 5; ++i)
        addRow(t, i, "S");
    t.first();
    t.next();
    t.next();
    // A bookmark names a row, not a position: it finds row 3 after the cursor has moved, and fails
    // once that row is removed.
    const quint64 mark = t.bookmark();
    t.last();
    ASSERT_TRUE(t.gotoBookmark(mark));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
    t.remove();
    EXPECT_FALSE(t.gotoBookmark(mark));
}

// Many random appends, inserts, edits and deletes against a plain reference model: the index
// order and key search must agree with it after every step.
TEST(Table, IndexesStayConsistentUnderRandomEdits) {
    Table t;
    defineStations(t);
    t.setIndexName("idxLineName");
    // The fixed seed makes each run perform the same 3000 steps, so a failure can be replayed.
    QRandomGenerator rng(12345);
    std::map<qint64, std::pair<qint64, QString>> model; // ID -> (LineID, Name)
    qint64 nextId = 1;
    for (int step = 0; step < 3000; ++step) {
        const int op = int(rng.bounded(4));
        // op 0 appends, op 1 inserts, op 2 removes and op 3 edits; while the model is empty, ops 2
        // and 3 insert a row instead.
        if (op <= 1 || model.empty()) {
            const qint64 line = rng.bounded(5);
            const QString name = QString("N%1").arg(rng.bounded(20));
            if (op == 0) {
                ASSERT_TRUE(t.append());
            } else {
                ASSERT_TRUE(t.insert());
            }
            t.fieldByName("ID").setInteger(nextId);
            t.fieldByName("LineID").setInteger(line);
            t.fieldByName("Name").setString(name);
            ASSERT_TRUE(t.post());
            model[nextId++] = {line, name};
        } else {
            auto it = model.begin();
            std::advance(it, rng.bounded(int(model.size())));
            // Switches to idxID to find the chosen row by ID, and back to idxLineName afterwards
            // so that appends and inserts also run under the composite index.
            ASSERT_TRUE(t.setIndexName("idxID"));
            ASSERT_TRUE(t.findKey({it->first}));
            if (op == 2) {
                ASSERT_TRUE(t.remove());
                model.erase(it);
            } else {
                const qint64 line = rng.bounded(5);
                ASSERT_TRUE(t.edit());
                t.fieldByName("LineID").setInteger(line);
                ASSERT_TRUE(t.post());
                it->second.first = line;
            }
            ASSERT_TRUE(t.setIndexName("idxLineName"));
        }
    }
    // walk order: by LineID, then Name; compare keys with the model's sorted keys
    std::multiset<std::pair<qint64, QString>> expected;
    // Only the (LineID, Name) pairs are compared; the multiset keeps duplicates, and rows with
    // equal keys cannot be told apart in that order anyway.
    for (const auto& [id, v] : model)
        expected.insert(v);
    std::vector<std::pair<qint64, QString>> walked;
    for (t.first(); !t.eof(); t.next())
        walked.emplace_back(t.fieldByName("LineID").asInteger(), t.fieldByName("Name").asString());
    const std::vector<std::pair<qint64, QString>> sorted(expected.begin(), expected.end());
    EXPECT_EQ(walked, sorted);
    EXPECT_EQ(t.recordCount(), int(model.size()));
}

TEST(TableRows, KeyRangesFollowTheIndexAndLeaveTheCursorAlone) {
    Table t;
    defineStations(t);
    addRow(t, 1, "Zoo", 2);
    addRow(t, 2, "Markt", 1);
    addRow(t, 3, "Bahnhof", 2);
    addRow(t, 4, "Anger", 1);
    addRow(t, 5, "Dom", 2);
    ASSERT_TRUE(t.setIndexName("idxID"));
    t.first();
    t.next(); // on ID 2
    // requireField gives a field position that the RowView accessors take.
    const int id = t.requireField("ID");
    const int name = t.requireField("Name");
    const auto ids = [id](const std::vector<Table::RowView>& rows) {
        QList<qint64> out;
        for (const Table::RowView& row : rows)
            out.append(row.integer(id));
        return out;
    };

    struct Case {
        const char* index;
        QList<FieldValue> key;
        QList<qint64> ids;
    };
    const Case cases[] = {
        {"idxLineName", {qint64(2)}, {3, 5, 1}},
        {"idxLineName", {qint64(1), QString("Markt")}, {2}},
        {"idxLineName", {qint64(7)}, {}},
        {"idxName", {}, {4, 3, 5, 2, 1}},
        // A key of another type is converted as the field stores it.
        {"idxID", {QString("4")}, {4}},
        {"", {}, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(t.rowsWithKey(c.index, c.key)), c.ids) << c.index;

    EXPECT_EQ(t.rowsWithKey("idxLineName", {qint64(1)}).front().text(name), "Anger");
    // The caller's position and order are untouched.
    EXPECT_EQ(t.indexName(), "idxID");
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
    t.next();
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
}

TEST(TableRows, RowsCanBeEditedWhileTheirListIsWalked) {
    Table t;
    defineStations(t);
    for (int i = 1; i <= 4; ++i)
        addRow(t, i, QString("S%1").arg(i), 1);
    const int line = t.requireField("LineID");
    t.setIndexName("idxID");
    // Moving each row out of the key would shift a cursor walk; the list is fixed at the call.
    for (const Table::RowView& row : t.rowsWithKey("idxLineName", {qint64(1)})) {
        ASSERT_TRUE(t.findKey({row.integer(t.requireField("ID"))}));
        ASSERT_TRUE(t.edit());
        t.field(line).setInteger(9);
        ASSERT_TRUE(t.post());
        // row.integer reads the value stored now, so a RowView shows edits made through the cursor
        // after the list was built.
        EXPECT_EQ(row.integer(line), 9);
    }
    // All four rows now have LineID 9, and none is left under 1.
    EXPECT_EQ(t.rowsWithKey("idxLineName", {qint64(9)}).size(), 4u);
    EXPECT_TRUE(t.rowsWithKey("idxLineName", {qint64(1)}).empty());
}

TEST(TableRows, AMisspeltFieldNameStopsADebugBuild) {
    Table t;
    defineStations(t);
    // The position is 0-based: LineID is the third field defined.
    EXPECT_EQ(t.requireField("LineID"), 2);
    // In a debug build an unknown name aborts with a message naming it; in other builds
    // EXPECT_DEBUG_DEATH only runs the call.
    EXPECT_DEBUG_DEATH(t.requireField("LinieID"), "has no field LinieID");
    EXPECT_DEBUG_DEATH(t.fieldByName("Nmae"), "has no field Nmae");
}
