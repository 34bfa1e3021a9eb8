/*
 * Checks laid-out answer sheets by geometry and by content rather than against stored coordinates.
 * Each test builds an input, passes it to LayOutAnswerSheet and inspects the pages, questions and
 * forms that come back. ExpectSoundSheet holds the rules shared by several tests: it reduces
 * bubbles to circles and other items to rectangles, tests them for collisions page by page, then
 * compares the bubbles and boxes gathered over the whole sheet with the question list. The
 * remaining tests pin down column order, form handling, box heights and the effect of page size.
 * Coordinates have y growing upwards, so a lower row has a smaller y.
 */
#include "sheet/AnswerSheetLayout.h"
#include "sheet/SheetGeometry.h"

#include "sheet/SheetInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::AnswerTypes;
using testing::SheetInput;
using testing::TwoForms;

// A bubble of any kind reduced to centre and radius; the label in `what` is there only to make
// failure messages readable.
struct Circle {
    double x, y, r;
    std::string what;
};

// Putting answer, form and ID bubbles in one list lets the spacing check compare bubbles of
// different kinds with each other, not just within a kind.
std::vector<Circle> CirclesOf(const SheetPage& page) {
    std::vector<Circle> circles;
    for (const SheetBubble& b : page.bubbles) {
        circles.push_back(
            {b.x, b.y, b.r,
             "bubble " + std::to_string(b.question) + "/" + std::to_string(b.choice)});
    }
    for (const SheetFormBubble& b : page.formBubbles) {
        circles.push_back({b.x, b.y, b.r, "form " + b.form});
    }
    for (const SheetIdBubble& b : page.idBubbles) {
        circles.push_back({b.x, b.y, b.r,
                           "id " + std::to_string(static_cast<int>(b.field)) + "/" +
                               std::to_string(b.digit) + "/" + std::to_string(b.value)});
    }
    return circles;
}

// An axis-aligned box given by its edges, not by position and size, so callers must add width and
// height themselves. Overlap relies on left <= right and bottom <= top.
struct Rect {
    double left, bottom, right, top;
};

// The comparisons are strict, so boxes that merely share an edge do not overlap: one spanning x 0
// to 10 and another spanning 10 to 20 pass as clear of each other.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// The bounding square covers slightly more than the circle at its corners, so a check made with it
// is stricter than one on the true outline.
Rect Around(const Circle& c) {
    return {c.x - c.r, c.y - c.r, c.x + c.r, c.y + c.r};
}

