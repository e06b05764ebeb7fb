#include "store/ptf_string_decoder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

using namespace ruvitrax;

namespace {

// What the reader means by a string's bytes: escapes resolved, then QString::fromUtf8.
QString reference(const QByteArray& bytes, bool escaped) {
    if (!escaped)
        return QString::fromUtf8(bytes);
    QByteArray plain;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\\' || i + 1 == bytes.size()) {
            plain += bytes[i];
        } else {
            ++i;
            plain += bytes[i] == 'n' ? QByteArray("\r\n") : QByteArray(1, bytes[i]);
        }
    }
    return QString::fromUtf8(plain);
}

// Decodes into a buffer of exactly one unit per byte, so a sanitizer build catches any write
// beyond it.
std::optional<QString> decode(const QByteArray& bytes, bool escaped) {
    std::vector<char16_t> out(size_t(bytes.size()));
    char16_t* end =
        decodeWellFormedPtfString(bytes.constData(), size_t(bytes.size()), escaped, out.data());
    if (!end)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(out.data()), end - out.data());
}

} // namespace

// The fast decoder either gives exactly what the general decoder gives, or declines (and the
// general decoder takes the string). Each case also runs behind and before runs of ASCII of
// every length up to past one 16-byte step, so sequences and escapes fall on every boundary.
TEST(PtfStringDecoder, DecodesWellFormedTextAsQtDoesAndDeclinesTheRest) {
    struct Case {
        QByteArray bytes;
        bool escaped;
        bool decoded; // false: left to the general decoder
    };
    const Case cases[] = {
        {"Markt", false, true},
        {"Gr\xC3\xBC\xC3\x9F Gott", false, true},
        {"\xE2\x82\xAC and \xF0\x9F\x9A\x8C", false, true}, // three bytes; outside the BMP
        {QByteArray("a\0b", 3), false, true},               // a zero byte is a character
        {"Ost\xEF\xBB\xBF", false, true},                   // a byte order mark not at the start
        {"back\\\\slash \\\"q\\\" \\n end", true, true},
        {"\\\xC3\xA4 escaped lead byte", true, true},
        {"\\'\\x\\,", true, true},
        {"\xEF\xBB\xBFMarkt", false, false}, // the general decoder drops it
        {"\\\xEF\xBB\xBF", true, false},     // the same after an escape
        {"\xC3\\\xA4", true, false},         // a sequence split by a backslash
        {"trailing \\", true, false},
        {"cut \xE2\x82", false, false},
        {"\xC3", false, false},
        {"\xFF\xFE bad", false, false},
        {"\xC0\x80 overlong", false, false},
        {"\xE0\x80\x80", false, false},
        {"\xF0\x80\x80\x80", false, false},
        {"\xED\xA0\x80 surrogate", false, false},
        {"\xF4\x90\x80\x80 too high", false, false},
        {"\xF5\x80\x80\x80", false, false},
        {"\xC3\x28", false, false},
    };
    for (const Case& c : cases) {
        // Behind other text a byte order mark is an ordinary character.
        const bool leadingBom = c.bytes.startsWith("\xEF\xBB\xBF") ||
                                (c.escaped && c.bytes.startsWith("\\\xEF\xBB\xBF"));
        for (int before = 0; before <= 17; ++before) {
            for (int after : {0, 1, 15, 16, 17}) {
                const QByteArray bytes = QByteArray(before, 'p') + c.bytes + QByteArray(after, 's');
                const bool decoded = c.decoded || (leadingBom && before > 0) ||
                                     (c.bytes.endsWith('\\') && after > 0);
                const std::optional<QString> got = decode(bytes, c.escaped);
                const std::string label = bytes.toHex().toStdString();
                ASSERT_EQ(got.has_value(), decoded) << label;
                if (got) {
                    EXPECT_EQ(*got, reference(bytes, c.escaped)) << label;
                }
            }
        }
    }
}
