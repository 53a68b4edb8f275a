// vantrel-make: writes a new saver file from a bitmap, without the configuration dialog.
#include "tools/vantrel-make/MakeCommandLine.h"
#include "tools/vantrel-make/MasterLocation.h"

#include "platform/system/TextCodec.h"
#include "saverfile/SaverFileLayout.h"
#include "saverfile/SaverWriter.h"

#include <cstdio>

namespace {

// Lets a calling script tell a saver that could not be read or written (1) from a command line
// refused before any file was touched (2).
constexpr int ExitWritten = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// Hands back the exit code as well as printing, so main can report a failure and leave in one
// return statement.
int fail(const std::string& message)
{
    std::fprintf(stderr, "vantrel-make: %s\n", message.c_str());
    return ExitFailed;
}

}

int main(int argc, char** argv)
{
    using vantrel::make::MakeCommandLine;
    const auto line = MakeCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action()) {
    case MakeCommandLine::Action::ShowHelp:
        // Requested help is a success and goes to stdout, so it can be piped; refusals go to
        // stderr.
        std::fputs(MakeCommandLine::helpText(), stdout);
        return ExitWritten;
    case MakeCommandLine::Action::Refuse:
        std::fprintf(stderr, "vantrel-make: %s\nTry 'vantrel-make --help' for more information.\n",
                     line.error().c_str());
        return ExitUsage;
    // The one action that goes on past the switch; the other two return inside it.
    case MakeCommandLine::Action::Make:
        break;
    }

    const std::string master = vantrel::make::MasterSaverPath();
    vantrel::SaverFileError error;
    // Read before the writer is built, which needs both the master's path and its layout; without
    // a layout the run ends here, before anything is written.
    const auto layout = vantrel::SaverFileLayout::readFrom(master, &error);
    if (!layout)
        return fail("Cannot read the saver program " + master + ": " + error.reason);

    const auto& choices = line.choices();
    vantrel::SaverWriter::Settings settings;
    settings.backgroundColor = choices.backgroundColor;
    settings.flipImage = choices.flipImage;
    settings.twirlImage = choices.twirlImage;
    settings.invertImage = choices.invertImage;
    // The saver keeps single-byte Windows codes; cut after converting, so 30 means characters.
    settings.description = platform::utf8ToWindows1252(choices.description).substr(0, vantrel::SaverFileLayout::LongestDescription);

    // The layout must be the one read from this same master, and dereferencing it relies on the
    // check above.
    const auto result = vantrel::SaverWriter(master, *layout).write(choices.outputPath, choices.imagePath, settings);
    if (!result.written())
        return fail(result.message);
    return ExitWritten;
}
