#pragma once

// A layout and the base pages it is drawn on, and marked pages made from them: either a
// synthetic layout drawn by the tests, or a sheet written by quorvane-build with its layout
// file, rendered with pdftoppm.

#include "grade/AnswerKey.h"
#include "grade/SheetLayout.h"
#include "support/SyntheticSheet.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::testing {

struct PencilMark {
    int choice = 0;
    Pencil pencil = Pencil::Dark;
};

// What a student wrote on the sheet.
struct Student {
    std::map<int, std::vector<PencilMark>> answers; // by exam list number
    int classNumber = -1;                           // -1: left blank
    int studentNumber = -1;
    int form = 0; // index into the layout's forms
    bool markForm = true;
};

class GradeFixture {
public:
    // A synthetic sheet of the plan, drawn by DrawBasePage.
    explicit GradeFixture(const SheetPlan& plan = {}) : plan_(plan) {
        Read(ParseSheetLayout(SheetLayoutJson(plan)));
    }

    // A sheet the program wrote: its layout file and its PDF, rendered page by page.
    GradeFixture(const std::string& layoutPath, const std::string& pdfPath)
        : base_(RenderedBasePage(pdfPath)) {
        Read(ReadSheetLayout(layoutPath));
        plan_.examId = layout_.examId;
        plan_.choices = layout_.choices;
        plan_.objective = static_cast<int>(objective_.size());
        plan_.written = static_cast<int>(layout_.questions.size() - objective_.size());
    }

    const SheetLayout& layout() const { return layout_; }
    const SheetPlan& plan() const { return plan_; }
    // The exam list numbers of the objective questions, ascending.
    const std::vector<int>& objective() const { return objective_; }

    // The page with the student's marks on its bubbles (those of other pages are left out);
    // qrText replaces the page's QR text on a synthetic sheet.
    cv::Mat MarkedPage(const Student& student, double dpi, const std::string& qrText = {},
                       int page = 1) {
        const LayoutPage& layoutPage = *layout_.FindPage(page);
        cv::Mat image = BasePage(layoutPage, dpi, qrText);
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

    // The list numbers of the objective questions whose bubbles are on the page.
    std::vector<int> ObjectiveOnPage(int page) const {
        std::vector<int> lists;
        const LayoutPage* layoutPage = layout_.FindPage(page);
        for (const SheetBubble& bubble : layoutPage->bubbles) {
            const int list = layout_.ListNumber(layout_.forms.front(), bubble.question);
            if (lists.empty() || lists.back() != list) {
                lists.push_back(list);
            }
        }
        return lists;
    }

    std::mt19937& random() { return random_; }

    // An answer key giving every objective question the choice (list mod choices) + 1.
    AnswerKey Key(double points = 1.0) const {
        AnswerKey key;
        for (const int list : objective_) {
            key.entries[list] = {list, {RightChoice(list)}, points};
        }
        return key;
    }

    int RightChoice(int list) const { return list % plan_.choices + 1; }

private:
    void Read(const SheetLayoutRead& read) {
        EXPECT_TRUE(read.layout) << read.error;
        if (read.layout) {
            layout_ = *read.layout;
            objective_ = layout_.ObjectiveListNumbers();
        }
    }

    // Rendering a page costs; each page and resolution is drawn once and copied.
    cv::Mat BasePage(const LayoutPage& page, double dpi, const std::string& qrText) {
        if (!base_) {
            return DrawBasePage(layout_, page, dpi, qrText);
        }
        cv::Mat& cached = rendered_[{page.page, dpi}];
        if (cached.empty()) {
            cached = base_(layout_, page, dpi);
            EXPECT_FALSE(cached.empty()) << "page " << page.page << " at " << dpi << " dpi";
        }
        return cached.clone();
    }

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
    std::vector<int> objective_;
    BasePageSource base_;
    std::map<std::pair<int, double>, cv::Mat> rendered_;
    std::mt19937 random_{20261216};
};

// The points a student earns: each question marked once with its right choice.
inline double ExpectedScore(const GradeFixture& fixture, const Student& student,
                            const AnswerKey& key) {
    double score = 0.0;
    for (const auto& [list, marks] : student.answers) {
        if (marks.size() == 1 && marks.front().choice == fixture.RightChoice(list)) {
            score += key.entries.at(list).points;
        }
    }
    return score;
}

} // namespace quorvane::testing
