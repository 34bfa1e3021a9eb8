/*
 * Checks the warnings about doubtful content in an exam list, which is looked at in two ways.
 * CheckListValues walks the parsed tree for keys, heights, answer types and text images,
 * CheckListBytes looks at the raw bytes for a foreign encoding and NUL bytes, and CheckExamList
 * gives the byte warnings followed by the value warnings. Summary reduces warnings to the Found
 * fields, so whole results can be compared in order. Tests that expect text image paths set the
 * program folder override first and clear it at their end, since it outlives the test.
 */
#include "exam/ExamListCheck.h"

#include "ExamEntry.h"
#include "fs/TempFolder.h"
#include "json/CodePage949.h"
#include "json/JsonReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quorvane {
namespace {

constexpr double kColumnHeight = 702.832; // the paper's tallest column
// The 10 is how many NUL warnings are given one by one before the rest are summed up in a single
// one.
const ListCheckLimits kLimits{kColumnHeight, 10, {}};

// What a test compares of a warning.
struct Found {
    ListWarningKind kind;
    int question;
    std::string member;
    std::string value;

    bool operator==(const Found&) const = default;
};

std::vector<Found> Summary(const std::vector<ListWarning>& warnings) {
    std::vector<Found> found;
    for (const ListWarning& warning : warnings) {
        found.push_back({warning.kind, warning.questionNumber, warning.member, warning.value});
    }
    return found;
}

// GoogleTest finds this by its name and argument type, so it must stay in the namespace of Found;
// without it a mismatch would be printed as raw bytes.
void PrintTo(const Found& found, std::ostream* out) {
    *out << "{kind " << static_cast<int>(found.kind) << ", question " << found.question << ", "
         << found.member << ", " << found.value << "}";
}

std::vector<ListWarning> CheckValues(const std::string& utf8Json) {
    // The tree lives only until this function returns, so warnings must hold their own text. JSON
    // that does not parse fails the test and is then checked as a null root, which gives no
    // warnings.
    const std::unique_ptr<JsonValue> root = ParseJsonText(DecodeUtf8(utf8Json).c_str());
    EXPECT_NE(root, nullptr) << "the test's JSON does not parse";
    return CheckListValues(root.get(), kLimits);
}

// One exam_list entry whose final answer type is `type` with these height members.
std::string Entry(const std::string& type, const std::string& heights,
                  const std::string& more = "") {
    // The pieces bring their own commas: heights needs at least one member and no comma at its
    // end, while more is either empty or ends with one. A wrong comma would make the whole list
    // invalid JSON.
    return R"({"exam_key":305,)" + more + R"("answer_type_list":[{"answer_type":")" + type +
           R"(",)" + heights + "}]}";
}

using Kind = ListWarningKind;

TEST(ExamListCheckTest, SoundListsGiveNoWarnings) {
    // A height of 3071 gives 3071 * 0.228815, about 702.69 points, just under the column's
    // 702.832. The text_height of -5 passes because it stands beside a text_key of 0; a negative
    // one is reported below when the key is 12.
    const std::string rows[] = {
        R"({"exam_list":[]})",
        R"({"exam_list":[)" +
            Entry("obj", R"("exam_print_height":400,"obj_print_height":180,)"
                         R"("answer_print_height":120,"explain_print_height":260)") +
            "]}",
        // Heights as strings, keys at the edges of the 32-bit range, exactly a column high.
        R"({"exam_list":[)" +
            Entry("sbj", R"("exam_print_height":"300","answer_print_height":3071)",
                  R"("text_key":0,"text_height":-5,)") +
            "," + R"({"exam_key":-2147483648,"answer_type_list":[{"answer_type":"des"}]})" + "," +
            R"({"exam_key":"2147483647","answer_type_list":[{"answer_type":"des"}]})" + "]}",
        // Not a list at all: the list's problem, not the check's.
        R"([1,2])",
        R"({"exam_list":5})",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(CheckValues(row).empty());
    }
    EXPECT_TRUE(CheckListValues(nullptr, kLimits).empty());
}

