#pragma once

// The words every floor above shares: run modes, saver kinds, effect kinds, the background
// colour. Pure values, so code that needs no program state includes only this.

#include <cstdint>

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

}
