/*
 * Checks a set of file identities that is kept in a file between runs, with several cache objects
 * opened in turn on one path to stand for successive runs. A cache starts with what the file
 * holds, answers lookups, and writes only when Save is called, so a test adds and saves in an
 * inner scope and then opens a second cache to see what survived. A file that is damaged or of
 * another version has to read as an empty cache, and a failed write has to leave the old file
 * alone. Some tests edit the text directly and so rely on its layout: a header line with the
 * version, one line per entry, and an end line.
 */
#include "images/VerificationCache.h"

#include "support/PaperTempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvane {
namespace {

// Gives equal identities for equal n, so a test can rebuild an entry instead of keeping it. The
// device and both nanosecond fields are the same for every n; the inode, the size and the seconds
// tell entries apart: n = 1 gives inode 1001, size 4097 and modification second 1700000001.
FileIdentity Identity(std::uint64_t n) {
    return {.device = 64769,
            .inode = 1000 + n,
            .size = 4096 + n,
            .modifiedSeconds = 1700000000 + static_cast<std::int64_t>(n),
            .modifiedNanoseconds = 123456789,
            .changedSeconds = 1700000500 + static_cast<std::int64_t>(n),
            .changedNanoseconds = 987654321};
}

// A file that cannot be opened reads as empty text, with no error.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before a cache opens it. A stream creates no folders: the parent folder has to exist
// already.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// cache file.
class VerificationCacheTest : public ::testing::Test {
protected:
    // Has to stay above the path below, whose initializer calls it: members are initialized in the
    // order of declaration.
    testing::PaperTempFolder folder;
    // In a folder that does not exist yet: saving makes it.
    std::string file = folder.Path("cache/velmorra/kestrune/verified-png");
};

TEST_F(VerificationCacheTest, RemembersIdentitiesAcrossRunsExactly) {
    {
        // The scope ends this cache before the next one opens, so the entries found later can only
        // have come through the file.
        VerificationCache cache(file);
        EXPECT_EQ(cache.Size(), 0u);
        cache.Add(Identity(1));
        cache.Add(Identity(2));
        cache.Save();
    }
    VerificationCache cache(file);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_TRUE(cache.Contains(Identity(1)));
    EXPECT_TRUE(cache.Contains(Identity(2)));
    // Any field changed is another file, or another version of it.
    struct Row {
        const char* name;
        void (*edit)(FileIdentity&);
    };
    // Some edits count down, so an older or smaller value must miss just as a newer or larger one
    // does: the match is exact equality, not a comparison of ages.
    const Row rows[] = {
        {"device", [](FileIdentity& i) { ++i.device; }},
        {"inode", [](FileIdentity& i) { ++i.inode; }},
        {"size", [](FileIdentity& i) { --i.size; }},
        {"seconds", [](FileIdentity& i) { ++i.modifiedSeconds; }},
        {"nanoseconds", [](FileIdentity& i) { ++i.modifiedNanoseconds; }},
        {"status change seconds", [](FileIdentity& i) { ++i.changedSeconds; }},
        {"status change nanoseconds", [](FileIdentity& i) { --i.changedNanoseconds; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new copy for each row, so exactly one field differs; edits made to a shared copy would
        // pile up.
        FileIdentity changed = Identity(1);
        row.edit(changed);
        EXPECT_FALSE(cache.Contains(changed));
    }
}

TEST_F(VerificationCacheTest, DamagedOrForeignFileIsAnEmptyCache) {
    {
        VerificationCache cache(file);
        cache.Add(Identity(1));
        cache.Add(Identity(2));
        cache.Save();
    }
    const std::string good = ReadText(file);
    // The edits below index into the text at offsets found in it, which needs a file that was
    // really written.
    ASSERT_FALSE(good.empty());
    struct Row {
        const char* name;
        std::string text;
    };
    std::string digitChanged = good;
    // Changes the first character after the header line: a '1' becomes '2' and anything else
    // becomes '1', so the text differs for certain while its length and its lines stay as they
    // were.
    digitChanged[good.find('\n') + 1] = digitChanged[good.find('\n') + 1] == '1' ? '2' : '1';
    const std::size_t headerEnd = good.find('\n') + 1;
    // The offset just past the first entry's line break. The text up to here followed by the text
    // from headerEnd on holds that entry twice, each line well formed in itself, so checking line
    // by line would not be enough to refuse it.
    const std::size_t firstEntryEnd = good.find('\n', headerEnd) + 1;
    std::string versionChanged = good;
    versionChanged.replace(good.find(" 2\n"), 3, " 0\n");
    const Row rows[] = {
        {"empty", ""},
        {"cut before the end line", good.substr(0, good.rfind("end"))},
        {"cut inside the end line", good.substr(0, good.size() - 3)},
        {"last line break missing", good.substr(0, good.size() - 1)},
        {"one digit changed", digitChanged},
        {"another version", versionChanged},
        {"an entry line doubled", good.substr(0, firstEntryEnd) + good.substr(headerEnd)},
        {"binary garbage", std::string(300, '\xFF')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(file, row.text);
        VerificationCache cache(file);
        // Zero, although whole entries stand before the damage in several rows: a file is taken
        // entirely or not at all.
        EXPECT_EQ(cache.Size(), 0u);
        EXPECT_FALSE(cache.Contains(Identity(1)));
    }
    // A folder where the file should be.
    std::filesystem::remove(file);
    // On Linux a folder can be opened for reading and fail only at the first read, so that failure
    // also has to end in an empty cache.
    std::filesystem::create_directory(file);
    EXPECT_EQ(VerificationCache(file).Size(), 0u);
}

// The former format keyed entries without the status change time, so that an entry could be
// forged by setting a damaged file's modification time back: a sound file of that version is
// read as an empty cache, and the next save writes the current format.
TEST_F(VerificationCacheTest, AFileOfTheFormerFormatIsAnEmptyCache) {
    const FileIdentity identity = Identity(1);
    std::string text = "quorvane verified png 1\n" + std::to_string(identity.device) + " " +
                       std::to_string(identity.inode) + " " + std::to_string(identity.size) +
                       " " + std::to_string(identity.modifiedSeconds) + " " +
                       std::to_string(identity.modifiedNanoseconds) + "\n";
    // Covers the header and the entry line with its line break, but not the end line that carries
    // the result. The checksum has to be right, or the file would be refused as damaged and the
    // version would not be tested.
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(text.data()),
                           static_cast<uInt>(text.size()));
    // The 1 is the number of entries.
    text += "end 1 " + std::to_string(crc) + "\n";
    // No cache has saved yet in this test, so nothing has made the folder.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    WriteText(file, text);
    {
        VerificationCache cache(file);
        EXPECT_EQ(cache.Size(), 0u);
        // The identity a reader would build if it accepted the old line and filled the missing
        // times with zero.
        FileIdentity withoutChangeTime = identity;
        withoutChangeTime.changedSeconds = 0;
        withoutChangeTime.changedNanoseconds = 0;
        EXPECT_FALSE(cache.Contains(identity));
        EXPECT_FALSE(cache.Contains(withoutChangeTime));
        cache.Add(Identity(2));
        cache.Save();
    }
    // Searching backward from position 0 tries that position only, so this asks whether the text
    // starts with the header.
    EXPECT_EQ(ReadText(file).rfind("quorvane verified png 2\n", 0), 0u);
    VerificationCache cache(file);
    // One, not two: saving must not carry the old file's entry over either.
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_TRUE(cache.Contains(Identity(2)));
}

// A save whose write fails (here the file size limit) leaves the old file as it was: its entries
// are all still there, and no temporary file is left beside it.
TEST_F(VerificationCacheTest, AFailedSaveKeepsTheOldEntries) {
    {
        VerificationCache cache(file);
        cache.Add(Identity(1));
        cache.Add(Identity(2));
        cache.Save();
    }
    const std::string old = ReadText(file);
    {
        VerificationCache cache(file);
        for (std::size_t i = 3; i < 200; ++i) {
            cache.Add(Identity(i));
        }
        struct rlimit previous {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
        // By default this signal ends the process when a write passes the size limit. Ignored, it
        // lets the write fail with an error, which is the case under test.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = previous;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without privileges.
        small.rlim_cur = old.size() + 100; // the new file is far longer
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        cache.Save();
        // The limit and the signal handler belong to the whole process and would disturb later
        // tests. The limit goes back first, so no write can meet it while the signal's default
        // action is in force.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    EXPECT_EQ(ReadText(file), old);
    VerificationCache cache(file);
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_TRUE(cache.Contains(Identity(1)));
    EXPECT_TRUE(cache.Contains(Identity(2)));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(VerificationCacheTest, SavesOnlyWhatIsNewAndLeavesNoOtherFile) {
    VerificationCache first(file);
    first.Save();
    EXPECT_FALSE(std::filesystem::exists(file)); // nothing added, nothing written
    first.Add(Identity(1));
    first.Save();
    const auto written = std::filesystem::last_write_time(file);
    VerificationCache second(file);
    EXPECT_TRUE(second.Contains(Identity(1)));
    second.Save();
    // A lookup that finds its entry adds nothing, so it alone gives Save no reason to write.
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(file).parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u); // no temporary file left beside it
}

// Two runs at once: each saves over the other, and neither loses what the other verified.
TEST_F(VerificationCacheTest, RunsSavingOneAfterTheOtherKeepBothRunsEntries) {
    VerificationCache a(file);
    // Opened before the first cache saves, so it does not hold that cache's entry in memory. Its
    // own save has to take the entry from the file as it stands then.
    VerificationCache b(file);
    a.Add(Identity(1));
    b.Add(Identity(2));
    a.Save();
    b.Save();
    VerificationCache after(file);
    EXPECT_TRUE(after.Contains(Identity(1)));
    EXPECT_TRUE(after.Contains(Identity(2)));
}

TEST_F(VerificationCacheTest, DropsTheLeastRecentlyUsedBeyondItsLimit) {
    // Has to be above 7, so that entry 7 is among those that fill the cache.
    constexpr std::size_t kLimit = VerificationCache::kMaxEntries;
    {
        VerificationCache cache(file);
        for (std::size_t i = 0; i < kLimit; ++i) {
            cache.Add(Identity(i));
        }
        cache.Save();
    }
    {
        VerificationCache cache(file);
        ASSERT_EQ(cache.Size(), kLimit);
        // The lookup counts as a use, and Save has to carry that into the file's order.
        EXPECT_TRUE(cache.Contains(Identity(7))); // used in this run
        cache.Add(Identity(kLimit));
        cache.Save();
    }
    VerificationCache cache(file);
    EXPECT_EQ(cache.Size(), kLimit);
    EXPECT_TRUE(cache.Contains(Identity(kLimit)));
    EXPECT_TRUE(cache.Contains(Identity(7)));
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < kLimit; ++i) {
        dropped += cache.Contains(Identity(i)) ? 0 : 1;
    }
    // There are kLimit + 1 identities for kLimit places. The newest was found above, so the one
    // missing is among the first kLimit.
    EXPECT_EQ(dropped, 1u);
}

TEST_F(VerificationCacheTest, WithoutAFileRemembersWithinTheRunOnly) {
    // An empty path gives a cache that lives in memory alone; Save may still be called on it.
    VerificationCache cache("");
    cache.Add(Identity(1));
    EXPECT_TRUE(cache.Contains(Identity(1)));
    cache.Save();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file).parent_path()));
}

} // namespace
} // namespace quorvane
