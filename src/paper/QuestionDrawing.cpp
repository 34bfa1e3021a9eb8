// The composer's drawing pass: images at their recorded placements, and the marks beside
// each question's first block.

#include "paper/ExamPaperComposer.h"

#include "exam/SectionNames.h"
#include "fs/Folders.h"
#include "layout/DrawnImages.h"
#include "images/ImageVerifier.h"
#include "paper/PageDrawing.h"
#include "layout/PaperGeometry.h"
#include "images/PaperImages.h"
#include "layout/PaperStyle.h"
#include "json/CodePage949.h"

#include <cstdio>

namespace quorvane {

namespace {

// The widest number drawn at full size must fit beside the question image.
static_assert(kFullSizeQuestionNumberDigits * kMarkDigitWidthEm * kQuestionNumberFontSize <=
              kQuestionNumberRoom);

// The top edge of a block, from which the marks hang: lower edge plus drawn height, added as
// floats.
float BlockTop(const CExamInfo& question, std::string_view section,
               const SectionPlacement& placement) {
    return placement.y + question.GetPrintHeight(section) * placement.scale;
}

// A mark's distance below the top edge is taken in double and rounded once.
float Below(float top, double drop) {
    return static_cast<float>(static_cast<double>(top) - drop);
}

double MarkX(const PaperDescription& paper, const SectionPlacement& placement) {
    return paper.grid->markX[static_cast<std::size_t>(ColumnOf(*paper.grid, placement.x))];
}

} // namespace

void ExamPaperComposer::DrawQuestions(const ExamList& examList) {
    if (!document) {
        return;
    }
    images = std::make_unique<PaperImages>(document.get(), imageLoader, shareImages, errors,
                                           failedImages);
    // One walk over what the flow placed: the files to verify ahead and the drawing both.
    const std::vector<DrawnBlock> blocks = DrawnBlocks(examList, *paper);
    if (imageLoader == ImageLoader::PassThrough && verifyImages) {
        verifier = std::make_unique<ImageVerifier>(DrawnImagePaths(blocks, *paper, SideMarkPath()),
                                                   verificationCacheFile);
        images->VerifyWith(verifier.get());
    }
    for (const DrawnBlock& block : blocks) {
        const int number = static_cast<int>(block.question + 1);
        DrawBlock(number, *examList[block.question], block);
        // Every image that failed while this block was drawn was its question's.
        failedImageQuestions.resize(failedImages.size(), number);
    }
    if (verifier) {
        verifier->Finish(); // once, after the last question: the helper works for the whole pass
    }
}

// Blocks come in the paper's steps' order, which is also the stacking order on the page.
void ExamPaperComposer::DrawBlock(int number, const CExamInfo& question, const DrawnBlock& block) {
    DrawSectionImage(*block.path, block.placement, block.width, block.height);
    if (block.carriesMarks) {
        DrawMarks(number, question, *block.placement,
                  BlockTop(question, block.section, *block.placement));
    }
}

void ExamPaperComposer::DrawSectionImage(const std::string& path, const SectionPlacement* placement,
                                         double width, float height) {
    if (placement == nullptr || placement->page == nullptr) {
        return;
    }
    HPDF_Image image = images->Load(path);
    if (image == nullptr) {
        if (paper->imagePlaceholders && !path.empty()) {
            DrawImagePlaceholder(path, placement->page, placement->x, placement->y,
                                 width * placement->scale, height * placement->scale);
        }
        return;
    }
    // A shrunk block keeps its aspect: width and height scale alike from its lower left.
    HPDF_Page_DrawImage(placement->page, image, placement->x, placement->y,
                        static_cast<HPDF_REAL>(width * placement->scale),
                        height * placement->scale);
    TakeLibraryError();
}

// In the image's place as laid out: the frame, then "그림 없음" with the file's name below it
// (beside it in a low frame), clipped to the frame.
void ExamPaperComposer::DrawImagePlaceholder(const std::string& path, HPDF_Page page, double x,
                                             double y, double width, double height) {
    const auto real = [](double value) { return static_cast<HPDF_REAL>(value); };
    HPDF_Page_GSave(page);
    HPDF_Page_SetLineWidth(page, kPlaceholderLineWidth);
    HPDF_Page_SetGrayStroke(page, kPlaceholderGray);
    HPDF_Page_Rectangle(page, real(x), real(y), real(width), real(height));
    HPDF_Page_Stroke(page);
    HPDF_Font font = PaperFont(PaperFontRole::Mark);
    if (font != nullptr) {
        // File names are UTF-8; the paper's texts CP949.
        const std::size_t slash = path.find_last_of('/');
        const std::string name = EncodeCp949(DecodeUtf8(path.substr(slash + 1)));
        HPDF_Page_Rectangle(page, real(x), real(y), real(width), real(height));
        HPDF_Page_Clip(page);
        HPDF_Page_EndPath(page);
        HPDF_Page_SetFontAndSize(page, font, kPlaceholderFontSize);
        HPDF_Page_SetGrayFill(page, kPlaceholderGray);
        const double left = x + kPlaceholderTextInset;
        if (height >= kPlaceholderTwoLineHeight) {
            const double first = y + height - kPlaceholderFirstBaseline;
            ShowTextAt(page, left, first, PaperText(kMissingImageText));
            ShowTextAt(page, left, first - kPlaceholderLineStep, PaperText(name));
        } else {
            const double baseline =
                y + height / 2 - kPlaceholderBaselineBelowMiddle * kPlaceholderFontSize;
            ShowTextAt(page, left, baseline,
                       PaperText(std::string(kMissingImageText) + kPlaceholderNameGap + name));
        }
    }
    HPDF_Page_GRestore(page);
    TakeLibraryError();
}

void ExamPaperComposer::DrawMarks(int number, const CExamInfo& question,
                                  const SectionPlacement& placement, float top) {
    DrawQuestionNumber(number, placement, top);
    if (paper->marks.difficulty) {
        DrawDifficultyMark(question, placement, top);
    }
    if (paper->marks.sideMark) {
        DrawSideMark(placement, top);
    }
}

void ExamPaperComposer::DrawQuestionNumber(int number, const SectionPlacement& placement,
                                           float top) {
    char text[16];
    std::snprintf(text, sizeof text, kQuestionNumberFormat, number);
    DrawMarkText(placement, top, QuestionNumberFontSize(number, paper->marks.numberSize),
                 paper->marks.numberDrop, text);
}

void ExamPaperComposer::DrawDifficultyMark(const CExamInfo& question,
                                           const SectionPlacement& placement, float top) {
    const double scale = paper->marks.scale;
    DrawMarkText(placement, top, static_cast<float>(kDifficultyMarkFontSize * scale),
                 kDifficultyMarkDrop * scale, question.GetDifficultyMark());
}

void ExamPaperComposer::DrawMarkText(const SectionPlacement& placement, float top, float size,
                                     double drop, const std::string& text) {
    if (placement.page == nullptr) {
        return;
    }
    HPDF_Font font = PaperFont(PaperFontRole::Mark);
    if (font == nullptr) {
        return;
    }
    HPDF_Page_SetFontAndSize(placement.page, font, size);
    HPDF_Page_SetRGBFill(placement.page, kMarkColour.red, kMarkColour.green, kMarkColour.blue);
    ShowTextAt(placement.page, MarkX(*paper, placement), Below(top, drop), PaperText(text));
    TakeLibraryError();
}

std::string ExamPaperComposer::SideMarkPath() const {
    return (programFolder ? *programFolder : GetProgramAppFolder()) + kSideMarkFile;
}

void ExamPaperComposer::DrawSideMark(const SectionPlacement& placement, float top) {
    if (placement.page == nullptr) {
        return;
    }
    HPDF_Image image = images->Load(SideMarkPath());
    if (image == nullptr) {
        return;
    }
    const double scale = paper->marks.scale;
    const auto size = static_cast<HPDF_REAL>(kSideMarkSize * scale);
    HPDF_Page_DrawImage(placement.page, image, static_cast<HPDF_REAL>(MarkX(*paper, placement)),
                        Below(top, kSideMarkDrop * scale), size, size);
    TakeLibraryError();
}

} // namespace quorvane
