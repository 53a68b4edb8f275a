#include "saverfile/StartupReading.h"

#include "platform/system/File.h"
#include "saverfile/SettingsStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantrel {

namespace {

std::nullopt_t fail(SaverFileError& error, int number, std::string reason)
{
    error = {number, std::move(reason)};
    return std::nullopt;
}

std::nullopt_t openFailed(SaverFileError& error, const std::string& reason)
{
    return fail(error, errno != 0 ? errno : SaverFileError::DiskReadError, reason);
}

// A read that stopped short: the system's reason when it gave one, else the file ended.
std::nullopt_t readFailed(SaverFileError& error)
{
    if (errno != 0)
        return fail(error, errno, std::strerror(errno));
    return fail(error, SaverFileError::DiskReadError, "the file is too short");
}

}

std::optional<SaverContent> ReadSaverFile(const std::string& path, const SaverFileLayout& layout, SaverFileError& error)
{
    SaverContent s;
    s.moduleFileName = path;
    s.layout = layout;

    std::string reason;
    auto records = platform::File::openRegular(path, &reason);
    if (!records)
        return openFailed(error, reason);
    errno = 0;
    if (!records->seek(std::int64_t(layout.configBlockRecord()) * 4))
        return readFailed(error);
    std::uint32_t record[7];
    for (auto& value : record) {
        errno = 0;
        auto read = records->readRecord();
        if (!read)
            return readFailed(error);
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

    ReadPasswordEntry(s);

    auto bytes = platform::File::openRegular(path, &reason);
    if (!bytes)
        return openFailed(error, reason);
    char text[SaverFileLayout::LongestDescription];
    errno = 0;
    if (!bytes->seek(layout.descriptionTextOffset()) || bytes->read(text, sizeof text) != sizeof text)
        return readFailed(error);
    bytes->close();

    s.saverDescription.assign(text, strnlen(text, sizeof text));
    s.settingsSection = "Screen Saver." + s.saverDescription;

    ReadSaverKeys(s);
    return s;
}

int ReportRunTimeError(const std::string& path, const SaverFileError& error)
{
    std::fprintf(stderr, "Runtime error %d: cannot read the saver file %s: %s\n", error.errorNumber, path.c_str(),
                 error.reason.c_str());
    std::fflush(stderr);
    return error.errorNumber > 0 && error.errorNumber < 256 ? error.errorNumber : 1;
}

}
