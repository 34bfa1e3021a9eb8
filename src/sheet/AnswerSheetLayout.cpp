/*
 * Turns an exam's answer types, forms and page size into positioned texts, frames, rules, bubbles
 * and boxes on one or more pages. LayOutAnswerSheet settles the choices, forms and question order
 * first, because SheetBuilder reads them from the same sheet that it fills. Build then works down
 * from the top of page 1, each step handing the height it reached to the next, and the objective
 * block also reports what room its last page has left for write-in boxes. NewPage may run in the
 * middle of a step; it resets bodyTop, from which the step then carries on. Heights are measured
 * upwards from the page's bottom edge.
 */
#include "sheet/AnswerSheetLayout.h"

#include "sheet/QrSymbol.h"
#include "sheet/SheetGeometry.h"

#include <algorithm>
#include <string_view>

namespace quorvane {

namespace {

constexpr std::string_view kQrPrefix = "QVS1:";
// Answer types are matched by their exact text: this one gives a row of bubbles, the next two give
// write-in boxes. A question of another type stays in the sheet's question list but takes no place
// on a page.
constexpr std::string_view kObjective = "obj";
constexpr std::string_view kShortAnswer = "sbj";
constexpr std::string_view kDescriptive = "des";

constexpr char kSheetLabel[] = "답안지";
constexpr char kNameLabel[] = "이름";
constexpr char kClassLabel[] = "반";
constexpr char kNumberLabel[] = "번호";
constexpr char kFormLabel[] = "형별";
constexpr char kFormSuffix[] = "형";
constexpr char kWriteInHeading[] = "서답형";
constexpr char kPageHeaderJoin[] = " · ";
constexpr const char* kNoteLines[] = {
    "• 고른 답의 동그라미를 진하게 칠하세요.",
    "• 고칠 때는 지우개로 깨끗이 지우세요.",
    "• 반과 번호는 칸에 쓰고 아래에 칠하세요.",
};

// Where the objective block ends on its last page: the top of its columns, the room below
// them, and how many columns it takes (0 without objective questions).
struct ObjectiveEnd {
    double top = 0.0;
    double below = 0.0;
    int columns = 0;
};

// A column of write-in boxes: its sides and its top.
struct BoxColumn {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    bool wholePage = false; // a column of a page of boxes alone, as tall as a column can be
};

// The part of a page inside kContentInset. y grows upwards, so top is the greater number and the
// room under a height is that height minus bottom. A page 595.276 wide has left 56.69, right
// 538.58 and Width() 481.89.
struct Content {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    double Width() const { return right - left; }
};

// The objective columns of a page: how many, how far apart, how wide each frame is.
struct ColumnSpec {
    int count = 1;
    double pitch = 0.0;
    double frameWidth = 0.0;
    double bubblesSpan = 0.0; // from the first bubble's left to the last one's right
};

// Rounds up so that a part group counts: 7 rows give (7 + 4) / 5 = 2 groups, and 0 rows give none.
int GroupsOf(int rows) {
    return (rows + kRowsPerGroup - 1) / kRowsPerGroup;
}

// The height of a column frame holding `rows` rows.
double ColumnHeight(int rows) {
    // Gaps lie only between groups, one fewer than the groups; max keeps 0 rows from subtracting
    // one. 12 rows in 3 groups take 8 + 190.5 + 10 = 208.5 points.
    return 2 * kColumnPad + rows * kRowPitch + std::max(0, GroupsOf(rows) - 1) * kGroupGap;
}

// The rows a column may hold in `available` points: at most 25, in whole groups of five where
// at least one group fits; 0 when not even one row fits.
int RowsThatFit(double available) {
    int rows = 0;
    while (rows < kMaxRowsPerColumn && ColumnHeight(rows + 1) <= available) {
        ++rows;
    }
    // 210 points have room for 12 rows (208.5) but not for 13 (224.4), so the answer is 10; room
    // for only 4 rows stays 4. Whole groups keep the dividing rules level across neighbouring
    // columns.
    return rows >= kRowsPerGroup ? rows - rows % kRowsPerGroup : rows;
}

// True when the form's order is a permutation of 1 to count. With the size equal to count, no
// number out of range and none repeated, none can be missing either: {1, 3, 3} fails at its second
// 3. An empty order passes for an exam without questions.
bool ValidOrder(const SheetForm& form, std::size_t count) {
    if (form.order.size() != count) {
        return false;
    }
    std::vector<bool> seen(count, false);
    for (const int list : form.order) {
        // The range tests must come first, since they keep the index into `seen` within bounds.
        if (list < 1 || static_cast<std::size_t>(list) > count ||
            seen[static_cast<std::size_t>(list - 1)]) {
            return false;
        }
        seen[static_cast<std::size_t>(list - 1)] = true;
    }
    return true;
}

class SheetBuilder {
public:
    // Needs sheet.choices already set, as the width of every objective column follows from it.
    SheetBuilder(const AnswerSheetInput& input, AnswerSheet& sheet) : input(input), sheet(sheet) {
        content.left = kContentInset;
        content.right = input.pageWidth - kContentInset;
        content.top = input.pageHeight - kContentInset;
        content.bottom = kContentInset;
        // The distance between the outer centres plus a radius on each side: 5 choices give 4 *
        // 17.01 + 12.76 = 80.79.
        columns.bubblesSpan = (sheet.choices - 1) * kChoicePitch + 2 * kBubbleRadius;
        const double least = kNumberRoom + columns.bubblesSpan + 2 * kChoicesPad;
        // n columns need only n - 1 gutters, so one gutter is added to the width before dividing.
        // With 5 choices on a width of 481.89 this is 489.89 / 120.79 = 4.06, so 4 columns at a
        // pitch of 122.47 with frames 114.47 wide. A page too narrow for one column still gets
        // one.
        columns.count = std::max(
            1, static_cast<int>((content.Width() + kColumnGutter) / (least + kColumnGutter)));
        columns.pitch = (content.Width() + kColumnGutter) / columns.count;
        columns.frameWidth = columns.pitch - kColumnGutter;
    }

