// quorvane-build with a FIFO where an image file should be: the run neither waits for a
// writer nor reads the FIFO, reports the file and writes the paper.
#include "AppTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

namespace quorvane {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Opening a FIFO for reading normally blocks until some process opens it for writing, and this
// test starts no writer. Without a limit, a build that opened the FIFO would hang the whole test
// program instead of failing one row.
constexpr auto kDeadline = std::chrono::seconds(30);

// Runs the program, killing it once the deadline has passed.
testing::ProcessResult RunWithin(const std::vector<std::string>& args, const fs::path& scratch) {
    testing::RunOptions options;
    options.deadline = kDeadline;
    return testing::RunProcess(QUORVANE_BUILD_EXE, args, scratch, options);
}

TEST(ImageFifoTest, AFifoImageIsReportedWithoutWaiting) {
    struct Row {
        std::string name;
        fs::path fifo; // relative to the program folder
        bool share;
    };
    const fs::path question = fs::path("qvd") / "local_exam" / "ek-305" / "305-print-obj-exam.png";
    const fs::path sideMark = fs::path("qvd") / "A001400721.png";
    const std::vector<Row> rows = {
        {"question image", question, false},
        {"side mark", sideMark, false},
        {"question image, shared images", question, true},
        {"side mark, shared images", sideMark, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder temp;
        const fs::path program = temp.path / "program";
        const fs::path user = temp.path / "user";
        const fs::path scratch = temp.path / "scratch";
        fs::create_directories(scratch);
        // The images are written first and one is then swapped for the FIFO, so each row's folder
        // differs from a usable exam in that single entry.
        testing::WriteQuestionImages(program, 305, "obj");
        WriteFile(program / "qvd" / "exam.txt",
                  R"({"exam_list":[{"exam_key":305,"difficulty":"d1","answer_type_list":)"
                  R"([{"answer_type":"obj","exam_print_height":400,"obj_print_height":200}]}]})");
        const fs::path fifo = program / row.fifo;
        // mkfifo fails when its path already exists, so a file standing there has to go first.
        fs::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

        std::vector<std::string> args{"--program-folder", program.string(), "--user-folder",
                                      user.string()};
        if (row.share) {
            args.push_back("--share-images");
        }
        const testing::ProcessResult result = RunWithin(args, scratch);
        // Fatal and checked first, because the exit code and output of a killed run say nothing
        // about how the program reports the image.
        ASSERT_FALSE(result.timedOut) << "still waiting after " << kDeadline.count() << " s";
        // The run is made without --strict, so an image that cannot be loaded leaves the exit code
        // at 0.
        EXPECT_EQ(result.exitCode, 0);
        // The newline in the searched text pins the end of the path, while the substring search
        // lets other lines stand around it.
        EXPECT_NE(result.err.find("cannot load the image file " + fifo.string() + "\n"),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.out.find("ERROR: error_no=103B, detail_no=0\n"), std::string::npos)
            << result.out;
        EXPECT_TRUE(testing::LooksLikePdf(ReadFile(user / "quorv" / "quorv.pdf")));
    }
}

} // namespace
} // namespace quorvane
