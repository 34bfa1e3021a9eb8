#include "images/ImageOpenAhead.h"

#include "support/PaperTempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quorvane {
namespace {

using testing::PaperTempFolder;

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Waits (a few seconds at most) until the thread has opened count files.
bool WaitForOpened(const ImageOpenAhead& openAhead, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (openAhead.OpenedCount() < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Files of distinct content, each described as the save describes its image data: the whole
// file as one span.
class ImageOpenAheadTest : public ::testing::Test {
protected:
    void MakeFiles(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string path = folder.Path("file-" + std::to_string(i));
            contents.push_back("content of file " + std::to_string(i));
            std::ofstream(path, std::ios::binary) << contents.back();
            paths.push_back(path);
            data.push_back(std::make_unique<PngFileData>(
                path, StatFile(path).identity,
                std::vector<FileSpan>{{0, static_cast<std::uint32_t>(contents.back().size())}}));
        }
    }

    std::vector<const PngFileData*> Files() const {
        std::vector<const PngFileData*> files;
        for (const auto& one : data) {
            files.push_back(one.get());
        }
        return files;
    }

    static std::string ReadAll(int descriptor, std::size_t size) {
        std::string bytes(size, '?');
        EXPECT_EQ(pread(descriptor, bytes.data(), size, 0), static_cast<ssize_t>(size));
        return bytes;
    }

    PaperTempFolder folder;
    std::vector<std::string> paths;
    std::vector<std::string> contents;
    std::vector<std::unique_ptr<PngFileData>> data;
};

// Whatever the thread's pace, each file is handed over once, in order: opened by the thread, or
// left to the caller when the thread has not reached it. Every descriptor is closed in the end.
TEST_F(ImageOpenAheadTest, HandsOverEachFileInOrderOrLeavesItToTheCaller) {
    MakeFiles(40);
    const std::size_t descriptorsBefore = OpenDescriptors();
    for (const std::size_t maxOpen : {std::size_t{1}, std::size_t{4}, std::size_t{64}}) {
        SCOPED_TRACE("at most " + std::to_string(maxOpen) + " open ahead");
        std::size_t handedOver = 0;
        {
            ImageOpenAhead openAhead(Files(), maxOpen);
            ASSERT_TRUE(WaitForOpened(openAhead, 1));
            for (std::size_t i = 0; i < data.size(); ++i) {
                if (i % 10 == 5) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // let it run ahead
                }
                const std::optional<OpenedImageFile> opened = openAhead.Take(*data[i]);
                if (!opened) {
                    continue; // the caller would open it
                }
                ++handedOver;
                ASSERT_EQ(opened->failure, nullptr);
                ASSERT_GE(opened->descriptor, 0);
                EXPECT_EQ(ReadAll(opened->descriptor, contents[i].size()), contents[i]);
                openAhead.Close(opened->descriptor);
            }
            EXPECT_GT(handedOver, 0u);
            EXPECT_GE(openAhead.OpenedCount(), handedOver);
        }
        EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
    }
}

TEST_F(ImageOpenAheadTest, AFileChangedOrGoneIsHandedOverAsItsFailure) {
    MakeFiles(3);
    std::ofstream(paths[1], std::ios::binary | std::ios::app) << " and more"; // another size
    std::filesystem::remove(paths[2]);
    ImageOpenAhead openAhead(Files());
    ASSERT_TRUE(WaitForOpened(openAhead, 3));

    const std::optional<OpenedImageFile> sound = openAhead.Take(*data[0]);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->failure, nullptr);
    openAhead.Close(sound->descriptor);

    const std::optional<OpenedImageFile> changed = openAhead.Take(*data[1]);
    ASSERT_TRUE(changed.has_value());
    ASSERT_NE(changed->failure, nullptr);
    EXPECT_EQ(changed->descriptor, -1);
    EXPECT_EQ(changed->failure->errorNo, HPDF_INVALID_PNG_IMAGE);
    EXPECT_EQ(changed->failure->reason, "the image file " + paths[1] + " changed after it was read");

    const std::optional<OpenedImageFile> gone = openAhead.Take(*data[2]);
    ASSERT_TRUE(gone.has_value());
    ASSERT_NE(gone->failure, nullptr);
    EXPECT_EQ(gone->failure->errorNo, HPDF_FILE_OPEN_ERROR);
    EXPECT_EQ(gone->failure->detailNo, ENOENT);
}

