#include "store/ptf_parser.h"

#include <QChar>

#include <cstring>
#include <limits>
#include <string>

namespace ruvitrax {

namespace {

int lastError = 0;
QString lastErrorText;

bool reject(int reason, const QString& text = QString()) {
    lastError = reason;
    lastErrorText = text;
    return false;
}

inline bool isAsciiSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Length of the UTF-8 sequence starting at p and its code point; invalid bytes count as one
// byte that is not white space.
int decodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const unsigned char c = p[0];
    int len = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    if (end - p < len) {
        cp = 0xFFFD;
        return 1;
    }
    for (int k = 1; k < len; ++k) {
        if ((p[k] & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    return len;
}

inline bool isUnicodeSpace(char32_t cp) {
    return cp == 0x85 || cp == 0xA0 || QChar::isSpace(cp);
}

// A plain integer: optional sign and up to 18 digits, so that it cannot overflow.
bool parsePlainInteger(const char* s, size_t n, qint64& out) {
    size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == n || n - i > 18)
        return false;
    qint64 v = 0;
    for (; i < n; ++i) {
        const unsigned d = unsigned(s[i]) - '0';
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    out = negative ? -v : v;
    return true;
}

class Parser {
public:
    explicit Parser(PtfDocument& doc) : doc_(doc) {}

    bool run() {
        const QByteArray& bytes = doc_.bytes;
        if (quint64(bytes.size()) >= std::numeric_limits<quint32>::max())
            return reject(PtfInvalidItem, QStringLiteral("file larger than 4 GB"));
        const qsizetype arrayPos = bytes.indexOf("Array");
        if (arrayPos < 0)
            return reject(PtfNoArray);
        const qsizetype open = bytes.indexOf('(', arrayPos + 5);
        if (open < 0)
            return reject(PtfNoOpeningParenthesis);
        const qsizetype close = bytes.lastIndexOf(')');
        if (close <= open)
            return reject(PtfNoClosingParenthesis);

        data_ = reinterpret_cast<const unsigned char*>(bytes.constData());
        scan(size_t(open) + 1, size_t(close));
        return check();
    }

private:
    void scan(size_t begin, size_t end) {
        const unsigned char* d = data_;
        size_t i = begin;
        while (i < end) {
            const unsigned char c = d[i];
            if (c == '"' || c == '\'') {
                i = readString(i + 1, end, char(c));
                continue;
            }
            if (c == ',') {
                if (justClosed_)
                    justClosed_ = false;
                else
                    finishItem();
                ++i;
                continue;
            }
            if (c == '\\' || isAsciiSpace(c)) {
                ++i;
                continue;
            }
            if (c >= 0x80) {
                char32_t cp = 0;
                const int len = decodeUtf8(d + i, d + end, cp);
                if (!isUnicodeSpace(cp))
                    collect(i, size_t(len));
                i += size_t(len);
                continue;
            }
            collect(i, 1);
            ++i;
        }
        // What is left is the column count.
        countText_ = pendingText();
        hasCount_ = itemStart_ != kNone || usesOwned_;
    }

    // Returns the position after the closing quote (or `end` for a string left open).
    size_t readString(size_t i, size_t end, char quote) {
        const char* d = reinterpret_cast<const char*>(data_);
        size_t j = i;
        while (j < end && d[j] != quote && d[j] != '\\')
            ++j;
        QString text;
        if (j < end && d[j] == quote) {
            text = QString::fromUtf8(d + i, qsizetype(j - i));
        } else {
            std::string buf(d + i, j - i);
            while (j < end && d[j] != quote) {
                if (d[j] == '\\') {
                    if (j + 1 >= end) {
                        ++j;
                        break;
                    }
                    const char next = d[j + 1];
                    if (next == 'n')
                        buf += "\r\n";
                    else
                        buf += next;
                    j += 2;
                } else {
                    buf += d[j++];
                }
            }
            if (j >= end)
                return end; // never closed: the string is no item
            text = QString::fromUtf8(buf.data(), qsizetype(buf.size()));
        }
        PtfItem item;
        item.kind = PtfKind::Text;
        item.textIndex = qint32(doc_.texts.size());
        doc_.texts.push_back(std::move(text));
        doc_.items.push_back(item);
        justClosed_ = true;
        return j + 1;
    }

    void collect(size_t pos, size_t len) {
        if (itemStart_ == kNone && !usesOwned_) {
            itemStart_ = pos;
            itemEnd_ = pos + len;
            return;
        }
        if (!usesOwned_ && pos == itemEnd_) {
            itemEnd_ = pos + len;
            return;
        }
        if (!usesOwned_) {
            owned_.assign(reinterpret_cast<const char*>(data_) + itemStart_, itemEnd_ - itemStart_);
            usesOwned_ = true;
        }
        owned_.append(reinterpret_cast<const char*>(data_) + pos, len);
    }

    QString pendingText() const {
        if (usesOwned_)
            return QString::fromUtf8(owned_.data(), qsizetype(owned_.size()));
        if (itemStart_ == kNone)
            return QString();
        return QString::fromUtf8(reinterpret_cast<const char*>(data_) + itemStart_,
                                 qsizetype(itemEnd_ - itemStart_));
    }

    void finishItem() {
        PtfItem item;
        const char* s = nullptr;
        size_t n = 0;
        if (usesOwned_) {
            s = owned_.data();
            n = owned_.size();
        } else if (itemStart_ != kNone) {
            s = reinterpret_cast<const char*>(data_) + itemStart_;
            n = itemEnd_ - itemStart_;
        }
        if (n == 0) {
            sawEmpty_ = true;
            doc_.items.push_back(item);
            return;
        }
        if (n == 4 && std::memcmp(s, "true", 4) == 0) {
            item.kind = PtfKind::Boolean;
            item.boolValue = true;
        } else if (n == 5 && std::memcmp(s, "false", 5) == 0) {
            item.kind = PtfKind::Boolean;
        } else if (n == 4 && std::memcmp(s, "null", 4) == 0) {
            item.kind = PtfKind::Null;
        } else if (parsePlainInteger(s, n, item.integer)) {
            item.kind = PtfKind::Number;
            item.integral = true;
        } else if (auto v = parseFloatAscii(s, s + n)) {
            item.kind = PtfKind::Number;
            item.number = *v;
        } else if (firstInvalid_.isNull()) {
            firstInvalid_ = pendingText();
            if (firstInvalid_.isNull())
                firstInvalid_ = QLatin1String("");
        }
        if (usesOwned_) {
            item.textIndex = qint32(doc_.texts.size());
            doc_.texts.push_back(QString::fromUtf8(s, qsizetype(n)));
        } else {
            item.rawOffset = quint32(itemStart_);
            item.rawLength = quint32(n);
        }
        doc_.items.push_back(item);
        itemStart_ = kNone;
        usesOwned_ = false;
        owned_.clear();
    }

    bool check() {
        if (sawEmpty_)
            return reject(PtfEmptyItem);
        if (!firstInvalid_.isNull())
            return reject(PtfInvalidItem, firstInvalid_);
        if (!hasCount_ && doc_.items.empty())
            return reject(PtfBadColumnCount);
        const QByteArray count = countText_.toLatin1();
        qint64 n = 0;
        if (!hasCount_ || !parsePlainInteger(count.constData(), size_t(count.size()), n) ||
            n <= 0 || n > std::numeric_limits<int>::max())
            return reject(PtfBadColumnCount);
        const size_t columns = size_t(n);
        if (columns > doc_.items.size())
            return reject(PtfBadColumnNames);
        for (size_t k = 0; k < columns; ++k)
            if (doc_.items[k].kind != PtfKind::Text)
                return reject(PtfBadColumnNames);
        if (doc_.items.size() % columns != 0)
            return reject(PtfRaggedRows);
        doc_.columnCount = int(n);
        doc_.countText = countText_;
        lastError = 0;
        lastErrorText.clear();
        return true;
    }

    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    PtfDocument& doc_;
    const unsigned char* data_ = nullptr;
    bool justClosed_ = false;
    size_t itemStart_ = kNone;
    size_t itemEnd_ = 0;
    bool usesOwned_ = false;
    std::string owned_;
    bool sawEmpty_ = false;
    QString firstInvalid_;
    QString countText_;
    bool hasCount_ = false;
};

void applyItem(PtfColumn& col, PtfKind kind, int length) {
    const FieldType itemType = kind == PtfKind::Null      ? FieldType::Unknown
                               : kind == PtfKind::Boolean ? FieldType::Boolean
                               : kind == PtfKind::Number  ? FieldType::Float
                                                          : FieldType::Text;
    if (col.type == FieldType::Text) {
        col.size = std::max(col.size, length);
    } else if (col.type != FieldType::Unknown) {
        if (itemType != col.type && itemType != FieldType::Unknown) {
            col.type = FieldType::Text;
            col.size = std::max(col.size, length);
        }
    } else if (itemType != FieldType::Unknown) {
        col.type = itemType;
        if (itemType == FieldType::Text)
            col.size = length;
    }
}

void finishColumns(QList<PtfColumn>& columns) {
    for (PtfColumn& col : columns) {
        if (col.type == FieldType::Unknown) {
            col.type = FieldType::Text;
            col.size = 16;
        }
    }
}

} // namespace

QString ptfRejectionText(int reason) {
    switch (reason) {
    case PtfOk:
        return QStringLiteral("no error");
    case PtfNoArray:
        return QStringLiteral("the text contains no \"Array\"");
    case PtfNoOpeningParenthesis:
        return QStringLiteral("no \"(\" after \"Array\"");
    case PtfNoClosingParenthesis:
        return QStringLiteral("no \")\" after the \"(\"");
    case PtfEmptyItem:
        return QStringLiteral("an empty item between two commas");
    case PtfInvalidItem:
        return QStringLiteral("an item that is neither a string, true, false, null nor a number");
    case PtfBadColumnCount:
        return QStringLiteral("no items, or the last item is not a positive column count");
    case PtfBadColumnNames:
        return QStringLiteral(
            "a column name is not a string, or there are fewer items than columns");
    case PtfRaggedRows:
        return QStringLiteral("the values do not fill whole rows");
    default:
        return QStringLiteral("unknown reason");
    }
}

int PtfLastError() {
    return lastError;
}
QString PtfLastErrorText() {
    return lastErrorText;
}

QString PtfDocument::itemText(const PtfItem& item) const {
    if (item.textIndex >= 0)
        return texts[size_t(item.textIndex)];
    if (item.rawLength == 0)
        return item.kind == PtfKind::Null ? QStringLiteral("null") : QString();
    return QString::fromLatin1(bytes.constData() + item.rawOffset, qsizetype(item.rawLength));
}

int PtfDocument::itemLength(const PtfItem& item) const {
    if (item.textIndex >= 0)
        return int(texts[size_t(item.textIndex)].size());
    return item.rawLength == 0 && item.kind == PtfKind::Null ? 4 : int(item.rawLength);
}

bool parsePtfBytes(QByteArray bytes, PtfDocument& document) {
    document = PtfDocument();
    document.bytes = std::move(bytes);
    Parser parser(document);
    return parser.run();
}

bool ParsePtfText(const QString& text, PtfParseResult& result) {
    result = PtfParseResult();
    PtfDocument doc;
    const bool ok = parsePtfBytes(text.toUtf8(), doc);
    result.items.reserve(qsizetype(doc.items.size()) + 1);
    for (const PtfItem& item : doc.items) {
        result.items.append(doc.itemText(item));
        result.kinds.append(int(item.kind));
    }
    if (ok)
        result.items.append(doc.countText);
    return ok;
}

QList<PtfColumn> inferPtfColumns(const PtfDocument& document) {
    QList<PtfColumn> columns;
    const size_t n = size_t(document.columnCount);
    if (n == 0)
        return columns;
    for (size_t c = 0; c < n; ++c)
        columns.append(PtfColumn{document.columnName(int(c)), FieldType::Unknown, 0});
    for (size_t j = n; j < document.items.size(); ++j) {
        const PtfItem& item = document.items[j];
        applyItem(columns[qsizetype(j % n)], item.kind, document.itemLength(item));
    }
    finishColumns(columns);
    return columns;
}

QList<PtfColumn> InferPtfColumns(const QStringList& items, const QList<int>& kinds) {
    QList<PtfColumn> columns;
    if (items.isEmpty())
        return columns;
    const qint64 n = parseInteger(items.last()).value_or(0);
    if (n <= 0 || n > items.size() - 1)
        return columns;
    for (qint64 c = 0; c < n; ++c)
        columns.append(PtfColumn{items[qsizetype(c)], FieldType::Unknown, 0});
    for (qsizetype j = qsizetype(n); j < items.size() - 1 && j < kinds.size(); ++j) {
        const auto kind = static_cast<PtfKind>(kinds[j]);
        const int length = kind == PtfKind::Null ? 4 : int(items[j].size());
        applyItem(columns[j % qsizetype(n)], kind, length);
    }
    finishColumns(columns);
    return columns;
}

} // namespace ruvitrax
