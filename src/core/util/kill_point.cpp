/*
 * Kills the process at the N-th call, counted across the whole run.
 */
#include "util/kill_point.h"

#include <QByteArray>
#include <QtGlobal>

#include <csignal>

namespace ruvitrax {

namespace {

int killAt() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("RUVITRAX_KILL_AT", &ok);
    // A missing, unparsable, zero or negative value disables every kill point.
    return ok && n > 0 ? n : 0;
}

} // namespace

void KillPoint() {
    static const int at = killAt();
    static int reached = 0;
    if (at > 0 && ++reached == at)
        std::raise(SIGKILL);
}

} // namespace ruvitrax
