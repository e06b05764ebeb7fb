#include "store/ptf_parser.h"

#include "store/ptf_string_decoder.h"
#include "store/table.h"

#include <QChar>
#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>
#include <limits>
#include <optional>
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

constexpr bool isAsciiSpace(unsigned char c) {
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

// The first position from `i` on that holds the quote or a backslash (or `end`), sixteen or
// eight bytes at a time: most strings have neither until their closing quote.
size_t skipPlainStringBytes(const unsigned char* d, size_t i, size_t end, unsigned char quote) {
#if defined(__SSE2__)
    const __m128i quotes16 = _mm_set1_epi8(char(quote));
    const __m128i backslashes16 = _mm_set1_epi8('\\');
    while (end - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const unsigned stop = unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, quotes16), _mm_cmpeq_epi8(v, backslashes16))));
        if (stop != 0)
            return i + size_t(__builtin_ctz(stop));
        i += 16;
    }
#endif
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    const quint64 quotes = kOnes * quote;
    const quint64 backslashes = kOnes * '\\';
    while (end - i >= 8) {
        quint64 word;
        std::memcpy(&word, d + i, 8);
        const quint64 a = word ^ quotes;
        const quint64 b = word ^ backslashes;
        if (((a - kOnes) & ~a & kHighs) | ((b - kOnes) & ~b & kHighs))
            break;
        i += 8;
    }
    while (i < end && d[i] != quote && d[i] != '\\')
        ++i;
    return i;
}

// How the scanner treats each byte outside strings.
enum ByteClass : unsigned char { Plain, Quote, Comma, Skipped, NonAscii };

constexpr std::array<unsigned char, 256> makeByteClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x80)
            classes[size_t(c)] = NonAscii;
        else if (c == '"' || c == '\'')
            classes[size_t(c)] = Quote;
        else if (c == ',')
            classes[size_t(c)] = Comma;
        else if (c == '\\' || isAsciiSpace((unsigned char)c))
            classes[size_t(c)] = Skipped;
        else
            classes[size_t(c)] = Plain;
    }
    return classes;
}
constexpr std::array<unsigned char, 256> kByteClass = makeByteClasses();

// Walks the items between the parentheses and hands them to a sink, in file order:
//   sink.string(s, n, escaped)  a string item, the bytes between its quotes;
//   sink.value(s, n)            any other item, white space removed (n == 0: an empty item);
//   sink.rest(s, n, present)    what follows the last comma: the column count;
//   sink.stopped()              true ends the walk early.
// A string becomes an item as soon as it closes; a comma right after it (white space allowed)
// only ends it. Bytes outside strings are collected until a comma, skipping white space and
// backslashes, so "1 2" is the item "12".
template <class Sink> class Scanner {
public:
    Scanner(const unsigned char* data, Sink& sink) : d_(data), sink_(sink) {}

    void run(size_t begin, size_t end) {
        size_t i = begin;
        while (i < end) {
            if (sink_.stopped())
                return;
            const unsigned char c = d_[i];
            switch (kByteClass[c]) {
            case Plain: {
                size_t k = i + 1;
                while (k < end && kByteClass[d_[k]] == Plain)
                    ++k;
                if (!pending() && !justClosed_ && k < end && d_[k] == ',') {
                    // The common case: an item that is one run of bytes up to its comma.
                    sink_.value(chars(i), k - i);
                    i = k + 1;
                } else {
                    collect(i, k - i);
                    i = k;
                }
                break;
            }
            case Quote:
                i = readString(i + 1, end, c);
                break;
            case Comma:
                if (justClosed_)
                    justClosed_ = false;
                else
                    finishItem();
                ++i;
                break;
            case Skipped:
                ++i;
                break;
            default: {
                char32_t cp = 0;
                const int len = decodeUtf8(d_ + i, d_ + end, cp);
                if (!isUnicodeSpace(cp))
                    collect(i, size_t(len));
                i += size_t(len);
                break;
            }
            }
        }
        if (usesOwned_)
            sink_.rest(owned_.data(), owned_.size(), true);
        else if (itemStart_ != kNone)
            sink_.rest(chars(itemStart_), itemEnd_ - itemStart_, true);
        else
            sink_.rest(nullptr, 0, false);
    }

private:
    const char* chars(size_t pos) const { return reinterpret_cast<const char*>(d_) + pos; }
    bool pending() const { return itemStart_ != kNone || usesOwned_; }

    // Returns the position after the closing quote, or `end` for a string left open (no item).
    size_t readString(size_t i, size_t end, unsigned char quote) {
        size_t j = i;
        bool escaped = false;
        for (;;) {
            if (j >= end)
                return end;
            j = skipPlainStringBytes(d_, j, end, quote);
            if (j == end)
                return end;
            if (d_[j] == quote)
                break;
            escaped = true; // a backslash: the byte after it is taken as it is
            j += 2;
        }
        sink_.string(chars(i), j - i, escaped);
        justClosed_ = true;
        return j + 1;
    }

    void collect(size_t pos, size_t len) {
        if (!pending()) {
            itemStart_ = pos;
            itemEnd_ = pos + len;
            return;
        }
        if (!usesOwned_ && pos == itemEnd_) {
            itemEnd_ = pos + len;
            return;
        }
        if (!usesOwned_) {
            owned_.assign(chars(itemStart_), itemEnd_ - itemStart_);
            usesOwned_ = true;
        }
        owned_.append(chars(pos), len);
    }

    void finishItem() {
        if (usesOwned_)
            sink_.value(owned_.data(), owned_.size());
        else if (itemStart_ != kNone)
            sink_.value(chars(itemStart_), itemEnd_ - itemStart_);
        else
            sink_.value(nullptr, 0);
        itemStart_ = kNone;
        usesOwned_ = false;
        owned_.clear();
    }

    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    const unsigned char* d_;
    Sink& sink_;
    bool justClosed_ = false;
    size_t itemStart_ = kNone;
    size_t itemEnd_ = 0;
    bool usesOwned_ = false;
    std::string owned_;
};

