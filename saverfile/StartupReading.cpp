/*
 * Loads a saver's content from its own file at start-up and turns a failure into a printed report
 * and an exit code. The file is opened twice, first for seven 32-bit records, then for the
 * description bytes. The settings section name is built from that description, so it is set before
 * the saver's keys are read. A failed open, seek or read fills the caller's error and ends the
 * reading with no value.
 */
#include "saverfile/StartupReading.h"

#include "platform/system/File.h"
#include "saverfile/SaverSettings.h"

#include <cstdio>
#include <cstring>

namespace vantrel {

namespace {

std::nullopt_t fail(SaverFileError& error, int number, std::string reason)
{
    error = {number, std::move(reason)};
    return std::nullopt;
}

// An open or a read that failed: the system's reason when it gave one, else the file ended.
std::nullopt_t readFailed(SaverFileError& error, const platform::Error& why)
{
    if (why.code != 0)
        return fail(error, why.code, why.message);
    return fail(error, SaverFileLayout::DiskReadError, "the file is too short");
}

}

std::optional<SaverContent> ReadSaverFile(const std::string& path, const SaverFileLayout& layout, SaverFileError& error)
{
    SaverContent s;
    s.moduleFileName = path;
    s.layout = layout;

    auto records = platform::File::openRegular(path);
    if (!records)
        return readFailed(error, records.error());
    // The block's position counts 4-byte records, so record 100 starts at byte 400. Widening
    // before the multiplication keeps a large position from overflowing.
    if (auto moved = records->seek(std::int64_t(layout.configBlockRecord()) * 4); !moved)
        return readFailed(error, moved.error());
    std::uint32_t record[7];
    for (auto& value : record) {
        auto read = records->readRecord();
        if (!read)
            return readFailed(error, read.error());
        value = *read;
    }
    records->close();

    s.backgroundColor = BackgroundColor::fromColorValue(record[0]);
    // Any value but 2 means the master saver, whose effect flags keep their defaults because
    // records 4 to 6 are then ignored.
    s.saverKind = record[2] == 2 ? SaverKind::GeneratedSaver : SaverKind::MasterSaver;
    if (s.saverKind == SaverKind::GeneratedSaver) {
        s.flipImage = record[4] != 0;
        s.twirlImage = record[5] != 0;
        s.invertImage = record[6] != 0;
    }

    ReadPasswordEntry(s);

    auto bytes = platform::File::openRegular(path);
    if (!bytes)
        return readFailed(error, bytes.error());
    char text[SaverFileLayout::LongestDescription];
    if (auto moved = bytes->seek(layout.descriptionTextOffset()); !moved)
        return readFailed(error, moved.error());
    if (auto read = bytes->readExactly(text, sizeof text); !read)
        return readFailed(error, read.error());
    bytes->close();

    // A description that fills the whole field has no closing zero, so the search must stop at the
    // field's size.
    s.saverDescription.assign(text, strnlen(text, sizeof text));
    s.settingsSection = "Screen Saver." + s.saverDescription;

    ReadSaverKeys(s);
    return s;
}

int ReportRunTimeError(const std::string& path, const SaverFileError& error)
{
    std::fprintf(stderr, "Runtime error %d: cannot read the saver file %s: %s\n", error.code, path.c_str(),
                 error.message.c_str());
    std::fflush(stderr);
    // An exit status keeps only eight bits on POSIX systems, where 256 would look like success.
    // Codes 1 to 255 pass through; others become 1.
    return error.code > 0 && error.code < 256 ? error.code : 1;
}

}