TEST(ExamListCheckTest, EachDoubtfulValueIsNamedWithItsQuestionAndMember) {
    const std::string atl0 = "answer_type_list[0].";
    struct Row {
        const char* name;
        std::string entry;
        std::vector<Found> expected;
    };
    // A height gets one kind of warning: -1e308 is reported as out of range and not also as
    // negative. The column is judged in points: 3072 gives about 702.92, over 702.832, and 2000 +
    // 1500 gives about 800.9 although each alone fits. With an unknown type the heights are not
    // checked, so the essay's -1 is silent. Numbers are shown as parsed, 1e308 as 1e+308, and
    // strings keep their quotes.
    const std::vector<Row> rows = {
        {"negative print height",
         Entry("sbj", R"("exam_print_height":-100000)"),
         {{Kind::HeightNegative, 2, atl0 + "exam_print_height", "-100000"}}},
        {"huge print height",
         Entry("des", R"("answer_print_height":1e308)"),
         {{Kind::HeightOutOfRange, 2, atl0 + "answer_print_height", "1e+308"}}},
        {"negative huge print height",
         Entry("des", R"("explain_print_height":-1e308)"),
         {{Kind::HeightOutOfRange, 2, atl0 + "explain_print_height", "-1e+308"}}},
        {"infinite print height",
         Entry("obj", R"("obj_print_height":1e999)"),
         {{Kind::HeightNotFinite, 2, atl0 + "obj_print_height", "inf"}}},
        {"negative text given as a string",
         Entry("sbj", R"("explain_print_height":"-40")"),
         {{Kind::HeightNegative, 2, atl0 + "explain_print_height", "\"-40\""}}},
        {"taller than a column",
         Entry("sbj", R"("exam_print_height":3072)"),
         {{Kind::HeightOverColumn, 2, atl0 + "exam_print_height", "3072"}}},
        {"question and choices together taller than a column",
         Entry("obj", R"("exam_print_height":2000,"obj_print_height":1500)"),
         {{Kind::HeightOverColumn, 2, atl0 + "exam_print_height + obj_print_height", ""}}},
        {"choice height of a short-answer question is not used",
         Entry("sbj", R"("obj_print_height":-7)"),
         {}},
        {"64-bit exam key",
         R"({"exam_key":4294967296,"answer_type_list":[{"answer_type":"obj"}]})",
         {{Kind::KeyOutOfRange, 2, "exam_key", "4294967296"}}},
        {"text key as a long string",
         R"({"text_key":"99999999999","answer_type_list":[{"answer_type":"obj"}]})",
         // It saturates to a key above 0, whose text image is looked for too.
         {{Kind::KeyOutOfRange, 2, "text_key", "\"99999999999\""},
          {Kind::MissingTextImage, 2, "text_key",
           "/prog/qvd/local_text/tk-2147483647/2147483647-print-text.png"}}},
        {"unknown answer type",
         Entry("essay", R"("exam_print_height":-1)"),
         {{Kind::UnknownAnswerType, 2, atl0 + "answer_type", "\"essay\""}}},
        {"only the final answer type counts",
         R"({"answer_type_list":[{"answer_type":"obj","exam_print_height":-1},)"
         R"({"answer_type":"sbj"},{"answer_type_missing":1}]})",
         {{Kind::UnknownAnswerType, 2, "answer_type_list[2].answer_type", ""}}},
        {"no answer type list",
         R"({"exam_key":1})",
         {{Kind::NoAnswerType, 2, "answer_type_list", ""}}},
        {"an entry that is not an object", "7", {{Kind::NotAnObject, 2, "", "7"}}},
        {"text key without its text image; its height is checked too",
         Entry("sbj", R"("exam_print_height":1)", R"("text_key":12,"text_height":-3,)"),
         {{Kind::HeightNegative, 2, "text_height", "-3"},
          {Kind::MissingTextImage, 2, "text_key", "/prog/qvd/local_text/tk-12/12-print-text.png"}}},
    };
    // The expected paths start with /prog, so the folder has to be fixed before the checks. The
    // loop must not use ASSERT, which would leave the test early and keep the override set for
    // later tests.
    SetProgramAppFolderOverride(testing::kTestProgramFolder);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A sound first question: the numbers count from 1.
        const std::string list =
            R"({"exam_list":[)" + Entry("sbj", R"("exam_print_height":1)") + "," + row.entry + "]}";
        EXPECT_EQ(Summary(CheckValues(list)), row.expected);
    }
    SetProgramAppFolderOverride(std::nullopt);
}

