#pragma once

// The benchmark exam shared by the benchmarks: 1,000 questions of 900 x 400 text-like RGB
// images (exam, objective, answer, explanation), a 900 x 500 text image for every fifth, the
// 60 x 60 side mark; the image files behind its paths drawn from a small pool of distinct
// files. Also the process's peak resident memory, reset before and read after a run.

#include "exam/CExamInfo.h"
#include "fs/Folders.h"
#include "support/PngWriter.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace quorvane::bench {

constexpr int kQuestions = 1000;
constexpr int kTextEvery = 5;
constexpr int kDistinctImages = 24; // files behind the paper's paths
constexpr std::uint32_t kImageWidth = 900;
constexpr std::uint32_t kImageHeight = 400;
constexpr std::uint32_t kTextImageHeight = 500;
constexpr std::uint32_t kSideMarkPixels = 60;
// Print heights as the exam list gives them (points = value x 0.228815).
constexpr int kExamPrintHeight = 420;
constexpr int kObjPrintHeight = 180;
constexpr int kAnswerPrintHeight = 260;
constexpr int kExplainPrintHeight = 520;
constexpr std::int32_t kTextHeight = 110; // points

inline float Points(int printHeight) {
    return static_cast<float>(printHeight * 0.228815);
}

// A fresh folder below the system's temporary folder, named from prefix; aborts on failure.
inline std::string MakeTempFolder(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(templ.data()) == nullptr) {
        std::abort();
    }
    return templ;
}

// Pool file i (a question image, or a text image when text) in folder.
inline std::string PoolImagePath(const std::string& folder, int i, bool text) {
    return folder + "/pool-" + std::to_string(i) + (text ? "-text" : "") + ".png";
}

// Writes the side mark into qvdFolder and the pool of distinct images into poolFolder.
inline void WriteImagePool(const std::string& qvdFolder, const std::string& poolFolder) {
    testing::WritePng(qvdFolder + "/A001400721.png", {kSideMarkPixels, kSideMarkPixels},
                      testing::TextLikeSample);
    for (int i = 0; i < kDistinctImages; ++i) {
        // Shifted strokes, so that the files differ as scanned questions do.
        auto sample = [i](std::uint32_t x, std::uint32_t y, int c) {
            return testing::TextLikeSample(x + 13u * i, y + 7u * i, c);
        };
        testing::WritePng(PoolImagePath(poolFolder, i, false), {kImageWidth, kImageHeight}, sample);
        testing::WritePng(PoolImagePath(poolFolder, i, true), {kImageWidth, kTextImageHeight},
                          sample);
    }
}

// How a path of the paper gets its pool file.
enum class PoolFile {
    HardLink, // one file under many names
    Copy,     // a file of its own for every path
};

// The program folder (also the process's program folder while it lives) with the side mark
// and the pool; every image path of the paper made on first use. Made once, removed at exit.
class BenchExamFolder {
public:
    BenchExamFolder(const std::string& prefix, PoolFile poolFile)
        : root(MakeTempFolder(prefix)), poolFile_(poolFile) {
        std::filesystem::create_directories(root + "/qvd/images");
        SetProgramAppFolderOverride(root);
        WriteImagePool(root + "/qvd", root + "/qvd");
    }
    ~BenchExamFolder() {
        SetProgramAppFolderOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    BenchExamFolder(const BenchExamFolder&) = delete;
    BenchExamFolder& operator=(const BenchExamFolder&) = delete;

    // A path of its own for every image of the paper.
    std::string ImagePath(int question, const std::string& section) {
        const std::string path =
            root + "/qvd/images/" + std::to_string(question) + "-" + section + ".png";
        if (!std::filesystem::exists(path)) {
            const int pool = (question * 4 + static_cast<int>(section.size())) % kDistinctImages;
            if (poolFile_ == PoolFile::Copy) {
                std::filesystem::copy_file(Pool(pool, section == "text"), path);
            } else {
                std::filesystem::create_hard_link(Pool(pool, section == "text"), path);
            }
        }
        return path;
    }

    std::string Pool(int i, bool text) const { return PoolImagePath(root + "/qvd", i, text); }

    const std::string root;

private:
    PoolFile poolFile_;
};

// The exam's questions, every section on, their image paths in folder.
inline ExamList MakeBenchExamList(BenchExamFolder& folder) {
    ExamList list;
    for (int i = 0; i < kQuestions; ++i) {
        auto question = std::make_unique<CExamInfo>();
        question->answerType = "obj";
        question->difficulty = "d" + std::to_string(1 + i % 4);
        auto heights = std::make_unique<PrintHeights>();
        heights->examHeight = Points(kExamPrintHeight);
        heights->objHeight = Points(kObjPrintHeight);
        heights->questionHeight = heights->objHeight + heights->examHeight;
        heights->answerHeight = Points(kAnswerPrintHeight);
        heights->explainHeight = Points(kExplainPrintHeight);
        question->objHeights = std::move(heights);
        if (i % kTextEvery == 0) {
            question->textKey = 1 + i / kTextEvery;
            question->textHeight = kTextHeight;
            question->textImagePath = folder.ImagePath(i, "text");
        }
        question->examImagePath = folder.ImagePath(i, "exam");
        question->objectiveImagePath = folder.ImagePath(i, "objective");
        question->answerImagePath = folder.ImagePath(i, "answer");
        question->explainImagePath = folder.ImagePath(i, "explain");
        list.push_back(std::move(question));
    }
    return list;
}

// Starts a new resident-set peak at the memory in use now, where Linux allows it. What an
// earlier run freed is handed back to the system first; otherwise it would stay resident and
// count as this run's peak.
inline void ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A size field of /proc/self/status ("VmHWM:", "VmRSS:") in MiB, or nullopt without it.
inline std::optional<double> StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::stod(line.substr(field.size())) / 1024.0; // kB
        }
    }
    return std::nullopt;
}

// The resident-set peak since the last reset; elsewhere the process's peak so far.
inline double PeakMemoryMiB() {
    if (const std::optional<double> peak = StatusMiB("VmHWM:")) {
        return *peak;
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

} // namespace quorvane::bench
