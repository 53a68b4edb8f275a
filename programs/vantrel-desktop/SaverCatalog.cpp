/*
 * Builds the saver list in two passes: candidate paths are gathered first, then each is resolved,
 * checked against those already listed and read for its description. Only then is the result put
 * in display order.
 */
#include "programs/vantrel-desktop/SaverCatalog.h"

#include "saverfile/SaverDescription.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

namespace vantrel::desktop {

namespace {

bool endsWithScr(const std::string& name)
{
    // The name must be longer than the ending, so a file called just ".scr" is not taken.
    return name.size() > 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".scr") == 0;
}

// Links and relative spellings of one file resolve to the same string; a path that cannot be
// resolved stands for itself.
std::string identity(const std::string& path)
{
    std::error_code ignored;
    const auto canonical = std::filesystem::canonical(path, ignored);
    return canonical.empty() ? path : canonical.string();
}

}

std::vector<SaverChoice> FindSavers(const std::string& folder, const std::vector<std::string>& extraFiles)
{
    std::vector<std::string> candidates;
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields no entries instead of
    // throwing, and the extra files are still offered.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && endsWithScr(entry.path().filename().string()))
            candidates.push_back(entry.path().string());
    }
    std::sort(candidates.begin(), candidates.end()); // the same order on every run
    // Extras go last, so a file found both ways keeps the path it has in the folder.
    candidates.insert(candidates.end(), extraFiles.begin(), extraFiles.end());

    std::vector<SaverChoice> savers;
    std::vector<std::string> seen;
    for (const std::string& path : candidates) {
        if (path.empty())
            continue;
        const std::string same = identity(path);
        if (std::find(seen.begin(), seen.end(), same) != seen.end())
            continue;
        const auto description = ReadSaverDescription(path);
        if (!description)
            continue;
        seen.push_back(same);
        savers.push_back({*description, path});
    }
    // Stable, so savers with equal descriptions stay in candidate order.
    std::stable_sort(savers.begin(), savers.end(), [](const SaverChoice& a, const SaverChoice& b) {
        return ::strcasecmp(a.description.c_str(), b.description.c_str()) < 0;
    });
    return savers;
}

}
