/*
 * Exercises file status, opening and reading against real paths, most of them made in a TempFolder
 * that lives as long as one case. A table pairs each kind of path with the kind, open state and
 * bytes expected, and one loop takes every row through StatFile, RegularFile and ReadRegularFile
 * so that the three must agree. The other tests change a file between the open and the next look
 * at it, or ask for more bytes than are allowed or present. FileIdentity ties these checks
 * together: the one taken at the open is compared with a later one of the same path.
 */
#include "fs/RegularFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quorvane {
namespace {

using testing::TempFolder;
using testing::WriteFileBytes;

// The length is passed because the literal holds a NUL: built from the pointer alone, the string
// would stop after "PNG" with 3 bytes instead of 11.
const std::string kBytes("PNG\0bytes\n\xFF", 11);

struct Row {
    const char* name;
    // Gets a path at which nothing exists yet, and the folder for any second file the case needs;
    // the device case ignores both.
    std::function<void(const std::string& path, const TempFolder& root)> make;
    FileKind kind;
    // An empty string and nullopt are different results: an empty file is read with success, a
    // folder is not read at all.
    std::optional<std::string> read; // what ReadRegularFile gives with a large enough limit
};

std::vector<Row> Rows() {
    return {
        {"regular file", [](const std::string& p, const TempFolder&) { WriteFileBytes(p, kBytes); },
         FileKind::Regular, kBytes},
        {"empty file", [](const std::string& p, const TempFolder&) { WriteFileBytes(p, ""); },
         FileKind::Regular, ""},
        {"symbolic link to a file",
         [](const std::string& p, const TempFolder& root) {
             WriteFileBytes(root / "target", kBytes);
             std::filesystem::create_symlink(root / "target", p);
         },
         FileKind::Regular, kBytes},
        {"missing", [](const std::string&, const TempFolder&) {}, FileKind::Missing, std::nullopt},
        {"dangling symbolic link",
         [](const std::string& p, const TempFolder& root) {
             // Nothing creates "nowhere", so following the link finds no file and the expected
             // kind is Missing, not Other.
             std::filesystem::create_symlink(root / "nowhere", p);
         },
         FileKind::Missing, std::nullopt},
        {"folder",
         [](const std::string& p, const TempFolder&) { std::filesystem::create_directory(p); },
         FileKind::Other, std::nullopt},
        // Without O_NONBLOCK the open would wait for a writer for ever.
        {"FIFO without a writer",
         [](const std::string& p, const TempFolder&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         FileKind::Other, std::nullopt},
        {"character device", [](const std::string&, const TempFolder&) {}, FileKind::Other,
         std::nullopt},
    };
}

TEST(RegularFileTest, OnlyRegularFilesAreReadAndNothingWaits) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        TempFolder root;
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        const bool device = row.name == std::string("character device");
        // A test cannot count on the right to create a device node, so this row uses one that is
        // already there. Reading /dev/zero never reaches an end, so the kind has to stop the read.
        const std::string path = device ? "/dev/zero" : root / "file";
        row.make(path, root);
        const FileStatus status = StatFile(path);
        EXPECT_EQ(status.kind, row.kind);

        RegularFile file(path);
        const RegularFile::State expected = row.kind == FileKind::Regular
                                                ? RegularFile::State::Open
                                                : (row.kind == FileKind::Other
                                                       ? RegularFile::State::NotRegular
                                                       : RegularFile::State::OpenFailed);
        EXPECT_EQ(file.GetState(), expected);
        // Only the missing paths leave an errno. A folder, FIFO or device is reported through
        // NotRegular with the errno still 0.
        EXPECT_EQ(file.OpenErrno() != 0, row.kind == FileKind::Missing);
        if (file.GetState() == RegularFile::State::Open) {
            EXPECT_EQ(file.Identity(), status.identity);
            // ReadAll takes a bare pointer, so the caller must provide Identity().size bytes; for
            // the empty file that is 0 and the read still succeeds.
            std::string bytes(file.Identity().size, '?');
            EXPECT_TRUE(file.ReadAll(bytes.data()));
            EXPECT_EQ(bytes, *row.read);
            // The stream starts at the beginning whatever ReadAll read.
            std::FILE* stream = file.Stream();
            ASSERT_NE(stream, nullptr);
            // One byte more than the file holds, so that a stream giving too much would show: for
            // kBytes, 12 are asked for and 11 must come.
            std::string streamed(bytes.size() + 1, '?');
            streamed.resize(std::fread(streamed.data(), 1, streamed.size(), stream));
            EXPECT_EQ(streamed, *row.read);
        } else {
            EXPECT_EQ(file.Stream(), nullptr);
        }

        const std::optional<RegularFileBytes> read = ReadRegularFile(path, 1 << 20);
        // Has to be an ASSERT: the lines below dereference both optionals once this one is known
        // to hold a value.
        ASSERT_EQ(read.has_value(), row.read.has_value());
        if (!read) {
            continue;
        }
        EXPECT_EQ(read->bytes, *row.read);
        // The identity of the file read is the one its path shows.
        EXPECT_EQ(read->identity, status.identity);
        EXPECT_EQ(read->identity.size, row.read->size());
    }
}

