#include "images/ImageVerifier.h"

#include "support/PaperTempFolder.h"
#include "support/CraftedPng.h"
#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace quorvane {
namespace {

using testing::CraftedPng;

// A pass-through PNG, sound or with one row's filter type out of range; widths tell files
// apart.
// badFilter: the out-of-range filter type of the damaged row.
std::string PngBytes(std::uint32_t width, bool damaged, int badFilter = 5) {
    CraftedPng png{.width = width, .height = 9, .colorType = 2, .idat = {}};
    const std::string rows = testing::CraftedRows(
        png, [=](std::uint32_t y) { return damaged && y == 4 ? badFilter : y % 5; });
    png.idat = {testing::ZlibStream(rows)};
    return testing::CraftedPngFile(png);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ImageVerifierTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.Path(name);
        WriteBytes(path, bytes);
        return path;
    }

    // One run: a verifier over the paths, asked about each in turn, then finished.
    std::vector<ImageVerdict> Run(const std::vector<std::string>& paths, std::size_t* verified) {
        ImageVerifier verifier(paths, cacheFile);
        std::vector<ImageVerdict> verdicts;
        for (const std::string& path : paths) {
            verdicts.push_back(verifier.Verdict(path));
        }
        verifier.Finish();
        *verified = verifier.VerifiedCount();
        return verdicts;
    }

    testing::PaperTempFolder folder;
    std::string cacheFile = folder.Path("cache/verified-png");
};

TEST_F(ImageVerifierTest, VerdictFollowsWhatTheFileIs) {
    struct Row {
        std::string name;
        std::function<std::string(const std::string& path)> make; // makes the file at path
        ImageVerdict verdict;
        std::size_t inflated;
    };
    const std::vector<Row> rows = {
        {"sound pass-through PNG",
         [](const std::string& p) {
             WriteBytes(p, PngBytes(11, false));
             return p;
         },
         ImageVerdict::Verified, 1},
        {"damaged pass-through PNG",
         [](const std::string& p) {
             WriteBytes(p, PngBytes(11, true));
             return p;
         },
         ImageVerdict::Damaged, 1},
        {"PNG the pass-through loader leaves to the library's",
         [](const std::string& p) {
             testing::WritePng(p, {.width = 5, .height = 5, .colorType = PNG_COLOR_TYPE_RGB_ALPHA},
                               testing::TextLikeSample);
             return p;
         },
         ImageVerdict::Cleared, 0},
        {"text file",
         [](const std::string& p) {
             WriteBytes(p, "not a PNG");
             return p;
         },
         ImageVerdict::Cleared, 0},
        {"missing file", [](const std::string& p) { return p; }, ImageVerdict::Unchecked, 0},
        {"folder",
         [](const std::string& p) {
             std::filesystem::create_directory(p);
             return p;
         },
         ImageVerdict::NotRegular, 0},
        // Opening it to read would wait for a writer that never comes.
        {"FIFO",
         [](const std::string& p) {
             EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
             return p;
         },
         ImageVerdict::NotRegular, 0},
        {"symbolic link to a sound PNG",
         [this](const std::string& p) {
             std::filesystem::create_symlink(Write("target.png", PngBytes(12, false)), p);
             return p;
         },
         ImageVerdict::Verified, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        const std::string path = row.make(folder.Path("image.png"));
        std::size_t inflated = 0;
        EXPECT_EQ(Run({path}, &inflated), std::vector<ImageVerdict>{row.verdict});
        EXPECT_EQ(inflated, row.inflated);
    }
}

// The cache holds a file's identity: any change to its size or modification time is a new
// file to verify, an unchanged one is not verified again.
TEST_F(ImageVerifierTest, CacheSparesUnchangedFilesOnly) {
    struct Row {
        std::string name;
        std::function<void(const std::string& path)> change;
        bool verifiedAgain;
    };
    const std::vector<Row> rows = {
        {"unchanged", [](const std::string&) {}, false},
        {"modification time touched",
         [](const std::string& p) {
             struct stat status {};
             ASSERT_EQ(stat(p.c_str(), &status), 0);
             timespec times[2] = {status.st_atim, status.st_mtim};
             times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
             ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
         },
         true},
        {"size changed",
         [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::app) << "x"; },
         true},
        {"replaced by a new file of the same bytes",
         [](const std::string& p) {
             const std::string moved = p + ".old";
             std::filesystem::rename(p, moved);
             std::filesystem::copy_file(moved, p);
             std::filesystem::last_write_time(p, std::filesystem::last_write_time(moved));
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(folder.path);
        const std::string path = Write("image.png", PngBytes(13, false));
        std::size_t verified = 0;
        EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Verified});
        EXPECT_EQ(verified, 1u);
        ASSERT_TRUE(std::filesystem::exists(cacheFile));
        row.change(path);
        EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Verified});
        EXPECT_EQ(verified, row.verifiedAgain ? 1u : 0u);
        EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Verified});
        EXPECT_EQ(verified, 0u); // remembered once more
    }
}

