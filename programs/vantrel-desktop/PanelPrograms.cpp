/*
 * Finds the companion programs by the running program's own location, so no fixed install path is
 * needed.
 */
#include "programs/vantrel-desktop/PanelPrograms.h"

#include "platform/system/File.h"

#include <filesystem>

namespace vantrel::desktop {

PanelPrograms PanelPrograms::besidePanel()
{
    const std::filesystem::path folder = std::filesystem::path(platform::programPath()).parent_path();
    PanelPrograms programs;
    std::error_code ignored;
    for (const auto& candidate : {folder / "vantrel", folder.parent_path() / "vantrel"}) {
        if (std::filesystem::is_regular_file(candidate, ignored)) {
            programs.master = candidate.string();
            break;
        }
    }
    // Set without a check that the file exists, whereas master stays empty when neither place has
    // it.
    programs.watcher = (folder / "vantrel-idle").string();
    return programs;
}

}