    // The order matters: identity, objective rows and boxes each start from what the one before
    // left over, and the page numbers need the final page count. `first` refers to an element of
    // sheet.pages, so it must not be used once PlaceObjectives may have added a page.
    void Build() {
        SheetPage& first = NewPage();
        // Starts below both the QR code and the subtitle. A 25-module code puts bodyTop 73.9 under
        // content.top, lower than the 54 the subtitle needs; with a smaller code, or none, the
        // subtitle decides.
        const double identityTop = std::min(bodyTop, content.top - kSubtitleDrop - kLabelRoom);
        PlaceTitle(first);
        const double below = PlaceIdentity(first, identityTop) - kBlockGap;
        PlaceWriteIns(PlaceObjectives(below));
        NumberPages();
    }

private:
    SheetPage& Page() { return sheet.pages.back(); }

    // A page with its marks and QR code; bodyTop is then where its content may start.
    SheetPage& NewPage() {
        SheetPage page;
        page.page = static_cast<int>(sheet.pages.size()) + 1;
        page.width = input.pageWidth;
        page.height = input.pageHeight;
        // The lower and left marks start at the inset itself; the upper and right ones also step
        // back by their own side, because a mark's x and y are its lower left corner.
        const double far = kMarkInset;
        const double nearX = input.pageWidth - kMarkInset - kMarkSide;
        const double nearY = input.pageHeight - kMarkInset - kMarkSide;
        page.marks = {{far, far, kMarkSide},
                      {nearX, far, kMarkSide},
                      {far, nearY, kMarkSide},
                      {nearX, nearY, kMarkSide}};
        page.qr.text = std::string(kQrPrefix) + sheet.examId + ":" + std::to_string(page.page);
        // Only the width is needed here, to size the code. It is 0 when the text can't be encoded,
        // which makes the size 0 and moves bodyTop up accordingly.
        page.qr.modules = EncodeQrSymbol(page.qr.text).width;
        page.qr.size = page.qr.modules * kQrModule;
        page.qr.x = content.right - page.qr.size;
        page.qr.y = content.top - page.qr.size;
        bodyTop = page.qr.y - kQrQuietZone - kBelowQrGap;
        // Page 1 gets its full title block from PlaceTitle instead.
        if (page.page > 1) {
            page.texts.push_back({input.title + kPageHeaderJoin + kSheetLabel, content.left,
                                  content.top - kPageHeaderDrop, SheetTextRole::Label,
                                  TextAlign::Left, QrLeft(page) - content.left});
        }
        sheet.pages.push_back(std::move(page));
        // The reference holds only until the next NewPage, since growing the vector may move its
        // pages.
        return sheet.pages.back();
    }

