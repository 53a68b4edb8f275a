/*
 * Tries the environment, then two folders found from the tool's own path, then the path built in.
 * Only the folders are checked for a file; the other two are returned untested.
 */
#include "programs/vantrel-make/MasterLocation.h"

#include "platform/system/File.h"

#include <cstdlib>
#include <filesystem>

namespace vantrel::make {

std::string MasterSaverPath()
{
    if (const char* chosen = std::getenv("VANTREL_MASTER"); chosen && *chosen)
        return chosen;
    const std::filesystem::path own = platform::programPath();
    if (!own.empty()) {
        // Installed, the master sits beside the tool; in a build tree, one folder up.
        for (const auto& folder : {own.parent_path(), own.parent_path().parent_path()}) {
            const auto beside = folder / "vantrel";
            // With an error code the test answers false instead of throwing, so an unreadable
            // folder is passed over.
            std::error_code ignored;
            if (std::filesystem::is_regular_file(beside, ignored))
                return beside.string();
        }
    }
    return VANTREL_MASTER_PATH;
}

}