// Resolves the escapes of a string's bytes: backslash n is a line break (CR LF), a backslash
// before any other byte gives that byte.
void unescape(const char* s, size_t n, std::string& out) {
    out.clear();
    size_t k = 0;
    while (k < n) {
        const void* found = std::memchr(s + k, '\\', n - k);
        const size_t stop = found ? size_t(static_cast<const char*>(found) - s) : n;
        out.append(s + k, stop - k);
        if (stop + 1 >= n) {
            if (stop < n)
                out += '\\'; // a lone backslash at the very end stays
            return;
        }
        if (s[stop + 1] == 'n')
            out += "\r\n";
        else
            out += s[stop + 1];
        k = stop + 2;
    }
}

QString decodeString(const char* s, size_t n, bool escaped, std::string& buffer) {
    if (!escaped)
        return QString::fromUtf8(s, qsizetype(n));
    unescape(s, n, buffer);
    return QString::fromUtf8(buffer.data(), qsizetype(buffer.size()));
}

// The strings of one load, decoded into shared blocks of characters instead of one allocation
// each: a text-heavy file has hundreds of thousands of them. Every string holds a reference
// on its block, so a block lives as long as one of its strings does; a string that is changed
// later detaches as any shared QString does. The table keeps such strings without copying
// them as long as they start in the first 64 KB of their block.
class StringBlocks {
public:
    StringBlocks() = default;
    StringBlocks(const StringBlocks&) = delete;
    StringBlocks& operator=(const StringBlocks&) = delete;
    ~StringBlocks() { retireBlock(); }

    QString decode(const char* s, size_t n, bool escaped, std::string& buffer) {
        if (n > 0 && n <= kLongest) {
            // Never more units than bytes, plus the terminating zero.
            if (qsizetype(n) + 1 > free_)
                startBlock();
            if (char16_t* end = decodeWellFormedPtfString(s, n, escaped, cursor_))
                return take(end);
        }
        if (escaped) {
            unescape(s, n, buffer);
            s = buffer.data();
            n = buffer.size();
        }
        // An empty string keeps the form QString::fromUtf8 gives it; a long one its own block.
        if (n == 0 || n > kLongest)
            return QString::fromUtf8(s, qsizetype(n));
        // One more for the terminating zero that utf16() callers rely on.
        if (decoder_.requiredSpace(qsizetype(n)) + 1 > free_)
            startBlock();
        // Stateless and reset: every string decodes as QString::fromUtf8 would decode it alone
        // (a leading byte order mark dropped, a cut-off sequence replaced).
        decoder_.resetState();
        QChar* end = decoder_.appendToBuffer(reinterpret_cast<QChar*>(cursor_),
                                             QByteArrayView(s, qsizetype(n)));
        return take(reinterpret_cast<char16_t*>(end));
    }

private:
    // Blocks stay below the 64 KB within which the table's text cells can point.
    static constexpr qsizetype kBlockCharacters = 16 * 1024;
    static constexpr size_t kLongest = 2 * 1024;

