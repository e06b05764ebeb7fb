#pragma once

#include "store/field_value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace ruvitrax {

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0; // characters, for text fields; 0 means unlimited
};

struct IndexDef {
    QString name;
    QStringList fields;
    bool unique = false;
};

class Table;

// A handle on one field of the table's current row (or of the row being edited).
// Reading a null gives 0, false or the empty text; writing converts to the field's type.
class FieldRef {
public:
    FieldRef() = default;
    FieldRef(Table* table, int position) : table_(table), position_(position) {}

    bool isValid() const;
    int position() const { return position_; }
    QString name() const;
    FieldType type() const;
    int size() const;

    bool isNull() const;
    FieldValue value() const;
    qint64 asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QString asString() const;

    // Each returns false (and changes nothing) when the table is not being edited or the value
    // does not fit the field's type.
    bool setValue(const FieldValue& value);
    bool setInteger(qint64 value) { return setValue(FieldValue(value)); }
    bool setFloat(double value) { return setValue(FieldValue(value)); }
    bool setBoolean(bool value) { return setValue(FieldValue(value)); }
    bool setString(const QString& value) { return setValue(FieldValue(value)); }
    bool setNull() { return setValue(FieldValue()); }

private:
    Table* table_ = nullptr;
    int position_ = -1;
};

// Converts a value to what a field of the given type stores; nullopt when it cannot.
std::optional<FieldValue> convertForField(const FieldValue& value, FieldType type, int size);

// The in-memory table every part of the project works on: typed fields, rows in insertion
// order, named indexes kept as balanced trees (key search in O(log n)), one current index,
// a cursor, an edit buffer and equality filters.
class Table {
    struct Row;

public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Table(QString name = QString());
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& name() const { return name_; }

    // Definitions take effect at createEmpty(), which drops the rows.
    const QList<FieldDef>& fieldDefs() const { return fieldDefs_; }
    void addFieldDef(const QString& name, FieldType type, int size = 0);
    void clearFieldDefs();
    const QList<IndexDef>& indexDefs() const { return indexDefs_; }
    // `fields` is a ";"-separated list; blanks around the names carry no meaning.
    void addIndexDef(const QString& name, const QString& fields, bool unique = false);
    void clearIndexDefs();

    // The fields the rows are built with (those of the last createEmpty()).
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldDef& fieldAt(int position) const { return fields_[static_cast<size_t>(position)]; }
    int fieldIndex(const QString& name) const;
    int fieldIndexNoCase(const QString& name) const;
    // The position of a field the caller knows the table has: a misspelt name stops a debug
    // build at once instead of reading 0 or "" everywhere.
    int requireField(const QString& name) const;
    FieldRef field(int position);
    FieldRef fieldByName(const QString& name);

    // One row read without the cursor: the table's position, current index and state stay
    // as they were. Valid until the row is removed or the table is emptied.
    class RowView {
    public:
        bool isNull(int position) const;
        FieldValue value(int position) const;
        qint64 integer(int position) const { return valueAsInteger(value(position)); }
        double number(int position) const { return valueAsFloat(value(position)); }
        QString text(int position) const { return valueAsString(value(position)); }

    private:
        friend class Table;
        RowView(const Table* table, const Row* row) : table_(table), row_(row) {}
        const Table* table_;
        const Row* row_;
    };
    // The rows whose leading fields of the named index equal `key`, in the index's order;
    // with an empty key every row in that order (an empty index name: insertion order).
    // Filters do not apply. The list is taken at the call, so the caller may edit the rows
    // it walks, but must not remove rows that come later in the list.
    std::vector<RowView> rowsWithKey(const QString& indexName, const QList<FieldValue>& key);
    std::vector<RowView> rowsInOrder(const QString& indexName = QString()) {
        return rowsWithKey(indexName, {});
    }

    // Drops all rows, rebuilds the fields and indexes from the definitions and opens the table.
    void createEmpty();
    void open();
    void close(); // a pending edit is posted first; rows survive closing
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    int recNo() const; // 1-based position of the current row in the current order; 0 when none

    // append: a new row goes last; insert: before the current row; both at post().
    bool append();
    bool insert();
    bool edit();
    bool post(); // false on a unique key violation; the table stays in its editing state
    void cancel();
    bool remove(); // the next row becomes current, else the previous one

