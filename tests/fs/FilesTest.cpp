/*
 * Checks reading files and creating folders against a real file system, using temporary folders.
 * ReadWholeFile works in blocks of 1024 bytes and drops the rest of a block from its first NUL,
 * while ReadFileBytes keeps every byte; both give an empty string when there is nothing readable.
 * EnsureDirectory reports nothing, so its tests look at the disk afterwards. Some tests change the
 * working folder or the umask, which belong to the whole process, and must put them back before
 * they go on to their checks.
 */
#include "fs/Files.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::TempFolder;
using testing::WriteFileBytes;
namespace fs = std::filesystem;

// Bytes 'A'..'Z' over and over, so every position is non-NUL and a misplaced block shows.
std::string PatternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The pattern repeats after 26 bytes, which does not divide 1024. The second block
        // therefore starts with 'K' (1024 % 26 is 10) and not 'A', so blocks that are swapped or
        // lost change the result.
        bytes[i] = static_cast<char>('A' + i % 26);
    }
    return bytes;
}

// Takes the string by value, so the caller's copy stays whole for building the expected text. The
// position must be below the size: at the size itself replace would append a NUL, and beyond it
// replace throws.
std::string WithNulAt(std::string bytes, std::size_t position) {
    bytes.replace(position, 1, 1, '\0');
    return bytes;
}

