#include "store/table.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ruvitrax {

namespace {
constexpr quint64 kOrderGap = quint64(1) << 20;
} // namespace

struct Table::Row {
    quint64 id = 0;
    quint64 order = 0; // strictly increasing along the insertion order; ties in indexes use it
    std::vector<FieldValue> cells;
    RowList::iterator self;
};

// A key to search for: the leading `count` fields of an index, compared against rows.
struct Table::KeyProbe {
    const std::vector<FieldValue>* values;
    size_t count;
};

struct Table::IndexOrder {
    using is_transparent = void;
    const std::vector<int>* positions;

    int compareKey(const Row* a, const Row* b) const {
        for (int p : *positions) {
            const int c = compareValues(a->cells[size_t(p)], b->cells[size_t(p)]);
            if (c != 0)
                return c;
        }
        return 0;
    }
    int compareProbe(const Row* row, const KeyProbe& probe) const {
        for (size_t i = 0; i < probe.count; ++i) {
            const int p = (*positions)[i];
            const int c = compareValues(row->cells[size_t(p)], (*probe.values)[i]);
            if (c != 0)
                return c;
        }
        return 0;
    }
    bool operator()(const Row* a, const Row* b) const {
        const int c = compareKey(a, b);
        return c != 0 ? c < 0 : a->order < b->order;
    }
    // A probe sorts before every row whose leading key equals it, so lower_bound finds the first.
    bool operator()(const Row* row, const KeyProbe& probe) const {
        return compareProbe(row, probe) < 0;
    }
    bool operator()(const KeyProbe& probe, const Row* row) const {
        return compareProbe(row, probe) >= 0;
    }
};

struct Table::Index {
    IndexDef def;
    std::vector<int> positions;
    std::set<Row*, IndexOrder> rows;
    bool built = false;

    Index(IndexDef d, std::vector<int> p)
        : def(std::move(d)), positions(std::move(p)), rows(IndexOrder{&positions}) {}
};

// ---------------------------------------------------------------- conversions

std::optional<FieldValue> convertForField(const FieldValue& value, FieldType type, int size) {
    if (isNull(value))
        return FieldValue();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 v = 0;
        if (auto i = std::get_if<qint64>(&value)) {
            v = *i;
        } else if (auto d = std::get_if<double>(&value)) {
            if (!std::isfinite(*d) || std::fabs(*d) > 9.2e18)
                return std::nullopt;
            v = std::llrint(*d);
        } else if (auto b = std::get_if<bool>(&value)) {
            v = *b ? 1 : 0;
        } else {
            auto parsed = parseInteger(std::get<QString>(value));
            if (!parsed)
                return std::nullopt;
            v = *parsed;
        }
        const qint64 lo = type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        if (v < lo || v > hi)
            return std::nullopt;
        return FieldValue(v);
    }
    case FieldType::Float: {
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
        const QString t = std::get<QString>(value).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return FieldValue(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return FieldValue(false);
        return std::nullopt;
    }
    case FieldType::Text: {
        QString t;
        if (auto s = std::get_if<QString>(&value))
            t = *s;
        else if (auto i = std::get_if<qint64>(&value))
            t = QString::number(*i);
        else if (auto d = std::get_if<double>(&value))
            t = formatFloat(*d);
        else
            t = std::get<bool>(value) ? QStringLiteral("True") : QStringLiteral("False");
        if (size > 0 && t.size() > size)
            t.truncate(size);
        return FieldValue(std::move(t));
    }
    case FieldType::Unknown:
        break;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- FieldRef

bool FieldRef::isValid() const {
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
    const FieldValue* v = isValid() ? table_->readCell(position_) : nullptr;
    return !v || ruvitrax::isNull(*v);
}

FieldValue FieldRef::value() const {
    const FieldValue* v = isValid() ? table_->readCell(position_) : nullptr;
    return v ? *v : FieldValue();
}

qint64 FieldRef::asInteger() const {
    const FieldValue v = value();
    if (auto i = std::get_if<qint64>(&v))
        return *i;
    if (auto d = std::get_if<double>(&v))
        return std::isfinite(*d) ? std::llrint(*d) : 0;
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (auto s = std::get_if<QString>(&v))
        return parseInteger(*s).value_or(0);
    return 0;
}

double FieldRef::asFloat() const {
    const FieldValue v = value();
    if (auto i = std::get_if<qint64>(&v))
        return double(*i);
    if (auto d = std::get_if<double>(&v))
        return *d;
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (auto s = std::get_if<QString>(&v))
        return parseFloat(*s).value_or(0);
    return 0;
}

bool FieldRef::asBoolean() const {
    const FieldValue v = value();
    if (auto b = std::get_if<bool>(&v))
        return *b;
    if (auto i = std::get_if<qint64>(&v))
        return *i != 0;
    if (auto d = std::get_if<double>(&v))
        return *d != 0;
    if (auto s = std::get_if<QString>(&v))
        return s->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return false;
}

QString FieldRef::asString() const {
    const FieldValue v = value();
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto i = std::get_if<qint64>(&v))
        return QString::number(*i);
    if (auto d = std::get_if<double>(&v))
        return formatFloat(*d);
    if (auto b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    return QString();
}

bool FieldRef::setValue(const FieldValue& value) {
    return isValid() && table_->writeCell(position_, value);
}

// ---------------------------------------------------------------- Table: definitions

Table::Table(QString name) : name_(std::move(name)) {}
Table::~Table() = default;

void Table::addFieldDef(const QString& name, FieldType type, int size) {
    fieldDefs_.append(FieldDef{name, type, size});
}

void Table::clearFieldDefs() {
    fieldDefs_.clear();
}

void Table::addIndexDef(const QString& name, const QString& fields, bool unique) {
    QStringList names;
    for (const QString& f : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty())
            names.append(t);
    }
    indexDefs_.append(IndexDef{name, names, unique});
}

