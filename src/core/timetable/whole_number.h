#pragma once

#include <QString>

namespace ruvitrax {

// A whole number written with digits only (no sign, no blanks), small enough for an int.
bool parseWholeNumber(const QString& text, int& value);

} // namespace ruvitrax