    // The string decoded from the cursor up to `end`, which becomes the next string's place.
    QString take(char16_t* end) {
        char16_t* begin = cursor_;
        const qsizetype length = end - begin;
        *end = 0;
        cursor_ += length + 1;
        free_ -= length + 1;
        ++handedOut_;
        return QString(QString::DataPointer(block_.data_ptr().d_ptr(), begin, length));
    }

    // A block takes the references of all the strings it can hold (one character each, with
    // the zero) when it starts, and gives back those it did not hand out when it is done: one
    // atomic step per block instead of one per string.
    static constexpr int kMostStrings = int(kBlockCharacters);

    void startBlock() {
        retireBlock();
        block_ = QString(kBlockCharacters, Qt::Uninitialized);
        block_.data_ptr().d_ptr()->ref_.fetchAndAddOrdered(kMostStrings);
        handedOut_ = 0;
        cursor_ = block_.data_ptr().data();
        free_ = kBlockCharacters;
    }

    void retireBlock() {
        if (!block_.isNull())
            block_.data_ptr().d_ptr()->ref_.fetchAndSubOrdered(kMostStrings - handedOut_);
    }

    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    QString block_;
    int handedOut_ = 0;
    char16_t* cursor_ = nullptr;
    qsizetype free_ = 0;
};

// The length in UTF-16 code units that QString::fromUtf8 gives these bytes, mostly without
// decoding them: well-formed UTF-8 is counted, anything else (or a leading byte order mark,
// which the decoder drops) is decoded.
qsizetype utf16Length(const char* s, size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    size_t k = 0;
    while (k < n && p[k] < 0x80)
        ++k;
    if (k == n)
        return qsizetype(n);
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return QString::fromUtf8(s, qsizetype(n)).size();
    qsizetype units = qsizetype(k);
    while (k < n) {
        const unsigned char c = p[k];
        if (c < 0x80) {
            ++units;
            ++k;
            continue;
        }
        size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return QString::fromUtf8(s, qsizetype(n)).size();
        }
        if (n - k < len || p[k + 1] < lo || p[k + 1] > hi)
            return QString::fromUtf8(s, qsizetype(n)).size();
        for (size_t m = 2; m < len; ++m)
            if ((p[k + m] & 0xC0) != 0x80)
                return QString::fromUtf8(s, qsizetype(n)).size();
        units += len == 4 ? 2 : 1;
        k += len;
    }
    return units;
}

// An item outside strings, classified.
struct ValueItem {
    bool valid = true;
    PtfKind kind = PtfKind::Null;
    bool integral = false;
    bool boolValue = false;
    qint64 integer = 0;
    double number = 0;
};

ValueItem classify(const char* s, size_t n) {
    ValueItem item;
    if (n == 4 && std::memcmp(s, "null", 4) == 0)
        return item;
    if (n == 4 && std::memcmp(s, "true", 4) == 0) {
        item.kind = PtfKind::Boolean;
        item.boolValue = true;
    } else if (n == 5 && std::memcmp(s, "false", 5) == 0) {
        item.kind = PtfKind::Boolean;
    } else if (parsePlainInteger(s, n, item.integer)) {
        item.kind = PtfKind::Number;
        item.integral = true;
    } else if (auto v = parseFloatAscii(s, s + n)) {
        item.kind = PtfKind::Number;
        item.number = *v;
    } else {
        item.valid = false;
    }
    return item;
}

