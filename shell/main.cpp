#include "platform/system/ApplicationName.h"
#include "shell/StartUp.h"

int main(int argc, char** argv)
{
    platform::setApplicationName("vantrel");
    return vantrel::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
