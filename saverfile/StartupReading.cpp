#include "saverfile/StartupReading.h"

#include "platform/system/File.h"
#include "saverfile/SettingsStore.h"
#include "core/ProgramState.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantrel {

namespace {

// The error numbers of the report: the system's own for a failed open, the classic "disk read
// error" for a file that ends too soon.
constexpr int DiskReadError = 100;

bool fail(StartupReadError& error, int number, std::string what)
{
    error = {number, std::move(what)};
    return false;
}

}

bool TryReadSaverFile(const SaverFileLayout& layout, StartupReadError& error)
{
    auto& s = state();
    const std::string& path = s.moduleFileName;

    auto records = platform::File::open(path, platform::File::Mode::Read);
    if (!records)
        return fail(error, errno, "cannot open " + path + ": " + std::strerror(errno));
    if (!records->seek(std::int64_t(layout.configBlockRecord()) * 4))
        return fail(error, DiskReadError, "cannot seek in " + path);
    std::uint32_t record[7];
    for (auto& value : record) {
        auto read = records->readRecord();
        if (!read)
            return fail(error, DiskReadError, path + " is too short to be a saver file");
        value = *read;
    }
    records->close();

    s.backgroundColor = BackgroundColor::fromColorValue(record[0]);
    s.saverKind = record[2] == 2 ? SaverKind::GeneratedSaver : SaverKind::MasterSaver;
    if (s.saverKind == SaverKind::GeneratedSaver) {
        s.flipImage = record[4] != 0;
        s.twirlImage = record[5] != 0;
        s.invertImage = record[6] != 0;
    }

    ReadPasswordEntry();

    auto bytes = platform::File::open(path, platform::File::Mode::Read);
    if (!bytes)
        return fail(error, errno, "cannot open " + path + ": " + std::strerror(errno));
    char text[SaverFileLayout::LongestDescription];
    if (!bytes->seek(layout.descriptionTextOffset()) || bytes->read(text, sizeof text) != sizeof text)
        return fail(error, DiskReadError, path + " is too short to be a saver file");
    bytes->close();

    s.saverDescription.assign(text, strnlen(text, sizeof text));
    s.settingsSection = "Screen Saver." + s.saverDescription;

    ReadSaverKeys();
    return true;
}

void ReadSaverFile(const SaverFileLayout& layout)
{
    StartupReadError error{};
    if (!TryReadSaverFile(layout, error))
        FatalRunTimeError(error);
}

void FatalRunTimeError(const StartupReadError& error)
{
    std::fprintf(stderr, "Runtime error %d: %s\n", error.errorNumber, error.message.c_str());
    std::fflush(stderr);
    std::_Exit(error.errorNumber > 0 && error.errorNumber < 256 ? error.errorNumber : 1);
}

}
