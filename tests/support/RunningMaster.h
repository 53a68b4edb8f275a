#pragma once

#include "saverfile/SaverFileLayout.h"
#include "saverfile/StartupReading.h"
#include "saverfile/SaverContent.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace testsupport {

// A fresh saver content whose own file is the built master saver, with the master's layout.
// Fails when the master cannot be read.
inline ::testing::AssertionResult startAsTheMaster(vantrel::SaverContent& content)
{
    content = vantrel::SaverContent{};
    content.moduleFileName = masterPath().string();
    const auto layout = vantrel::SaverFileLayout::readFrom(content.moduleFileName);
    if (!layout)
        return ::testing::AssertionFailure() << "no saver layout in " << content.moduleFileName;
    content.layout = *layout;
    return ::testing::AssertionSuccess();
}

}

namespace testsupport {

// Reads the saver file `content` names into `content`, as start-up reads it; false, with
// `error` saying why, when it cannot be read.
inline bool readSaverFileInto(vantrel::SaverContent& content, const vantrel::SaverFileLayout& layout,
                              vantrel::SaverFileError& error)
{
    auto read = vantrel::ReadSaverFile(content.moduleFileName, layout, error);
    if (read)
        content = std::move(*read);
    return read.has_value();
}

}
