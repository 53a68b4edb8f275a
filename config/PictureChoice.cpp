/*
 * Takes a picture from the file dialog to the bitmap bytes in the saver content. choose opens the
 * file, puts at most one question about scaling or converting, and only then records path, picture
 * and bitmap, so cancelling or a failed open leaves the earlier choice standing. The opened
 * picture stays in chosen_, from which makeBitmap builds the bytes again when backgroundChanged
 * reports a new colour.
 */
#include "config/PictureChoice.h"

#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/TextCodec.h"

#include <optional>
#include <string>

namespace vantrel {

namespace {

constexpr char ImageFilePattern[] = "\\windows\\*.bmp";

const std::vector<platform::FileFilter>& pictureFilters()
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<platform::FileFilter> filters{
        {"Pictures", {"*.bmp", "*.png", "*.jpg", "*.jpeg", "*.gif", "*.webp"}},
        {"Bitmaps", {"*.bmp"}},
    };
    return filters;
}

std::string sizeText(platform::Size size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

constexpr char KeepsItStill[] = "\r\rNo keeps it as it is: the saver then shows it still.";
// The saver does not show a picture this large at all, still or turning.
constexpr char KeepsItUnshown[] =
    "\r\rNo keeps it as it is: the saver then shows only its notice \"Bitmap is too large\" on the background, not the picture.";

// The question the picture calls for, and its caption; no text when there is none.
std::pair<std::string, std::string> questionFor(const ChosenPicture& picture)
{
    switch (picture.offer()) {
    case ChosenPicture::Offer::ScaleDown:
        return {"The picture is " + sizeText(picture.size())
                    + " pixels: more than the 100,000 pixels the saver can show.\rScale it down to "
                    + sizeText(picture.fittedSize()) + " pixels? The file itself is not changed." + KeepsItUnshown,
                "Scale the picture down?"};
    case ChosenPicture::Offer::Convert:
        return {"The picture is " + picture.form() + ", which the effects cannot turn.\rConvert it to a "
                    + std::to_string(picture.convertedBitCount()) + "-bit bitmap so its effects play? The file itself is not changed."
                    + KeepsItStill,
                "Convert the bitmap?"};
    case ChosenPicture::Offer::None: break;
    }
    // Both strings are empty here; choose tests the first and asks nothing.
    return {};
}

}

void PictureChoice::makeBitmap(SaverContent& content) const
{
    // With no picture, or one that bitmapFor gives nothing for, the content's bitmap ends up
    // empty, and GenerateSaver then writes from the file at selectedImagePath.
    auto bitmap = chosen_ ? chosen_->bitmapFor(content.backgroundColor) : std::nullopt;
    content.selectedImageBitmap = bitmap ? std::move(*bitmap) : std::vector<std::uint8_t>{};
}

void PictureChoice::choose(platform::Window* owner, SaverContent& content)
{
    const auto path = platform::CommonDialogs::openFile(owner, ImageFilePattern, pictureFilters());
    if (!path)
        return;
    auto opened = ChosenPicture::open(*path);
    if (!opened) {
        platform::MessageBox::show(owner,
            platform::utf8ToWindows1252("The picture " + *path + " cannot be used: " + opened.error().message + "."),
            "Unable to use the picture", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return;
    }
    ChosenPicture& picture = *opened;
    if (const auto [question, caption] = questionFor(picture); !question.empty()) {
        const int answer = platform::MessageBox::show(owner, question, caption, platform::MB_YESNO | platform::MB_ICONQUESTION);
        // Any answer but Yes keeps the picture as opened. A failed takeOffer is reported, yet the
        // choice still goes through.
        if (answer == platform::IDYES && !picture.takeOffer())
            platform::MessageBox::show(owner, "There is not enough memory to change the picture; it is kept as it is.",
                caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    content.selectedImagePath = *path;
    // picture refers into opened, whose value is handed over here, so it must not be used below;
    // makeBitmap reads chosen_ and has to follow.
    chosen_ = opened.releaseValue();
    makeBitmap(content);
}

void PictureChoice::backgroundChanged(SaverContent& content)
{
    // Only for the picture still chosen (one set in the content otherwise is not this one).
    if (chosen_ && chosen_->path() != content.selectedImagePath)
        chosen_.reset();
    // After a reset this also empties the content's bitmap, so bytes made from the old picture are
    // not paired with the new path.
    makeBitmap(content);
}

}
