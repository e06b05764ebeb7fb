/*
 * Keeps a table of typed rows in memory, with a cursor, an edit buffer, indexes, a filter and
 * bookmarks. Each row is one fixed-size record carved from large blocks: a header, then presence
 * bits, then one slot per field; text slots hold a reference to a QString's shared block. Rows
 * form a doubly linked list in insertion order and carry an increasing order number. Each index is
 * a std::set of row pointers sorted by its key fields, with the order number breaking ties. Edits
 * go into buffer_ and reach the row only in post(); the cursor walks either the list or the
 * current index and skips rows the filter rejects.
 */
#include "store/table.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace ruvitrax {

namespace {

// Spacing between order numbers given at the tail and by renumberOrder. At 2^20 = 1048576, about
// 20 inserts at one spot can halve the gap before no integer is left between neighbours and a
// renumber is forced.
constexpr quint64 kOrderGap = quint64(1) << 20;

// A text kept in a row: a reference to the QString's own shared block, like a QString copy,
// but in 16 bytes instead of 24. Loaded tables hold millions of cells, and the memory they
// touch is most of what a load costs.
struct TextSlot {
    // For SharedText, the header whose reference this slot holds; null for NullText and EmptyText.
    QArrayData* block; // a QString* when `form` is BoxedText
    // Length in UTF-16 units for SharedText; 0 in the other forms.
    quint32 size;
    // Only 16 bits, so storeText boxes any text whose characters start farther than 0xFFFF bytes
    // from the block.
    quint16 offset; // bytes from the block to the first character
    // One of TextForm; it decides how block, size and offset are read.
    quint8 form;
    quint8 unused;
};
// On a 64-bit build this is 8 + 4 + 2 + 1 + 1 = 16. createEmpty advances slot offsets by
// sizeof(TextSlot), so the row layout depends on this size.
static_assert(sizeof(TextSlot) == 16);

// NullText and EmptyText keep QString's null/empty distinction without any block. BoxedText holds
// strings whose size or offset do not fit the slot's fields.
enum TextForm : quint8 { SharedText, NullText, EmptyText, BoxedText };

using StringData = QString::DataPointer;
using StringBlock = QTypedArrayData<char16_t>;

// A character for EmptyText strings to point at, so loadText can give an empty but non-null
// QString.
const char16_t kEmptyText = 0;

// Rebuilds the character pointer from the block address plus the byte offset; it is meaningful
// only for SharedText.
const char16_t* slotCharacters(const TextSlot& slot) {
    return reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(slot.block) +
                                             slot.offset);
}

void storeText(TextSlot& slot, QString&& text) {
    // A null d_ptr means no allocated block. Null and empty strings are stored without one; raw
    // data from fromRawData is copied so the slot can hold a reference of its own.
    if (!text.data_ptr().d_ptr()) {
        if (text.isEmpty()) {
            slot = TextSlot{nullptr, 0, 0, text.isNull() ? NullText : EmptyText, 0};
            return;
        }
        // Characters the string does not own (raw data): the row keeps its own copy.
        text = QString(text.constData(), text.size());
    }
    StringData& data = text.data_ptr();
    const quintptr offset = quintptr(data.ptr) - quintptr(data.d);
    // A string longer than 0xFFFFFFFF characters, or whose characters start 70000 bytes past its
    // header, cannot be described by the 32-bit size or 16-bit offset, so it goes into a heap
    // QString that the slot owns.
    if (offset > 0xFFFF || quint64(data.size) > 0xFFFFFFFFu) {
        slot = TextSlot{reinterpret_cast<QArrayData*>(new QString(std::move(text))), 0, 0,
                        BoxedText, 0};
        return;
    }
    slot = TextSlot{data.d, quint32(data.size), quint16(offset), SharedText, 0};
    // The slot owns the reference now.
    data.d = nullptr;
    data.ptr = nullptr;
    data.size = 0;
}

// Gives a QString that shares the stored characters; the slot keeps its own reference. NullText
// and any unknown form give a null QString.
QString loadText(const TextSlot& slot) {
    switch (slot.form) {
    case SharedText:
        // The StringData built below adopts one reference, which the returned QString releases
        // later. Taking it first keeps the slot's own reference intact.
        slot.block->ref();
        return QString(StringData(static_cast<StringBlock*>(slot.block),
                                  const_cast<char16_t*>(slotCharacters(slot)), slot.size));
    case EmptyText:
        // fromRawData on the static character gives an empty but non-null string, so isNull tells
        // it apart from NullText.
        return QString::fromRawData(reinterpret_cast<const QChar*>(&kEmptyText), 0);
    case BoxedText:
        // A copy of the boxed string; the box stays owned by the slot.
        return *reinterpret_cast<const QString*>(slot.block);
    default:
        return QString();
    }
}

// A non-owning view used in comparisons, with no reference counting; it is valid only while the
// slot keeps its text. Null and empty texts both give an empty view.
QStringView textView(const TextSlot& slot) {
    switch (slot.form) {
    case SharedText:
        return QStringView(slotCharacters(slot), qsizetype(slot.size));
    case BoxedText:
        return QStringView(*reinterpret_cast<const QString*>(slot.block));
    default:
        return QStringView();
    }
}

// Callers release only slots whose presence bit is set, because slots of absent cells hold
// leftover bytes. The slot is marked NullText afterwards.
void releaseText(TextSlot& slot) {
    if (slot.form == SharedText) {
        // Handing the reference back to a QString lets it free the block when it is the last.
        StringData(static_cast<StringBlock*>(slot.block),
                   const_cast<char16_t*>(slotCharacters(slot)), slot.size);
    } else if (slot.form == BoxedText) {
        // A boxed slot owns its heap QString outright.
        delete reinterpret_cast<QString*>(slot.block);
    }
    slot.form = NullText;
}

bool isTextType(FieldType type) {
    return type == FieldType::Text;
}

// Whether a value already has the form a field of `type` stores.
bool fitsType(const FieldValue& value, FieldType type) {
    // SmallInt and Integer both keep a qint64. Unknown fits nothing, so storeCell leaves such a
    // cell absent.
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return std::holds_alternative<qint64>(value);
    case FieldType::Float:
        return std::holds_alternative<double>(value);
    case FieldType::Boolean:
        return std::holds_alternative<bool>(value);
    case FieldType::Text:
        return std::holds_alternative<QString>(value);
    case FieldType::Unknown:
        break;
    }
    return false;
}

