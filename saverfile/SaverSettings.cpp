/*
 * Moves password and effect values between SaverContent and the settings store. ReadPasswordEntry
 * must run before ReadSaverKeys, which may clear the stored code the first one filled.
 */
#include "saverfile/SaverSettings.h"

#include "settings/SettingsStore.h"

namespace vantrel {

void ReadPasswordEntry(SaverContent& program)
{
    const std::string entry = ReadPasswordCode();
    program.storedPasswordCode = entry;
    program.oldPasswordRequired = !entry.empty();
    program.passwordEntryCode = entry;
}

void ReadSaverKeys(SaverContent& program)
{
    // Only the stored code is emptied; passwordEntryCode and oldPasswordRequired keep what the
    // shared entry gave them.
    if (ReadProtection(program.settingsSection) == 0)
        program.storedPasswordCode.clear();
    if (program.saverKind == SaverKind::GeneratedSaver)
        return;
    // Seeded with the current flags, because the call below updates the set in place.
    EffectSet effects = program.enabledEffects();
    ReadEffectKeys(program.settingsSection, effects);
    program.flipImage = effects.flip;
    program.twirlImage = effects.twirl;
    program.invertImage = effects.invert;
}

platform::Result<void> WriteEffectKeys(const SaverContent& program)
{
    // A generated saver's effects are fixed in its own file; its section never holds them.
    if (program.saverKind == SaverKind::GeneratedSaver)
        return {};
    return WriteEffectKeys(program.settingsSection, program.enabledEffects());
}

}