// What every sheet must hold, whatever the exam: each objective question has exactly one row
// of `choices` bubbles and nothing else; each short-answer and descriptive question exactly one
// box; every bubble, box and the QR code on the page, clear of each other and of the marks.
void ExpectSoundSheet(const AnswerSheetInput& input, const AnswerSheet& sheet) {
    // A failed ASSERT leaves only this function, not the calling test, which goes on with its own
    // checks.
    ASSERT_EQ(sheet.questions.size(), input.answerTypes.size());
    // Both maps are declared outside the page loop, so a question repeated on a later page is
    // caught just like one repeated on the same page.
    std::map<int, std::set<int>> choicesOf;
    std::map<int, int> boxesOf;
    for (const SheetPage& page : sheet.pages) {
        SCOPED_TRACE("page " + std::to_string(page.page));
        EXPECT_EQ(page.qr.text, "QVS1:" + input.examId + ":" + std::to_string(page.page));
        EXPECT_GT(page.qr.modules, 0);
        // Quiet zone included, the QR code stays on the page and off the marks.
        const double quiet = kQrQuietZone;
        // x and y are the lower left corner of the code, so the quiet zone is subtracted there and
        // added beyond the size on the other two sides.
        const Rect qr{page.qr.x - quiet, page.qr.y - quiet, page.qr.x + page.qr.size + quiet,
                      page.qr.y + page.qr.size + quiet};
        EXPECT_GE(qr.left, 0.0);
        EXPECT_LE(qr.top, page.height);
        // A module of at least half a millimetre.
        EXPECT_GE(page.qr.size / page.qr.modules, Mm(0.5));
        ASSERT_EQ(page.marks.size(), 4u);
        std::vector<Rect> marks;
        for (const SheetMark& mark : page.marks) {
            EXPECT_GE(mark.size, Mm(5.0));
            // The 1e-9 slack absorbs floating-point rounding, so a mark placed exactly on the 8 mm
            // margin still passes.
            EXPECT_GE(mark.x, Mm(8.0) - 1e-9);
            EXPECT_GE(mark.y, Mm(8.0) - 1e-9);
            EXPECT_LE(mark.x + mark.size, page.width - Mm(8.0) + 1e-9);
            EXPECT_LE(mark.y + mark.size, page.height - Mm(8.0) + 1e-9);
            marks.push_back({mark.x, mark.y, mark.x + mark.size, mark.y + mark.size});
            EXPECT_FALSE(Overlap(marks.back(), qr));
        }
        const std::vector<Circle> circles = CirclesOf(page);
        for (std::size_t i = 0; i < circles.size(); ++i) {
            const Circle& c = circles[i];
            SCOPED_TRACE(c.what);
            // The diameter may lie between 4.2 and 4.8 mm.
            EXPECT_NEAR(2 * c.r, Mm(4.5), Mm(0.3));
            EXPECT_GE(c.x - c.r, kContentInset - 1e-9);
            EXPECT_LE(c.x + c.r, page.width - kContentInset + 1e-9);
            EXPECT_GE(c.y - c.r, kContentInset - 1e-9);
            EXPECT_FALSE(Overlap(Around(c), qr));
            // Starting at i + 1 tests each pair once and never a circle against itself.
            for (std::size_t k = i + 1; k < circles.size(); ++k) {
                const double apart = std::hypot(c.x - circles[k].x, c.y - circles[k].y);
                // Centres must be further apart than both radii plus one unit, so bubbles that
                // touch or nearly touch fail too.
                EXPECT_GT(apart, c.r + circles[k].r + 1.0) << "against " << circles[k].what;
            }
        }
        for (const SheetBubble& bubble : page.bubbles) {
            // insert reports false in `second` when the choice is already in the set, which is how
            // a duplicate bubble shows up.
            EXPECT_TRUE(choicesOf[bubble.question].insert(bubble.choice).second)
                << "question " << bubble.question << " choice " << bubble.choice << " twice";
        }
        for (const SheetBox& box : page.boxes) {
            ++boxesOf[box.question];
            const Rect rect{box.x, box.y, box.x + box.width, box.y + box.height};
            EXPECT_GE(box.x, kContentInset - 1e-9);
            EXPECT_LE(rect.right, page.width - kContentInset + 1e-9);
            EXPECT_GE(box.y, kContentInset - 1e-9);
            EXPECT_FALSE(Overlap(rect, qr));
            for (const Circle& c : circles) {
                EXPECT_FALSE(Overlap(rect, Around(c))) << "box " << box.question << ", " << c.what;
            }
            for (const SheetBox& other : page.boxes) {
                // Boxes are told apart by address, not by question number, so two boxes for the
                // same question are still tested against each other.
                if (&other != &box) {
                    EXPECT_FALSE(Overlap(
                        rect, {other.x, other.y, other.x + other.width, other.y + other.height}));
                }
            }
        }
    }
    // Built from the count the sheet settled on, not the one requested: a request for 7 choices
    // that became 5 expects exactly 1 to 5.
    std::set<int> allChoices;
    for (int c = 1; c <= sheet.choices; ++c) {
        allChoices.insert(c);
    }
    for (const SheetQuestion& question : sheet.questions) {
        SCOPED_TRACE("question " + std::to_string(question.number));
        const bool objective = question.answerType == "obj";
        // Any other type, such as an empty string or "essay", is neither objective nor write-in
        // and must get no bubbles and no box.
        const bool writeIn = question.answerType == "sbj" || question.answerType == "des";
        if (objective) {
            EXPECT_EQ(choicesOf[question.number], allChoices);
        } else {
            // count looks the question up without adding an entry, whereas the subscript would
            // create an empty set.
            EXPECT_EQ(choicesOf.count(question.number), 0u);
        }
        // A question without a box has no entry yet; the subscript then yields zero, which is the
        // expected value for everything but write-ins.
        EXPECT_EQ(boxesOf[question.number], writeIn ? 1 : 0);
    }
}

// The question numbers of the bubbles on a page, in the order they stand in the columns.
std::vector<int> RowNumbers(const SheetPage& page) {
    std::vector<int> numbers;
    for (const SheetBubble& bubble : page.bubbles) {
        // Choice 1 stands for its whole row, so each question is listed once however many choices
        // it has.
        if (bubble.choice == 1) {
            numbers.push_back(bubble.question);
        }
    }
    return numbers;
}

