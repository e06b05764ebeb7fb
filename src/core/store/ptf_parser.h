#pragma once

#include "store/field_value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace ruvitrax {

class Table;

// Kinds the reader gives to items; the numbers are the field type codes of the table layer.
enum class PtfKind : int { Null = 0, Boolean = 5, Number = 6, Text = 24 };

// Why a file was rejected. Zero after a successful read.
enum PtfRejection : int {
    PtfOk = 0,
    PtfNoArray = 1,
    PtfNoOpeningParenthesis = 2,
    PtfNoClosingParenthesis = 3,
    PtfEmptyItem = 4,
    PtfInvalidItem = 5,
    PtfBadColumnCount = 6, // no items, a last item that is not a positive integer
    PtfBadColumnNames = 7, // a name that is not a string, or fewer items than columns
    PtfRaggedRows = 8,     // values that do not fill whole rows
};

QString ptfRejectionText(int reason);

struct PtfParseResult {
    QStringList items; // every item as text, the column count last
    QList<int> kinds;  // the kind of every item but the last (a PtfKind code)
};

struct PtfColumn {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0; // characters for text columns, before the 16 that loaders add
};

// Parses the text of a file. On failure PtfLastError()/PtfLastErrorText() tell why.
bool ParsePtfText(const QString& text, PtfParseResult& result);
int PtfLastError();
QString PtfLastErrorText();

// Column types and text sizes of the columns of a parsed file.
QList<PtfColumn> InferPtfColumns(const QStringList& items, const QList<int>& kinds);

// The parsed form that the loaders use: items refer into the file bytes, so numbers are
// never turned into texts unless a text field asks for them.
struct PtfItem {
    PtfKind kind = PtfKind::Null;
    bool integral = false; // a number written as a plain integer that fits 64 bits
    bool boolValue = false;
    qint32 textIndex = -1; // into PtfDocument::texts; -1: the item's text is rawOffset/rawLength
    quint32 rawOffset = 0;
    quint32 rawLength = 0;
    union {
        double number;
        qint64 integer;
    };
    PtfItem() : number(0) {}

    double asDouble() const { return integral ? double(integer) : number; }
};

struct PtfDocument {
    QByteArray bytes;           // the file as UTF-8
    std::vector<PtfItem> items; // names first, then values; the column count is not among them
    std::vector<QString> texts; // decoded strings and the rare items that are not a byte range
    int columnCount = 0;
    QString countText;

    QString itemText(const PtfItem& item) const;
    int itemLength(const PtfItem& item) const; // in UTF-16 code units, as column sizes count
    size_t rowCount() const { return columnCount > 0 ? items.size() / size_t(columnCount) - 1 : 0; }
    QString columnName(int column) const { return itemText(items[size_t(column)]); }
};

// Parses UTF-8 bytes (a byte order mark is allowed). Sets the reader state like ParsePtfText.
bool parsePtfBytes(QByteArray bytes, PtfDocument& document);
QList<PtfColumn> inferPtfColumns(const PtfDocument& document);

// Loading reads the bytes twice instead of keeping a list of items: a first pass checks them
// (with the same rejection reasons) and infers the columns, a second one fills the table.
struct PtfLayout {
    int columnCount = 0;
    size_t rowCount = 0;
    QList<PtfColumn> columns; // names always; types and sizes when asked for
    size_t begin = 0;         // the bytes between the parentheses
    size_t end = 0;
};
bool scanPtfBytes(const QByteArray& bytes, PtfLayout& layout, bool inferTypes);
// Fills the created, open table by position: item j goes to field j mod N. False when a value
// does not fit its field, a unique key is taken, or the file has more columns than the table
// has fields; the rows before the failing one stay.
bool fillTableFromPtfBytes(const QByteArray& bytes, const PtfLayout& layout, Table& table);

} // namespace ruvitrax
