// The paper written with no options is pinned byte for byte: the embedded fonts are an option
// and must leave it exactly as it was.

#include "fs/Files.h"

#include "PaperFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace quorvane {
namespace {

using namespace quorvane::testing;

// FNV-1a, 64 bits: stable across platforms and runs.
std::uint64_t Fingerprint(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

class DefaultPaperPinTest : public PaperTest {};

TEST_F(DefaultPaperPinTest, PaperWithoutOptionsKeepsItsBytes) {
    // Two questions with stars, a Korean title and a page number: every text the paper draws.
    // Size and fingerprint of this paper as written before fonts could be embedded.
    constexpr std::size_t kPinnedSize = 9081;
    constexpr std::uint64_t kPinnedFingerprint = 0x41cacd1ea1fa6604ull;

    ExamPaperComposer composer;
    ExamList list;
    list.push_back(Question({60.0f, 20.0f, 30.0f, 40.0f}, 0, 0, "d1"));
    list.push_back(Question({500.0f}, 0, 0, "d4"));
    ASSERT_TRUE(composer.OpenDocument());
    composer.showAnswers = true;
    composer.showExplanations = true;
    composer.LayOutQuestions(list);
    composer.DrawTitleBlock(kTitle, kSubtitle);
    composer.DrawQuestions(list);
    const std::string path = folder.Path("default.pdf");
    ASSERT_TRUE(composer.SaveDocument(path));
    composer.FreeDocument();

    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.size(), kPinnedSize);
    EXPECT_EQ(Fingerprint(bytes), kPinnedFingerprint) << std::hex << Fingerprint(bytes);
}

} // namespace
} // namespace quorvane