// Left to itself, the thread opens exactly as many files as it is allowed, never one more.
TEST_F(ImageOpenAheadTest, NeverHoldsMoreFilesThanAllowed) {
    MakeFiles(12);
    for (const std::size_t maxOpen : {std::size_t{1}, std::size_t{5}}) {
        SCOPED_TRACE("at most " + std::to_string(maxOpen) + " open ahead");
        const std::size_t descriptorsBefore = OpenDescriptors();
        ImageOpenAhead openAhead(Files(), maxOpen);
        ASSERT_TRUE(WaitForOpened(openAhead, maxOpen));
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // room to open one too many
        EXPECT_EQ(openAhead.OpenedCount(), maxOpen);
        EXPECT_EQ(OpenDescriptors(), descriptorsBefore + maxOpen);
    }
}

// The process's soft descriptor limit, set for a test and put back.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &previous);
        struct rlimit lowered = previous;
        lowered.rlim_cur = soft;
        set = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &previous); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    bool set = false;

private:
    struct rlimit previous {};
};

TEST_F(ImageOpenAheadTest, ItsShareIsWhatTheDescriptorLimitLeaves) {
    struct Row {
        std::string name;
        std::size_t aboveOpenAndReserved; // the limit, over the open and reserved descriptors
        std::size_t expected;
    };
    const std::vector<Row> rows = {
        {"no room", 0, 0},
        {"room for five", 5, 5},
        {"room for more than the most it takes", 1000, ImageOpenAhead::kDefaultMaxOpen},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // OpenDescriptors counts its own listing's too.
        const DescriptorLimit limit(OpenDescriptors() - 1 + ImageOpenAhead::kReservedDescriptors +
                                    row.aboveOpenAndReserved);
        ASSERT_TRUE(limit.set);
        EXPECT_EQ(ImageOpenAhead::DescriptorsToSpare(), row.expected);
    }
}

// Out of descriptors, the thread leaves the file to the caller instead of failing it, and stops:
// the caller, closing what it was handed, can open every later file itself.
TEST_F(ImageOpenAheadTest, OutOfDescriptorsTheCallerOpensTheRest) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime opens a pipe of its own to probe memory when it checks a dynamic
    // type (as std::thread's start does); with every descriptor taken, that probe fails and
    // it reports the object as broken. The ordinary build runs this case.
    GTEST_SKIP() << "needs free descriptors the sanitizer runtime would take";
#endif
    MakeFiles(40);
    const std::size_t descriptorsBefore = OpenDescriptors();
    {
        const DescriptorLimit limit(descriptorsBefore + 6);
        ASSERT_TRUE(limit.set);
        ImageOpenAhead openAhead(Files(), 64);
        ASSERT_TRUE(WaitForOpened(openAhead, 1));
        std::size_t handedOver = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            SCOPED_TRACE(i);
            const std::optional<OpenedImageFile> opened = openAhead.Take(*data[i]);
            if (opened) {
                ASSERT_EQ(opened->failure, nullptr) << opened->failure->reason;
                ++handedOver;
                EXPECT_EQ(ReadAll(opened->descriptor, contents[i].size()), contents[i]);
                openAhead.Close(opened->descriptor);
                continue;
            }
            DataReadFailure failure;
            const int descriptor = data[i]->OpenChecked(failure);
            ASSERT_GE(descriptor, 0) << failure.reason;
            EXPECT_EQ(ReadAll(descriptor, contents[i].size()), contents[i]);
            close(descriptor);
        }
        EXPECT_GT(handedOver, 0u);
    }
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

// Asked out of order, it hands nothing over: the caller reads for itself.
TEST_F(ImageOpenAheadTest, AFileOutOfOrderIsLeftToTheCaller) {
    MakeFiles(3);
    const std::size_t descriptorsBefore = OpenDescriptors();
    {
        ImageOpenAhead openAhead(Files());
        EXPECT_FALSE(openAhead.Take(*data[1]).has_value());
        const PngFileData stranger(paths[0], StatFile(paths[0]).identity, {});
        EXPECT_FALSE(openAhead.Take(stranger).has_value());
    } // gone with files still open ahead
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
}

} // namespace
} // namespace quorvane
