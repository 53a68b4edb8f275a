/*
 * Checks two readings of an argument list, the run mode and the request for information, each
 * through a table of cases. In both, leading blanks are skipped, case matters and the first word
 * decides.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(CommandLine, OnlyExactlySlashCOrDashCConfigures)
{
    // A space ends the word inside a single argument, so "/c something" configures while "/c:1234"
    // and "/cx" do not. An empty argument is passed over.
    const std::pair<std::vector<std::string>, RunMode> cases[] = {
        {{}, RunMode::ShowSaver},
        {{"/c"}, RunMode::Configure},
        {{"-c"}, RunMode::Configure},
        {{"/c", "more"}, RunMode::Configure},
        {{"/s"}, RunMode::ShowSaver},
        {{"/C"}, RunMode::ShowSaver},
        {{"-C"}, RunMode::ShowSaver},
        {{"/c:1234"}, RunMode::ShowSaver},
        {{"/cx"}, RunMode::ShowSaver},
        {{"\t/c"}, RunMode::Configure},
        {{"/c something"}, RunMode::Configure},
        {{"", "/c"}, RunMode::Configure},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(RunModeFromArguments(arguments), expected) << (arguments.empty() ? "(none)" : arguments[0]);
}

TEST(CommandLine, OnlyExactlyHelpOrVersionAsksAboutTheProgram)
{
    // With "/c" in front, a later "--help" is not looked at.
    const struct {
        std::vector<std::string> arguments;
        InformationRequest request;
    } cases[] = {
        {{"--help"}, InformationRequest::Help},
        {{"--help", "/c"}, InformationRequest::Help},
        {{" --version"}, InformationRequest::Version},
        {{"--version", "extra"}, InformationRequest::Version},
        {{}, InformationRequest::None},
        {{"--HELP"}, InformationRequest::None},
        {{"-h"}, InformationRequest::None},
        {{"--helpme"}, InformationRequest::None},
        {{"/c", "--help"}, InformationRequest::None},
        {{"-version"}, InformationRequest::None},
    };
    for (const auto& c : cases) {
        // front() of an empty list is undefined, hence the label for that case.
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
        EXPECT_EQ(InformationRequestFromArguments(c.arguments), c.request);
    }
}
