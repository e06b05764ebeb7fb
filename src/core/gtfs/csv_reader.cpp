/*
 * Splits a file's bytes into records and fields, and puts a view by column name over them.
 * CsvReader moves a cursor through the bytes it owns. Each next() skips blank lines and reads
 * fields up to the end of the record. It leaves them in fields() as views, which the following
 * next() replaces. CsvTable reads the first record as the column names, then serves the data
 * records by column position, and turns the reader's failure into an error that names the file and
 * line.
 */
#include "gtfs/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace ruvitrax::gtfs {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Line ends in [from, to): LF, CR LF and a lone CR count one each.
int lineEnds(const char* from, const char* to) {
    int count = 0;
    // A CR followed by LF is passed over so that the LF alone counts the break; a CR at the last
    // byte of the range counts as a lone CR.
    for (const char* p = from; p < to; ++p)
        if (*p == '\n' || (*p == '\r' && (p + 1 == to || p[1] != '\n')))
            ++count;
    return count;
}

} // namespace

CsvReader::CsvReader(QByteArray bytes) : bytes_(std::move(bytes)) {
    begin_ = bytes_.constData();
    end_ = begin_ + bytes_.size();
    cursor_ = begin_;
    // The byte order mark is stepped over so it never becomes part of the first column's name.
    if (bytes_.startsWith("\xEF\xBB\xBF"))
        cursor_ += 3;
}

bool CsvReader::next() {
    if (failed())
        return false;
    // Blank lines carry no record.
    const char* blank = cursor_;
    // Only CR and LF count as blank here; a line of spaces reads as a record with one empty field.
    while (cursor_ < end_ && (*cursor_ == '\n' || *cursor_ == '\r'))
        ++cursor_;
    currentLine_ += lineEnds(blank, cursor_);
    if (cursor_ >= end_)
        return false;
    recordLine_ = currentLine_;
    // Fields are first kept as offsets and turned into views only at the end, because appending to
    // unescaped_ may move its buffer.
    spans_.clear();
    unescaped_.clear();
    for (;;) {
        // One field.
        const char* p = cursor_;
        while (p < end_ && isBlank(*p))
            ++p;
        if (p < end_ && *p == '"') {
            ++p;
            const size_t start = unescaped_.size();
            for (;;) {
                const char* quote = static_cast<const char*>(std::memchr(p, '"', size_t(end_ - p)));
                // A quote left open to the end of the file fails the read, reported at the line
                // where the record began.
                if (!quote) {
                    error_ =
                        QStringLiteral("line %1: a quoted field is not closed").arg(recordLine_);
                    return false;
                }
                // Line breaks inside the quotes stay in the field but still advance the line
                // count.
                currentLine_ += lineEnds(p, quote);
                unescaped_.append(p, quote);
                if (quote + 1 < end_ && quote[1] == '"') {
                    unescaped_.push_back('"');
                    p = quote + 2;
                    continue;
                }
                p = quote + 1;
                break;
            }
            // Anything between the closing quote and the separator is kept, as lenient
            // readers do.
            while (p < end_ && *p != ',' && *p != '\n' && *p != '\r')
                unescaped_.push_back(*p++);
            spans_.push_back({start, unescaped_.size() - start, true});
        } else {
            const char* fieldEnd = p;
            while (fieldEnd < end_ && *fieldEnd != ',' && *fieldEnd != '\n' && *fieldEnd != '\r')
                ++fieldEnd;
            spans_.push_back({size_t(p - begin_), size_t(fieldEnd - p), false});
            p = fieldEnd;
        }
        // A trailing comma gives a last, empty field: "a,b," has three fields.
        if (p < end_ && *p == ',') {
            cursor_ = p + 1;
            continue;
        }
        // End of the record: CR LF, LF, a lone CR or the end of the file.
        if (p < end_ && (*p == '\r' || *p == '\n')) {
            ++currentLine_;
            // CR LF counts as one line, not two.
            if (*p == '\r' && p + 1 < end_ && p[1] == '\n')
                ++p;
            ++p;
        }
        cursor_ = p;
        break;
    }
    fields_.clear();
    // Trimming comes after unescaping, so blanks inside the quotes are dropped too: " x " reads as
    // x.
    for (const Span& span : spans_) {
        const char* base = span.inUnescaped ? unescaped_.data() : begin_;
        fields_.push_back(trimmed(std::string_view(base + span.offset, span.length)));
    }
    return true;
}

CsvTable::CsvTable(QString fileName, QByteArray bytes)
    : fileName_(std::move(fileName)), reader_(std::move(bytes)) {
    // The names are copied because the reader's views end with the next record; an empty file
    // leaves no columns and no error.
    if (reader_.next()) {
        for (std::string_view name : reader_.fields())
            columns_.emplace_back(name);
    } else if (reader_.failed()) {
        error_ = fileName_ + u' ' + reader_.error();
    }
}

int CsvTable::column(std::string_view name) const {
    // When a column name repeats, the first one wins.
    const auto found = std::find(columns_.begin(), columns_.end(), name);
    return found == columns_.end() ? -1 : int(found - columns_.begin());
}

bool CsvTable::requireColumns(std::initializer_list<std::string_view> names) {
    if (failed())
        return false;
    for (std::string_view name : names) {
        if (column(name) < 0) {
            error_ = QStringLiteral("%1: the column %2 is missing")
                         .arg(fileName_, QString::fromUtf8(name.data(), qsizetype(name.size())));
            return false;
        }
    }
    return true;
}

bool CsvTable::next() {
    if (failed())
        return false;
    if (reader_.next())
        return true;
    if (reader_.failed())
        error_ = fileName_ + u' ' + reader_.error();
    return false;
}

std::string_view CsvTable::value(int column) const {
    const auto& fields = reader_.fields();
    if (column < 0 || size_t(column) >= fields.size())
        return {};
    return fields[size_t(column)];
}

QString CsvTable::text(int column) const {
    const std::string_view v = value(column);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

QString CsvTable::where() const {
    return QStringLiteral("%1 line %2").arg(fileName_).arg(line());
}

QString CsvTable::errorAt(const QString& what) const {
    return where() + QStringLiteral(": ") + what;
}

} // namespace ruvitrax::gtfs