TEST(ExamListCheckTest, KeysAreOutOfRangeJustPastTheSigned32BitEdges) {
    struct Row {
        // This is also the value expected in the warning, so it has to be written the way the
        // warning shows it, quotes included.
        std::string value; // as written in the list
        bool outOfRange;
    };
    // A fraction is cut off before the range is judged: -2147483648.9 becomes -2147483648 and
    // passes, -2147483649.5 becomes -2147483649 and does not. Numbers in strings follow the same
    // limits.
    const Row rows[] = {
        {"-2147483648", false},    {"-2147483649", true},      {"2147483647", false},
        {"2147483648", true},      {"-2147483648.9", false},   {"-2147483649.5", true},
        {"2147483647.9", false},   {"\"-2147483648\"", false}, {"\"-2147483649\"", true},
        {"\"2147483647\"", false}, {"\"2147483648\"", true},
    };
    SetProgramAppFolderOverride(testing::kTestProgramFolder);
    for (const char* key : {"text_key", "exam_key"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(key) + " " + row.value);
            const std::string list = R"({"exam_list":[{")" + std::string(key) + R"(":)" +
                                     row.value +
                                     R"(,"answer_type_list":[{"answer_type":"des"}]}]})";
            std::vector<Found> outOfRange;
            for (const Found& found : Summary(CheckValues(list))) {
                // A positive text key also has its text image looked for; only the range counts.
                if (found.kind == Kind::KeyOutOfRange) {
                    outOfRange.push_back(found);
                }
            }
            const std::vector<Found> expected =
                row.outOfRange ? std::vector<Found>{{Kind::KeyOutOfRange, 1, key, row.value}}
                               : std::vector<Found>{};
            EXPECT_EQ(outOfRange, expected);
        }
    }
    SetProgramAppFolderOverride(std::nullopt);
}

TEST(ExamListCheckTest, HeightsCarryThePointsThePaperUses) {
    const std::vector<ListWarning> warnings =
        CheckValues(R"({"exam_list":[)" +
                    Entry("sbj", R"("exam_print_height":-100000,"answer_print_height":1e308,)"
                                 R"("explain_print_height":4000)") +
                    "]}");
    ASSERT_EQ(warnings.size(), 3u);
    // The points are what a height comes to after the 32-bit conversion: -100000 gives -22881.5
    // and 4000 gives 915.26. The 1e308 does not become a large positive height but the lowest
    // 32-bit value, about -491 million points.
    EXPECT_FLOAT_EQ(warnings[0].points, static_cast<float>(-100000 * 0.228815));
    EXPECT_FLOAT_EQ(warnings[1].points, static_cast<float>(-2147483648.0 * 0.228815));
    EXPECT_FLOAT_EQ(warnings[2].points, static_cast<float>(4000 * 0.228815));
}

