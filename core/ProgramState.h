#pragma once

#include "core/EffectSet.h"
#include "core/Vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

// The program-wide state: one instance for the whole process, declared by the shell. The
// comments say who changes each value.
struct ProgramState {
    RunMode runMode = RunMode::ShowSaver;     // the shell; the configuration dialog
    std::string moduleFileName;               // never, once read at start
    SaverKind saverKind = SaverKind::MasterSaver;
    BackgroundColor backgroundColor;          // the Background command
    bool flipImage = true;                    // the effect check boxes
    bool twirlImage = true;
    bool invertImage = true;
    std::string selectedImagePath;            // the Image command
    // The Image and Background commands: the bitmap file made in memory from the chosen picture
    // (a PNG, a photo, a bitmap scaled down or converted). Empty: the file at selectedImagePath
    // is the bitmap, byte for byte.
    std::vector<std::uint8_t> selectedImageBitmap;
    bool useBuiltInImage = true;              // the shell, at the top of every pass
    std::string saverDescription;             // from the description field
    std::string settingsSection;              // "Screen Saver." + description

    // Settings (read at start-up; the change-password dialog changes the three password values).
    std::string storedPasswordCode;
    std::string passwordEntryCode;
    bool oldPasswordRequired = false;

    // The password prompt.
    bool promptShowing = false;
    bool passwordAccepted = false;
    bool repromptPending = false;

    std::int16_t idleTickInterval = 0;        // set to 0 by every ChooseMainWindow

    EffectSet enabledEffects() const { return {twirlImage, flipImage, invertImage}; }
    bool isEnabled(EffectKind effect) const
    {
        switch (effect) {
        case EffectKind::Twirl: return twirlImage;
        case EffectKind::Flip: return flipImage;
        case EffectKind::Invert: return invertImage;
        default: return false;
        }
    }

    // The program file's name without its folder, as messages on standard error begin.
    std::string programName() const { return moduleFileName.substr(moduleFileName.find_last_of('/') + 1); }
};

// The one instance.
ProgramState& state();

}
