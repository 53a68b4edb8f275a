/*
 * Checks how file operations report success and failure, using real files, folders and FIFOs in a
 * temporary directory. Results carry either a value or an error, and the error's code separates
 * two kinds of failure: an errno value when the system refused, and zero with a message when the
 * code itself found the fault. The file tests go from opening through reading and seeking to use
 * after closing, and the last one puts lock files through similar refusals.
 */
#include "platform/system/File.h"
#include "platform/system/LockFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace {

using platform::File;
using testsupport::TempDir;

// The temporary stream is destroyed at the end of the statement, which flushes and closes it, so
// the text is in the file before a test opens it.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(Result, HoldsAValueOrAnErrorWithItsCodeAndMessage)
{
    platform::Result<std::unique_ptr<int>> held(std::make_unique<int>(7));
    ASSERT_TRUE(held);
    // The first star reaches the unique_ptr inside the result, the second the number it points to.
    EXPECT_EQ(**held, 7);
    const auto taken = held.releaseValue();
    EXPECT_EQ(*taken, 7) << "a value that can only move comes out whole";

    const platform::Result<int> failed = platform::Error::fromCode(ENOENT);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, ENOENT);
    EXPECT_EQ(failed.error().message, std::strerror(ENOENT));
    EXPECT_EQ(failed.valueOr(-1), -1);

    const platform::Result<void> done;
    const platform::Result<void> refused = platform::Error::withMessage("no room");
    EXPECT_TRUE(done);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, 0) << "not the system's finding";
    EXPECT_EQ(refused.error().message, "no room");
}

TEST(File, OpeningSaysWhyItFailed)
{
    TempDir dir;
    const std::string fifo = (dir / "fifo").string();
    // A plain blocking open of a FIFO for reading waits for a writer, and there is none here, so
    // an openRegular that did that would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {(dir / "missing").string(), ENOENT, std::strerror(ENOENT)},
        {dir.path().string(), EISDIR, std::strerror(EISDIR)},
        {fifo, EINVAL, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        const auto opened = File::openRegular(c.path);
        ASSERT_FALSE(opened) << c.path;
        EXPECT_EQ(opened.error().code, c.code) << c.path;
        EXPECT_EQ(opened.error().message, c.message) << c.path;
    }
    // The parent folder is missing, and creating a file does not create it.
    const auto created = File::create((dir / "no folder" / "x").string());
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().code, ENOENT);
}

TEST(File, AShortFileIsAShortReadButNotAWholeOne)
{
    TempDir dir;
    const std::string path = (dir / "six").string();
    writeText(path, "abcdef");
    auto file = File::openRegular(path);
    ASSERT_TRUE(file) << file.error().message;
    ASSERT_EQ(file->size().valueOr(0), 6u);

    char bytes[8] = {};
    const auto read = file->read(bytes, sizeof bytes);
    ASSERT_TRUE(read) << "the end of the file is no error";
    EXPECT_EQ(*read, 6u);
    EXPECT_EQ(std::string(bytes, 6), "abcdef");

    // From offset 4 only two of the six bytes are left, so a request for exactly four fails. The
    // code is 0 because the system reported no error.
    ASSERT_TRUE(file->seek(4));
    const auto whole = file->readExactly(bytes, 4);
    ASSERT_FALSE(whole);
    EXPECT_EQ(whole.error().code, 0);
    EXPECT_EQ(whole.error().message, "the file is too short");

    ASSERT_TRUE(file->seek(0));
    const auto record = file->readRecord();
    ASSERT_TRUE(record);
    // A record is four bytes with the lowest first: 'a' is 0x61 and ends up in the low byte, 'd'
    // is 0x64 and in the high one. Reading it leaves the position at 4, with "ef" remaining.
    EXPECT_EQ(*record, 0x64636261u);
    EXPECT_FALSE(file->readRecord()) << "two bytes are no record";
}

TEST(File, TheSystemsRefusalIsAnErrorEvenAfterSomeBytes)
{
    TempDir dir;
    const std::string path = (dir / "data").string();
    writeText(path, "abc");
    auto readOnly = File::open(path, File::Mode::Read);
    ASSERT_TRUE(readOnly);
    const auto written = readOnly->write("x", 1);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, EBADF);
    EXPECT_FALSE(readOnly->writeExactly("x", 1));

    // After closing, the object can still be called, and each operation reports an error.
    readOnly->close();
    char byte;
    const auto closed = readOnly->read(&byte, 1);
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error().code, EBADF);
    EXPECT_FALSE(readOnly->seek(0));
    EXPECT_FALSE(readOnly->size());
}

TEST(LockFile, AFileThatIsNotOursToLockIsRefusedWithItsReason)
{
    TempDir dir;
    const std::string folder = dir.path().string();
    const auto onFolder = platform::LockFile::open(folder);
    ASSERT_FALSE(onFolder);
    EXPECT_NE(onFolder.error().code, 0);
    EXPECT_FALSE(onFolder.error().message.empty());

    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto onFifo = platform::LockFile::open(fifo);
    ASSERT_FALSE(onFifo);
    EXPECT_EQ(onFifo.error().message, "it is not a regular file");

    auto lock = platform::LockFile::open((dir / "lock").string());
    ASSERT_TRUE(lock) << lock.error().message;
    EXPECT_TRUE(lock->tryLock());
}

}
