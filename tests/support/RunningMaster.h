#pragma once

#include "saverfile/SaverFileLayout.h"
#include "core/ProgramState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace testsupport {

// A fresh program state whose own file is the built master saver, with the master's layout
// as the running program's. Fails when the master cannot be read.
inline ::testing::AssertionResult startAsTheMaster()
{
    vantrel::state() = vantrel::ProgramState{};
    vantrel::state().moduleFileName = masterPath().string();
    const auto layout = vantrel::SaverFileLayout::readFrom(vantrel::state().moduleFileName);
    if (!layout)
        return ::testing::AssertionFailure() << "no saver layout in " << vantrel::state().moduleFileName;
    vantrel::SaverFileLayout::setRunning(*layout);
    return ::testing::AssertionSuccess();
}

}
