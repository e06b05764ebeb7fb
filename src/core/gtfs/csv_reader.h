#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace ruvitrax::gtfs {

// The records of one comma-separated file of a feed: UTF-8 with or without a byte order mark,
// CR LF or LF line ends, fields in double quotes that may hold commas, line breaks and doubled
// quotes. Blank lines are skipped. Fields are trimmed of surrounding blanks and tabs.
class CsvReader {
public:
    explicit CsvReader(QByteArray bytes);

    // Reads the next record; false at the end of the file or after a malformed record
    // (then failed() is true and error() says why).
    bool next();
    // The fields of the record just read; valid until the next call of next().
    const std::vector<std::string_view>& fields() const { return fields_; }
    // The line of the file (1-based) on which the record just read begins.
    int line() const { return recordLine_; }
    // How far the reading has come, in bytes of the file.
    qsizetype position() const { return qsizetype(cursor_ - begin_); }
    qsizetype size() const { return qsizetype(end_ - begin_); }

    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    QByteArray bytes_;
    const char* begin_ = nullptr;
    const char* cursor_ = nullptr;
    const char* end_ = nullptr;
    int currentLine_ = 1;
    int recordLine_ = 0;
    std::vector<std::string_view> fields_;
    // Quoted fields with doubled quotes are unescaped into here.
    std::string unescaped_;
    struct Span {
        size_t offset;
        size_t length;
        bool inUnescaped;
    };
    std::vector<Span> spans_;
    QString error_;
};

// A feed file read as a table: the first record names the columns, in any order; columns that
// the file lacks read as empty fields.
class CsvTable {
public:
    CsvTable(QString fileName, QByteArray bytes);

    const QString& fileName() const { return fileName_; }
    // The position of a column, or -1 when the file has none of that name.
    int column(std::string_view name) const;
    // False, with error() naming the file and the first missing column, unless all are there.
    bool requireColumns(std::initializer_list<std::string_view> names);

    // Reads the next data record; false at the end or on a malformed record (see error()).
    bool next();
    // The field of a column in the current record; empty for column -1 or a short record.
    std::string_view value(int column) const;
    QString text(int column) const;
    int line() const { return reader_.line(); }
    qsizetype position() const { return reader_.position(); }
    qsizetype size() const { return reader_.size(); }

    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    // "<file> line <n>", the place of the current record.
    QString where() const;
    // "<file> line <n>: <what>", the form of every complaint about a record.
    QString errorAt(const QString& what) const;
    void fail(const QString& what) { error_ = errorAt(what); }

private:
    QString fileName_;
    CsvReader reader_;
    std::vector<std::string> columns_;
    QString error_;
};

} // namespace ruvitrax::gtfs