// Gives -1, 0 or 1. A NaN is neither less nor greater than anything, so it compares as 0.
template <class T> int threeWay(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// A row is one allocation: this header, a bit per field that says whether it holds a value,
// and one slot per field (8 bytes, 16 for text) whose form the field's type fixes.
struct Table::Row {
    // Taken from nextRowId_ when the row is created. bookmark() returns it and gotoBookmark
    // searches for it.
    quint64 id = 0;
    quint64 order = 0; // strictly increasing along the insertion order; ties in indexes use it
    // Links of the insertion-order list from head_ to tail_, which browsing without an index
    // follows.
    Row* prev = nullptr;
    Row* next = nullptr;

    // The presence bits and slots lie directly after the header in the same allocation; rowBytes_
    // is sizeof(Row) plus their size.
    unsigned char* area() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* area() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};

// A key to search for: the leading `count` fields of an index, compared against rows. The
// i-th key value is values[i], or values[positions[i]] when the key is read from a whole row.
struct Table::KeyProbe {
    // The key values in index order, or a whole row's values (the edit buffer) when positions is
    // set.
    const FieldValue* values;
    // Null for a probe built from a find key; the index's field positions when probing with a full
    // row, as violatesUnique does.
    const int* positions;
    // How many leading index fields are compared. A count smaller than the index's field count
    // matches on a prefix.
    size_t count;

    const FieldValue& value(size_t i) const { return positions ? values[positions[i]] : values[i]; }
};

// The comparator of an index tree. It is transparent, so lower_bound takes a KeyProbe without a
// row being built.
struct Table::IndexOrder {
    using is_transparent = void;
    // Points at the positions member of the Index that owns the tree.
    const std::vector<int>* positions;
    const Table* table;

    // Compares field by field in index order; the first difference decides.
    int compareKey(const Row* a, const Row* b) const {
        for (int p : *positions) {
            const int c = table->compareCells(a, b, p);
            if (c != 0)
                return c;
        }
        return 0;
    }
    // Compares only the first probe.count fields. A one-value probe against a two-field index
    // therefore equals every row with that first value.
    int compareProbe(const Row* row, const KeyProbe& probe) const {
        for (size_t i = 0; i < probe.count; ++i) {
            const int c = table->compareCellTo(row, (*positions)[i], probe.value(i));
            if (c != 0)
                return c;
        }
        return 0;
    }
    bool operator()(const Row* a, const Row* b) const {
        const int c = compareKey(a, b);
        // Falling back to order makes every row distinct in the set, so rows with equal keys
        // coexist in insertion order. Example: two rows keyed 5 with orders 2^20 and 2^21 sort in
        // that order.
        return c != 0 ? c < 0 : a->order < b->order;
    }
    // A probe sorts before every row whose leading key equals it, so lower_bound finds the first.
    bool operator()(const Row* row, const KeyProbe& probe) const {
        return compareProbe(row, probe) < 0;
    }
    bool operator()(const KeyProbe& probe, const Row* row) const {
        // True when the row's key is equal or greater, so the probe stays ahead of every matching
        // row; callers then walk on while compareProbe is 0.
        return compareProbe(row, probe) >= 0;
    }
};

// One index: its definition, its resolved field positions and its tree. When built is false the
// tree is empty or out of date, and ensureBuilt must refill it before use.
struct Table::Index {
    IndexDef def;
    std::vector<int> positions;
    std::set<Row*, IndexOrder> rows;
    bool built = false;

    // The tree's comparator takes the address of this object's own positions member, so an Index
    // must stay where it was built; callers hold it through unique_ptr.
    Index(IndexDef d, std::vector<int> p, const Table* table)
        : def(std::move(d)), positions(std::move(p)), rows(IndexOrder{&positions, table}) {}
};

// ---------------------------------------------------------------- conversions

std::optional<FieldValue> convertForField(const FieldValue& value, FieldType type, int size) {
    // Null converts to null for every type.
    if (isNull(value))
        return FieldValue();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 v = 0;
        if (auto i = std::get_if<qint64>(&value)) {
            v = *i;
        } else if (auto d = std::get_if<double>(&value)) {
            // Beyond about ±9.2e18 llrint would overflow qint64, so such doubles are refused.
            // Otherwise llrint rounds to nearest, with halves going to even under the default
            // rounding mode: 2.5 gives 2 and 3.5 gives 4.
            if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18)
                return std::nullopt;
            v = std::llrint(*d);
        } else if (auto b = std::get_if<bool>(&value)) {
            v = *b ? 1 : 0;
        } else {
            // Any other alternative is taken to be text; if it does not parse, the value is
            // refused.
            auto parsed = parseInteger(std::get<QString>(value));
            if (!parsed)
                return std::nullopt;
            v = *parsed;
        }
        // Both types keep a qint64 but are range-checked. SmallInt takes -32768..32767 and Integer
        // the qint32 range, so 40000 is refused for SmallInt and accepted for Integer.
        const qint64 lo = type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        if (v < lo || v > hi)
            return std::nullopt;
        return FieldValue(v);
    }
    case FieldType::Float: {
        // Integers above 2^53 may lose precision as doubles.
        if (auto i = std::get_if<qint64>(&value))
            return FieldValue(double(*i));
        if (auto d = std::get_if<double>(&value))
            return FieldValue(*d);
        if (auto b = std::get_if<bool>(&value))
            return FieldValue(*b ? 1.0 : 0.0);
        auto parsed = parseFloat(std::get<QString>(value));
        if (!parsed)
            return std::nullopt;
        return FieldValue(*parsed);
    }
    case FieldType::Boolean: {
        if (auto b = std::get_if<bool>(&value))
            return FieldValue(*b);
        if (auto i = std::get_if<qint64>(&value))
            return FieldValue(*i != 0);
        if (auto d = std::get_if<double>(&value))
            return FieldValue(*d != 0);
        // Text becomes a boolean only when it reads true or false, in any case, after trimming;
        // "1" and "yes" are refused. Numbers give true when non-zero.
        const QString t = std::get<QString>(value).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return FieldValue(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return FieldValue(false);
        return std::nullopt;
    }
    case FieldType::Text: {
        // Numbers are formatted as text, and booleans become "True" or "False".
        QString t;
        if (auto s = std::get_if<QString>(&value))
            t = *s;
        else if (auto i = std::get_if<qint64>(&value))
            t = QString::number(*i);
        else if (auto d = std::get_if<double>(&value))
            t = formatFloat(*d);
        else
            t = std::get<bool>(value) ? QStringLiteral("True") : QStringLiteral("False");
        // A positive size truncates silently: with size 3, "Hello" becomes "Hel". A size of 0
        // means no limit, which findKey and rowsWithKey use so that keys are never cut.
        if (size > 0 && t.size() > size)
            t.truncate(size);
        return FieldValue(std::move(t));
    }
    case FieldType::Unknown:
        break;
    }
    // Unknown fields refuse every value.
    return std::nullopt;
}

