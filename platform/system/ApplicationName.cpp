/*
 * Keeps one name for the whole process in a function-local static; setting an empty name changes
 * nothing.
 */
#include "platform/system/ApplicationName.h"

namespace platform {

namespace {
std::string& stored()
{
    static std::string name = "vantrel";
    return name;
}
}

void setApplicationName(std::string name)
{
    if (!name.empty())
        stored() = std::move(name);
}

const std::string& applicationName() { return stored(); }

}