// What every pass checks while it walks: empty and invalid items, the item count, the rest.
struct ItemChecks {
    size_t itemCount = 0;
    bool sawEmpty = false;
    QString firstInvalid; // null while every item was valid
    QByteArray rest;
    bool hasRest = false;

    void noteInvalid(const char* s, size_t n) {
        if (firstInvalid.isNull()) {
            firstInvalid = QString::fromUtf8(s, qsizetype(n));
            if (firstInvalid.isNull())
                firstInvalid = QLatin1String("");
        }
    }
    void noteRest(const char* s, size_t n, bool present) {
        hasRest = present;
        rest = QByteArray(s, qsizetype(n));
    }

    // Reasons 4 to 6 in their order; the column count when they pass.
    bool checkItemsAndCount(qint64& columns) const {
        if (sawEmpty)
            return reject(PtfEmptyItem);
        if (!firstInvalid.isNull())
            return reject(PtfInvalidItem, firstInvalid);
        if (!hasRest && itemCount == 0)
            return reject(PtfBadColumnCount);
        // Read through a decoded text, as every item's text is (a leading byte order mark goes).
        const QByteArray count = QString::fromUtf8(rest).toLatin1();
        if (!hasRest || !parsePlainInteger(count.constData(), size_t(count.size()), columns) ||
            columns <= 0 || columns > std::numeric_limits<int>::max())
            return reject(PtfBadColumnCount);
        return true;
    }
};

// Builds the PtfDocument of parsePtfBytes.
class DocumentSink {
public:
    explicit DocumentSink(PtfDocument& doc) : doc_(doc) {
        // An item takes at least two bytes; this keeps the list from growing in steps.
        doc_.items.reserve(size_t(doc_.bytes.size() / 16));
    }
    bool stopped() const { return false; }

    void string(const char* s, size_t n, bool escaped) {
        PtfItem item;
        item.kind = PtfKind::Text;
        item.textIndex = qint32(doc_.texts.size());
        doc_.texts.push_back(decodeString(s, n, escaped, buffer_));
        doc_.items.push_back(item);
        ++checks.itemCount;
    }

    void value(const char* s, size_t n) {
        ++checks.itemCount;
        PtfItem item;
        if (n == 0) {
            checks.sawEmpty = true;
            doc_.items.push_back(item);
            return;
        }
        const ValueItem v = classify(s, n);
        if (!v.valid)
            checks.noteInvalid(s, n);
        item.kind = v.kind;
        item.integral = v.integral;
        item.boolValue = v.boolValue;
        if (v.integral)
            item.integer = v.integer;
        else
            item.number = v.number;
        const char* base = doc_.bytes.constData();
        if (s >= base && s < base + doc_.bytes.size()) {
            item.rawOffset = quint32(s - base);
            item.rawLength = quint32(n);
        } else {
            item.textIndex = qint32(doc_.texts.size());
            doc_.texts.push_back(QString::fromUtf8(s, qsizetype(n)));
        }
        doc_.items.push_back(item);
    }

    void rest(const char* s, size_t n, bool present) { checks.noteRest(s, n, present); }

    ItemChecks checks;

private:
    PtfDocument& doc_;
    std::string buffer_;
};

// The first pass of a load: counts and checks the items, reads the column names and infers
// the column types for an assumed column count.
class CheckSink {
public:
    // `columns` is not checked yet (it may be any count a file claims): nothing is sized by it.
    CheckSink(int columns, bool inferTypes) : columns_(size_t(columns)), infer_(inferTypes) {}
    bool stopped() const { return false; }

    void string(const char* s, size_t n, bool escaped) {
        const size_t j = checks.itemCount++;
        if (j < columns_) {
            layout.columns.append(
                PtfColumn{decodeString(s, n, escaped, buffer_), FieldType::Unknown, 0});
            return;
        }
        if (!infer_ || columns_ == 0)
            return;
        // The decoded text has at most as many UTF-16 units as the string has bytes, so a
        // string no longer than its text column's size cannot change it.
        const PtfColumn& col = layout.columns[qsizetype(column_)];
        if (col.type == FieldType::Text && quint64(n) <= quint64(col.size)) {
            if (++column_ == columns_)
                column_ = 0;
            return;
        }
        qsizetype length = 0;
        if (escaped) {
            unescape(s, n, buffer_);
            length = utf16Length(buffer_.data(), buffer_.size());
        } else {
            length = utf16Length(s, n);
        }
        applyKind(PtfKind::Text, int(std::min<qsizetype>(length, std::numeric_limits<int>::max())));
    }

