/*
 * Creates the process's one state on first use, with its defaults.
 */
#include "core/ProgramState.h"

namespace vantrel {

ProgramState& state()
{
    static ProgramState instance;
    return instance;
}

}
