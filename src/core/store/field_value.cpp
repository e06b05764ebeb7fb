/*
 * Converts store values between their field types and text, and orders them. Floats and integers
 * are read only from plain decimal notation after trimming, and any malformed or out-of-range text
 * gives no value. Floats are written with fifteen significant digits, as plain digits or in E
 * form. The valueAs functions turn any value into one type, falling back to 0, false or empty text
 * instead of failing. compareValues orders values of any kind: nulls, then numbers, then texts.
 */
#include "store/field_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ruvitrax {

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Unknown:
        return QStringLiteral("unknown");
    case FieldType::SmallInt:
        return QStringLiteral("smallint");
    case FieldType::Integer:
        return QStringLiteral("integer");
    case FieldType::Boolean:
        return QStringLiteral("boolean");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Text:
        return QStringLiteral("text");
    }
    return QStringLiteral("unknown");
}

// Each accepted code becomes the enumerator with the same number, so the enum's values must stay
// equal to these codes; any other code, such as 4, gives no type.
std::optional<FieldType> fieldTypeFromCode(int code) {
    switch (code) {
    case 0:
    case 2:
    case 3:
    case 5:
    case 6:
    case 24:
        return static_cast<FieldType>(code);
    default:
        return std::nullopt;
    }
}

QString formatFloat(double value) {
    if (!std::isfinite(value))
        return QString(); // callers write such a value as null: nothing could read it back
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers of up to fifteen digits (every timetable cell) are their plain digits.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));

    // Fifteen significant digits, then the general form: plain digits while the number has at
    // most fifteen digits before the point and is not below 0.00001, exponent form otherwise.
    // Built in fixed buffers: this runs once per float cell when a table is written.
    char sci[40];
    // Precision 14 after the point gives 15 significant digits: 1234.5 becomes
    // "1.23450000000000e+03".
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
    const char* p = sci;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[20];
    int digitCount = 0;
    digits[digitCount++] = *p++;
    if (*p == '.')
        ++p;
    while (p < res.ptr && *p != 'e')
        digits[digitCount++] = *p++;
    int exponent = 0;
    // Starts after the 'e' and skips a '+' that from_chars would reject: "e+03" reads 3, "e-06"
    // reads -6.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    // Trailing zeros are dropped, so 1234.5 keeps the digits "12345".
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    char out[48];
    int n = 0;
    if (negative)
        out[n++] = '-';
    auto put = [&](const char* s, int len) {
        std::memcpy(out + n, s, size_t(len));
        n += len;
    };
    // Exponents of 15 and up or below -5 use the E form with no '+' and no leading zeros: 1e-6
    // gives "1E-6" and 1.5e20 gives "1.5E20".
    if (exponent >= 15 || exponent < -5) {
        out[n++] = digits[0];
        if (digitCount > 1) {
            out[n++] = '.';
            put(digits + 1, digitCount - 1);
        }
        out[n++] = 'E';
        n = int(std::to_chars(out + n, out + sizeof out, exponent).ptr - out);
    } else if (exponent >= 0) {
        // For 1234.5 the exponent is 3, so four digits go before the point and the result is
        // "1234.5". If rounding to fifteen digits has left no fraction, the integer part is padded
        // with zeros instead.
        const int intDigits = exponent + 1;
        if (digitCount <= intDigits) {
            put(digits, digitCount);
            for (int k = digitCount; k < intDigits; ++k)
                out[n++] = '0';
        } else {
            put(digits, intDigits);
            out[n++] = '.';
            put(digits + intDigits, digitCount - intDigits);
        }
    } else {
        // Exponents from -1 to -5 write leading zeros: 0.000012 has exponent -5, so four zeros
        // follow "0." and give "0.000012".
        out[n++] = '0';
        out[n++] = '.';
        for (int k = 0; k < -exponent - 1; ++k)
            out[n++] = '0';
        put(digits, digitCount);
    }
    return QString::fromLatin1(out, n);
}

