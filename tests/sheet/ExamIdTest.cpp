/*
 * Pins ExamIdOf to published-style FNV-1a values, then checks that the id repeats for equal input
 * and differs once the input is altered.
 */
#include "sheet/ExamId.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane {
namespace {

TEST(ExamId, IsTheFnv1aHashOfTheBytesInSixteenHexDigits) {
    struct Row {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // The last row passes its length, since a plain literal would end at the NUL and hash only
    // "a".
    const Row rows[] = {
        {"no bytes: the offset basis", "", "cbf29ce484222325"},
        {"one byte", "a", "af63dc4c8601ec8c"},
        {"a word", "foobar", "85944171f73967e8"},
        {"a NUL byte counts", std::string("a\0b", 3), "e5d29919042666b2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExamIdOf(row.bytes), row.expected);
    }
}

TEST(ExamId, ChangesWithAnyByte) {
    const std::string list = R"({"exam_list":[{"exam_key":305}]})";
    const std::string id = ExamIdOf(list);
    EXPECT_EQ(ExamIdOf(list), id);
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string changed = list;
        // Flipping the lowest bit guarantees a different byte: '{' (0x7B) becomes 'z' (0x7A).
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_NE(ExamIdOf(changed), id) << "byte " << i;
    }
    EXPECT_NE(ExamIdOf(list + " "), id);
}

} // namespace
} // namespace quorvane
