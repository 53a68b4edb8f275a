#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The file a new saver is written to, from the path the user chose: the path as typed (its
// letter case matters to the file system), with ".scr" appended unless it holds ".scr"
// somewhere, in any case.
std::string SaverTargetName(std::string_view chosenPath);

}