    void value(const char* s, size_t n) {
        const size_t j = checks.itemCount++;
        if (j < columns_) {
            // Not a name: the file is rejected, but the column keeps its place so that the
            // inference over the values below stays within the list.
            namesAreStrings = false;
            layout.columns.append(PtfColumn{});
        }
        if (n == 0) {
            checks.sawEmpty = true;
            return;
        }
        const ValueItem v = classify(s, n);
        if (!v.valid) {
            checks.noteInvalid(s, n);
            return;
        }
        if (j >= columns_ && columns_ > 0 && infer_)
            applyKind(v.kind, int(std::min<size_t>(n, std::numeric_limits<int>::max())));
    }

    void rest(const char* s, size_t n, bool present) { checks.noteRest(s, n, present); }

    ItemChecks checks;
    PtfLayout layout;
    bool namesAreStrings = true;

private:
    void applyKind(PtfKind kind, int length);

    size_t columns_;
    bool infer_;
    size_t column_ = 0; // of the next value
    std::string buffer_;
};

// The second pass: converts each value for its field and appends the rows.
class FillSink {
public:
    FillSink(Table& table, const PtfLayout& layout)
        : table_(table), columns_(size_t(layout.columnCount)), row_(size_t(table.fieldCount())) {
        for (int f = 0; f < table.fieldCount(); ++f)
            fields_.push_back(&table.fieldAt(f));
    }
    bool stopped() const { return failed; }

    void string(const char* s, size_t n, bool escaped) {
        if (skipName())
            return;
        QString text = strings_.decode(s, n, escaped, buffer_);
        const FieldDef& field = *fields_[column_];
        switch (field.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Float:
            if (auto v = convertForField(FieldValue(std::move(text)), field.type, field.size))
                put(std::move(*v));
            else
                failed = true;
            return;
        case FieldType::Boolean:
            put(FieldValue(text == u"true"));
            return;
        case FieldType::Text:
            put(FieldValue(truncated(std::move(text), field.size)));
            return;
        case FieldType::Unknown:
            break;
        }
        failed = true;
    }

    void value(const char* s, size_t n) {
        if (skipName())
            return;
        const ValueItem v = classify(s, n);
        if (v.kind == PtfKind::Null) {
            put(FieldValue());
            return;
        }
        const bool number = v.kind == PtfKind::Number;
        const FieldDef& field = *fields_[column_];
        switch (field.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
            if (number && v.integral) {
                const qint64 lo =
                    field.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
                const qint64 hi =
                    field.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
                if (v.integer >= lo && v.integer <= hi) {
                    put(FieldValue(v.integer));
                    return;
                }
            }
            break;
        case FieldType::Boolean:
            // A number's text is never "true".
            put(FieldValue(!number && v.boolValue));
            return;
        case FieldType::Float:
            if (number) {
                put(FieldValue(v.integral ? double(v.integer) : v.number));
                return;
            }
            break;
        case FieldType::Text:
            put(FieldValue(truncated(QString::fromLatin1(s, qsizetype(n)), field.size)));
            return;
        case FieldType::Unknown:
            break;
        }
        failed = true;
    }

    void rest(const char*, size_t, bool) {}

    bool failed = false;

private:
    static QString truncated(QString text, int size) {
        if (size > 0 && text.size() > size)
            text.truncate(size);
        return text;
    }

    bool skipName() {
        if (namesLeft_ == 0)
            return false;
        --namesLeft_;
        return true;
    }

    void put(FieldValue&& value) {
        row_[column_] = std::move(value);
        if (++column_ == columns_) {
            column_ = 0;
            if (!table_.appendValuesFrom(row_))
                failed = true;
        }
    }

    Table& table_;
    size_t columns_;
    size_t namesLeft_ = columns_;
    size_t column_ = 0;
    std::vector<const FieldDef*> fields_;
    std::vector<FieldValue> row_;
    std::string buffer_;
    StringBlocks strings_;
};

