#include "shell/StartUp.h"

int main(int argc, char** argv)
{
    return vantrel::RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
