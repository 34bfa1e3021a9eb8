#pragma once

// Records with print heights given directly in points, and a page source without a PDF.

#include "exam/CExamInfo.h"
#include "layout/QuestionFlow.h"

#include <cstdint>
#include <memory>

namespace quorvane::testing {

struct SectionHeights {
    float exam = 0.0f;
    float obj = 0.0f; // above 0: answer type "obj", else "sbj"
    float answer = 0.0f;
    float explain = 0.0f;
};

inline std::unique_ptr<CExamInfo>
MakeQuestion(const SectionHeights& heights, std::int32_t textKey = 0, std::int32_t textHeight = 0) {
    auto question = std::make_unique<CExamInfo>();
    question->textKey = textKey;
    question->textHeight = textHeight;
    auto table = std::make_unique<PrintHeights>();
    table->examHeight = heights.exam;
    table->objHeight = heights.obj;
    table->questionHeight = heights.obj > 0.0f ? heights.obj + heights.exam : heights.exam;
    table->answerHeight = heights.answer;
    table->explainHeight = heights.explain;
    if (heights.obj > 0.0f) {
        question->answerType = "obj";
        question->objHeights = std::move(table);
    } else {
        question->answerType = "sbj";
        question->sbjHeights = std::move(table);
    }
    return question;
}

// Hands out distinct fake page handles 0x1000, 0x2000, ... that nothing dereferences.
class FakePages final : public PageSource {
public:
    HPDF_Page AddPage() override { return Handle(++count); }
    std::int32_t PageCount() const override { return count; }

    static HPDF_Page Handle(std::int32_t pageNumber) {
        return reinterpret_cast<HPDF_Page>(static_cast<std::uintptr_t>(pageNumber) * 0x1000);
    }

    std::int32_t count = 0;
};

} // namespace quorvane::testing