TEST_F(ImageVerifierTest, DamagedFilesAreNotRememberedAndAFileDamagedLaterIsCaught) {
    const std::string path = Write("image.png", PngBytes(14, true));
    std::size_t verified = 0;
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Damaged});
        EXPECT_EQ(verified, 1u);
    }
    WriteBytes(path, PngBytes(14, false));
    EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Verified});
    WriteBytes(path, PngBytes(15, true)); // another size
    EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Damaged});
}

// With the helper verifying from the end while the drawing thread asks from the start, every
// verdict is that of the file, and each file (here reached under several names) is inflated
// once.
TEST_F(ImageVerifierTest, TwoThreadsGiveEachFileItsOwnVerdictAndInflateItOnce) {
    constexpr std::uint32_t kFiles = 60;
    std::vector<std::string> paths;
    std::vector<ImageVerdict> expected;
    for (std::uint32_t i = 0; i < kFiles; ++i) {
        const bool damaged = i % 7 == 3;
        const std::string path =
            Write("image-" + std::to_string(i) + ".png", PngBytes(100 + i * 9, damaged));
        const std::string link = folder.Path("link-" + std::to_string(i) + ".png");
        std::filesystem::create_hard_link(path, link);
        for (const std::string& name : {path, link, path}) {
            paths.push_back(name);
            expected.push_back(damaged ? ImageVerdict::Damaged : ImageVerdict::Verified);
        }
    }
    cacheFile.clear(); // a run without a cache file: nothing read, nothing written
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        std::size_t verified = 0;
        EXPECT_EQ(Run(paths, &verified), expected);
        EXPECT_EQ(verified, kFiles);
    }
}

TEST_F(ImageVerifierTest, AnswersAfterFinishingAndForPathsNotListed) {
    const std::string listed = Write("listed.png", PngBytes(16, false));
    const std::string other = Write("other.png", PngBytes(17, true));
    ImageVerifier verifier({listed}, cacheFile);
    verifier.Finish();
    EXPECT_EQ(verifier.Verdict(listed), ImageVerdict::Verified);
    EXPECT_EQ(verifier.Verdict(other), ImageVerdict::Damaged);
}

// The caller gives the file it has open: its verdict is that of the bytes of that open file,
// never of another file found at the path since, whichever of the two is damaged. The path is a
// symbolic link swapped for one to the other file between the open and the verification, so that
// the opened file itself stays as it was (a file renamed over or removed changes its status).
TEST_F(ImageVerifierTest, AVerdictIsForTheFileTheCallerHasOpen) {
    struct Row {
        std::string name;
        bool openedDamaged;
        ImageVerdict opened;  // of the file the caller opened
        ImageVerdict swapped; // of the file at the path afterwards
    };
    const std::vector<Row> rows = {
        {"damaged file opened, sound one swapped in", true, ImageVerdict::Damaged,
         ImageVerdict::Verified},
        {"sound file opened, damaged one swapped in", false, ImageVerdict::Verified,
         ImageVerdict::Damaged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string first = Write("first.png", PngBytes(18, row.openedDamaged));
        const std::string second = Write("second.png", PngBytes(18, !row.openedDamaged));
        const std::string path = folder.Path("image.png");
        const std::string swap = folder.Path("swap.png");
        std::filesystem::remove(path);
        std::filesystem::create_symlink(first, path);
        const RegularFile opened(path);
        ASSERT_EQ(opened.GetState(), RegularFile::State::Open);
        std::filesystem::create_symlink(second, swap);
        ASSERT_EQ(std::rename(swap.c_str(), path.c_str()), 0);
        ImageVerifier verifier({path}, "");
        EXPECT_EQ(verifier.Verdict(opened), row.opened);
        EXPECT_EQ(verifier.Verdict(path), row.swapped);
        verifier.Finish();
        EXPECT_EQ(verifier.Verdict(opened), row.opened); // remembered for that version
    }
}

// A file damaged in place at its size, its modification time set back (touch -d), is another
// version for the cache: verified again, and found damaged.
TEST_F(ImageVerifierTest, ACacheEntryCannotBeForgedBySettingTheTimeBack) {
    const std::string path = Write("image.png", PngBytes(20, false));
    std::size_t verified = 0;
    EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Verified});
    struct stat sound {};
    ASSERT_EQ(stat(path.c_str(), &sound), 0);

    std::string damaged; // of the sound file's size
    for (int badFilter = 5; badFilter < 256 && static_cast<off_t>(damaged.size()) != sound.st_size;
         ++badFilter) {
        damaged = PngBytes(20, true, badFilter);
    }
    ASSERT_EQ(damaged.size(), static_cast<std::size_t>(sound.st_size));
    const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(pwrite(descriptor, damaged.data(), damaged.size(), 0),
              static_cast<ssize_t>(damaged.size()));
    close(descriptor);
    const timespec times[2] = {sound.st_atim, sound.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    EXPECT_EQ(Run({path}, &verified), std::vector<ImageVerdict>{ImageVerdict::Damaged});
    EXPECT_EQ(verified, 1u);
}

} // namespace
} // namespace quorvane
