// The composer's drawing pass: images at their recorded placements, and the marks beside
// each question image.

#include "paper/ExamPaperComposer.h"

#include "exam/SectionNames.h"
#include "fs/Folders.h"
#include "paper/DrawnImages.h"
#include "paper/ImageVerifier.h"
#include "paper/PageDrawing.h"
#include "paper/PaperGeometry.h"
#include "paper/PaperImages.h"
#include "paper/PaperStyle.h"

#include <cstdio>

namespace quorvane {

namespace {

// The question image's top edge, from which the marks hang: lower edge plus drawn height,
// added as floats.
float QuestionImageTop(const CExamInfo& question, const SectionPlacement& placement) {
    return placement.y + question.GetPrintHeight(kSectionExam) * placement.scale;
}

// A mark's distance below the top edge is taken in double and rounded once.
float Below(float top, double drop) {
    return static_cast<float>(static_cast<double>(top) - drop);
}

double MarkX(const SectionPlacement& placement) {
    return static_cast<double>(placement.x) > kColumnTest ? kRightColumnMarkX : kLeftColumnMarkX;
}

} // namespace

void ExamPaperComposer::DrawQuestions(const ExamList& examList) {
    if (!document) {
        return;
    }
    images = std::make_unique<PaperImages>(document.get(), imageLoader, shareImages, errors,
                                           failedImages);
    if (imageLoader == ImageLoader::PassThrough && verifyImages) {
        verifier = std::make_unique<ImageVerifier>(
            DrawnImagePaths(examList, showAnswers, showExplanations), verificationCacheFile);
        images->VerifyWith(verifier.get());
    }
    for (std::size_t index = 0; index < examList.size(); ++index) {
        const CExamInfo* question = examList[index].get();
        if (question == nullptr) {
            continue;
        }
        if (question->textKey > 0) {
            DrawSectionImage(question->textImagePath, question->GetPlacement(kSectionText),
                             kColumnWidth, question->GetPrintHeight(kSectionText));
        }
        const SectionPlacement* exam = question->GetPlacement(kSectionExam);
        if (exam == nullptr) {
            continue;
        }
        DrawSectionImage(question->examImagePath, exam, kQuestionImageWidth,
                         question->GetPrintHeight(kSectionExam));
        DrawQuestionNumber(static_cast<int>(index + 1), *question, *exam);
        DrawDifficultyMark(*question, *exam);
        DrawSideMark(*question, *exam);
        if (const SectionPlacement* objective = question->GetPlacement(kSectionObj)) {
            DrawSectionImage(question->objectiveImagePath, objective, kQuestionImageWidth,
                             question->GetPrintHeight(kSectionObj));
        }
        if (showAnswers) {
            DrawSectionImage(question->answerImagePath, question->GetPlacement(kSectionAnswer),
                             kColumnWidth, question->GetPrintHeight(kSectionAnswer));
        }
        if (showExplanations) {
            DrawSectionImage(question->explainImagePath, question->GetPlacement(kSectionExplain),
                             kColumnWidth, question->GetPrintHeight(kSectionExplain));
        }
    }
    if (verifier) {
        verifier->Finish();
    }
}

void ExamPaperComposer::DrawSectionImage(const std::string& path, const SectionPlacement* placement,
                                         double width, float height) {
    if (placement == nullptr || placement->page == nullptr) {
        return;
    }
    HPDF_Image image = images->Load(path);
    if (image == nullptr) {
        return;
    }
    // A shrunk block keeps its aspect: width and height scale alike from its lower left.
    HPDF_Page_DrawImage(placement->page, image, placement->x, placement->y,
                        static_cast<HPDF_REAL>(width * placement->scale),
                        height * placement->scale);
    TakeLibraryError();
}

void ExamPaperComposer::DrawQuestionNumber(int number, const CExamInfo& question,
                                           const SectionPlacement& placement) {
    char text[16];
    std::snprintf(text, sizeof text, kQuestionNumberFormat, number);
    DrawMarkText(question, placement, kQuestionNumberFontSize, kQuestionNumberDrop, text);
}

void ExamPaperComposer::DrawDifficultyMark(const CExamInfo& question,
                                           const SectionPlacement& placement) {
    DrawMarkText(question, placement, kDifficultyMarkFontSize, kDifficultyMarkDrop,
                 question.GetDifficultyMark());
}

void ExamPaperComposer::DrawMarkText(const CExamInfo& question, const SectionPlacement& placement,
                                     float size, double drop, const std::string& text) {
    if (placement.page == nullptr) {
        return;
    }
    HPDF_Font font = GetFont(kMarkFont, kKoreanEncoding);
    if (font == nullptr) {
        return;
    }
    HPDF_Page_SetFontAndSize(placement.page, font, size);
    HPDF_Page_SetRGBFill(placement.page, kMarkColour.red, kMarkColour.green, kMarkColour.blue);
    ShowTextAt(placement.page, MarkX(placement), Below(QuestionImageTop(question, placement), drop),
               text);
    TakeLibraryError();
}

void ExamPaperComposer::DrawSideMark(const CExamInfo& question, const SectionPlacement& placement) {
    if (placement.page == nullptr) {
        return;
    }
    HPDF_Image image = images->Load(GetProgramAppFolder() + kSideMarkFile);
    if (image == nullptr) {
        return;
    }
    const auto size = static_cast<HPDF_REAL>(kSideMarkSize);
    HPDF_Page_DrawImage(placement.page, image, static_cast<HPDF_REAL>(MarkX(placement)),
                        Below(QuestionImageTop(question, placement), kSideMarkDrop), size, size);
    TakeLibraryError();
}

} // namespace quorvane
