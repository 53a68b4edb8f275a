#pragma once

#include <string>

namespace vantrel::desktop {

// The programs the panel works with, installed beside it.
struct PanelPrograms {
    std::string master;  // the master saver: `vantrel` beside the panel, or in the folder above (a build)
    std::string watcher; // the idle watcher: `vantrel-idle` beside the panel

    static PanelPrograms besidePanel();
};

}