namespace {

// Decimal notation only: optional sign, digits with an optional fraction, optional exponent.
bool isDecimalNumber(const char* s, const char* end) {
    const char* p = s;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char* intStart = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    bool haveDigits = p > intStart;
    if (p < end && *p == '.') {
        ++p;
        const char* fracStart = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        haveDigits = haveDigits || p > fracStart;
    }
    // An empty range, a lone sign or a lone point has no digits and fails, while "5." and ".5"
    // pass.
    if (!haveDigits)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* expStart = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        // "1e" and "1e+" fail because an exponent marker needs digits.
        if (p == expStart)
            return false;
    }
    // Anything left over, such as "1.5x", fails the whole text.
    return p == end;
}

} // namespace

std::optional<double> parseFloatAscii(const char* begin, const char* end) {
    // The check comes first so that words from_chars would take, such as inf and nan, are refused.
    if (!isDecimalNumber(begin, end))
        return std::nullopt;
    // from_chars takes a '-' but not a '+', so a '+' the check allowed is skipped here.
    if (*begin == '+')
        ++begin;
    double v = 0;
    auto res = std::from_chars(begin, end, v, std::chars_format::general);
    // A value too large for a double comes back as an out-of-range error and so as no value.
    if (res.ec != std::errc() || res.ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseFloat(QStringView text) {
    // Surrounding whitespace is allowed; characters outside Latin-1 become '?' and make the number
    // fail.
    const QByteArray latin = text.trimmed().toLatin1();
    if (latin.isEmpty())
        return std::nullopt;
    return parseFloatAscii(latin.constData(), latin.constData() + latin.size());
}

std::optional<qint64> parseIntegerAscii(const char* begin, const char* end) {
    if (begin < end && *begin == '+')
        ++begin;
    // A lone "+" leaves nothing and is refused here, while "-" or "1.5" fail in from_chars or the
    // end check.
    if (begin == end)
        return std::nullopt;
    qint64 v = 0;
    auto res = std::from_chars(begin, end, v, 10);
    if (res.ec != std::errc() || res.ptr != end)
        return std::nullopt;
    return v;
}

std::optional<qint64> parseInteger(QStringView text) {
    const QByteArray latin = text.trimmed().toLatin1();
    return parseIntegerAscii(latin.constData(), latin.constData() + latin.size());
}

int compareValues(const FieldValue& a, const FieldValue& b) {
    const bool an = isNull(a), bn = isNull(b);
    // Nulls sort before every other value and equal each other.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto numeric = [](const FieldValue& v, double& out) {
        if (auto i = std::get_if<qint64>(&v)) {
            out = static_cast<double>(*i);
            return true;
        }
        if (auto d = std::get_if<double>(&v)) {
            out = *d;
            return true;
        }
        if (auto b = std::get_if<bool>(&v)) {
            out = *b ? 1 : 0;
            return true;
        }
        return false;
    };
    // Two integers are compared directly, since as doubles distinct values above 2^53 could
    // compare equal.
    if (a.index() == b.index() && std::holds_alternative<qint64>(a)) {
        const qint64 x = std::get<qint64>(a), y = std::get<qint64>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    double x = 0, y = 0;
    // Booleans count as 0 and 1, so true equals the integer 1 and the float 1.0.
    const bool ax = numeric(a, x), by = numeric(b, y);
    if (ax && by)
        return x < y ? -1 : (x > y ? 1 : 0);
    if (ax != by)
        return ax ? -1 : 1; // numbers before texts; only mixed-type probes reach this
    const QString& s = std::get<QString>(a);
    const QString& t = std::get<QString>(b);
    // Case-sensitive comparison by UTF-16 code units puts "Z" before "a".
    const int c = QStringView(s).compare(QStringView(t), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

qint64 valueAsInteger(const FieldValue& v) {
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

double valueAsFloat(const FieldValue& v) {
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

bool valueAsBoolean(const FieldValue& v) {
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

QString valueAsString(const FieldValue& v) {
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto i = std::get_if<qint64>(&v))
        return QString::number(*i);
    if (auto d = std::get_if<double>(&v))
        return formatFloat(*d);
    // Booleans are written as "True" and "False", which valueAsBoolean reads back without regard
    // to case.
    if (auto b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    return QString();
}

} // namespace ruvitrax
