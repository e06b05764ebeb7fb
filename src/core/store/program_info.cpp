/*
 * Fixed identity strings for the program; the version comes from RUVITRAX_VERSION when the build
 * defines it, otherwise it is 0.0.0.
 */
#include "store/program_info.h"

namespace ruvitrax {

QString ProgName() {
    return QStringLiteral("Ruvitrax Show");
}

QString ProgVersion() {
#ifdef RUVITRAX_VERSION
    return QStringLiteral(RUVITRAX_VERSION);
#else
    return QStringLiteral("0.0.0");
#endif
}

QString ProgType() {
    return QStringLiteral("ReadyFull");
}

} // namespace ruvitrax
