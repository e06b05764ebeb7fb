#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace ruvitrax {

// Codes shared with the file format's restructure specs and the reader's item kinds.
enum class FieldType : int {
    Unknown = 0,
    SmallInt = 2,
    Integer = 3,
    Boolean = 5,
    Float = 6,
    Text = 24,
};

QString fieldTypeName(FieldType type);
std::optional<FieldType> fieldTypeFromCode(int code);

// One cell of a row. Null is its own alternative so that "no value" survives every round trip.
using FieldValue = std::variant<std::monostate, qint64, double, bool, QString>;

inline bool isNull(const FieldValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

// Numbers are written and read with "." whatever the locale.
QString formatFloat(double value);
std::optional<double> parseFloat(QStringView text);
std::optional<qint64> parseInteger(QStringView text);
// The same on ASCII bytes, for the file reader's hot path; the whole range must be the number.
std::optional<double> parseFloatAscii(const char* begin, const char* end);
std::optional<qint64> parseIntegerAscii(const char* begin, const char* end);

// Reading a value as another type, as a field handle reads it: null gives 0, false or the
// empty text; a text that is no number gives 0.
qint64 valueAsInteger(const FieldValue& v);
double valueAsFloat(const FieldValue& v);
bool valueAsBoolean(const FieldValue& v);
QString valueAsString(const FieldValue& v);

// Ordering used by indexes: null sorts first, numbers by value, texts by exact UTF-16 code units.
int compareValues(const FieldValue& a, const FieldValue& b);

} // namespace ruvitrax