    // Where text must end to keep the QR code's quiet zone clear.
    double QrLeft(const SheetPage& page) const { return page.qr.x - kQrQuietZone; }

    void PlaceTitle(SheetPage& page) {
        const double labelRight = QrLeft(page);
        // Title and subtitle both stop short of the sheet label, which is set from the right
        // against the quiet zone.
        const double textRoom = labelRight - kSheetLabelRoom - content.left;
        page.texts.push_back({input.title, content.left, content.top - kTitleDrop,
                              SheetTextRole::Title, TextAlign::Left, textRoom});
        page.texts.push_back({input.subtitle, content.left, content.top - kSubtitleDrop,
                              SheetTextRole::Subtitle, TextAlign::Left, textRoom});
        page.texts.push_back({kSheetLabel, labelRight, content.top - kTitleDrop,
                              SheetTextRole::Title, TextAlign::Right, 0.0});
    }

    // The name box, the form row and the note, then 반 and 번호; returns the block's bottom.
    double PlaceIdentity(SheetPage& page, double top) {
        const double left = content.left;
        page.texts.push_back({kNameLabel, left, top - kLabelDrop, SheetTextRole::Label});
        page.frames.push_back(
            {left, top - kLabelRoom - kNameBoxHeight, kNameBoxWidth, kNameBoxHeight});
        const bool withForms = sheet.forms.size() > 1;
        if (withForms) {
            PlaceForms(page, left, top);
        }
        // The form row takes the place of the note, so the note moves down from 56 to 108 below
        // the top when there is a row.
        double noteY = top - (withForms ? kNoteDropWithForms : kNoteDrop);
        for (const char* line : kNoteLines) {
            page.texts.push_back(
                {line, left, noteY, SheetTextRole::Small, TextAlign::Left, kNameBoxWidth});
            noteY -= kNoteLinePitch;
        }
        const double classX = left + kNameBoxWidth + kIdFieldGap;
        const double numberX = classX + 2 * kDigitColumnPitch + kIdFieldGap;
        const double bottom = PlaceDigits(page, IdField::Class, kClassLabel, classX, top);
        PlaceDigits(page, IdField::Number, kNumberLabel, numberX, top);
        // noteY is now one line pitch below the last note line, 95 or 147 under top, while the
        // digit frames end 197 under it. The digits decide with the present distances; min covers
        // a longer note.
        return std::min(bottom, noteY);
    }

    void PlaceForms(SheetPage& page, double left, double top) {
        page.texts.push_back({kFormLabel, left, top - kFormLabelDrop, SheetTextRole::Label});
        const double y = top - kFormRowDrop;
        for (std::size_t i = 0; i < sheet.forms.size(); ++i) {
            // The first bubble's left edge lines up with the name box, hence the added radius;
            // later ones follow at a fixed pitch, whatever the length of the form names.
            const double x = left + kBubbleRadius + static_cast<double>(i) * kFormPitch;
            page.formBubbles.push_back({sheet.forms[i].name, x, y, kBubbleRadius});
            page.texts.push_back({sheet.forms[i].name + kFormSuffix,
                                  x + kBubbleRadius + kFormNameGap, y - kFormNameDrop,
                                  SheetTextRole::Small});
        }
    }

