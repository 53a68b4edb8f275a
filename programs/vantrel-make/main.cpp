// vantrel-make: writes a new saver file from a picture, without the configuration dialog.
#include "programs/vantrel-make/MakeCommandLine.h"
#include "programs/vantrel-make/MasterLocation.h"
#include "programs/vantrel-make/PictureCheck.h"

#include "core/ProgramAnswers.h"
#include "image/ChosenPicture.h"
#include "platform/system/TextCodec.h"
#include "saverfile/SaverDescription.h"
#include "saverfile/SaverFileLayout.h"
#include "saverfile/SaverWriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

constexpr int ExitWritten = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

int fail(const std::string& message, int code = ExitFailed)
{
    std::fprintf(stderr, "vantrel-make: %s\n", message.c_str());
    return code;
}

std::string sizeText(platform::Size size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

// How --fit would make a picture whose offer was not taken one the effects turn.
std::string fitHint(const vantrel::ChosenPicture& picture)
{
    if (picture.offer() == vantrel::ChosenPicture::Offer::ScaleDown)
        return " (--fit scales it down to " + sizeText(picture.fittedSize()) + ")";
    return " (--fit converts it to " + std::to_string(picture.convertedBitCount()) + " bits)";
}

// The character a description cannot keep, and why, for the terminal (which shows it as typed).
std::string unkeptText(const platform::UnheldCharacter& c)
{
    const std::string where = "character " + std::to_string(c.position);
    if (c.broken())
        return where + ", which is not valid UTF-8";
    const bool control = c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint <= 0x9F);
    if (control)
        return c.codePointText() + " (" + where + "), a control character";
    return "'" + c.utf8 + "' (" + c.codePointText() + ", " + where
        + "), which is not in the Windows Western code page (Windows-1252) a saver keeps its description in";
}

std::string descriptionRefusal(const vantrel::NewSaverDescription& description, const std::string& outputPath)
{
    if (!description.fromFileName)
        return "the description cannot keep " + unkeptText(*description.unkept);
    const std::string name = std::filesystem::path(outputPath).stem().string();
    return "the file name '" + name + "' cannot be the description: it holds " + unkeptText(*description.unkept)
        + "; give one with --description";
}

int run(int argc, char** argv)
{
    using vantrel::make::MakeCommandLine;
    const auto line = MakeCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action()) {
    case MakeCommandLine::Action::ShowHelp:
        std::fputs(MakeCommandLine::helpText(), stdout);
        return ExitWritten;
    case MakeCommandLine::Action::ShowVersion:
        std::fputs(vantrel::VersionText("vantrel-make").c_str(), stdout);
        return ExitWritten;
    case MakeCommandLine::Action::Refuse:
        return vantrel::ReportUsageError("vantrel-make", line.error());
    case MakeCommandLine::Action::Make:
        break;
    }

    const std::string master = vantrel::make::MasterSaverPath();
    const auto layout = vantrel::SaverFileLayout::readFrom(master);
    if (!layout)
        return fail("Cannot read the saver program " + master + ": " + layout.error().message);

    const auto& choices = line.choices();
    // Both are settled before anything is read or written: a description the file cannot keep
    // exactly, and a target that is the picture itself or no regular file, are slips to show.
    const auto description = vantrel::DescribeNewSaver(choices.description, choices.outputPath);
    if (description.unkept)
        return fail(descriptionRefusal(description, choices.outputPath) + "; no saver written", ExitUsage);
    const vantrel::SaverWriter writer(master, *layout);
    if (const auto refused = writer.refusal(choices.outputPath, choices.imagePath))
        return fail(refused->message + "; no saver written", ExitUsage);

    auto opened = vantrel::ChosenPicture::open(choices.imagePath);
    if (!opened)
        return fail(choices.imagePath + ": " + opened.error().message + "; no saver written", ExitUsage);
    vantrel::ChosenPicture& picture = *opened;
    const bool offered = picture.offer() != vantrel::ChosenPicture::Offer::None;
    if (offered && choices.fit && !picture.takeOffer())
        return fail(choices.imagePath + ": there is not enough memory to scale or convert the picture");
    vantrel::SaverWriter::Settings settings;
    settings.backgroundColor = choices.backgroundColor;
    settings.flipImage = choices.flipImage;
    settings.twirlImage = choices.twirlImage;
    settings.invertImage = choices.invertImage;
    // The saver keeps single-byte Windows codes; cut after converting, so 30 means characters.
    settings.description = description.codes.substr(0, vantrel::SaverFileLayout::LongestDescription);

    // The bitmap the saver will carry is loaded as the saver will load it: one it cannot show
    // is refused before anything is written, one it shows otherwise than asked is written with
    // a warning that says what it will show.
    const auto bitmap = picture.bitmapFor(choices.backgroundColor);
    if (bitmap && bitmap->empty())
        return fail(choices.imagePath + ": the picture cannot be read again at its own size, or there is not enough memory for it;"
                    " no saver written");
    const auto check = bitmap ? vantrel::make::PictureCheck::ofBitmap(*bitmap)
                              : vantrel::make::PictureCheck::ofFile(choices.imagePath);
    if (!check.refusal.empty())
        return fail(choices.imagePath + ": " + check.refusal + "; no saver written", ExitUsage);

    const auto result = bitmap ? writer.write(choices.outputPath, *bitmap, settings, choices.imagePath)
                               : writer.write(choices.outputPath, choices.imagePath, settings);
    if (!result.written())
        return fail(result.message, result.outcome == vantrel::SaverWriter::Outcome::TargetRefused ? ExitUsage : ExitFailed);
    if (!check.warning.empty()) {
        const std::string hint = offered && !picture.offerTaken() ? fitHint(picture) : "";
        std::fprintf(stderr, "vantrel-make: warning: %s: %s%s\n", choices.imagePath.c_str(), check.warning.c_str(),
                     hint.c_str());
    }
    return ExitWritten;
}

}

int main(int argc, char** argv)
{
    // The last resort: whatever goes wrong ends in one line, never in an abort.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}
