#pragma once

// A temporary program folder with the side mark, question images whose pixel widths tell
// them apart in the PDF, and composing a list into a PDF that is read back.

#include "support/FlowRecords.h"
#include "support/PaperTempFolder.h"
#include "support/PdfReadBack.h"
#include "support/PngWriter.h"

#include "fs/Folders.h"
#include "paper/ExamPaperComposer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace quorvane::testing {

// Pixel widths of the generated images, one per section, so that a drawn image names its
// section.
inline constexpr std::uint32_t kExamPixels = 101;
inline constexpr std::uint32_t kObjectivePixels = 102;
inline constexpr std::uint32_t kAnswerPixels = 103;
inline constexpr std::uint32_t kExplainPixels = 104;
inline constexpr std::uint32_t kTextPixels = 105;
inline constexpr std::uint32_t kSideMarkPixels = 60;

inline constexpr char kTitle[] = "\xC1\xA6\xB8\xF1"; // a Korean word in CP949
inline constexpr char kSubtitle[] = "subtitle";

// The images of a page drawn from files of that pixel width.
inline std::vector<PdfImage> ImagesOf(const PdfPage& page, std::uint32_t pixelWidth) {
    std::vector<PdfImage> found;
    for (const PdfImage& image : page.images) {
        if (image.pixelWidth == static_cast<int>(pixelWidth)) {
            found.push_back(image);
        }
    }
    return found;
}

inline const char* LoaderName(ImageLoader loader) {
    return loader == ImageLoader::Library ? "library loader" : "pass-through loader";
}

class PaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        programFolder = folder.Path("program");
        std::filesystem::create_directories(programFolder + "/qvd");
        SetProgramAppFolderOverride(programFolder);
        sideMarkPath = programFolder + "/qvd/A001400721.png";
        ASSERT_TRUE(WritePng(sideMarkPath, {kSideMarkPixels, kSideMarkPixels}, TextLikeSample));
    }

    void TearDown() override { SetProgramAppFolderOverride(std::nullopt); }

    // Writes an RGB PNG once and returns its path.
    std::string Image(std::uint32_t pixelWidth, std::uint32_t pixelHeight = 20) {
        const std::string path = folder.Path("image-" + std::to_string(pixelWidth) + "x" +
                                             std::to_string(pixelHeight) + ".png");
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(WritePng(path, {pixelWidth, pixelHeight}, TextLikeSample));
        }
        return path;
    }

    // A record with every image path set to a generated image of its section.
    std::unique_ptr<CExamInfo> Question(const SectionHeights& heights, std::int32_t textKey = 0,
                                        std::int32_t textHeight = 0,
                                        const std::string& difficulty = "d2") {
        auto question = MakeQuestion(heights, textKey, textHeight);
        question->difficulty = difficulty;
        question->examImagePath = Image(kExamPixels);
        question->objectiveImagePath = Image(kObjectivePixels);
        question->answerImagePath = Image(kAnswerPixels);
        question->explainImagePath = Image(kExplainPixels);
        question->textImagePath = Image(kTextPixels);
        return question;
    }

    // Opens the composer's document, lays out, draws the title block and the questions.
    static void DrawWholePaper(ExamPaperComposer& composer, ExamList& list, bool answers = true,
                               bool explanations = true, const std::string& title = kTitle) {
        EXPECT_TRUE(composer.OpenDocument());
        composer.showAnswers = answers;
        composer.showExplanations = explanations;
        composer.LayOutQuestions(list);
        composer.DrawTitleBlock(title, kSubtitle);
        composer.DrawQuestions(list);
    }

    // DrawWholePaper, then saves, frees and reads the file back.
    PdfDocument Compose(ExamPaperComposer& composer, ExamList& list, bool answers = true,
                        bool explanations = true) {
        DrawWholePaper(composer, list, answers, explanations);
        return SaveAndRead(composer);
    }

    PdfDocument SaveAndRead(ExamPaperComposer& composer) {
        const std::string path = folder.Path("paper.pdf");
        EXPECT_TRUE(composer.SaveDocument(path));
        composer.FreeDocument();
        std::optional<PdfDocument> document = ReadPdf(path, folder.Path("paper-qdf.pdf"));
        EXPECT_TRUE(document.has_value());
        return document.value_or(PdfDocument{});
    }

    // Lays out and draws the list, returning what the composer prints while it draws.
    std::string DrawCapturingOutput(ExamPaperComposer& composer, ExamList& list,
                                    bool answers = true, bool explanations = true) {
        EXPECT_TRUE(composer.OpenDocument());
        composer.showAnswers = answers;
        composer.showExplanations = explanations;
        composer.LayOutQuestions(list);
        ::testing::internal::CaptureStdout();
        composer.DrawQuestions(list);
        return ::testing::internal::GetCapturedStdout();
    }

    // Draws one question whose answer image is the unreadable file `damaged`: the library's
    // line for a file that is no PNG it can read, that file alone failed, and the question's
    // other images still on the page.
    void ExpectOnlyTheAnswerImageRefused(ImageLoader loader, const std::string& damaged) {
        ExamPaperComposer composer;
        composer.imageLoader = loader;
        ExamList list;
        list.push_back(Question({50.0f, 20.0f, 40.0f, 30.0f}));
        list[0]->answerImagePath = damaged;
        EXPECT_EQ(DrawCapturingOutput(composer, list), "ERROR: error_no=103B, detail_no=0\n");
        EXPECT_EQ(composer.FailedImages(), std::vector<std::string>{damaged});
        const PdfDocument pdf = SaveAndRead(composer);
        ASSERT_EQ(pdf.pages.size(), 1u);
        EXPECT_TRUE(ImagesOf(pdf.pages[0], kAnswerPixels).empty());
        EXPECT_EQ(ImagesOf(pdf.pages[0], kExamPixels).size(), 1u);
        EXPECT_EQ(ImagesOf(pdf.pages[0], kExplainPixels).size(), 1u);
    }

    PaperTempFolder folder;
    std::string programFolder;
    std::string sideMarkPath;
};

} // namespace quorvane::testing
