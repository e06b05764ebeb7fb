#pragma once

#include <QString>

namespace ruvitrax {

// The identity the project file stamp records about the program that wrote it.
QString ProgName();
QString ProgVersion(); // the version this build was made as, e.g. "0.1.0"
QString ProgType();

} // namespace ruvitrax