// The limit is inclusive: the 11 bytes are read with a limit of 11 and refused with 10.
TEST(RegularFileTest, FilesAboveTheLimitAreNotRead) {
    TempFolder root;
    const std::string path = root / "file";
    WriteFileBytes(path, kBytes);
    EXPECT_TRUE(ReadRegularFile(path, kBytes.size()).has_value());
    EXPECT_FALSE(ReadRegularFile(path, kBytes.size() - 1).has_value());
}

// A file cut short after it was opened is not read as though it still held its bytes.
TEST(RegularFileTest, AFileThatShrankAfterTheOpenIsNotReadWhole) {
    TempFolder root;
    const std::string path = root / "file";
    WriteFileBytes(path, kBytes);
    const RegularFile file(path);
    ASSERT_EQ(file.GetState(), RegularFile::State::Open);
    // Cuts the file through its path while the object holds it open. The identity keeps the size
    // of 11 from the open, so ReadAll finds only 3 of the bytes it must deliver.
    ASSERT_EQ(truncate(path.c_str(), 3), 0);
    std::string bytes(file.Identity().size, '?');
    EXPECT_FALSE(file.ReadAll(bytes.data()));
}

TEST(RegularFileTest, IdentityChangesWithContentSizeAndTime) {
    TempFolder root;
    const std::string path = root / "file";
    WriteFileBytes(path, kBytes);
    const FileIdentity before = StatFile(path).identity;
    struct stat status {};
    // The system's own answer is the reference for the identity's fields.
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(before.inode, static_cast<std::uint64_t>(status.st_ino));
    EXPECT_EQ(before.device, static_cast<std::uint64_t>(status.st_dev));
    EXPECT_EQ(before.modifiedNanoseconds, status.st_mtim.tv_nsec);

    timespec times[2] = {status.st_atim, status.st_mtim};
    // Index 1 is the modification time, index 0 the access time. Only whole seconds move, so the
    // content and size stay the same and the identity must differ through its times.
    times[1].tv_sec -= 100;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const FileIdentity touched = StatFile(path).identity;
    EXPECT_NE(touched, before);
    EXPECT_EQ(touched.modifiedSeconds, before.modifiedSeconds - 100);
    WriteFileBytes(path, kBytes + "x");
    EXPECT_EQ(StatFile(path).identity.size, kBytes.size() + 1);
}

// Bytes rewritten in place at the same size, the modification time set back as it was: only
// the status change time tells the versions apart, and it does.
TEST(RegularFileTest, AWriteHiddenBehindAnOldModificationTimeIsAnotherIdentity) {
    TempFolder root;
    const std::string path = root / "file";
    WriteFileBytes(path, kBytes);
    const RegularFile file(path);
    ASSERT_EQ(file.GetState(), RegularFile::State::Open);
    EXPECT_TRUE(file.Unchanged());
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    std::string other = kBytes;
    // Flips the lowest bit of the first byte, 'P' to 'Q', which changes the content but not the
    // size.
    other[0] ^= 1;
    // Opening with truncation rewrites the existing file, so the inode stays the same; replacing
    // it by a rename would give the difference away.
    WriteFileBytes(path, other);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    // Must come after the write, which sets a new modification time. utimensat can restore that
    // one but not the status change time, which it moves itself.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const FileIdentity now = StatFile(path).identity;
    EXPECT_EQ(now.inode, file.Identity().inode);
    EXPECT_EQ(now.size, file.Identity().size);
    EXPECT_EQ(now.modifiedSeconds, file.Identity().modifiedSeconds);
    EXPECT_EQ(now.modifiedNanoseconds, file.Identity().modifiedNanoseconds);
    EXPECT_NE(now, file.Identity());
    EXPECT_FALSE(file.Unchanged());
}

TEST(RegularFileTest, ReadsAnyRunOfItsBytes) {
    TempFolder root;
    const std::string path = root / "file";
    WriteFileBytes(path, kBytes);
    const RegularFile file(path);
    ASSERT_EQ(file.GetState(), RegularFile::State::Open);
    std::string run(3, '?');
    // Offset 2 and length 3 give 'G', NUL and 'b', so the run also crosses the NUL.
    EXPECT_TRUE(file.ReadAt(2, run.data(), run.size()));
    EXPECT_EQ(run, kBytes.substr(2, 3));
    // Starts at offset 9, where 2 bytes are left for the 3 asked: a short run is a failure, not a
    // partial success.
    EXPECT_FALSE(file.ReadAt(kBytes.size() - 2, run.data(), run.size())); // ends first
}

} // namespace
} // namespace quorvane