// ---------------------------------------------------------------- FieldRef

bool FieldRef::isValid() const {
    // A FieldRef is a table pointer plus a position, so it stays valid only while that position is
    // within the table's current fields.
    return table_ && position_ >= 0 && position_ < table_->fieldCount();
}

QString FieldRef::name() const {
    return isValid() ? table_->fieldAt(position_).name : QString();
}

FieldType FieldRef::type() const {
    return isValid() ? table_->fieldAt(position_).type : FieldType::Unknown;
}

int FieldRef::size() const {
    return isValid() ? table_->fieldAt(position_).size : 0;
}

bool FieldRef::isNull() const {
    // An invalid reference counts as null.
    return !isValid() || table_->cellIsNull(position_);
}

FieldValue FieldRef::value() const {
    // Reads through readCell, so during Edit or Insert it may see the buffer rather than the
    // stored row.
    return isValid() ? table_->readCell(position_) : FieldValue();
}

qint64 FieldRef::asInteger() const {
    return valueAsInteger(value());
}

double FieldRef::asFloat() const {
    return valueAsFloat(value());
}

bool FieldRef::asBoolean() const {
    return valueAsBoolean(value());
}

QString FieldRef::asString() const {
    return valueAsString(value());
}

bool FieldRef::setValue(const FieldValue& value) {
    // Writes reach only the edit buffer. It is false outside Edit/Insert or when the value does
    // not convert.
    return isValid() && table_->writeCell(position_, value);
}

// ---------------------------------------------------------------- Table: definitions

Table::Table(QString name) : name_(std::move(name)) {}

Table::~Table() {
    // The index trees hold row pointers only; they go first so that nothing compares freed rows.
    indexes_.clear();
    adHocIndex_.reset();
    // Releases the text references of live rows before the row blocks are dropped.
    freeAllRows();
}

// ---------------------------------------------------------------- Table: row storage

Table::Row* Table::newRow() {
    // freeRows_ heads a free list threaded through freed rows: the first pointer-sized bytes of
    // each freed row hold the next one.
    void* memory = freeRows_;
    if (memory) {
        // memcpy reads the link out of raw bytes without treating them as a typed pointer.
        std::memcpy(&freeRows_, memory, sizeof(void*));
    } else {
        if (size_t(blockEnd_ - blockCursor_) < rowBytes_) {
            // Blocks grow with the table: small tables stay small, big loads take few blocks.
            const size_t rows = std::clamp<size_t>(rowCount_ / 2, 16, 8192);
            const size_t bytes = rows * rowBytes_;
            // The bytes stay uninitialised. newRow clears only the presence bits, and slots are
            // written as values are stored.
            rowBlocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(bytes));
            blockCursor_ = rowBlocks_.back().get();
            blockEnd_ = blockCursor_ + bytes;
        }
        memory = blockCursor_;
        blockCursor_ += rowBytes_;
    }
    // rowBytes_ is sizeof(Row) plus a multiple of 8, so rows carved one after another from a block
    // stay 8-byte aligned.
    Row* row = new (memory) Row();
    // The presence bytes end where the first slot begins; a table with no fields has none to
    // clear.
    const size_t presenceBytes = slotOffsets_.empty() ? 0 : slotOffsets_.front();
    std::memset(row->area(), 0, presenceBytes);
    return row;
}

// Releases the row's text cells, ends the header's life and pushes the memory onto the free list;
// the bytes stay in their block until freeAllRows. Callers unlink the row from the list and
// indexes first.
void Table::freeRow(Row* row) {
    for (size_t p = 0; p < fields_.size(); ++p) {
        if (isTextType(fields_[p].type) && hasValue(row, int(p)))
            releaseText(*reinterpret_cast<TextSlot*>(row->area() + slotOffsets_[p]));
    }
    row->~Row();
    // The first bytes of the dead header now hold the free-list link.
    std::memcpy(static_cast<void*>(row), &freeRows_, sizeof(void*));
    freeRows_ = row;
}

// Walks only live rows, since rows on the free list already gave back their text. The walk is
// skipped when no field is text, and the blocks are then dropped wholesale (Row's destructor does
// nothing).
void Table::freeAllRows() {
    bool hasText = false;
    for (const FieldDef& field : fields_)
        hasText = hasText || isTextType(field.type);
    if (hasText) {
        for (Row* row = head_; row; row = row->next) {
            for (size_t p = 0; p < fields_.size(); ++p)
                if (isTextType(fields_[p].type) && hasValue(row, int(p)))
                    releaseText(*reinterpret_cast<TextSlot*>(row->area() + slotOffsets_[p]));
        }
    }
    rowBlocks_.clear();
    blockCursor_ = blockEnd_ = nullptr;
    freeRows_ = nullptr;
    head_ = tail_ = nullptr;
    rowCount_ = 0;
}

bool Table::hasValue(const Row* row, int position) const {
    // Bit position&7 of byte position>>3: position 10 reads bit 2 of byte 1.
    return (row->area()[position >> 3] >> (position & 7)) & 1;
}