    // Two digit boxes, each over a column of bubbles 0 to 9, in a frame; returns its bottom.
    double PlaceDigits(SheetPage& page, IdField field, const char* label, double x, double top) {
        page.texts.push_back({label, x + kDigitColumnPitch, top - kLabelDrop, SheetTextRole::Label,
                              TextAlign::Centre});
        const double boxTop = top - kLabelRoom;
        const double bubblesTop = boxTop - kDigitBoxHeight - kDigitBubblesGap;
        const double bottom = bubblesTop - kDigitValues * kDigitBubblePitch - kDigitBubblesPad;
        // Digit 0 is the left-hand box and digit 1 the right-hand one.
        for (int digit = 0; digit < 2; ++digit) {
            const double left = x + digit * kDigitColumnPitch;
            page.frames.push_back({left + kDigitBoxInset, boxTop - kDigitBoxHeight,
                                   kDigitColumnPitch - 2 * kDigitBoxInset, kDigitBoxHeight});
            const double centreX = left + kDigitColumnPitch / 2;
            for (int value = 0; value < kDigitValues; ++value) {
                // The half step puts the centre in the middle of its slot: value 0 is 7.75 below
                // bubblesTop and value 9 is 147.25 below it.
                const double centreY = bubblesTop - (value + 0.5) * kDigitBubblePitch;
                page.idBubbles.push_back({field, digit, value, centreX, centreY, kBubbleRadius});
            }
        }
        // The frame's top runs through the middle of the gap between the digit boxes and the
        // bubbles.
        const double frameTop = bubblesTop + kDigitBubblesGap / 2;
        page.frames.push_back({x, bottom, 2 * kDigitColumnPitch, frameTop - bottom});
        return bottom;
    }

    // The objective rows from `top` of page 1 on; returns the room they leave on their last page.
    ObjectiveEnd PlaceObjectives(double top) {
        // Pointers into sheet.questions, which stays unchanged while the pages are laid out.
        std::vector<const SheetQuestion*> rows;
        for (const SheetQuestion& question : sheet.questions) {
            if (question.answerType == kObjective) {
                rows.push_back(&question);
            }
        }
        if (rows.empty()) {
            // With no rows both heights stay right below the identity block, and 0 columns tells
            // FirstBoxColumns to use the full width there.
            return {top, top, 0};
        }
        std::size_t next = 0;
        bool freshPage = false;
        while (true) {
            int fit = RowsThatFit(top - content.bottom);
            // When no row fits below the identity block, the rows start on a new page. freshPage
            // allows this once; without it a page too short for a row would add pages for ever.
            if (fit == 0 && !freshPage) {
                NewPage();
                top = bodyTop;
                freshPage = true;
                continue;
            }
            fit = std::max(fit, 1); // a page too small for one row still takes one
            int tallest = 0;
            int used = 0;
            // Fills a column to `fit` rows before starting the next, so numbers run down and then
            // across. With room for 10, 12 rows become columns of 10 and 2.
            for (; used < columns.count && next < rows.size(); ++used) {
                const int count = static_cast<int>(
                    std::min<std::size_t>(static_cast<std::size_t>(fit), rows.size() - next));
                PlaceColumn(content.left + used * columns.pitch, top, &rows[next], count);
                next += static_cast<std::size_t>(count);
                tallest = std::max(tallest, count);
            }
            if (next == rows.size()) {
                // The boxes below must clear the tallest column, not the last one, which may be
                // shorter.
                return {top, top - ColumnHeight(tallest) - kBlockGap, used};
            }
            NewPage();
            top = bodyTop;
            freshPage = true;
        }
    }

    void PlaceColumn(double x, double top, const SheetQuestion* const* rows, int count) {
        // Fetched anew for each column, because the last page changes whenever PlaceObjectives
        // breaks to a new one.
        SheetPage& page = Page();
        const double height = ColumnHeight(count);
        page.frames.push_back({x, top - height, columns.frameWidth, height});
        page.rules.push_back({x + kNumberRoom, top, x + kNumberRoom, top - height});
        // Centres the bubbles between the number divider and the frame's right side. With a frame
        // of 114.47 and 5 choices, (114.47 - 24 - 80.79) / 2 = 4.84 is left on either side; the
        // radius then leads from the bubble's edge to its centre.
        const double firstBubbleX = x + kNumberRoom +
                                    (columns.frameWidth - kNumberRoom - columns.bubblesSpan) / 2 +
                                    kBubbleRadius;
        for (int i = 0; i < count; ++i) {
            const int group = i / kRowsPerGroup;
            // Each group already passed adds one gap: row index 5 is in group 1, so its centre is
            // 4 + 5.5 * 15.87 + 5 = 96.3 below top. ColumnHeight must add up the same parts, or
            // the rows won't end inside the frame.
            const double centreY = top - kColumnPad - (i + 0.5) * kRowPitch - group * kGroupGap;
            const SheetQuestion& question = *rows[i];
            page.texts.push_back({std::to_string(question.number), x + kNumberRoom - kNumberGap,
                                  centreY - kNumberDropBelowCentre, SheetTextRole::Number,
                                  TextAlign::Right});
            for (int choice = 1; choice <= sheet.choices; ++choice) {
                page.bubbles.push_back({question.number, choice,
                                        firstBubbleX + (choice - 1) * kChoicePitch, centreY,
                                        kBubbleRadius});
            }
            // No rule follows the last row, even when it completes a group, because ColumnHeight
            // leaves no gap there.
            if ((i + 1) % kRowsPerGroup == 0 && i + 1 < count) {
                const double ruleY = centreY - kRowPitch / 2 - kGroupGap / 2;
                page.rules.push_back({x, ruleY, x + columns.frameWidth, ruleY});
            }
        }
    }

