// quorvane-build with image files that must not be embedded or opened: damaged image data
// behind valid CRCs, and FIFOs, which must not hold the build up. Runs are given a time limit.
#include "AppTestSupport.h"
#include "support/CraftedPng.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>

namespace quorvane {
namespace {

using testing::Lines;
using testing::ProcessResult;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

constexpr auto kTimeLimit = std::chrono::seconds(30);

// One question of type obj with a height for each of its sections, so that the answer image is
// called for as well as the question image. A list without the answer height would not serve the
// damaged-answer row.
const std::string kOneQuestionList =
    R"({"exam_list":[{"exam_key":305,"difficulty":"d1","answer_type_list":[{"answer_type":"obj",)"
    R"("exam_print_height":400,"obj_print_height":200,"answer_print_height":100,)"
    R"("explain_print_height":150}]}]})";

// Each test starts from a complete exam and then spoils one thing. All paths derive from the one
// temporary folder, so program files, output, scratch files and cache stay apart from the user's
// own and vanish together.
class ImageVerificationBuildTest : public ::testing::Test {
protected:
    void SetUp() override { MakeExam(); }

    // The one-question exam with all its images; the folder is emptied first.
    void MakeExam() {
        // This removes the temporary folder itself, and creating the scratch folder brings it
        // back. The paper and the cache of an earlier run go too, so a table row cannot pass on
        // what the row before it left behind.
        fs::remove_all(temp.path);
        fs::create_directories(scratch());
        testing::WriteQuestionImages(programFolder(), 305, "obj");
        WriteFile(programFolder() / "qvd" / "exam.txt", kOneQuestionList);
    }

    fs::path programFolder() const { return temp.path / "program"; }
    fs::path scratch() const { return temp.path / "scratch"; }
    fs::path cacheHome() const { return temp.path / "cache"; }
    fs::path outputFile() const { return temp.path / "user" / "quorv" / "quorv.pdf"; }
    // The section is the last part of the file name: "exam" gives 305-print-obj-exam.png. The key
    // 305 and the type obj must match the exam list and the images written by MakeExam.
    fs::path Image(const char* section) const {
        return programFolder() / "qvd" / "local_exam" / "ek-305" /
               (std::string("305-print-obj-") + section + ".png");
    }

    // Runs quorvane-build with args and extra environment entries ("NAME=value"), killing it
    // when it has not ended within the time limit.
    ProcessResult Run(const std::vector<std::string>& extra,
                      const std::vector<std::string>& environment = {}) {
        std::vector<std::string> args{"--program-folder", programFolder().string(), "--user-folder",
                                      (temp.path / "user").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        testing::RunOptions options;
        options.setEnvironment = environment;
        // The cache home is set for every run, so no test reads or fills the real one of the user
        // running the tests. Runs within one test share it, which the cold and warm comparison
        // relies on.
        options.setEnvironment.push_back("XDG_CACHE_HOME=" + cacheHome().string());
        options.deadline = kTimeLimit;
        return testing::RunProcess(QUORVANE_BUILD_EXE, args, scratch(), options);
    }

    TempFolder temp;
};

// Builds a PNG whose damage shows only once the image data is decompressed and its rows are
// decoded. The row bytes are changed before compression, so the zlib stream is made over the
// damaged bytes and is itself consistent.
std::string CraftedAnswerWithFilterType5() {
    testing::CraftedPng png{.width = 16, .height = 16, .colorType = 2, .idat = {}};
    std::string rows = testing::CraftedRows(png);
    // A row is one filter byte and 16 pixels of 3 bytes, 49 bytes in all, so index 98 is the
    // filter byte of the third row. PNG defines filter types 0 to 4, which makes 5 invalid.
    rows[2 * (1 + 16 * 3)] = 5;
    png.idat = {testing::ZlibStream(rows)};
    return testing::CraftedPngFile(png);
}

TEST_F(ImageVerificationBuildTest, UnusableImagesAreToldAndTheBuildEndsInTime) {
    struct Row {
        std::string name;
        const char* section; // the image replaced, or the side mark for nullptr
        std::function<void(const fs::path&)> replace;
        std::vector<std::string> extra;
    };
    // The lambda returns nothing because ASSERT_EQ can only be used in a void function.
    auto fifo = [](const fs::path& path) {
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    };
    const std::vector<Row> rows = {
        {"question image is a FIFO", "exam", fifo, {"--strict"}},
        {"question image is a FIFO, shared images", "exam", fifo, {"--strict", "--share-images"}},
        {"side mark is a FIFO", nullptr, fifo, {"--strict"}},
        {"answer image data damaged behind valid CRCs",
         "answer",
         [](const fs::path& path) { WriteFile(path, CraftedAnswerWithFilterType5()); },
         {"--strict"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // SetUp has built the exam once already, but each row replaces an image and writes a
        // paper, so it is rebuilt for every row.
        MakeExam();
        const fs::path image = row.section != nullptr ? Image(row.section)
                                                      : programFolder() / "qvd" / "A001400721.png";
        row.replace(image);
        const ProcessResult result = Run(row.extra);
        ASSERT_FALSE(result.timedOut);
        // With --strict an image that cannot be loaded turns the exit code into 1, yet the paper
        // is still written, as the last check of the row shows.
        EXPECT_EQ(result.exitCode, 1);
        // The whole error output is compared, so the image must be told exactly once and nothing
        // else may be said, with shared images too.
        EXPECT_EQ(Lines(result.err),
                  std::vector<std::string>{"quorvane-build: cannot load the image file " +
                                           image.string()});
        EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"ERROR: error_no=103B, detail_no=0",
                                                               outputFile().string()}));
        EXPECT_TRUE(testing::LooksLikePdf(ReadFile(outputFile())));
    }
}

// The exam must stay untouched between the two runs: calling MakeExam again would delete the cache
// and make the second run cold as well.
TEST_F(ImageVerificationBuildTest, VerifiedImagesAreRememberedInTheCacheHome) {
    const ProcessResult cold = Run({"--strict"});
    ASSERT_FALSE(cold.timedOut);
    EXPECT_EQ(cold.exitCode, 0);
    const fs::path cache = cacheHome() / "velmorra" / "kestrune" / "verified-png";
    ASSERT_TRUE(fs::is_regular_file(cache));
    // Read before the second run, which writes its paper to the same path. The equal bytes later
    // show that remembered images do not change the paper.
    const std::string coldPaper = ReadFile(outputFile());
    const std::string entries = ReadFile(cache);

    const ProcessResult warm = Run({"--strict"});
    EXPECT_EQ(warm.exitCode, 0);
    EXPECT_EQ(warm.err, "");
    EXPECT_EQ(ReadFile(outputFile()), coldPaper);
    EXPECT_EQ(ReadFile(cache), entries); // nothing new to remember
}

// A cache home that cannot hold the cache costs nothing but time.
TEST_F(ImageVerificationBuildTest, CacheThatCannotBeWrittenDoesNotFailTheBuild) {
    // A regular file at this path makes it impossible to create folders below it. The run must
    // stay silent and exit with 0 even under --strict, so a cache failure does not count as a
    // problem of the build.
    WriteFile(cacheHome(), "a file where the cache folder should be");
    const ProcessResult result = Run({"--strict"});
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(testing::LooksLikePdf(ReadFile(outputFile())));
}

} // namespace
} // namespace quorvane
