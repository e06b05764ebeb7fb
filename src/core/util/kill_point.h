#pragma once

namespace ruvitrax {

// The steps of a write that spans several files or folders, where a crash or a kill could
// stop it. Tests of "old or new, never a mix" start a command with RUVITRAX_KILL_AT=N in its
// environment: the process then kills itself (SIGKILL, as a user or the system would) when it
// reaches the N-th step, so that every step can be tried. Without the variable a step does
// nothing.
void KillPoint();

} // namespace ruvitrax
