#include "images/RawImageEmbedding.h"

#include "pdf/LibraryErrors.h"

#include "LimitedAllocator.h"

#include <gtest/gtest.h>
#include <hpdf.h>
#include <hpdf_objects.h>

#include <string>

namespace quorvane {
namespace {

void RecordInto(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* log) {
    static_cast<LibraryErrorLog*>(log)->Report(errorNo, detailNo);
}

// A small RGB image with an alpha plane.
DecodedPng WithAlpha() {
    DecodedPng png;
    png.width = 4;
    png.height = 3;
    png.color = DecodedPng::Color::Rgb;
    png.samples.assign(4 * 3 * 3, 0x80);
    png.alpha.assign(4 * 3, 0x40);
    return png;
}

bool HasSoftMask(HPDF_Image image) {
    return HPDF_Dict_GetItem(image, "SMask", HPDF_OCLASS_DICT) != nullptr;
}

// Whichever allocation fails, the image either comes back with its soft mask or not at all (its
// error reported): never opaque. The same for a copy of an embedded image. The last budget is
// enough for everything, so every step of the embedding is met failing once.
TEST(RawImageEmbeddingTest, AnImageWithAlphaNeverComesBackWithoutItsMask) {
    struct Row {
        std::string name;
        bool copy;
    };
    const Row rows[] = {{"embedded", false}, {"copied", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool madeOne = false;
        std::size_t failures = 0;
        for (long budget = 0; !madeOne; ++budget) {
            ASSERT_LT(budget, 1000);
            SCOPED_TRACE("allocations left: " + std::to_string(budget));
            LibraryErrorLog log;
            testing::allocationsLeft = -1;
            HPDF_Doc doc = HPDF_NewEx(RecordInto, testing::LimitedAlloc, testing::PlainFree, 0, &log);
            ASSERT_NE(doc, nullptr);
            HPDF_Image original = nullptr;
            if (row.copy) {
                original = EmbedDecodedPng(doc, WithAlpha());
                ASSERT_NE(original, nullptr);
            }
            testing::allocationsLeft = budget;
            ::testing::internal::CaptureStdout();
            HPDF_Image image =
                row.copy ? CopyDecodedImage(doc, original) : EmbedDecodedPng(doc, WithAlpha());
            const std::string printed = ::testing::internal::GetCapturedStdout();
            testing::allocationsLeft = -1;
            if (image != nullptr) {
                EXPECT_TRUE(HasSoftMask(image));
                EXPECT_EQ(printed, "");
                madeOne = true;
            } else {
                ++failures;
                EXPECT_TRUE(log.HasPending()); // its error reported
            }
            HPDF_Free(doc);
        }
        EXPECT_GT(failures, 2u);
    }
}

} // namespace
} // namespace quorvane
