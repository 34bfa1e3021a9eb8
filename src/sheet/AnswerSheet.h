#pragma once

// The answer sheet as plain data: every position in PDF points from the page's lower-left
// corner. The layout (AnswerSheetLayout.h) makes it, the drawing and the layout file read it.

#include <string>
#include <vector>

namespace quorvane {

// One question as the sheet numbers it. answerType is the exam list's ("obj", "sbj", "des",
// or whatever else it says, possibly empty): only "obj" gets bubbles, "sbj" and "des" boxes.
struct SheetQuestion {
    int number = 0; // on the sheet, from 1
    int list = 0;   // its position in the exam list, from 1
    std::string answerType;
};

// One form of the exam: order[k] is the exam list number of its question k + 1.
struct SheetForm {
    std::string name; // "A", "B", ...
    std::vector<int> order;
};

// A solid square registration mark: lower-left corner and side.
struct SheetMark {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
};

// The QR code: the lower-left corner and side of its modules (the quiet zone of
// kQrQuietModules around them is kept blank and not counted), modules to a side, its text.
struct SheetQr {
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
    int modules = 0;
    std::string text;
};

// A bubble for choice `choice` (1 to the sheet's choices) of question `question`.
struct SheetBubble {
    int question = 0;
    int choice = 0;
    double x = 0.0; // centre
    double y = 0.0;
    double r = 0.0;
};

struct SheetFormBubble {
    std::string form;
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
};

enum class IdField {
    Class,  // 반
    Number, // 번호
};

// A bubble of the class or number: digit 0 is the tens digit, value 0 to 9.
struct SheetIdBubble {
    IdField field = IdField::Class;
    int digit = 0;
    int value = 0;
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
};

// A write-in box for a short-answer or descriptive question: lower-left corner and size;
// lines: the writing lines it is ruled into.
struct SheetBox {
    int question = 0;
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    int lines = 1;
};

// What else the drawing prints: texts, rules and outlined frames. Texts are UTF-8.
enum class SheetTextRole {
    Title,
    Subtitle,
    Label,  // field labels (이름, 반, 번호, 형), the note, page headers
    Number, // a question number beside its row or box
    Small,  // page numbers and the form names beside their bubbles
};

enum class TextAlign {
    Left,   // (x, y) is the start of the baseline
    Right,  // (x, y) is the end of the baseline
    Centre, // x is the middle of the text, y its baseline
};

struct SheetText {
    std::string text;
    double x = 0.0;
    double y = 0.0;
    SheetTextRole role = SheetTextRole::Label;
    TextAlign align = TextAlign::Left;
    double maxWidth = 0.0; // drawn smaller where wider than this; 0: no limit
};

struct SheetRule {
    double fromX = 0.0;
    double fromY = 0.0;
    double toX = 0.0;
    double toY = 0.0;
    bool light = false; // a writing line inside a box, fainter than a group rule
};

// An outlined rectangle to write in (the name, a digit of the class or number).
struct SheetFrame {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

struct SheetPage {
    int page = 0; // from 1
    double width = 0.0;
    double height = 0.0;
    std::vector<SheetMark> marks;
    SheetQr qr;
    std::vector<SheetBubble> bubbles;
    std::vector<SheetFormBubble> formBubbles;
    std::vector<SheetIdBubble> idBubbles;
    std::vector<SheetBox> boxes;
    std::vector<SheetText> texts;
    std::vector<SheetRule> rules;
    std::vector<SheetFrame> frames;
};

struct AnswerSheet {
    std::string examId;
    std::string title; // UTF-8
    int choices = 5;
    std::vector<SheetQuestion> questions;
    std::vector<SheetForm> forms;
    std::vector<SheetPage> pages;
};

} // namespace quorvane
