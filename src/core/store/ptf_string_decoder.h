#pragma once

#include <cstddef>

namespace ruvitrax {

// Decodes the bytes between a string's quotes into UTF-16 at `out`, which has room for `n`
// units (never more are written), resolving the escapes when `escaped`: backslash n gives
// CR LF, a backslash before any other byte gives that byte. The result is what
// QString::fromUtf8 gives the unescaped bytes; the end of the written units is returned.
//
// Only well-formed UTF-8 is decoded here, with a fast path for runs of ASCII. Anything else
// returns nullptr and is left to the general decoder: a malformed or overlong sequence, an
// encoded surrogate, a byte order mark at the very start (which the general decoder drops),
// a sequence split by a backslash, a lone backslash at the end.
char16_t* decodeWellFormedPtfString(const char* s, size_t n, bool escaped, char16_t* out);

} // namespace ruvitrax
