#pragma once

// Fonts, text sizes, colours and fixed texts of the exam paper. Sizes are in PDF points,
// colour components and gray levels from 0 (black) to 1 (white).

namespace quorvane {

struct RgbColour {
    float red;
    float green;
    float blue;
};

// Korean texts are CP949 bytes shown through this encoding of the Korean CID fonts.
inline constexpr char kKoreanEncoding[] = "KSC-EUC-H";

// Page number below the bottom rule: a standard font in the library's default encoding.
inline constexpr char kPageNumberFont[] = "Helvetica";
inline constexpr char kPageNumberFormat[] = "- %u -";
inline constexpr float kPageNumberFontSize = 9.0f;
inline constexpr float kPageNumberGray = 0.3f;

// Title block.
inline constexpr char kTitleFont[] = "Dotum,Bold";
inline constexpr float kTitleFontSize = 30.0f;
inline constexpr float kSubtitleFontSize = 12.0f;
inline constexpr RgbColour kTitleColour{0.1f, 0.4f, 0.9f};
inline constexpr float kSubtitleGray = 0.2f;

// Question number and difficulty stars beside each question.
inline constexpr char kMarkFont[] = "DotumChe,Bold";
inline constexpr char kQuestionNumberFormat[] = "%02d";
inline constexpr float kQuestionNumberFontSize = 18.0f;
inline constexpr float kDifficultyMarkFontSize = 7.0f;
// The mark font is monospaced: every digit is half an em wide (500 of 1,000 font units, as
// HPDF_Font_TextWidth measures "DotumChe,Bold" in KSC-EUC-H).
inline constexpr float kMarkDigitWidthEm = 0.5f;
// Numbers of up to this many digits ("999", 27 points wide) are drawn at the full size; a
// longer one is drawn smaller, exactly as wide as they are, so it stays in the indent.
inline constexpr int kFullSizeQuestionNumberDigits = 3;

// The characters kQuestionNumberFormat gives for a question number (1 and above).
constexpr int QuestionNumberDigits(int number) {
    int digits = 1;
    for (; number >= 10; number /= 10) {
        ++digits;
    }
    return digits < 2 ? 2 : digits; // "%02d"
}

// The font size of a question number on a paper whose numbers are fullSize: fullSize up to 999,
// else the size at which the number is as wide as three digits at fullSize (13.5 points for
// 1000 to 9999 at 18).
constexpr float QuestionNumberFontSize(int number, float fullSize = kQuestionNumberFontSize) {
    const int digits = QuestionNumberDigits(number);
    if (digits <= kFullSizeQuestionNumberDigits) {
        return fullSize;
    }
    return fullSize * static_cast<float>(kFullSizeQuestionNumberDigits) /
           static_cast<float>(digits);
}
inline constexpr RgbColour kMarkColour{0.1f, 0.4f, 0.9f};

// The side mark image, in the program folder.
inline constexpr char kSideMarkFile[] = "/qvd/A001400721.png";

// The other papers' labels and fields, CP949 bytes.
inline constexpr char kSolutionsLabel[] =
    "\xC1\xA4\xB4\xE4\xB0\xFA \xC7\xD8\xBC\xB3";                         // 정답과 해설
inline constexpr char kKeyLabel[] = "\xBA\xFC\xB8\xA5 \xC1\xA4\xB4\xE4"; // 빠른 정답
inline constexpr char kFormMapLabel[] =
    "\xC7\xFC\xBA\xB0 \xB9\xAE\xC7\xD7 \xB9\xF8\xC8\xA3\xC7\xA5"; // 형별 문항 번호표
inline constexpr char kFormMapListHeader[] = "\xB9\xF8\xC8\xA3";             // 번호
inline constexpr char kFormMapTypeHeader[] = "\xC0\xAF\xC7\xFC";             // 유형
inline constexpr char kFormMapAnswerHeader[] = "\xC1\xA4\xB4\xE4";           // 정답
inline constexpr float kFormMapFontSize = 10.0f;
inline constexpr char kNameLabel[] = "\xC0\xCC\xB8\xA7";                 // 이름
inline constexpr char kClassLabel[] = "\xB9\xDD";                        // 반
inline constexpr char kNumberLabel[] = "\xB9\xF8\xC8\xA3";               // 번호
inline constexpr float kPaperLabelFontSize = 14.0f;
inline constexpr float kNameFieldFontSize = 11.0f;
inline constexpr float kNameFieldGray = 0.2f;
inline constexpr float kKeyNumberFontSize = 9.0f;
// A form's label in its title box and beside the page number.
inline constexpr float kFormLabelFontSize = 28.0f;
inline constexpr float kPageFormLabelFontSize = 11.0f;

// The placeholder of an image that cannot be loaded: a thin gray frame of the image's place,
// with this text and the file's name inside its upper left corner.
inline constexpr char kMissingImageText[] = "\xB1\xD7\xB8\xB2 \xBE\xF8\xC0\xBD"; // 그림 없음
inline constexpr float kPlaceholderLineWidth = 0.5f;
inline constexpr float kPlaceholderGray = 0.45f;
inline constexpr float kPlaceholderFontSize = 7.0f;
// From the frame's left and top edges to the first line's start and baseline, and from one
// baseline to the next.
inline constexpr double kPlaceholderTextInset = 3.0;
inline constexpr double kPlaceholderFirstBaseline = kPlaceholderTextInset + kPlaceholderFontSize;
inline constexpr double kPlaceholderLineStep = kPlaceholderFontSize + 2.0;
// A frame lower than this holds one line, the text and the name side by side, its baseline
// this share of the font size below the frame's middle; text never leaves the frame.
inline constexpr double kPlaceholderTwoLineHeight =
    kPlaceholderFirstBaseline + kPlaceholderLineStep + kPlaceholderTextInset;
inline constexpr double kPlaceholderBaselineBelowMiddle = 0.35;
inline constexpr char kPlaceholderNameGap[] = "  ";

} // namespace quorvane
