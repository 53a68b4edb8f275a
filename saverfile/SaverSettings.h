#pragma once

#include "platform/system/Result.h"
#include "saverfile/SaverContent.h"

namespace vantrel {

// A saver's content read from and written to the settings store: which keys of CONTROL.INI
// fill which of its values.

// Start-up step one: the shared Password entry. Fills storedPasswordCode, passwordEntryCode and
// oldPasswordRequired.
void ReadPasswordEntry(SaverContent& content);

// Start-up step two, once settingsSection is built: PWProtected (0 empties storedPasswordCode)
// and, for the master saver only, the three effect keys, which can only switch an effect off.
void ReadSaverKeys(SaverContent& content);

// The effect flags under the saver's section, then the flush; the master saver only (a
// generated saver writes nothing and that is no failure).
platform::Result<void> WriteEffectKeys(const SaverContent& content);

}
