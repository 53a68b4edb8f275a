#pragma once

#include "core/EffectSet.h"
#include "platform/system/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// The keys this system keeps in CONTROL.INI. Integer keys are written as "1" or "0"; every writer ends with FlushProfile, so the file holds
// what was written before anything else runs. A writer whose write or flush failed returns an
// error that says, for a person, where and why ("/home/u/.config/vantrel/CONTROL.INI:
// Permission denied"); the cache may still hold the new values.

// The most characters of the Password entry that start-up reads back. A code has the length of
// its password, so no password may be longer: its code would come back cut, and nobody could
// type it again.
inline constexpr std::size_t PasswordEntryMaxLength = 40;

// Whether start-up would read this code back as it is: no longer than PasswordEntryMaxLength,
// and no blank at either end, which the profile trims from every value it reads. A code that
// fails this would lock its saver: no password typed at the prompt would give what was read.
bool PasswordEntryKeeps(std::string_view code);

// The shared Password entry, read under "ScreenSaver", at most PasswordEntryMaxLength
// characters.
std::string ReadPasswordCode();

// FlipImage, TwirlImage and InvertImage of the section: a value read as 0 switches its effect
// off; nothing here switches one on.
void ReadEffectKeys(const std::string& section, EffectSet& effects);

// Writes the cached profile to the disk.
platform::Result<void> FlushProfile();

// PWProtected of the saver's section, read anew from the file on every call; default 0.
int ReadProtection(const std::string& section);

// FlipImage, TwirlImage and InvertImage from the effect flags, then the flush.
platform::Result<void> WriteEffectKeys(const std::string& section, const EffectSet& effects);

// PWProtected := "1" or "0" in the saver's section, then the flush. The in-memory password is
// not touched.
platform::Result<void> WriteProtection(const std::string& section, bool isProtected);

// The shared Password entry, written under "Screensaver" (an empty code stays as an empty
// value), then the flush.
platform::Result<void> WritePassword(std::string_view code);

// After a writer failed and before the user is told: the writes that were not stored are
// forgotten, so that no later flush stores them behind the back of a user who was told they
// were not.
void ForgetUnstoredWrites();

}