TEST(ExamListCheckTest, AnExistingTextImageIsNoWarning) {
    testing::TempFolder folder;
    const std::string image = folder / "qvd/local_text/tk-3/3-print-text.png";
    std::filesystem::create_directories(std::filesystem::path(image).parent_path());
    // The content is no real image: the presence of a file at the path is enough.
    testing::WriteFileBytes(image, "png");
    SetProgramAppFolderOverride(folder.path());
    const std::string list = R"({"exam_list":[)" +
                             Entry("sbj", R"("exam_print_height":1)", R"("text_key":3,)") + "," +
                             Entry("sbj", R"("exam_print_height":1)", R"("text_key":4,)") + "]}";
    EXPECT_EQ(Summary(CheckValues(list)),
              (std::vector<Found>{{Kind::MissingTextImage, 2, "text_key",
                                   folder / "qvd/local_text/tk-4/4-print-text.png"}}));
    // A folder in its place is no image either.
    std::filesystem::create_directories(folder / "qvd/local_text/tk-4/4-print-text.png");
    // Still one warning: something now exists at the path for key 4, but a folder does not silence
    // it.
    EXPECT_EQ(CheckValues(list).size(), 1u);
    SetProgramAppFolderOverride(std::nullopt);
}

TEST(ExamListCheckTest, EncodingIsToldFromTheFirstBytes) {
    struct Row {
        const char* name;
        std::string bytes;
        ListEncoding expected;
    };
    // Without a mark, the place of the NUL tells the byte order: after the brace is little-endian,
    // before it big-endian. Byte C7 followed by NUL is no such pair and stays CP949, as does a
    // single NUL. Strings with NULs carry an explicit length, since they would otherwise end at
    // the first one.
    const Row rows[] = {
        {"empty", "", ListEncoding::Cp949},
        {"CP949 JSON", "{\"a\":\"\xC7\xC7\"}", ListEncoding::Cp949},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF{}", ListEncoding::Utf8WithBom},
        {"UTF-16 LE with a mark", std::string("\xFF\xFE{\0}\0", 6),
         ListEncoding::Utf16LittleEndian},
        {"UTF-16 BE with a mark", std::string("\xFE\xFF\0{\0}", 6), ListEncoding::Utf16BigEndian},
        {"UTF-16 LE without a mark", std::string("{\0}\0", 4), ListEncoding::Utf16LittleEndian},
        {"UTF-16 BE without a mark", std::string("\0{\0}", 4), ListEncoding::Utf16BigEndian},
        {"a lone NUL", std::string("\0", 1), ListEncoding::Cp949},
        {"CP949 lead byte then NUL", std::string("\xC7\0", 2), ListEncoding::Cp949},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DetectListEncoding(row.bytes), row.expected);
        const std::vector<ListWarning> warnings = CheckListBytes(row.bytes, kLimits);
        if (row.expected == ListEncoding::Cp949) {
            for (const ListWarning& warning : warnings) {
                EXPECT_NE(warning.kind, Kind::ForeignEncoding);
            }
        } else {
            ASSERT_FALSE(warnings.empty());
            EXPECT_EQ(warnings[0].kind, Kind::ForeignEncoding);
            EXPECT_EQ(warnings[0].encoding, row.expected);
            // UTF-16's NULs are the encoding's, not reported one by one.
            EXPECT_EQ(warnings.size(), 1u);
        }
    }
}

// A list whose entries stand at known offsets: entry i (0-based) starts at 1024 * (i + 1).
std::string BlockAlignedList(int entries) {
    std::string text = R"({"exam_list":[)";
    // JSON allows spaces between its tokens, so padding moves the first entry to offset 1024
    // without changing the list.
    text.resize(1024, ' ');
    for (int i = 0; i < entries; ++i) {
        // The first entry gets a space where the others have a comma, which puts the opening brace
        // one byte into every entry's block.
        std::string entry = (i > 0 ? "," : " ") + std::string(R"({"exam_code":"c","exam_key":)") +
                            std::to_string(i + 1) + "}";
        entry.resize(1024, ' ');
        text += entry;
    }
    return text + "]}";
}