void Table::clearIndexDefs() {
    indexDefs_.clear();
    currentIndexName_.clear();
}

int Table::fieldIndex(const QString& name) const {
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

FieldRef Table::field(int position) {
    return FieldRef(this, position);
}

FieldRef Table::fieldByName(const QString& name) {
    return FieldRef(this, fieldIndex(name));
}

Table::Index* Table::buildIndex(const IndexDef& def) {
    std::vector<int> positions;
    for (const QString& f : def.fields) {
        const int p = fieldIndex(f);
        if (p < 0)
            return nullptr;
        positions.push_back(p);
    }
    if (positions.empty())
        return nullptr;
    auto index = std::make_unique<Index>(def, std::move(positions));
    Index* raw = index.get();
    indexes_.push_back(std::move(index));
    return raw;
}

void Table::createEmpty() {
    rows_.clear();
    indexes_.clear();
    adHocIndex_.reset();
    adHocCurrent_ = false;
    fields_.assign(fieldDefs_.begin(), fieldDefs_.end());
    for (const IndexDef& def : indexDefs_)
        buildIndex(def);
    // Indexes start empty and therefore built; non-unique ones stop being maintained only
    // when a bulk load drops them (they are rebuilt on first use).
    for (auto& index : indexes_)
        index->built = true;
    if (!currentIndexName_.isEmpty() &&
        std::none_of(indexes_.begin(), indexes_.end(),
                     [&](const auto& i) { return i->def.name == currentIndexName_; }))
        currentIndexName_.clear();
    filterTerms_.clear();
    if (!filterText_.isEmpty())
        setFilter(filterText_);
    state_ = State::Browse;
    buffer_.clear();
    resetCursor();
}

void Table::open() {
    if (state_ == State::Inactive) {
        state_ = State::Browse;
        resetCursor();
    }
}

void Table::close() {
    if (state_ == State::Edit || state_ == State::Insert) {
        if (!post())
            cancel();
    }
    state_ = State::Inactive;
    current_ = nullptr;
    eof_ = bof_ = true;
}

// ---------------------------------------------------------------- order and navigation

Table::Index* Table::currentIndex() const {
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
    for (auto& row : rows_)
        index.rows.insert(row.get());
    index.built = true;
}

Table::Row* Table::firstInOrder() const {
    if (Index* index = currentIndex())
        return index->rows.empty() ? nullptr : *index->rows.begin();
    return rows_.empty() ? nullptr : rows_.front().get();
}

Table::Row* Table::lastInOrder() const {
    if (Index* index = currentIndex())
        return index->rows.empty() ? nullptr : *index->rows.rbegin();
    return rows_.empty() ? nullptr : rows_.back().get();
}

Table::Row* Table::nextInOrder(Row* row) const {
    if (Index* index = currentIndex()) {
        auto it = index->rows.find(row);
        if (it == index->rows.end() || ++it == index->rows.end())
            return nullptr;
        return *it;
    }
    auto it = std::next(row->self);
    return it == rows_.end() ? nullptr : it->get();
}

Table::Row* Table::priorInOrder(Row* row) const {
    if (Index* index = currentIndex()) {
        auto it = index->rows.find(row);
        if (it == index->rows.begin() || it == index->rows.end())
            return nullptr;
        return *std::prev(it);
    }
    if (row->self == rows_.begin())
        return nullptr;
    return std::prev(row->self)->get();
}

Table::Row* Table::firstPassing(Row* from, bool forward) const {
    Row* row = from;
    while (row && !passesFilter(row))
        row = forward ? nextInOrder(row) : priorInOrder(row);
    return row;
}

void Table::resetCursor() {
    current_ = state_ == State::Inactive ? nullptr : firstPassing(firstInOrder(), true);
    eof_ = bof_ = true;
    if (current_)
        eof_ = false;
}

bool Table::checkBrowseMode() {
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
    Row* row = firstPassing(priorInOrder(current_), false);
    if (row)
        current_ = row;
    else
        bof_ = true;
}

int Table::recordCount() const {
    if (state_ == State::Inactive)
        return 0;
    if (filterTerms_.empty() || !filtered_)
        return int(rows_.size());
    int n = 0;
    for (const auto& row : rows_)
        n += passesFilter(row.get()) ? 1 : 0;
    return n;
}

int Table::recNo() const {
    if (!current_ || state_ == State::Insert)
        return 0;
    int n = 0;
    for (Row* row = firstPassing(firstInOrder(), true); row;
         row = firstPassing(nextInOrder(row), true)) {
        ++n;
        if (row == current_)
            return n;
    }
    return 0;
}

// ---------------------------------------------------------------- editing

const FieldValue* Table::readCell(int position) const {
    if (state_ == State::Edit || state_ == State::Insert)
        return &buffer_[size_t(position)];
    if (!current_ || state_ == State::Inactive)
        return nullptr;
    return &current_->cells[size_t(position)];
}

bool Table::writeCell(int position, const FieldValue& value) {
    if (state_ != State::Edit && state_ != State::Insert)
        return false;
    const FieldDef& def = fields_[size_t(position)];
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
    insertBeforeCurrent_ = false;
    state_ = State::Insert;
    return true;
}

bool Table::insert() {
    if (!checkBrowseMode())
        return false;
    buffer_.assign(fields_.size(), FieldValue());
    insertBeforeCurrent_ = current_ != nullptr;
    state_ = State::Insert;
    return true;
}

bool Table::edit() {
    if (state_ == State::Edit || state_ == State::Insert)
        return true;
    if (state_ != State::Browse || !current_)
        return false;
    buffer_ = current_->cells;
    state_ = State::Edit;
    return true;
}

void Table::cancel() {
    if (state_ == State::Edit || state_ == State::Insert) {
        state_ = State::Browse;
        buffer_.clear();
    }
}

bool Table::violatesUnique(const Row* candidate, const std::vector<FieldValue>& cells) const {
    for (const auto& index : indexes_) {
        if (!index->def.unique)
            continue;
        std::vector<FieldValue> key;
        key.reserve(index->positions.size());
        for (int p : index->positions)
            key.push_back(cells[size_t(p)]);
        const KeyProbe probe{&key, key.size()};
        auto it = index->rows.lower_bound(probe);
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
    for (auto& row : rows_) {
        order += kOrderGap;
        row->order = order;
    }
}

void Table::assignOrderBefore(Row* row, RowList::iterator before) {
    const quint64 upper = before == rows_.end() ? 0 : (*before)->order;
    const quint64 lower = row->self == rows_.begin() ? 0 : (*std::prev(row->self))->order;
    if (before == rows_.end()) {
        if (lower > std::numeric_limits<quint64>::max() - kOrderGap) {
            renumberOrder();
            return;
        }
        row->order = lower + kOrderGap;
        return;
    }
    if (upper - lower < 2) {
        renumberOrder();
        return;
    }
    row->order = lower + (upper - lower) / 2;
}

bool Table::post() {
    if (state_ != State::Edit && state_ != State::Insert)
        return state_ == State::Browse;
    for (auto& index : indexes_)
        if (index->def.unique)
            ensureBuilt(*index);
    if (state_ == State::Edit) {
        if (violatesUnique(current_, buffer_))
            return false;
        unlinkFromIndexes(current_);
        current_->cells = std::move(buffer_);
        linkIntoIndexes(current_);
    } else {
        if (violatesUnique(nullptr, buffer_))
            return false;
        auto row = std::make_unique<Row>();
        row->id = nextRowId_++;
        row->cells = std::move(buffer_);
        Row* raw = row.get();
        RowList::iterator before = insertBeforeCurrent_ && current_ ? current_->self : rows_.end();
        raw->self = rows_.insert(before, std::move(row));
        assignOrderBefore(raw, before);
        linkIntoIndexes(raw);
        current_ = raw;
    }
    buffer_.clear();
    state_ = State::Browse;
    eof_ = bof_ = false;
    return true;
}

bool Table::appendValues(std::vector<FieldValue> values) {
    if (state_ != State::Browse || values.size() != fields_.size())
        return false;
    // Only unique indexes must be kept current while rows pour in; the others are rebuilt
    // once, when they are first used.
    for (auto& index : indexes_) {
        if (!index->def.unique && index.get() != currentIndex() && index->built) {
            index->built = false;
            index->rows.clear();
        }
    }
    if (adHocIndex_ && !adHocCurrent_) {
        adHocIndex_->built = false;
        adHocIndex_->rows.clear();
    }
    for (auto& index : indexes_)
        if (index->def.unique)
            ensureBuilt(*index);
    if (violatesUnique(nullptr, values))
        return false;
    auto row = std::make_unique<Row>();
    row->id = nextRowId_++;
    row->cells = std::move(values);
    Row* raw = row.get();
    raw->self = rows_.insert(rows_.end(), std::move(row));
    assignOrderBefore(raw, rows_.end());
    linkIntoIndexes(raw);
    current_ = raw;
    eof_ = bof_ = false;
    return true;
}

bool Table::remove() {
    if (!checkBrowseMode() || !current_)
        return false;
    Row* doomed = current_;
    Row* following = firstPassing(nextInOrder(doomed), true);
    if (!following)
        following = firstPassing(priorInOrder(doomed), false);
    unlinkFromIndexes(doomed);
    rows_.erase(doomed->self);
    current_ = following;
    eof_ = bof_ = current_ == nullptr;
    return true;
}

// ---------------------------------------------------------------- indexes and keys

bool Table::setIndexName(const QString& indexName) {
    checkBrowseMode();
    if (indexName.isEmpty()) {
        currentIndexName_.clear();
        adHocCurrent_ = false;
        return true;
    }
    for (auto& index : indexes_) {
        if (index->def.name.compare(indexName, Qt::CaseInsensitive) == 0) {
            ensureBuilt(*index);
            currentIndexName_ = index->def.name;
            adHocCurrent_ = false;
            return true;
        }
    }
    // Defined but not yet created (definitions change before createEmpty()).
    for (const IndexDef& def : indexDefs_) {
        if (def.name.compare(indexName, Qt::CaseInsensitive) == 0) {
            if (Index* index = buildIndex(def)) {
                index->built = false;
                ensureBuilt(*index);
                currentIndexName_ = def.name;
                adHocCurrent_ = false;
                return true;
            }
            currentIndexName_ = def.name;
            return true;
        }
    }
    return false;
}

bool Table::setIndexFieldNames(const QString& fieldList) {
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
    adHocIndex_ = std::make_unique<Index>(def, std::move(positions));
    ensureBuilt(*adHocIndex_);
    adHocCurrent_ = true;
    currentIndexName_.clear();
    return true;
}

bool Table::findKey(const QList<FieldValue>& key) {
    if (!checkBrowseMode())
        return false;
    Index* index = currentIndex();
    if (!index || key.isEmpty() || size_t(key.size()) > index->positions.size())
        return false;
    ensureBuilt(*index);
    std::vector<FieldValue> values;
    values.reserve(size_t(key.size()));
    for (qsizetype i = 0; i < key.size(); ++i) {
        const FieldDef& def = fields_[size_t(index->positions[size_t(i)])];
        auto converted = convertForField(key[i], def.type, 0);
        if (!converted)
            return false;
        values.push_back(std::move(*converted));
    }
    const KeyProbe probe{&values, values.size()};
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

// ---------------------------------------------------------------- filters and bookmarks

bool Table::setFilter(const QString& expression) {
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
    filterText_ = expression;
    filterTerms_ = std::move(terms);
    if (isOpen())
        resetCursor();
    return true;
}

void Table::setFiltered(bool on) {
    checkBrowseMode();
    filtered_ = on;
    if (isOpen())
        resetCursor();
}

bool Table::passesFilter(const Row* row) const {
    if (!filtered_)
        return true;
    for (const auto& [position, value] : filterTerms_) {
        const FieldValue& cell = row->cells[size_t(position)];
        if (auto i = std::get_if<qint64>(&cell)) {
            if (*i != value)
                return false;
        } else if (auto d = std::get_if<double>(&cell)) {
            if (*d != double(value))
                return false;
        } else if (auto s = std::get_if<QString>(&cell)) {
            if (parseInteger(*s) != value)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

quint64 Table::bookmark() const {
    return current_ ? current_->id : 0;
}

bool Table::gotoBookmark(quint64 mark) {
    if (!checkBrowseMode())
        return false;
    for (auto& row : rows_) {
        if (row->id == mark) {
            current_ = row.get();
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

std::vector<FieldValue> Table::currentValues() const {
    if (state_ == State::Edit || state_ == State::Insert)
        return buffer_;
    if (!current_ || state_ == State::Inactive)
        return std::vector<FieldValue>(fields_.size());
    return current_->cells;
}

} // namespace ruvitrax