    // `count` box columns side by side between left and right, from top.
    static void SplitColumns(std::vector<BoxColumn>& into, double left, double right, double top,
                             int count) {
        // The added gutter cancels the one cut from the last column, which therefore ends exactly
        // at `right`. A width of 481.89 in 2 columns gives a pitch of 246.95 and columns 234.95
        // wide.
        const double pitch = (right - left + kBoxColumnGutter) / count;
        for (int i = 0; i < count; ++i) {
            const double columnLeft = left + i * pitch;
            into.push_back({columnLeft, columnLeft + pitch - kBoxColumnGutter, top, false});
        }
    }

    // How many box columns fit a width; 0 when not even one.
    static int BoxColumnsIn(double width) {
        // A width of 236.94 gives 248.94 / 182 = 1.37, so 1 column; 352 is the least that gives 2.
        // When the objective columns fill the page the width passed is -8, which gives 0.
        const int fit = static_cast<int>((width + kBoxColumnGutter) /
                                         (kLeastBoxColumnWidth + kBoxColumnGutter));
        return std::min(fit, kBoxColumns);
    }

    // The box columns of the objective block's last page: beside its columns where they leave
    // room, then below them; without objective questions, across the page below `end.below`.
    std::vector<BoxColumn> FirstBoxColumns(const ObjectiveEnd& end) const {
        std::vector<BoxColumn> found;
        const double headed = kBoxHeadingRoom;
        if (end.columns == 0) {
            // Each column starts lower by the heading's room, so HeadColumn can write above
            // whichever one takes the first box.
            SplitColumns(found, content.left, content.right, end.below - headed, kBoxColumns);
            return found;
        }
        const double besideLeft = content.left + end.columns * columns.pitch;
        // Columns beside the block come first and start level with its top. Two objective columns
        // of pitch 122.47 leave 236.94 points beside them, enough for one; four leave none.
        if (const int beside = BoxColumnsIn(content.right - besideLeft); beside > 0) {
            SplitColumns(found, besideLeft, content.right, end.top - headed, beside);
        }
        // The lower columns stay under the objective block, so they can't run into the ones beside
        // it.
        const double belowRight = besideLeft - kColumnGutter;
        if (const int below = BoxColumnsIn(belowRight - content.left); below > 0) {
            SplitColumns(found, content.left, belowRight, end.below - headed, below);
        }
        return found;
    }

    // The write-in boxes, each column filled before the next, on the objective block's last
    // page where there is room and then on further pages of kBoxColumns columns.
    void PlaceWriteIns(const ObjectiveEnd& end) {
        std::vector<const SheetQuestion*> boxes;
        for (const SheetQuestion& question : sheet.questions) {
            if (question.answerType == kShortAnswer || question.answerType == kDescriptive) {
                boxes.push_back(&question);
            }
        }
        if (boxes.empty()) {
            return;
        }
        std::vector<BoxColumn> open = FirstBoxColumns(end);
        std::size_t column = 0;
        // Replaces the columns left on the old page, so `top` must be read again from open[column]
        // after each call.
        const auto nextPage = [&] {
            NewPage();
            open.clear();
            SplitColumns(open, content.left, content.right, bodyTop - kBoxHeadingRoom, kBoxColumns);
            for (BoxColumn& fresh : open) {
                fresh.wholePage = true;
            }
            column = 0;
        };
        // Neither beside nor below the objective block was a column wide enough.
        if (open.empty()) {
            nextPage();
        }
        double top = open[column].top;
        bool headed = false;
        for (const SheetQuestion* question : boxes) {
            const double height = BoxHeight(*question);
            // A box taller than a whole page's column still goes into an empty one, overrunning.
            while (top - height < content.bottom &&
                   !(open[column].wholePage && top == open[column].top)) {
                if (++column == open.size()) {
                    nextPage();
                }
                top = open[column].top;
            }
            // Written only once the first box has its column, so the heading can't be left alone
            // in a column that was skipped.
            if (!headed) {
                HeadColumn(open[column]);
                headed = true;
            }
            PlaceBox(*question, open[column].left, open[column].right, top, height);
            top -= height + kBoxGap;
        }
    }

