#pragma once

#include <QString>

namespace ruvitrax {

// A text from a file as a message quotes it: in double quotes, control characters written as
// escapes ("\t", "\n", "\x1b"), cut to at most `maxLength` characters between the quotes with
// "…" at the end, so that a stray binary file or a huge cell cannot flood or garble a message.
QString QuotedForMessage(const QString& text, int maxLength = 80);

} // namespace ruvitrax
