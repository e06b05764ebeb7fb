#include "store/ptf_string_decoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ruvitrax {

namespace {

// Widens the ASCII bytes at the start of `p` (up to a byte of 0x80 or more, or a backslash
// when `stopAtBackslash`) into `out`; returns how many there were. Sixteen bytes at a time
// where SSE2 is there: up to sixteen units may be written past the run, which the caller's
// room of one unit per byte always holds, since no unit lags behind its byte.
inline size_t widenAscii(const unsigned char* p, size_t n, bool stopAtBackslash, char16_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i backslashes = _mm_set1_epi8('\\');
    while (n - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
        unsigned stop = unsigned(_mm_movemask_epi8(v));
        if (stopAtBackslash)
            stop |= unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, backslashes)));
        if (stop != 0)
            return i + size_t(__builtin_ctz(stop));
        i += 16;
    }
#endif
    while (i < n && p[i] < 0x80 && !(stopAtBackslash && p[i] == '\\')) {
        out[i] = p[i];
        ++i;
    }
    return i;
}

} // namespace

char16_t* decodeWellFormedPtfString(const char* s, size_t n, bool escaped, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    char16_t* const first = out;
    size_t i = 0;
    for (;;) {
        const size_t run = widenAscii(p + i, n - i, escaped, out);
        i += run;
        out += run;
        if (i == n)
            return out;
        unsigned char c = p[i];
        if (c == '\\') {
            if (i + 1 == n)
                return nullptr;
            const unsigned char next = p[i + 1];
            if (next == 'n') {
                *out++ = u'\r';
                *out++ = u'\n';
                i += 2;
                continue;
            }
            if (next < 0x80) {
                *out++ = next;
                i += 2;
                continue;
            }
            // The escaped byte starts a sequence whose other bytes must follow directly.
            ++i;
            c = next;
        }
        size_t length = 0;
        unsigned char lowest = 0x80, highest = 0xBF;
        char32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            cp = c & 0x0F;
            if (c == 0xE0)
                lowest = 0xA0; // overlong
            else if (c == 0xED)
                highest = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            cp = c & 0x07;
            if (c == 0xF0)
                lowest = 0x90; // overlong
            else if (c == 0xF4)
                highest = 0x8F; // beyond U+10FFFF
        } else {
            return nullptr;
        }
        if (n - i < length || p[i + 1] < lowest || p[i + 1] > highest)
            return nullptr;
        cp = (cp << 6) | (p[i + 1] & 0x3F);
        for (size_t k = 2; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return nullptr;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (length == 4) {
            cp -= 0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            *out++ = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            if (cp == 0xFEFF && out == first)
                return nullptr;
            *out++ = char16_t(cp);
        }
        i += length;
    }
}

} // namespace ruvitrax