// The column count the text most likely ends with, read backwards from the closing
// parenthesis; 0 when it does not look like one. The first pass checks the guess.
int guessColumnCount(const unsigned char* d, size_t begin, size_t end) {
    size_t k = end;
    while (k > begin && isAsciiSpace(d[k - 1]))
        --k;
    const size_t digitsEnd = k;
    while (k > begin && d[k - 1] >= '0' && d[k - 1] <= '9')
        --k;
    if (k == digitsEnd || digitsEnd - k > 9)
        return 0;
    int n = 0;
    for (size_t m = k; m < digitsEnd; ++m)
        n = n * 10 + (d[m] - '0');
    while (k > begin && isAsciiSpace(d[k - 1]))
        --k;
    return k > begin && d[k - 1] == ',' ? n : 0;
}

// Finds the parentheses: reasons 1 to 3.
bool findArray(const QByteArray& bytes, size_t& begin, size_t& end) {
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
    begin = size_t(open) + 1;
    end = size_t(close);
    return true;
}

const unsigned char* byteData(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// Reasons 7 and 8, once the column count is known.
bool checkShape(size_t itemCount, bool namesAreStrings, size_t columns) {
    if (columns > itemCount || !namesAreStrings)
        return reject(PtfBadColumnNames);
    if (itemCount % columns != 0)
        return reject(PtfRaggedRows);
    return true;
}

void accept() {
    lastError = 0;
    lastErrorText.clear();
}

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

void CheckSink::applyKind(PtfKind kind, int length) {
    applyItem(layout.columns[qsizetype(column_)], kind, length);
    if (++column_ == columns_)
        column_ = 0;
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
    size_t begin = 0, end = 0;
    if (!findArray(document.bytes, begin, end))
        return false;
    DocumentSink sink(document);
    Scanner<DocumentSink>(byteData(document.bytes), sink).run(begin, end);
    qint64 columns = 0;
    if (!sink.checks.checkItemsAndCount(columns))
        return false;
    bool namesAreStrings = true;
    for (size_t k = 0; k < size_t(columns) && k < document.items.size(); ++k)
        namesAreStrings = namesAreStrings && document.items[k].kind == PtfKind::Text;
    if (!checkShape(document.items.size(), namesAreStrings, size_t(columns)))
        return false;
    document.columnCount = int(columns);
    document.countText = QString::fromUtf8(sink.checks.rest);
    accept();
    return true;
}

bool scanPtfBytes(const QByteArray& bytes, PtfLayout& layout, bool inferTypes) {
    layout = PtfLayout();
    size_t begin = 0, end = 0;
    if (!findArray(bytes, begin, end))
        return false;
    const unsigned char* data = byteData(bytes);
    const int guess = guessColumnCount(data, begin, end);
    CheckSink first(guess, inferTypes);
    Scanner<CheckSink>(data, first).run(begin, end);
    qint64 columns = 0;
    if (!first.checks.checkItemsAndCount(columns))
        return false;
    std::optional<CheckSink> again;
    CheckSink* result = &first;
    if (size_t(columns) > first.checks.itemCount)
        return reject(PtfBadColumnNames);
    if (columns != guess) {
        // The text ends in a way the guess misread; walk it again with the real count.
        again.emplace(int(columns), inferTypes);
        Scanner<CheckSink>(data, *again).run(begin, end);
        result = &*again;
    }
    if (!checkShape(result->checks.itemCount, result->namesAreStrings, size_t(columns)))
        return false;
    layout = std::move(result->layout);
    if (inferTypes)
        finishColumns(layout.columns);
    layout.columnCount = int(columns);
    layout.rowCount = result->checks.itemCount / size_t(columns) - 1;
    layout.begin = begin;
    layout.end = end;
    accept();
    return true;
}

bool fillTableFromPtfBytes(const QByteArray& bytes, const PtfLayout& layout, Table& table) {
    if (layout.columnCount <= 0 || layout.columnCount > table.fieldCount())
        return false;
    FillSink sink(table, layout);
    Scanner<FillSink>(byteData(bytes), sink).run(layout.begin, layout.end);
    return !sink.failed;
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
