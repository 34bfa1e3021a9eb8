#pragma once

// The layout file of an answer sheet: where its registration marks, QR code and bubbles are.
// Every coordinate is in PDF points from the lower-left corner of the page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The one format the reader accepts.
inline constexpr std::string_view kSheetLayoutFormat = "quorvane-answer-sheet/1";

// A solid square: lower-left corner and side.
struct SheetMark {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
};

// The QR code's lower-left corner and side, and the text it holds.
struct SheetQr {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
    std::string text;
};

// A bubble's centre and radius.
struct SheetCircle {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
};

// One choice of one objective question; question is its number on the sheet.
struct SheetBubble {
    int question = 0;
    int choice = 0;
    SheetCircle circle;
};

struct FormBubble {
    std::string form;
    SheetCircle circle;
};

enum class IdField {
    Class,
    Number,
};

// One value of one digit of 반 or 번호; digit 0 is the tens digit.
struct IdBubble {
    IdField field = IdField::Class;
    int digit = 0;
    int value = 0;
    SheetCircle circle;
};

struct LayoutPage {
    int page = 0;
    double width = 0.0;
    double height = 0.0;
    std::vector<SheetMark> marks;
    SheetQr qr;
    std::vector<SheetBubble> bubbles;
    std::vector<FormBubble> formBubbles;
    std::vector<IdBubble> idBubbles;
};

// A question by its number on the sheet, with its exam list number (form A's) and type.
struct SheetQuestion {
    int number = 0;
    int list = 0;
    std::string answerType;
};

// order[k] is the exam list number of the form's question k + 1.
struct SheetForm {
    std::string name;
    std::vector<int> order;
};

struct SheetLayout {
    std::string examId;
    std::string title; // UTF-8
    int choices = 0;
    std::vector<SheetQuestion> questions;
    // Never empty once read: a file without forms gives one form "A" in list order.
    std::vector<SheetForm> forms;
    std::vector<LayoutPage> pages;

    // The page of that number, or nullptr.
    const LayoutPage* FindPage(int page) const;
    // The exam list number of the form's sheet question; 0 when the form or question is unknown.
    int ListNumber(const SheetForm& form, int sheetQuestion) const;
    // The exam list numbers of the objective questions, ascending, each once.
    std::vector<int> ObjectiveListNumbers() const;
};

// What reading a layout file gave: a layout, or why there is none.
struct SheetLayoutRead {
    std::optional<SheetLayout> layout;
    std::string error;
};

// Parses UTF-8 JSON text (a leading byte order mark is skipped). The layout is refused for a
// format other than kSheetLayoutFormat, no exam id, fewer than two choices, no pages, a page
// without four marks or a QR code, or a bubble whose choice is outside 1..choices.
SheetLayoutRead ParseSheetLayout(std::string_view text);

// Reads and parses the file; an unreadable or empty file is refused like bad text.
SheetLayoutRead ReadSheetLayout(const std::string& path);

} // namespace quorvane