// Builds a FieldValue from the slot; for text it shares the stored characters through loadText.
FieldValue Table::cellValue(const Row* row, int position) const {
    if (!hasValue(row, position))
        return FieldValue();
    const unsigned char* slot = row->area() + slotOffsets_[size_t(position)];
    switch (fields_[size_t(position)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        // SmallInt and Integer both fill a whole qint64 slot.
        return FieldValue(*reinterpret_cast<const qint64*>(slot));
    case FieldType::Float:
        return FieldValue(*reinterpret_cast<const double*>(slot));
    case FieldType::Boolean:
        return FieldValue(*reinterpret_cast<const bool*>(slot));
    case FieldType::Text:
        return FieldValue(loadText(*reinterpret_cast<const TextSlot*>(slot)));
    case FieldType::Unknown:
        break;
    }
    return FieldValue();
}

// `value` is null or of the field's type (writeCell and the bulk appends convert first).
void Table::storeCell(Row* row, int position, FieldValue&& value) {
    // Any old text is released first, the slot is written next, and the presence bit changes last.
    const FieldType type = fields_[size_t(position)].type;
    unsigned char* slot = row->area() + slotOffsets_[size_t(position)];
    unsigned char& presence = row->area()[position >> 3];
    const unsigned char bit = static_cast<unsigned char>(1u << (position & 7));
    // The old text must be released before the slot is overwritten, or its reference would never
    // be dropped.
    if (isTextType(type) && (presence & bit))
        releaseText(*reinterpret_cast<TextSlot*>(slot));
    // Null, or a value of the wrong alternative, leaves the cell absent, and its slot bytes are
    // then ignored.
    if (isNull(value) || !fitsType(value, type)) {
        presence = static_cast<unsigned char>(presence & ~bit);
        return;
    }
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        *reinterpret_cast<qint64*>(slot) = std::get<qint64>(value);
        break;
    case FieldType::Float:
        *reinterpret_cast<double*>(slot) = std::get<double>(value);
        break;
    case FieldType::Boolean:
        *reinterpret_cast<bool*>(slot) = std::get<bool>(value);
        break;
    case FieldType::Text:
        // Moving the QString out lets storeText adopt its reference without another reference
        // count.
        storeText(*reinterpret_cast<TextSlot*>(slot), std::move(std::get<QString>(value)));
        break;
    case FieldType::Unknown:
        return;
    }
    presence = static_cast<unsigned char>(presence | bit);
}

// The order of compareValues, for two cells of one field (so of one type).
int Table::compareCells(const Row* a, const Row* b, int position) const {
    // A null sorts before any value, and two nulls are equal. Slots are read directly, without
    // building FieldValues, because index trees call this on every comparison.
    const bool an = !hasValue(a, position), bn = !hasValue(b, position);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    const size_t offset = slotOffsets_[size_t(position)];
    const unsigned char* x = a->area() + offset;
    const unsigned char* y = b->area() + offset;
    switch (fields_[size_t(position)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return threeWay(*reinterpret_cast<const qint64*>(x), *reinterpret_cast<const qint64*>(y));
    case FieldType::Float:
        return threeWay(*reinterpret_cast<const double*>(x), *reinterpret_cast<const double*>(y));
    case FieldType::Boolean:
        return threeWay(int(*reinterpret_cast<const bool*>(x)),
                        int(*reinterpret_cast<const bool*>(y)));
    case FieldType::Text: {
        const int c =
            textView(*reinterpret_cast<const TextSlot*>(x))
                .compare(textView(*reinterpret_cast<const TextSlot*>(y)), Qt::CaseSensitive);
        return threeWay(c, 0);
    }
    case FieldType::Unknown:
        break;
    }
    return 0;
}

// Fast path when the probe value already has the field's alternative, as it does after findKey
// converts its keys. Nulls and mixed alternatives go through compareValues on a built FieldValue.
int Table::compareCellTo(const Row* row, int position, const FieldValue& value) const {
    if (!hasValue(row, position) || isNull(value))
        return compareValues(cellValue(row, position), value);
    const unsigned char* slot = row->area() + slotOffsets_[size_t(position)];
    switch (fields_[size_t(position)].type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        if (auto i = std::get_if<qint64>(&value))
            return threeWay(*reinterpret_cast<const qint64*>(slot), *i);
        break;
    case FieldType::Float:
        if (auto d = std::get_if<double>(&value))
            return threeWay(*reinterpret_cast<const double*>(slot), *d);
        break;
    case FieldType::Text:
        if (auto s = std::get_if<QString>(&value))
            return threeWay(textView(*reinterpret_cast<const TextSlot*>(slot))
                                .compare(QStringView(*s), Qt::CaseSensitive),
                            0);
        break;
    default:
        break;
    }
    // Boolean fields have no case above, so they always take this path.
    return compareValues(cellValue(row, position), value);
}

void Table::linkRowBefore(Row* row, Row* before) {
    // A null `before` appends at the tail; a `before` of head_ makes the new row the head.
    row->next = before;
    row->prev = before ? before->prev : tail_;
    if (row->prev)
        row->prev->next = row;
    else
        head_ = row;
    if (before)
        before->prev = row;
    else
        tail_ = row;
    ++rowCount_;
}

void Table::unlinkRow(Row* row) {
    if (row->prev)
        row->prev->next = row->next;
    else
        head_ = row->next;
    if (row->next)
        row->next->prev = row->prev;
    else
        tail_ = row->prev;
    // Cleared links keep a freed row from pointing into the list.
    row->prev = row->next = nullptr;
    --rowCount_;
}

void Table::addFieldDef(const QString& name, FieldType type, int size) {
    // Definitions wait in fieldDefs_ until createEmpty copies them into fields_ and lays out the
    // rows.
    fieldDefs_.append(FieldDef{name, type, size});
}

void Table::clearFieldDefs() {
    fieldDefs_.clear();
}

void Table::addIndexDef(const QString& name, const QString& fields, bool unique) {
    QStringList names;
    // Field names are separated by semicolons, trimmed, and empty parts dropped: "Station; Time;;"
    // gives Station and Time. They are resolved only in buildIndex.
    for (const QString& f : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty())
            names.append(t);
    }
    indexDefs_.append(IndexDef{name, names, unique});
}

void Table::clearIndexDefs() {
    indexDefs_.clear();
    // The current index name goes too, because it may name a removed definition.
    currentIndexName_.clear();
}

int Table::fieldIndex(const QString& name) const {
    // Exact-case match, first hit wins; -1 when there is none.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name)
            return int(i);
    return -1;
}

