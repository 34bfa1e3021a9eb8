#include "images/ImageOpenAhead.h"

#include "support/PaperTempFolder.h"

#include <gtest/gtest.h>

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
