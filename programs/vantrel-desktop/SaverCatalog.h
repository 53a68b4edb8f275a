#pragma once

#include <string>
#include <vector>

namespace vantrel::desktop {

// A saver the panel offers: the description its own file carries, and its path.
struct SaverChoice {
    std::string description; // Windows-1252 codes, as the file holds it
    std::string path;
};

// The savers to choose from: every file in `folder` whose name ends in ".scr" in any letter
// case, and the extra files given (the master beside the panel, the saver chosen before),
// each read for its description; a file that is not a saver is left out, and a file found
// twice is listed once. Sorted by description, without regard to case.
std::vector<SaverChoice> FindSavers(const std::string& folder, const std::vector<std::string>& extraFiles);

}
