#pragma once

#include <cstdint>
#include <string>

namespace vantrel {

enum class RunMode : std::int16_t { ShowSaver = 0, Configure = 1, TestSaver = 3 };

constexpr bool inSaverSet(RunMode mode) { return mode == RunMode::ShowSaver || mode == RunMode::TestSaver; }
constexpr bool inRepeatSet(RunMode mode) { return mode == RunMode::Configure || mode == RunMode::TestSaver; }

enum class SaverKind : std::int32_t { MasterSaver = 0, GeneratedSaver = 2 };

enum class EffectKind : std::int16_t { None = 0, Twirl = 1, Flip = 2, Invert = 3 };

struct BackgroundColor {
    std::uint8_t red = 192;
    std::uint8_t green = 192;
    std::uint8_t blue = 192;

    // The Windows colour value: red in bits 0-7, green 8-15, blue 16-23.
    std::uint32_t colorValue() const { return red | (std::uint32_t(green) << 8) | (std::uint32_t(blue) << 16); }
    static BackgroundColor fromColorValue(std::uint32_t value)
    {
        return {std::uint8_t(value & 0xFF), std::uint8_t((value >> 8) & 0xFF), std::uint8_t((value >> 16) & 0xFF)};
    }
    friend bool operator==(const BackgroundColor&, const BackgroundColor&) = default;
};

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
    std::string enteredText;

    std::int16_t idleTickInterval = 0;        // set to 0 by every ChooseMainWindow

    bool isEnabled(EffectKind effect) const
    {
        switch (effect) {
        case EffectKind::Twirl: return twirlImage;
        case EffectKind::Flip: return flipImage;
        case EffectKind::Invert: return invertImage;
        default: return false;
        }
    }
};

// The one instance.
ProgramState& state();

}