    // Appends a whole row of values (bulk loading); a value of another type than its field is
    // converted, and the row is refused when one does not fit or a unique key is taken.
    bool appendValues(std::vector<FieldValue> values);
    // The same, taking the values out of `values` (each is left null), so that a loader can
    // reuse one buffer for every row.
    bool appendValuesFrom(std::span<FieldValue> values);

    bool setIndexName(const QString& indexName); // empty: insertion order
    QString indexName() const { return currentIndexName_; }
    bool setIndexFieldNames(const QString& fields);
    // Positions on the first row (passing the filter) whose leading index fields equal `key`.
    bool findKey(const QList<FieldValue>& key);

    // "Field = value and Other = value", integer values only. Empty text clears the filter.
    bool setFilter(const QString& expression);
    QString filter() const { return filterText_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }

    quint64 bookmark() const;
    bool gotoBookmark(quint64 mark);

    // Values of the current row in field order (the edit buffer while editing).
    std::vector<FieldValue> currentValues() const;

private:
    friend class FieldRef;
    struct KeyProbe;
    struct IndexOrder;
    struct Index;

    // Rows keep their values in typed slots (see table.cpp); these read and write them.
    Row* newRow();
    void freeRow(Row* row);
    void freeAllRows();
    bool hasValue(const Row* row, int position) const;
    FieldValue cellValue(const Row* row, int position) const;
    void storeCell(Row* row, int position, FieldValue&& value);
    int compareCells(const Row* a, const Row* b, int position) const;
    int compareCellTo(const Row* row, int position, const FieldValue& value) const;
    void linkRowBefore(Row* row, Row* before);
    void unlinkRow(Row* row);

    bool readsBuffer() const { return state_ == State::Edit || state_ == State::Insert; }
    bool cellIsNull(int position) const;
    FieldValue readCell(int position) const;
    bool writeCell(int position, const FieldValue& value);
    bool passesFilter(const Row* row) const;
    Index* currentIndex() const;
    Index* indexNamed(const QString& indexName);
    Index* buildIndex(const IndexDef& def);
    void ensureBuilt(Index& index);
    Row* firstInOrder() const;
    Row* lastInOrder() const;
    Row* nextInOrder(Row* row) const;
    Row* priorInOrder(Row* row) const;
    Row* firstPassing(Row* from, bool forward) const;
    bool checkBrowseMode();
    bool violatesUnique(const Row* candidate, const FieldValue* cells) const;
    bool convertRow(std::span<FieldValue> values) const;
    void linkIntoIndexes(Row* row);
    void unlinkFromIndexes(Row* row);
    void assignOrder(Row* row);
    void renumberOrder();
    void resetCursor();

    QString name_;
    QList<FieldDef> fieldDefs_;
    QList<IndexDef> indexDefs_;
    std::vector<FieldDef> fields_;
    std::vector<std::unique_ptr<Index>> indexes_;
    std::unique_ptr<Index> adHocIndex_;
    QString currentIndexName_;
    bool adHocCurrent_ = false;

    // Rows in insertion order, as a list threaded through the rows themselves.
    Row* head_ = nullptr;
    Row* tail_ = nullptr;
    size_t rowCount_ = 0;
    quint64 nextRowId_ = 1;
    std::vector<quint32> slotOffsets_; // per field, from the start of a row's value area
    size_t rowBytes_ = 0;
    // Every row of a table has the same size: rows are cut from blocks that go together, and
    // a removed row's memory waits in a free list for the next one.
    std::vector<std::unique_ptr<unsigned char[]>> rowBlocks_;
    unsigned char* blockCursor_ = nullptr;
    unsigned char* blockEnd_ = nullptr;
    void* freeRows_ = nullptr;

    State state_ = State::Inactive;
    Row* current_ = nullptr;
    bool eof_ = true;
    bool bof_ = true;
    std::vector<FieldValue> buffer_;
    bool insertBeforeCurrent_ = false;

    QString filterText_;
    std::vector<std::pair<int, qint64>> filterTerms_;
    bool filtered_ = false;
};

} // namespace ruvitrax
