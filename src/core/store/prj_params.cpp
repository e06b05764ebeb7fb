/*
 * Holds the one TPrjParams of the run, created on the first call and kept until the program ends.
 */
#include "store/prj_params.h"

namespace ruvitrax {

TPrjParams& prjParams() {
    static TPrjParams params;
    return params;
}

} // namespace ruvitrax