    void HeadColumn(const BoxColumn& column) {
        Page().texts.push_back({kWriteInHeading, column.left,
                                column.top + kBoxHeadingRoom - kLabelDrop, SheetTextRole::Label});
    }

    static int LinesOf(const SheetQuestion& question) {
        return question.answerType == kDescriptive ? kDescriptiveLines : kShortAnswerLines;
    }
    static double BoxHeight(const SheetQuestion& question) {
        return LinesOf(question) * kBoxLinePitch;
    }

    // The box between left and right with its number in front of it.
    void PlaceBox(const SheetQuestion& question, double left, double right, double top,
                  double height) {
        SheetPage& page = Page();
        const int lines = LinesOf(question);
        const double x = left + kNumberRoom;
        page.boxes.push_back({question.number, x, top - height, right - x, height, lines});
        page.texts.push_back({std::to_string(question.number), x - kNumberGap, top - kBoxNumberDrop,
                              SheetTextRole::Number, TextAlign::Right});
        // Rules separate the writing lines, one fewer than the lines: a four-line box gets them
        // 22, 44 and 66 below its top, a one-line box none.
        for (int line = 1; line < lines; ++line) {
            const double y = top - line * kBoxLinePitch;
            page.rules.push_back({x, y, right, y, true});
        }
    }

    // Runs last, since each page shows the total, as in "2 / 3".
    void NumberPages() {
        const std::string total = std::to_string(sheet.pages.size());
        for (SheetPage& page : sheet.pages) {
            page.texts.push_back({std::to_string(page.page) + " / " + total, page.width / 2,
                                  kPageNumberBaseline, SheetTextRole::Small, TextAlign::Centre});
        }
    }

    const AnswerSheetInput& input;
    AnswerSheet& sheet;
    Content content;
    ColumnSpec columns;
    double bodyTop = 0.0;
};

} // namespace

std::vector<SheetForm> SingleForm(int questionCount) {
    SheetForm form{"A", {}};
    for (int list = 1; list <= questionCount; ++list) {
        form.order.push_back(list);
    }
    return {form};
}

AnswerSheet LayOutAnswerSheet(const AnswerSheetInput& input) {
    AnswerSheet sheet;
    sheet.examId = input.examId;
    sheet.title = input.title;
    sheet.choices =
        input.choices >= kMinChoices && input.choices <= kMaxChoices ? input.choices : kMaxChoices;
    const std::size_t count = input.answerTypes.size();
    sheet.forms = input.forms;
    // Only the first form is checked, because it alone sets the numbering. If it fails, all the
    // given forms are dropped, and with one form left no form bubbles are drawn.
    if (sheet.forms.empty() || !ValidOrder(sheet.forms.front(), count)) {
        sheet.forms = SingleForm(static_cast<int>(count));
    }
    const std::vector<int>& order = sheet.forms.front().order;
    for (std::size_t k = 0; k < count; ++k) {
        // order[k] is the exam list number printed as question k + 1: with the order {3, 1, 2},
        // question 1 takes the answer type of list question 3. ValidOrder or SingleForm has made
        // list - 1 a usable index.
        const int list = order[k];
        sheet.questions.push_back(
            {static_cast<int>(k) + 1, list, input.answerTypes[static_cast<std::size_t>(list - 1)]});
    }
    // The builder keeps references to input and sheet, so both must outlive it; as a temporary it
    // ends with this statement.
    SheetBuilder(input, sheet).Build();
    return sheet;
}

} // namespace quorvane