int Table::fieldIndexNoCase(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Table::requireField(const QString& name) const {
    const int position = fieldIndex(name);
    // In release builds the assertion is compiled out, so the caller gets -1 and the FieldRef made
    // from it is invalid.
    Q_ASSERT_X(position >= 0, "Table::requireField",
               qPrintable(QStringLiteral("%1 has no field %2").arg(name_, name)));
    return position;
}

FieldRef Table::field(int position) {
    return FieldRef(this, position);
}

FieldRef Table::fieldByName(const QString& name) {
    return FieldRef(this, requireField(name));
}

Table::Index* Table::buildIndex(const IndexDef& def) {
    // Returns null, creating nothing, when any field name is unknown or the list is empty. A new
    // Index starts with built false and an empty tree.
    std::vector<int> positions;
    for (const QString& f : def.fields) {
        const int p = fieldIndex(f);
        if (p < 0)
            return nullptr;
        positions.push_back(p);
    }
    if (positions.empty())
        return nullptr;
    auto index = std::make_unique<Index>(def, std::move(positions), this);
    Index* raw = index.get();
    indexes_.push_back(std::move(index));
    return raw;
}

void Table::createEmpty() {
    // Indexes go before the rows are freed, as in the destructor.
    indexes_.clear();
    adHocIndex_.reset();
    adHocCurrent_ = false;
    current_ = nullptr;
    freeAllRows();
    fields_.assign(fieldDefs_.begin(), fieldDefs_.end());
    // The presence bits come first, rounded up to whole 8-byte words; then the slots.
    quint32 offset = quint32((fields_.size() + 63) / 64 * 8);
    slotOffsets_.clear();
    for (const FieldDef& field : fields_) {
        slotOffsets_.push_back(offset);
        offset += isTextType(field.type) ? sizeof(TextSlot) : 8;
    }
    rowBytes_ = sizeof(Row) + offset;
    // Definitions naming unknown fields are skipped without notice.
    for (const IndexDef& def : indexDefs_)
        buildIndex(def);
    // Indexes start empty and therefore built; non-unique ones stop being maintained only
    // when a bulk load drops them (they are rebuilt on first use).
    for (auto& index : indexes_)
        index->built = true;
    // The current index name is kept only if an index with that name now exists.
    if (!currentIndexName_.isEmpty() &&
        std::none_of(indexes_.begin(), indexes_.end(),
                     [&](const auto& i) { return i->def.name == currentIndexName_; }))
        currentIndexName_.clear();
    // Filter terms hold field positions, so the saved text is parsed again against the new fields.
    // If it no longer parses, no terms remain and every row passes.
    filterTerms_.clear();
    if (!filterText_.isEmpty())
        setFilter(filterText_);
    // A table fresh from createEmpty is open in Browse with no rows.
    state_ = State::Browse;
    buffer_.clear();
    resetCursor();
}

void Table::open() {
    // Only an Inactive table changes; an open one keeps its cursor.
    if (state_ == State::Inactive) {
        state_ = State::Browse;
        resetCursor();
    }
}

void Table::close() {
    if (state_ == State::Edit || state_ == State::Insert) {
        // A pending edit is posted, or dropped when post refuses it.
        if (!post())
            cancel();
    }
    state_ = State::Inactive;
    current_ = nullptr;
    eof_ = bof_ = true;
}

// ---------------------------------------------------------------- order and navigation

Table::Index* Table::currentIndex() const {
    // An ad hoc index, when current, takes precedence over the named one.
    if (adHocCurrent_)
        return adHocIndex_.get();
    if (currentIndexName_.isEmpty())
        return nullptr;
    for (const auto& index : indexes_)
        if (index->def.name == currentIndexName_)
            return index.get();
    return nullptr;
}

void Table::ensureBuilt(Index& index) {
    if (index.built)
        return;
    index.rows.clear();
    for (Row* row = head_; row; row = row->next)
        index.rows.insert(index.rows.end(), row);
    index.built = true;
}

Table::Row* Table::firstInOrder() const {
    if (Index* index = currentIndex())
        return index->rows.empty() ? nullptr : *index->rows.begin();
    return head_;
}

Table::Row* Table::lastInOrder() const {
    if (Index* index = currentIndex())
        return index->rows.empty() ? nullptr : *index->rows.rbegin();
    return tail_;
}

Table::Row* Table::nextInOrder(Row* row) const {
    if (Index* index = currentIndex()) {
        // find locates the row by its key, so a row's cells must match what its tree was sorted
        // by; post unlinks a row before changing cells and relinks it after.
        auto it = index->rows.find(row);
        if (it == index->rows.end() || ++it == index->rows.end())
            return nullptr;
        return *it;
    }
    return row->next;
}

Table::Row* Table::priorInOrder(Row* row) const {
    if (Index* index = currentIndex()) {
        auto it = index->rows.find(row);
        if (it == index->rows.begin() || it == index->rows.end())
            return nullptr;
        return *std::prev(it);
    }
    return row->prev;
}

Table::Row* Table::firstPassing(Row* from, bool forward) const {
    // Starts with `from` itself and gives null when no row further on passes.
    Row* row = from;
    while (row && !passesFilter(row))
        row = forward ? nextInOrder(row) : priorInOrder(row);
    return row;
}

void Table::resetCursor() {
    // eof_ becomes false only when a passing row is found; bof_ stays true at the first row.
    current_ = state_ == State::Inactive ? nullptr : firstPassing(firstInOrder(), true);
    eof_ = bof_ = true;
    if (current_)
        eof_ = false;
}

bool Table::checkBrowseMode() {
    // False only when Inactive. An open Edit or Insert is posted, or cancelled when post refuses.
    if (state_ == State::Inactive)
        return false;
    if (state_ == State::Edit || state_ == State::Insert) {
        if (!post()) {
            cancel();
        }
    }
    return true;
}

void Table::first() {
    if (!checkBrowseMode())
        return;
    resetCursor();
}

void Table::last() {
    if (!checkBrowseMode())
        return;
    current_ = firstPassing(lastInOrder(), false);
    // At the last passing row eof_ is set; bof_ is set only when nothing passes.
    eof_ = true;
    bof_ = current_ == nullptr;
}

void Table::next() {
    if (!checkBrowseMode())
        return;
    bof_ = false;
    if (!current_) {
        eof_ = true;
        return;
    }
    // At the last passing row the cursor stays put and eof_ is set.
    Row* row = firstPassing(nextInOrder(current_), true);
    if (row)
        current_ = row;
    else
        eof_ = true;
}

void Table::prior() {
    if (!checkBrowseMode())
        return;
    eof_ = false;
    if (!current_) {
        bof_ = true;
        eof_ = true;
        return;
    }
    // At the first passing row the cursor stays put and bof_ is set.
    Row* row = firstPassing(priorInOrder(current_), false);
    if (row)
        current_ = row;
    else
        bof_ = true;
}

int Table::recordCount() const {
    if (state_ == State::Inactive)
        return 0;
    // An active filter means scanning every row to count, which costs the whole table.
    if (filterTerms_.empty() || !filtered_)
        return int(rowCount_);
    int n = 0;
    for (const Row* row = head_; row; row = row->next)
        n += passesFilter(row) ? 1 : 0;
    return n;
}

int Table::recNo() const {
    if (!current_ || state_ == State::Insert)
        return 0;
    int n = 0;
    // A 1-based position among passing rows in the current order, found by walking from the start.
    // If the filter hides the second list row, the third has recNo 2.
    for (Row* row = firstPassing(firstInOrder(), true); row;
         row = firstPassing(nextInOrder(row), true)) {
        ++n;
        if (row == current_)
            return n;
    }
    return 0;
}

// ---------------------------------------------------------------- editing

bool Table::cellIsNull(int position) const {
    // While readsBuffer() holds, the edit buffer answers instead of the stored row.
    if (readsBuffer())
        return isNull(buffer_[size_t(position)]);
    if (!current_ || state_ == State::Inactive)
        return true;
    return !hasValue(current_, position);
}

FieldValue Table::readCell(int position) const {
    if (readsBuffer())
        return buffer_[size_t(position)];
    if (!current_ || state_ == State::Inactive)
        return FieldValue();
    return cellValue(current_, position);
}

bool Table::writeCell(int position, const FieldValue& value) {
    if (state_ != State::Edit && state_ != State::Insert)
        return false;
    const FieldDef& def = fields_[size_t(position)];
    // The converted value goes into the buffer; the stored row is untouched until post.
    auto converted = convertForField(value, def.type, def.size);
    if (!converted)
        return false;
    buffer_[size_t(position)] = std::move(*converted);
    return true;
}

bool Table::append() {
    if (!checkBrowseMode())
        return false;
    buffer_.assign(fields_.size(), FieldValue());
    // On post the new row goes to the tail.
    insertBeforeCurrent_ = false;
    state_ = State::Insert;
    return true;
}

bool Table::insert() {
    if (!checkBrowseMode())
        return false;
    buffer_.assign(fields_.size(), FieldValue());
    // On post the new row goes before the current row, or to the tail when there is none.
    insertBeforeCurrent_ = current_ != nullptr;
    state_ = State::Insert;
    return true;
}

bool Table::edit() {
    // Calling edit during Edit or Insert keeps the buffer as it is.
    if (state_ == State::Edit || state_ == State::Insert)
        return true;
    if (state_ != State::Browse || !current_)
        return false;
    buffer_ = currentValues();
    state_ = State::Edit;
    return true;
}

void Table::cancel() {
    if (state_ == State::Edit || state_ == State::Insert) {
        state_ = State::Browse;
        buffer_.clear();
    }
}

bool Table::violatesUnique(const Row* candidate, const FieldValue* cells) const {
    for (const auto& index : indexes_) {
        if (!index->def.unique)
            continue;
        // Probes each unique index with the full candidate values; a matching row other than the
        // candidate is a violation. Skipping the candidate lets a row be edited without changing
        // its key.
        const KeyProbe probe{cells, index->positions.data(), index->positions.size()};
        auto it = index->rows.lower_bound(probe);
        // The candidate itself may sort among the equal rows, so the whole equal run is walked.
        while (it != index->rows.end() && index->rows.key_comp().compareProbe(*it, probe) == 0) {
            if (*it != candidate)
                return true;
            ++it;
        }
    }
    return false;
}

void Table::linkIntoIndexes(Row* row) {
    for (auto& index : indexes_)
        if (index->built)
            index->rows.insert(row);
    if (adHocIndex_ && adHocIndex_->built)
        adHocIndex_->rows.insert(row);
}

void Table::unlinkFromIndexes(Row* row) {
    for (auto& index : indexes_)
        if (index->built)
            index->rows.erase(row);
    if (adHocIndex_ && adHocIndex_->built)
        adHocIndex_->rows.erase(row);
}

void Table::renumberOrder() {
    // Relative order is unchanged, so every index tree stays valid.
    quint64 order = 0;
    for (Row* row = head_; row; row = row->next) {
        // Example: three rows get 2^20, 2^21 and 3·2^20.
        order += kOrderGap;
        row->order = order;
    }
}

// Gives a freshly linked row an order value between its neighbours.
void Table::assignOrder(Row* row) {
    // Example: between orders 2^20 and 2^21 a row gets 1.5·2^20. At the tail it gets the previous
    // order plus kOrderGap, and at the head half the next order.
    const quint64 upper = row->next ? row->next->order : 0;
    const quint64 lower = row->prev ? row->prev->order : 0;
    if (!row->next) {
        // Adding the gap would overflow, so the whole list is renumbered; the new row is already
        // linked and is covered.
        if (lower > std::numeric_limits<quint64>::max() - kOrderGap) {
            renumberOrder();
            return;
        }
        row->order = lower + kOrderGap;
        return;
    }
    // Neighbours such as 7 and 8 leave no integer between them.
    if (upper - lower < 2) {
        renumberOrder();
        return;
    }
    row->order = lower + (upper - lower) / 2;
}

bool Table::post() {
    if (state_ != State::Edit && state_ != State::Insert)
        return state_ == State::Browse;
    // Unique trees must hold every row before violatesUnique can see a duplicate.
    for (auto& index : indexes_)
        if (index->def.unique)
            ensureBuilt(*index);
    if (state_ == State::Edit) {
        if (violatesUnique(current_, buffer_.data()))
            return false;
        // Unlinking happens before the cells change, so the trees can still find the row by its
        // old key.
        unlinkFromIndexes(current_);
        for (size_t p = 0; p < fields_.size(); ++p)
            storeCell(current_, int(p), std::move(buffer_[p]));
        linkIntoIndexes(current_);
    } else {
        if (violatesUnique(nullptr, buffer_.data()))
            return false;
        Row* row = newRow();
        row->id = nextRowId_++;
        for (size_t p = 0; p < fields_.size(); ++p)
            storeCell(row, int(p), std::move(buffer_[p]));
        // The row goes before the current row only if one still exists.
        linkRowBefore(row, insertBeforeCurrent_ && current_ ? current_ : nullptr);
        // The order number is set before the row enters the trees, since their comparator uses it
        // to break ties.
        assignOrder(row);
        linkIntoIndexes(row);
        current_ = row;
    }
    buffer_.clear();
    state_ = State::Browse;
    eof_ = bof_ = false;
    return true;
}

bool Table::appendValues(std::vector<FieldValue> values) {
    // The vector is taken by value and its values are moved out.
    return appendValuesFrom(values);
}

// Brings every value to its field's form; false when one does not fit.
bool Table::convertRow(std::span<FieldValue> values) const {
    // Converts in place and stops at the first failure, leaving earlier values already converted.
    // The caller checks the sizes first.
    for (size_t p = 0; p < values.size(); ++p) {
        FieldValue& value = values[p];
        if (isNull(value) || fitsType(value, fields_[p].type))
            continue;
        auto converted = convertForField(value, fields_[p].type, fields_[p].size);
        if (!converted)
            return false;
        value = std::move(*converted);
    }
    return true;
}

bool Table::appendValuesFrom(std::span<FieldValue> values) {
    // A bulk append with no edit buffer: only in Browse, and only with one value per field.
    if (state_ != State::Browse || values.size() != fields_.size())
        return false;
    // Only unique indexes must be kept current while rows pour in; the others are rebuilt
    // once, when they are first used.
    for (auto& index : indexes_) {
        // The current index is kept so the cursor's order stays valid.
        if (!index->def.unique && index.get() != currentIndex() && index->built) {
            index->built = false;
            index->rows.clear();
        }
    }
    // The ad hoc index is dropped too, unless it is the one in use.
    if (adHocIndex_ && !adHocCurrent_) {
        adHocIndex_->built = false;
        adHocIndex_->rows.clear();
    }
    for (auto& index : indexes_)
        if (index->def.unique)
            ensureBuilt(*index);
    // On failure nothing is stored, though values may already be partly converted.
    if (!convertRow(values) || violatesUnique(nullptr, values.data()))
        return false;
    Row* row = newRow();
    row->id = nextRowId_++;
    for (size_t p = 0; p < values.size(); ++p) {
        storeCell(row, int(p), std::move(values[p]));
        // Leaves each moved-from entry as a null FieldValue.
        values[p] = FieldValue();
    }
    // Bulk rows always go to the tail, wherever the cursor stands.
    linkRowBefore(row, nullptr);
    assignOrder(row);
    linkIntoIndexes(row);
    current_ = row;
    eof_ = bof_ = false;
    return true;
}

bool Table::remove() {
    if (!checkBrowseMode() || !current_)
        return false;
    Row* doomed = current_;
    // The next passing row, or failing that the prior one, is found while the doomed row is still
    // in the trees that navigation searches.
    Row* following = firstPassing(nextInOrder(doomed), true);
    if (!following)
        following = firstPassing(priorInOrder(doomed), false);
    // The trees go first, because their comparator reads the row's cells and freeRow releases its
    // text.
    unlinkFromIndexes(doomed);
    unlinkRow(doomed);
    freeRow(doomed);
    current_ = following;
    eof_ = bof_ = current_ == nullptr;
    return true;
}

// ---------------------------------------------------------------- indexes and keys

Table::Index* Table::indexNamed(const QString& indexName) {
    for (auto& index : indexes_) {
        // Names match case-insensitively, and an index is built on first use.
        if (index->def.name.compare(indexName, Qt::CaseInsensitive) == 0) {
            ensureBuilt(*index);
            return index.get();
        }
    }
    // Defined but not yet created (definitions change before createEmpty()).
    for (const IndexDef& def : indexDefs_) {
        if (def.name.compare(indexName, Qt::CaseInsensitive) == 0) {
            // An index defined after createEmpty is created here, filled, and kept current from
            // then on.
            if (Index* index = buildIndex(def)) {
                index->built = false;
                ensureBuilt(*index);
                return index;
            }
        }
    }
    return nullptr;
}

bool Table::setIndexName(const QString& indexName) {
    checkBrowseMode();
    // An empty name returns browsing to insertion order.
    if (indexName.isEmpty()) {
        currentIndexName_.clear();
        adHocCurrent_ = false;
        return true;
    }
    if (Index* index = indexNamed(indexName)) {
        currentIndexName_ = index->def.name;
        adHocCurrent_ = false;
        return true;
    }
    for (const IndexDef& def : indexDefs_) {
        if (def.name.compare(indexName, Qt::CaseInsensitive) == 0) {
            currentIndexName_ = def.name;
            return true;
        }
    }
    return false;
}

bool Table::setIndexFieldNames(const QString& fieldList) {
    // Makes an unnamed, non-unique index from a semicolon list, built at once and made current. An
    // empty list drops it; an unknown field gives false and keeps the previous one.
    checkBrowseMode();
    IndexDef def;
    for (const QString& f : fieldList.split(u';', Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            def.fields.append(f.trimmed());
    if (def.fields.isEmpty()) {
        adHocIndex_.reset();
        adHocCurrent_ = false;
        return true;
    }
    std::vector<int> positions;
    for (const QString& f : def.fields) {
        const int p = fieldIndex(f);
        if (p < 0)
            return false;
        positions.push_back(p);
    }
    adHocIndex_ = std::make_unique<Index>(def, std::move(positions), this);
    ensureBuilt(*adHocIndex_);
    adHocCurrent_ = true;
    currentIndexName_.clear();
    return true;
}

bool Table::findKey(const QList<FieldValue>& key) {
    if (!checkBrowseMode())
        return false;
    Index* index = currentIndex();
    // A key may cover only the first fields of the index (a prefix match) but never more fields
    // than it has.
    if (!index || key.isEmpty() || size_t(key.size()) > index->positions.size())
        return false;
    ensureBuilt(*index);
    std::vector<FieldValue> values;
    values.reserve(size_t(key.size()));
    for (qsizetype i = 0; i < key.size(); ++i) {
        const FieldDef& def = fields_[size_t(index->positions[size_t(i)])];
        // Keys are converted to their field types with size 0, so text keys are never truncated.
        auto converted = convertForField(key[i], def.type, 0);
        if (!converted)
            return false;
        values.push_back(std::move(*converted));
    }
    const KeyProbe probe{values.data(), nullptr, values.size()};
    // The first passing row in index order becomes current; when nothing matches the cursor does
    // not move.
    for (auto it = index->rows.lower_bound(probe);
         it != index->rows.end() && index->rows.key_comp().compareProbe(*it, probe) == 0; ++it) {
        if (passesFilter(*it)) {
            current_ = *it;
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

bool Table::RowView::isNull(int position) const {
    // Reads the row directly, not through the cursor or the buffer.
    return !table_->hasValue(row_, position);
}

FieldValue Table::RowView::value(int position) const {
    return table_->cellValue(row_, position);
}

std::vector<Table::RowView> Table::rowsWithKey(const QString& indexName,
                                               const QList<FieldValue>& key) {
    std::vector<RowView> rows;
    // An empty index name gives every row in insertion order. No filter is applied, and the views
    // point at live rows, so removing a row spoils them.
    if (indexName.isEmpty()) {
        Q_ASSERT_X(key.isEmpty(), "Table::rowsWithKey", "a key needs an index");
        rows.reserve(rowCount_);
        for (const Row* row = head_; row; row = row->next)
            rows.push_back(RowView(this, row));
        return rows;
    }
    Index* index = indexNamed(indexName);
    Q_ASSERT_X(index, "Table::rowsWithKey",
               qPrintable(QStringLiteral("%1 has no index %2").arg(name_, indexName)));
    if (!index || size_t(key.size()) > index->positions.size())
        return rows;
    // An empty key gives all rows in the index's order.
    if (key.isEmpty()) {
        rows.reserve(index->rows.size());
        for (const Row* row : index->rows)
            rows.push_back(RowView(this, row));
        return rows;
    }
    std::vector<FieldValue> values;
    values.reserve(size_t(key.size()));
    for (qsizetype i = 0; i < key.size(); ++i) {
        const FieldDef& def = fields_[size_t(index->positions[size_t(i)])];
        auto converted = convertForField(key[i], def.type, 0);
        // A key that does not convert matches nothing.
        if (!converted)
            return rows;
        values.push_back(std::move(*converted));
    }
    const KeyProbe probe{values.data(), nullptr, values.size()};
    for (auto it = index->rows.lower_bound(probe);
         it != index->rows.end() && index->rows.key_comp().compareProbe(*it, probe) == 0; ++it)
        rows.push_back(RowView(this, *it));
    return rows;
}

// ---------------------------------------------------------------- filters and bookmarks

bool Table::setFilter(const QString& expression) {
    // Only a conjunction of field = integer terms is accepted, with a case-insensitive "and":
    // "Line = 5 and Stop=12" gives two terms. Any other part refuses the whole expression and
    // keeps the previous filter.
    checkBrowseMode();
    std::vector<std::pair<int, qint64>> terms;
    const QString text = expression.trimmed();
    if (!text.isEmpty()) {
        static const QRegularExpression andSplit(QStringLiteral("\\s+and\\s+"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression term(
            QStringLiteral("^\\s*(\\w+)\\s*=\\s*([-+]?\\d+)\\s*$"));
        for (const QString& part : text.split(andSplit)) {
            const auto m = term.match(part);
            if (!m.hasMatch())
                return false;
            const int p = fieldIndex(m.captured(1));
            auto value = parseInteger(m.captured(2));
            if (p < 0 || !value)
                return false;
            terms.emplace_back(p, *value);
        }
    }
    // The text is kept so that createEmpty can parse it again.
    filterText_ = expression;
    filterTerms_ = std::move(terms);
    if (isOpen())
        resetCursor();
    return true;
}

void Table::setFiltered(bool on) {
    checkBrowseMode();
    // Terms apply only while filtered_ is true.
    filtered_ = on;
    if (isOpen())
        resetCursor();
}

bool Table::passesFilter(const Row* row) const {
    if (!filtered_)
        return true;
    for (const auto& [position, value] : filterTerms_) {
        // An absent cell fails the filter.
        if (!hasValue(row, position))
            return false;
        const unsigned char* slot = row->area() + slotOffsets_[size_t(position)];
        switch (fields_[size_t(position)].type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
            if (*reinterpret_cast<const qint64*>(slot) != value)
                return false;
            break;
        case FieldType::Float:
            // The integer is converted to double and compared exactly.
            if (*reinterpret_cast<const double*>(slot) != double(value))
                return false;
            break;
        case FieldType::Text:
            // Text passes only when it parses as the same integer.
            if (parseInteger(textView(*reinterpret_cast<const TextSlot*>(slot))) != value)
                return false;
            break;
        default:
            // Boolean and Unknown fields never pass.
            return false;
        }
    }
    return true;
}

quint64 Table::bookmark() const {
    // Zero when there is no current row.
    return current_ ? current_->id : 0;
}

bool Table::gotoBookmark(quint64 mark) {
    if (!checkBrowseMode())
        return false;
    // A linear scan that ignores the filter, so it may land on a row the filter hides; when the id
    // is not found the cursor stays.
    for (Row* row = head_; row; row = row->next) {
        if (row->id == mark) {
            current_ = row;
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

std::vector<FieldValue> Table::currentValues() const {
    // During editing this returns the buffer; otherwise a copy of the current row, or all nulls
    // when there is no row.
    if (readsBuffer())
        return buffer_;
    std::vector<FieldValue> values(fields_.size());
    if (!current_ || state_ == State::Inactive)
        return values;
    for (size_t p = 0; p < fields_.size(); ++p)
        values[p] = cellValue(current_, int(p));
    return values;
}

} // namespace ruvitrax
