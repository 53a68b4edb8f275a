#pragma once

#include "core/EffectSet.h"
#include "core/Vocabulary.h"
#include "saverfile/SaverFileLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// What one saver is: read from its own file and settings at start-up, then changed by the
// maker's choices. The shell keeps it for the whole run and lends it to each pass's window; the
// comments say who changes each value.
struct SaverContent {
    std::string moduleFileName;               // the program's own file, never changed
    SaverFileLayout layout;                   // where that file's data places lie
    SaverKind saverKind = SaverKind::MasterSaver;
    BackgroundColor backgroundColor;          // the Background command
    bool flipImage = true;                    // the effect check boxes
    bool twirlImage = true;
    bool invertImage = true;
    std::string selectedImagePath;            // the Image command; empty: the file's own picture
    // The Image and Background commands: the bitmap file made in memory from the chosen picture
    // (a PNG, a photo, a bitmap scaled down or converted). Empty: the file at selectedImagePath
    // is the bitmap, byte for byte.
    std::vector<std::uint8_t> selectedImageBitmap;
    std::string saverDescription;
    std::string settingsSection;              // "Screen Saver." + description

    // The password as start-up read it; the change-password dialog changes all three.
    std::string storedPasswordCode;
    std::string passwordEntryCode;
    bool oldPasswordRequired = false;

    // No picture chosen: the image loader reads the picture at the end of the program's own file.
    bool useBuiltInImage() const { return selectedImagePath.empty(); }
    EffectSet enabledEffects() const { return {twirlImage, flipImage, invertImage}; }
};

}
