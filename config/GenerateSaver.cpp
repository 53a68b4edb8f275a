#include "config/GenerateSaver.h"

#include "config/NameSaverBox.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/PromptDialog.h"
#include "platform/system/TextCodec.h"
#include "saverfile/SaverDescription.h"
#include "saverfile/SaverTargetName.h"
#include "saverfile/SaverWriter.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vantrel {

namespace {

constexpr char DefaultSaverName[] = "\\windows\\vttest.scr";
constexpr char UnableCaption[] = "Unable to create new saver";

bool exists(const std::string& path)
{
    // A link that leads nowhere is still a name the rename would replace.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The target, once the user has chosen a name that is free or agreed to overwrite one; nothing
// when the user gave up, or chose a file that no saver may replace (the user is told). Every
// round starts again from the default name.
std::optional<std::string> askTarget(platform::Window* owner, const SaverWriter& writer, const std::string& picture)
{
    for (;;) {
        const auto chosen = platform::CommonDialogs::saveFile(owner, DefaultSaverName);
        if (!chosen)
            return std::nullopt;
        std::string target = SaverTargetName(*chosen);
        if (const auto refused = writer.refusal(target, picture)) {
            platform::MessageBox::show(owner, platform::utf8ToWindows1252(refused->message), UnableCaption,
                                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
            return std::nullopt;
        }
        if (!exists(target))
            return target;
        platform::Dialog question(nullptr, "FileExists");
        const int answer = question.exec();
        if (answer == platform::IDOK)
            return target;
        if (answer != platform::IDCANCEL)
            return std::nullopt; // no answer (the program is ending): overwrite nothing
    }
}

}

void GenerateSaver(platform::Window* owner, const SaverContent& content)
{
    const SaverContent& s = content;
    if (s.selectedImagePath.empty()) {
        // The focus is on the dialog whose Save button was just pressed.
        platform::MessageBox::show(owner, "Please select a new image first.", UnableCaption, platform::MB_OK);
        return;
    }
    const SaverWriter writer(s.moduleFileName, s.layout);
    const auto target = askTarget(owner, writer, s.selectedImagePath);
    if (!target)
        return;
    const auto entry = NameSaverBox(*target, s.saverDescription).ask();
    if (!entry)
        return;
    // The box let only a description through that the file keeps exactly.
    const auto description = DescribeNewSaver(platform::windows1252ToUtf8(*entry), *target);
    if (description.unkept)
        return;
    const auto settings = SaverWriter::Settings::fromContent(s, description.codes);
    const auto result = s.selectedImageBitmap.empty()
        ? writer.write(*target, s.selectedImagePath, settings)
        : writer.write(*target, s.selectedImageBitmap, settings, s.selectedImagePath);
    if (!result.written()) {
        platform::MessageBox::show(owner, platform::utf8ToWindows1252(result.message), UnableCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    // The description box's kind, captioned and on top the same way; it only tells.
    platform::PromptDialog savedBox("SaverSaved", s.saverDescription, NameSaverBox::DescriptionBufferSize);
    savedBox.exec();
}

}
