#pragma once

// A layout read from synthetic layout text, and marked pages drawn from it.

#include "grade/AnswerKey.h"
#include "grade/SheetLayout.h"
#include "support/SyntheticSheet.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace quorvane::testing {

struct PencilMark {
    int choice = 0;
    Pencil pencil = Pencil::Dark;
};

// What a student wrote on page 1.
struct Student {
    std::map<int, std::vector<PencilMark>> answers; // by exam list number
    int classNumber = -1;                           // -1: left blank
    int studentNumber = -1;
    int form = 0; // index into the layout's forms
    bool markForm = true;
};

class GradeFixture {
public:
    explicit GradeFixture(const SheetPlan& plan = {}) : plan_(plan) {
        const SheetLayoutRead read = ParseSheetLayout(SheetLayoutJson(plan));
        EXPECT_TRUE(read.layout) << read.error;
        if (read.layout) {
            layout_ = *read.layout;
        }
    }

    const SheetLayout& layout() const { return layout_; }
    const SheetPlan& plan() const { return plan_; }

    // The clean page with the student's marks; qrText replaces the page's QR text.
    cv::Mat MarkedPage(const Student& student, double dpi, const std::string& qrText = {},
                       int page = 1) {
        const LayoutPage& layoutPage = *layout_.FindPage(page);
        // The one line to change for pages rendered from the program's own sheet:
        // cv::Mat image = RenderedBasePage("quorv-answer-sheet.pdf")(layout_, layoutPage, dpi);
        cv::Mat image = DrawBasePage(layout_, layoutPage, dpi, qrText);
        for (const auto& [list, marks] : student.answers) {
            for (const PencilMark& mark : marks) {
                const SheetCircle* circle =
                    ChoiceCircle(layout_, layoutPage, list, mark.choice, student.form);
                if (circle != nullptr) {
                    FillBubble(image, layoutPage, *circle, dpi, mark.pencil, random_);
                }
            }
        }
        if (student.markForm && layout_.forms.size() > 1) {
            for (const FormBubble& bubble : layoutPage.formBubbles) {
                if (bubble.form == layout_.forms[static_cast<std::size_t>(student.form)].name) {
                    FillBubble(image, layoutPage, bubble.circle, dpi, Pencil::Dark, random_);
                }
            }
        }
        FillId(image, layoutPage, IdField::Class, student.classNumber, dpi);
        FillId(image, layoutPage, IdField::Number, student.studentNumber, dpi);
        return image;
    }

    std::mt19937& random() { return random_; }

    // An answer key giving every objective question the choice (list mod choices) + 1.
    AnswerKey Key(double points = 1.0) const {
        AnswerKey key;
        for (int list = 1; list <= plan_.objective; ++list) {
            key.entries[list] = {list, {RightChoice(list)}, points};
        }
        return key;
    }

    int RightChoice(int list) const { return list % plan_.choices + 1; }

private:
    void FillId(cv::Mat& image, const LayoutPage& page, IdField field, int value, double dpi) {
        if (value < 0) {
            return;
        }
        const int digits[2] = {value / 10, value % 10};
        for (const IdBubble& bubble : page.idBubbles) {
            if (bubble.field == field && bubble.digit < 2 && bubble.value == digits[bubble.digit]) {
                FillBubble(image, page, bubble.circle, dpi, Pencil::Dark, random_);
            }
        }
    }

    SheetPlan plan_;
    SheetLayout layout_;
    std::mt19937 random_{20261216};
};

} // namespace quorvane::testing