// Binds a Unix socket at path: it exists, but open() refuses it, even for root. Gives the
// socket's descriptor (to close), or -1.
int BindSocketAt(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit together with its terminating NUL, hence >= and not >. A long temporary
    // folder can reach this limit, and the caller then sees -1.
    if (path.size() >= sizeof(address.sun_path)) {
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // A failed bind closes the descriptor here, since the caller receives only -1 and could not
    // close it.
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct ReadRow {
    const char* name;
    // A missing file and an empty one are different cases, although both must read as "".
    std::optional<std::string> content; // nullopt: no file at all
    std::string expected;
};

TEST(ReadWholeFileTest, ReadsBlocksCutAtTheirFirstNul) {
    // 3000 bytes make blocks of 1024, 1024 and 952. A NUL at byte 10 keeps 10 bytes of the first
    // block and the 1976 after it, 1986 in all. A NUL at 1024 removes the whole second block but
    // not the third. NULs at 2050 and 2100 both lie in the third block, which starts at 2048, so
    // only two of its bytes remain.
    const std::string bytes3000 = PatternBytes(3000);
    const std::string bytes2048 = PatternBytes(2048);
    const std::vector<ReadRow> rows = {
        {"missing file", std::nullopt, ""},
        {"empty file", std::string(), ""},
        {"one byte", std::string("x"), "x"},
        {"exactly one block", PatternBytes(1024), PatternBytes(1024)},
        {"one block and one byte", PatternBytes(1025), PatternBytes(1025)},
        {"3000 bytes", bytes3000, bytes3000},
        {"NUL at byte 10 drops the rest of the first block", WithNulAt(bytes3000, 10),
         bytes3000.substr(0, 10) + bytes3000.substr(1024)},
        {"NUL at the last byte of a block", WithNulAt(bytes2048, 1023),
         bytes2048.substr(0, 1023) + bytes2048.substr(1024)},
        {"NUL at the first byte of the second block", WithNulAt(bytes3000, 1024),
         bytes3000.substr(0, 1024) + bytes3000.substr(2048)},
        {"two NULs in one block cut at the first", WithNulAt(WithNulAt(bytes3000, 2100), 2050),
         bytes3000.substr(0, 2050)},
        {"NUL at the very end", WithNulAt(PatternBytes(20), 19), PatternBytes(19)},
        {"high bytes kept unconverted", std::string("\xB0\xA1\xFF\x80"),
         std::string("\xB0\xA1\xFF\x80")},
    };
    TempFolder folder;
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder / "file.txt";
        // The rows share one folder, so the file of the previous row has to go first. Removing a
        // file that is not there is no error.
        fs::remove(path);
        if (row.content) {
            WriteFileBytes(path, *row.content);
        }
        EXPECT_EQ(ReadWholeFile(path), row.expected);
        // The raw reading keeps every byte.
        EXPECT_EQ(ReadFileBytes(path), row.content.value_or(""));
        EXPECT_EQ(IsRegularFile(path), row.content.has_value());
    }
}

TEST(ReadFileBytesTest, LargeFileWithNulsIsReadWhole) {
    // The size spans many blocks and the NULs lie far apart, so a reader that stops early or cuts
    // blocks would return fewer bytes.
    std::string bytes = WithNulAt(WithNulAt(PatternBytes(200000), 5), 140000);
    TempFolder folder;
    const std::string path = folder / "big.bin";
    WriteFileBytes(path, bytes);
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST(ReadWholeFileTest, NonFilesReadAsEmpty) {
    TempFolder folder;
    const std::string subfolder = folder / "sub";
    ASSERT_EQ(mkdir(subfolder.c_str(), 0700), 0);
    WriteFileBytes(subfolder + "/inside.txt", "inside");
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketPath = folder / "socket";
    const int socketFd = BindSocketAt(socketPath);
    // Checked before the table is used; without a bound socket, that row would only test a missing
    // path.
    ASSERT_GE(socketFd, 0) << "cannot bind a socket at " << socketPath;

    struct Row {
        const char* name;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"a folder", subfolder},
        {"a folder with a trailing separator", subfolder + "/"},
        // No writer holds the pipe: a blocking open or read would hang here.
        {"a FIFO", fifo},
        {"a socket, which cannot be opened", socketPath},
        {"an empty path", ""},
        {"a file below a file", subfolder + "/inside.txt/more"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // These stay EXPECT and not ASSERT, because an ASSERT would leave the test before the
        // socket is closed below.
        EXPECT_EQ(ReadWholeFile(row.path), "");
        EXPECT_EQ(ReadFileBytes(row.path), "");
        EXPECT_FALSE(IsRegularFile(row.path));
    }
    close(socketFd);
}

TEST(ReadWholeFileTest, UnreadableFileReadsAsEmpty) {
    // The effective user decides file access, and root can read the file whatever its mode.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not keep root from reading";
    }
    TempFolder folder;
    const std::string path = folder / "secret.txt";
    WriteFileBytes(path, "secret");
    // The mode is cleared only after writing, since a file of mode 0 could not be opened for
    // writing by an ordinary user.
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST(ReadWholeFileTest, RelativePathReadsFromTheWorkingFolder) {
    TempFolder folder;
    WriteFileBytes(folder / "relative.txt", "relative text");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    // The text is stored first and checked only after the working folder is back, so a failing
    // check cannot leave later tests in the temporary folder.
    const std::string text = ReadWholeFile("relative.txt");
    fs::current_path(previous);
    EXPECT_EQ(text, "relative text");
}

bool IsFolder(const std::string& path) {
    // symlink_status does not follow links, so a link to a folder does not count. A missing path
    // gives false and does not throw.
    return fs::is_directory(fs::symlink_status(path));
}

struct EnsureRow {
    const char* name;
    std::vector<std::string> existingFolders;   // made before the call, relative
    std::vector<std::string> existingFiles;     // made before the call, relative
    std::string argument;                       // relative; "" stands for the root itself
    std::vector<std::string> expectedFolders;   // must be folders afterwards
    std::vector<std::string> expectedMissing;   // must not exist afterwards
    std::vector<std::string> expectedFilesKept; // still files, content intact
};

TEST(EnsureDirectoryTest, CreatesMissingLevelsTopDown) {
    const std::vector<EnsureRow> rows = {
        {"trailing separator, only the first level exists",
         {"a"},
         {},
         "a/b/c/",
         {"a", "a/b", "a/b/c"},
         {},
         {}},
        {"no level exists below the root", {}, {}, "x/y/z", {"x", "x/y", "x/y/z"}, {}, {}},
        {"existing folder is left alone",
         {"keep"},
         {"keep/f.txt"},
         "keep",
         {"keep"},
         {},
         {"keep/f.txt"}},
        {"path naming a file does nothing", {}, {"file"}, "file", {}, {}, {"file"}},
        {"path naming a file, with trailing separator", {}, {"file"}, "file/", {}, {}, {"file"}},
        {"a level below a file cannot be made",
         {},
         {"file"},
         "file/sub/deeper",
         {},
         {"file/sub"},
         {"file"}},
        {"doubled separator", {}, {}, "d//e", {"d", "d/e"}, {}, {}},
        {"only one trailing separator is dropped", {}, {}, "p//", {"p"}, {}, {}},
        {"UTF-8 names",
         {},
         {},
         "\xEA\xB0\x80/\xEB\x82\x98",
         {"\xEA\xB0\x80", "\xEA\xB0\x80/\xEB\x82\x98"},
         {},
         {}},
    };
    for (const EnsureRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh root, so folders made for one row cannot satisfy the next.
        TempFolder root;
        for (const std::string& folder : row.existingFolders) {
            // create_directories returns true only when it makes something, so a row must not list
            // a folder that an earlier one in its list already created.
            ASSERT_TRUE(fs::create_directories(root / folder));
        }
        // Files come after the folders because a row may place a file inside one, as with
        // keep/f.txt.
        for (const std::string& file : row.existingFiles) {
            WriteFileBytes(root / file, "kept");
        }
        EnsureDirectory(root / row.argument);
        for (const std::string& folder : row.expectedFolders) {
            EXPECT_TRUE(IsFolder(root / folder)) << folder;
        }
        for (const std::string& missing : row.expectedMissing) {
            EXPECT_FALSE(fs::exists(root / missing)) << missing;
        }
        for (const std::string& file : row.expectedFilesKept) {
            EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
            std::string content;
            // Extraction stops at white space, which is enough because the content written above
            // is the single word "kept".
            std::ifstream(root / file) >> content;
            EXPECT_EQ(content, "kept") << file;
        }
    }
}

TEST(EnsureDirectoryTest, RelativePathEndsAtTheEmptyParent) {
    TempFolder root;
    const fs::path previous = fs::current_path();
    fs::current_path(root.path());
    // Going up from r/s/t leads through r/s and r to an empty parent, where the walk has to end
    // instead of trying to create "".
    EnsureDirectory("r/s/t");
    EnsureDirectory("single");
    fs::current_path(previous);
    EXPECT_TRUE(IsFolder(root / "r/s/t"));
    EXPECT_TRUE(IsFolder(root / "single"));
}

TEST(EnsureDirectoryTest, EmptyAndRootPathsCreateNothing) {
    // Neither may throw or create anything; the root already exists.
    EnsureDirectory("");
    EnsureDirectory("/");
    EXPECT_TRUE(IsFolder("/"));
}

TEST(EnsureDirectoryTest, NewLevelsGetFullModeLessTheUmask) {
    struct Row {
        const char* name;
        mode_t mask;
        mode_t expectedMode;
    };
    const std::vector<Row> rows = {
        {"umask 022", 022, 0755},
        {"umask 077", 077, 0700},
        {"umask 0", 0, 0777},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder root;
        // Set after the temporary root exists, so that only the new levels are affected, and
        // restored before the assertions, which may leave the test early. With mask 022 the
        // expected mode is 0777 without 022, which is 0755.
        const mode_t previous = umask(row.mask);
        EnsureDirectory(root / "m/n");
        umask(previous);
        for (const char* level : {"m", "m/n"}) {
            struct stat status {};
            ASSERT_EQ(stat((root / level).c_str(), &status), 0) << level;
            // 07777 removes the file type from st_mode but keeps the set-ID and sticky bits, so an
            // unexpected one of those fails the check too.
            EXPECT_EQ(status.st_mode & 07777, row.expectedMode) << level;
        }
    }
}

TEST(EnsureDirectoryTest, ManyLevelsDeep) {
    TempFolder root;
    std::string relative;
    for (int i = 0; i < 200; ++i) {
        relative += "l/";
    }
    EnsureDirectory(root / relative);
    // Drops the final separator so that the check names the deepest folder itself. If that folder
    // exists, so do the 199 above it.
    relative.pop_back();
    EXPECT_TRUE(IsFolder(root / relative));
}

} // namespace
} // namespace quorvane
