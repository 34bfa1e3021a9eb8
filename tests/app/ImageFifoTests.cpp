// quorvane-build with a FIFO where an image file should be: the run neither waits for a
// writer nor reads the FIFO, reports the file and writes the paper.
#include "AppTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace quorvane {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

constexpr auto kDeadline = std::chrono::seconds(30);

struct TimedResult {
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program like testing::RunProcess, but kills it once the deadline has passed.
TimedResult RunWithin(const std::vector<std::string>& args, const fs::path& scratch) {
    const std::string outPath = (scratch / "stdout.txt").string();
    const std::string errPath = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argStrings{QUORVANE_BUILD_EXE};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    TimedResult result;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, QUORVANE_BUILD_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << QUORVANE_BUILD_EXE;
        return result;
    }
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.finished = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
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
        testing::WriteQuestionImages(program, 305, "obj");
        WriteFile(program / "qvd" / "exam.txt",
                  R"({"exam_list":[{"exam_key":305,"difficulty":"d1","answer_type_list":)"
                  R"([{"answer_type":"obj","exam_print_height":400,"obj_print_height":200}]}]})");
        const fs::path fifo = program / row.fifo;
        fs::remove(fifo);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

        std::vector<std::string> args{"--program-folder", program.string(), "--user-folder",
                                      user.string()};
        if (row.share) {
            args.push_back("--share-images");
        }
        const TimedResult result = RunWithin(args, scratch);
        ASSERT_TRUE(result.finished) << "still waiting after " << kDeadline.count() << " s";
        EXPECT_EQ(result.exitCode, 0);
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