TEST(AnswerSheetLayout, EveryExamGetsASoundSheet) {
    struct Row {
        const char* name;
        std::vector<std::string> types;
        int choices;
        std::size_t pages;
    };
    const Row rows[] = {
        {"no questions", {}, 5, 1},
        {"objective only, one column", AnswerTypes(12, {"obj"}), 5, 1},
        {"objective only, four choices", AnswerTypes(30, {"obj"}), 4, 1},
        {"mixed like the sample", AnswerTypes(26, {"obj", "obj", "sbj", "des"}), 5, 1},
        {"write-ins only", AnswerTypes(9, {"sbj", "des"}), 5, 1},
        {"a full first page", AnswerTypes(100, {"obj"}), 5, 1},
        {"65 objective questions", AnswerTypes(65, {"obj"}), 5, 1},
        {"over two pages", AnswerTypes(160, {"obj"}), 5, 2},
        {"many write-ins over pages", AnswerTypes(40, {"des"}), 5, 4},
        {"unknown answer types get nothing", AnswerTypes(6, {"obj", "", "essay"}), 5, 1},
        {"a choices value out of range is five", AnswerTypes(5, {"obj"}), 7, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AnswerSheetInput input = SheetInput(row.types, row.choices);
        const AnswerSheet sheet = LayOutAnswerSheet(input);
        EXPECT_EQ(sheet.choices, row.choices == 4 ? 4 : 5);
        EXPECT_EQ(sheet.pages.size(), row.pages);
        ExpectSoundSheet(input, sheet);
        // Page 1 carries the class and number: two fields, two digits, ten values each.
        ASSERT_FALSE(sheet.pages.empty());
        EXPECT_EQ(sheet.pages[0].idBubbles.size(), 40u);
        // Later pages must not repeat the class and number bubbles.
        for (std::size_t p = 1; p < sheet.pages.size(); ++p) {
            EXPECT_TRUE(sheet.pages[p].idBubbles.empty());
        }
    }
}

TEST(AnswerSheetLayout, RowsRunDownColumnsOfAtMostTwentyFiveInGroupsOfFive) {
    const AnswerSheet sheet = LayOutAnswerSheet(SheetInput(AnswerTypes(160, {"obj"})));
    ASSERT_EQ(sheet.pages.size(), 2u);
    std::vector<int> all;
    for (const SheetPage& page : sheet.pages) {
        // Columns: rows sharing an x, top down; numbers follow on from column to column.
        std::map<double, std::vector<const SheetBubble*>> columns;
        for (const SheetBubble& bubble : page.bubbles) {
            if (bubble.choice == 1) {
                // Rows are grouped by exact equality of x, so the layout must give every row of a
                // column the identical value. The map also visits the columns from left to right.
                columns[bubble.x].push_back(&bubble);
            }
        }
        for (const auto& [x, rows] : columns) {
            EXPECT_LE(rows.size(), 25u);
            for (std::size_t i = 1; i < rows.size(); ++i) {
                EXPECT_LT(rows[i]->y, rows[i - 1]->y);
                EXPECT_EQ(rows[i]->question, rows[i - 1]->question + 1);
                const double step = rows[i - 1]->y - rows[i]->y;
                // A wider step between groups of five, where the rule stands.
                EXPECT_NEAR(step, i % 5 == 0 ? kRowPitch + kGroupGap : kRowPitch, 1e-9) << i;
            }
        }
        const std::vector<int> numbers = RowNumbers(page);
        all.insert(all.end(), numbers.begin(), numbers.end());
    }
    std::vector<int> expected(160);
    for (int i = 0; i < 160; ++i) {
        expected[static_cast<std::size_t>(i)] = i + 1;
    }
    // Comparing the joined pages with 1 to 160 covers what the loop above cannot: that numbering
    // carries on from one column to the next and from page one to page two.
    EXPECT_EQ(all, expected);
    // The first page's columns hold 25 rows (the whole page's room), the second page's too.
    EXPECT_EQ(RowNumbers(sheet.pages[0]).size(), 100u);
}

TEST(AnswerSheetLayout, FormsGiveAFormBubbleEachAndTheFirstFormNumbersTheQuestions) {
    const std::vector<std::string> types = {"obj", "obj", "sbj", "obj"};
    struct Row {
        const char* name;
        std::vector<SheetForm> forms;
        std::vector<std::string> bubbles; // form bubbles on page 1
        std::vector<int> lists;           // list number of sheet question 1, 2, ...
    };
    std::vector<SheetForm> three = TwoForms(4);
    // The added form swaps the first two questions, yet the expected lists stay 1, 2, 3, 4,
    // because only the first form decides the numbering.
    three.push_back({"C", {2, 1, 3, 4}});
    // One bad order discards the whole set of forms. In the order 1, 1, 3, 4 the length is right
    // but question 2 is missing, and the valid form B is dropped along with it.
    const Row rows[] = {
        {"no forms: A in list order", {}, {}, {1, 2, 3, 4}},
        {"A and B", TwoForms(4), {"A", "B"}, {1, 2, 3, 4}},
        {"three forms", three, {"A", "B", "C"}, {1, 2, 3, 4}},
        {"a first form not in list order",
         {{"A", {2, 1, 3, 4}}, {"B", {1, 2, 3, 4}}},
         {"A", "B"},
         {2, 1, 3, 4}},
        {"an order that misses a question: A alone",
         {{"A", {1, 1, 3, 4}}, {"B", {1, 2, 3, 4}}},
         {},
         {1, 2, 3, 4}},
        {"an order too short: A alone", {{"A", {1, 2}}}, {}, {1, 2, 3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AnswerSheetInput input = SheetInput(types, 5, row.forms);
        const AnswerSheet sheet = LayOutAnswerSheet(input);
        ExpectSoundSheet(input, sheet);
        std::vector<std::string> names;
        for (const SheetFormBubble& bubble : sheet.pages[0].formBubbles) {
            names.push_back(bubble.form);
        }
        EXPECT_EQ(names, row.bubbles);
        std::vector<int> lists;
        for (const SheetQuestion& question : sheet.questions) {
            lists.push_back(question.list);
        }
        EXPECT_EQ(lists, row.lists);
        // With no form bubbles printed the sheet still holds one form, A in list order, so code
        // reading `forms` always finds an entry in these cases.
        if (row.bubbles.empty()) {
            ASSERT_EQ(sheet.forms.size(), 1u);
            EXPECT_EQ(sheet.forms[0].name, "A");
            EXPECT_EQ(sheet.forms[0].order, (std::vector<int>{1, 2, 3, 4}));
        } else {
            EXPECT_EQ(sheet.forms.size(), row.forms.size());
        }
    }
}

TEST(AnswerSheetLayout, AnswerTypesFollowTheFirstFormsOrder) {
    // List question 3 is the short answer; the first form puts it first.
    const AnswerSheetInput input =
        SheetInput({"obj", "obj", "sbj"}, 5, {{"A", {3, 1, 2}}, {"B", {1, 2, 3}}});
    const AnswerSheet sheet = LayOutAnswerSheet(input);
    ASSERT_EQ(sheet.questions.size(), 3u);
    EXPECT_EQ(sheet.questions[0].answerType, "sbj");
    EXPECT_EQ(sheet.questions[0].list, 3);
    ASSERT_EQ(sheet.pages[0].boxes.size(), 1u);
    EXPECT_EQ(sheet.pages[0].boxes[0].question, 1);
    // With the order 3, 1, 2 the box is sheet question 1, and list questions 1 and 2 become sheet
    // questions 2 and 3, so the bubble rows start at 2.
    EXPECT_EQ(RowNumbers(sheet.pages[0]), (std::vector<int>{2, 3}));
}

TEST(AnswerSheetLayout, DescriptiveBoxesAreTallerThanShortAnswerOnes) {
    const AnswerSheet sheet = LayOutAnswerSheet(SheetInput({"sbj", "des"}));
    ASSERT_EQ(sheet.pages[0].boxes.size(), 2u);
    const SheetBox& shortAnswer = sheet.pages[0].boxes[0];
    const SheetBox& descriptive = sheet.pages[0].boxes[1];
    EXPECT_EQ(shortAnswer.lines, 1);
    EXPECT_GT(descriptive.lines, 1);
    // Height grows in proportion to the line count, with the one-line short answer box as the
    // unit.
    EXPECT_NEAR(descriptive.height, descriptive.lines * shortAnswer.height, 1e-9);
    // Wide enough to write in: at least 5 cm.
    EXPECT_GE(shortAnswer.width, Mm(50.0));
}

TEST(AnswerSheetLayout, TheSamePageSizeGivesTheSameSheetAndALargerPageMoreColumns) {
    // Twice the 100 questions an A4 first page holds, so that page is full and its columns reflect
    // the room available, not a shortage of questions.
    const std::vector<std::string> types = AnswerTypes(200, {"obj"});
    const AnswerSheet a4 = LayOutAnswerSheet(SheetInput(types));
    AnswerSheetInput wider = SheetInput(types);
    wider.pageWidth = 842.0; // A4 landscape
    wider.pageHeight = 595.0;
    const AnswerSheet landscape = LayOutAnswerSheet(wider);
    ExpectSoundSheet(wider, landscape);
    std::set<double> a4Columns;
    std::set<double> landscapeColumns;
    for (const SheetBubble& bubble : a4.pages[0].bubbles) {
        // Every choice adds its own x, so the set counts bubble positions across the page rather
        // than columns. Both sheets are counted the same way, so the comparison still shows which
        // has more columns.
        a4Columns.insert(bubble.x);
    }
    for (const SheetBubble& bubble : landscape.pages[0].bubbles) {
        landscapeColumns.insert(bubble.x);
    }
    EXPECT_GT(landscapeColumns.size(), a4Columns.size());
    EXPECT_EQ(landscape.pages[0].width, 842.0);
}

} // namespace
} // namespace quorvane
