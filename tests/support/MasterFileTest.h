#pragma once

// A fixture holding the built master program's bytes and the layout found in them.

#include "saverfile/SaverFileLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace testsupport {

class MasterFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto found = vantrel::SaverFileLayout::readFrom(masterPath());
        ASSERT_TRUE(found);
        layout = *found;
        master = readFile(masterPath());
    }

    vantrel::SaverFileLayout layout;
    std::vector<std::uint8_t> master;
};

}
