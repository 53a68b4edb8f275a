#include "shell/StartUp.h"

#include "platform/system/File.h"
#include "platform/windows/GuiSession.h"
#include "platform/system/InstanceLock.h"
#include "saverfile/SaverFileLayout.h"
#include "saverfile/StartupReading.h"
#include "shell/CommandLine.h"
#include "core/ProgramState.h"
#include "shell/SaverApplication.h"

namespace vantrel {

int RunProgram(const std::vector<std::string>& arguments)
{
    // Taken once at start: the indication holds for the whole life of this instance.
    static platform::InstanceLock instanceLock;

    auto& s = state();
    s.promptShowing = false;
    s.passwordAccepted = false;
    s.flipImage = s.twirlImage = s.invertImage = true;
    s.moduleFileName = platform::programPath();
    s.runMode = RunModeFromArguments(arguments);
    s.selectedImagePath.clear();
    s.backgroundColor = BackgroundColor{192, 192, 192};

    SaverFileError error;
    const auto layout = SaverFileLayout::readFrom(s.moduleFileName, &error);
    if (!layout)
        FatalRunTimeError(s.moduleFileName, error);
    SaverFileLayout::setRunning(*layout);
    ReadSaverFile(*layout);

    platform::GuiSession gui;
    do {
        s.useBuiltInImage = s.selectedImagePath.empty();
        SaverApplication application(instanceLock.previousInstance());
        application.setShowCommand(platform::ShowCommand::Hide);
        application.run();
    } while (inRepeatSet(s.runMode));
    return 0;
}

}
