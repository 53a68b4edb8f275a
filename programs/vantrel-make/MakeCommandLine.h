#pragma once

#include "core/Vocabulary.h"

#include <string>
#include <vector>

namespace vantrel::make {

// The command line of vantrel-make: what to do, and the new saver's choices.
class MakeCommandLine {
public:
    enum class Action { Make, ShowHelp, ShowVersion, Refuse };

    struct Choices {
        BackgroundColor backgroundColor{192, 192, 192};
        bool flipImage = true;
        bool twirlImage = true;
        bool invertImage = true;
        std::string description;  // UTF-8, as typed
        bool fit = false;         // scale or convert the picture so the effects turn it
        std::string imagePath;
        std::string outputPath;
    };

    // `arguments` leaves out the program name.
    static MakeCommandLine parse(const std::vector<std::string>& arguments);
    static const char* helpText();

    Action action() const { return action_; }
    const Choices& choices() const { return choices_; }
    // Why the command line was refused.
    const std::string& error() const { return error_; }

private:
    explicit MakeCommandLine(Action action) : action_(action) {}
    static MakeCommandLine refuse(std::string error);

    Action action_;
    Choices choices_;
    std::string error_;
};

}
