#pragma once

namespace platform {

// The one Qt application of the process: the layer makes it on first need (fonts, screens,
// windows) unless the program brought its own, and the GUI session takes it down before the
// process's static objects go.
class QtApplication {
public:
    static void ensure();
    // True once after the layer has made the application, for whoever sets it up further.
    static bool takeFresh();
    // Deletes the application the layer made, if any.
    static void takeDown();
};

}