TEST(ExamListCheckTest, NulBytesAreLocatedInTheirQuestionAndMember) {
    struct Row {
        const char* name;
        std::vector<std::size_t> nulOffsets;
        std::vector<Found> expected;
        std::vector<std::uint64_t> offsets;
        // Bytes from the first NUL to the end of its 1024-byte block, the NUL included: offset 3
        // gives 1024 - 3 = 1021.
        std::vector<std::uint64_t> counts;
    };
    // Entry 2 starts at 2048: ",{"exam_code":"c","exam_key":2}".
    const std::size_t entry2 = 2048;
    // Within an entry's block, 15 is the letter c, 16 its closing quote and 28 the colon after
    // exam_key. A NUL belongs to the last member whose name is complete: offset 20 of entry 1 lies
    // inside the name exam_key and so still counts as exam_code. Once the entry is closed no
    // member is named, as at offset 200.
    const std::vector<Row> rows = {
        {"in the root before the list", {3}, {{Kind::NulByte, 0, "", ""}}, {3}, {1021}},
        {"inside a member's text",
         {entry2 + 15},
         {{Kind::NulByte, 2, "exam_code", ""}},
         {entry2 + 15},
         {1009}},
        {"after a member's name",
         {entry2 + 28},
         {{Kind::NulByte, 2, "exam_key", ""}},
         {entry2 + 28},
         {996}},
        {"padding after an entry belongs to it",
         {entry2 + 200},
         {{Kind::NulByte, 2, "", ""}},
         {entry2 + 200},
         {824}},
        {"between comma and entry: the next question",
         {entry2 + 1},
         {{Kind::NulByte, 2, "", ""}},
         {entry2 + 1},
         {1023}},
        {"two in one block: the first counts",
         {entry2 + 15, entry2 + 16},
         {{Kind::NulByte, 2, "exam_code", ""}},
         {entry2 + 15},
         {1009}},
        {"in two blocks",
         {1024 + 20, entry2 + 15},
         {{Kind::NulByte, 1, "exam_code", ""}, {Kind::NulByte, 2, "exam_code", ""}},
         {1024 + 20, entry2 + 15},
         {1004, 1009}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string bytes = BlockAlignedList(3);
        for (const std::size_t offset : row.nulOffsets) {
            bytes[offset] = '\0';
        }
        const std::vector<ListWarning> warnings = CheckListBytes(bytes, kLimits);
        EXPECT_EQ(Summary(warnings), row.expected);
        // Bounded by both sizes, so a wrong number of warnings fails above without reading past an
        // end here.
        for (std::size_t i = 0; i < warnings.size() && i < row.offsets.size(); ++i) {
            EXPECT_EQ(warnings[i].offset, row.offsets[i]);
            EXPECT_EQ(warnings[i].count, row.counts[i]);
        }
    }
}

TEST(ExamListCheckTest, NulBytesBeyondTheLimitAreCounted) {
    std::string bytes = BlockAlignedList(30);
    for (int i = 1; i <= 30; ++i) {
        // Offset 200 is padding behind entry i, so each of the 30 entry blocks has one NUL,
        // belonging to question i.
        bytes[static_cast<std::size_t>(1024 * i + 200)] = '\0';
    }
    // The last block is the short one after entry 30.
    const std::vector<ListWarning> warnings = CheckListBytes(bytes, kLimits);
    ASSERT_EQ(warnings.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(warnings[static_cast<std::size_t>(i)].questionNumber, i + 1);
    }
    EXPECT_EQ(warnings[10].kind, Kind::MoreNulBytes);
    EXPECT_EQ(warnings[10].count, 20u);
}

TEST(ExamListCheckTest, WholeCheckPutsBytesFirst) {
    // The tree comes from a different text than these bytes, as the two are passed separately. The
    // mark gives the encoding warning, which belongs to no question and has number 0, and the tree
    // gives the missing answer type.
    std::string bytes = "\xEF\xBB\xBF" + BlockAlignedList(1);
    const std::unique_ptr<JsonValue> root =
        ParseJsonText(DecodeUtf8(R"({"exam_list":[{"exam_key":1}]})").c_str());
    EXPECT_EQ(Summary(CheckExamList(bytes, root.get(), kLimits)),
              (std::vector<Found>{{Kind::ForeignEncoding, 0, "", ""},
                                  {Kind::NoAnswerType, 1, "answer_type_list", ""}}));
}

} // namespace
} // namespace quorvane
