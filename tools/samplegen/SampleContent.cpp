/*
 * Holds a fixed set of exam questions and two shared reading texts as data, and turns them into
 * the lists the rest of the program reads. The question table is written without exam keys or
 * paper positions; both follow from the order of its rows. The questions are built first, because
 * each shared text opens with the range of question numbers that refer to it, found by searching
 * the finished list for its text key. Both lists are built on the first request and kept for the
 * rest of the run, so every caller sees the same objects.
 */
#include "SampleContent.h"

namespace quorvane::samplegen {
namespace {

// Key of the first row; each later row gets the next number. With the 26 rows below, the keys run
// from 305 to 330.
constexpr int kFirstExamKey = 305;
// Text keys link a question row to its shared text. They must differ from each other and from 0,
// which marks a question that stands alone.
constexpr int kTriangleTextKey = 501;
constexpr int kRouteTextKey = 502;

// The figure is filled by position, so the arguments must stay in the order of the fields of
// Figure. Width belongs to the base and height to the side: Triangle(12, 5, "x cm", "5 cm", "13
// cm") has its 5 cm leg upright. Corner names stay off.
Figure Triangle(double width, double height, const QString& base, const QString& side,
                const QString& slant) {
    return {FigureKind::RightTriangle, width, height, base, side, slant, false};
}

// The same for the other kinds. Width and height give only proportions and need not equal the
// labels: the screen is 8 by 6 but labelled 80 cm and 60 cm. For the equilateral triangle of side
// 8 the height is 6.93, rounded from the square root of 48.
Figure Shape(FigureKind kind, double width, double height, const QString& base, const QString& side,
             const QString& slant) {
    return {kind, width, height, base, side, slant, false};
}

// Stands in the rows of type "sbj" and "des". The empty list matters later, since
// RenderObjectiveImage returns a null image for it.
const QStringList kNoChoices;

// Question rows without their keys; the keys follow from the order.
struct QuestionRow {
    int textKey;
    // Plain pointers to string literals, which live as long as the program; they become QStrings
    // when the question is built.
    const char* difficulty;
    const char* answerType;
    QString text;
    Figure figure;
    QStringList choices;
    QString answer;
    QString explanation;
};

// Row order is paper order, so inserting or moving a row changes the exam keys and the printed
// numbers of the rows after it. Rows sharing a text key must stay next to each other. For "obj"
// rows the answer is the mark of the choice's position: in the first row "②" means the second
// entry, "a² + b² = c²". Reordering choices therefore means changing the answer, and also any
// explanation that cites a mark.
std::vector<QuestionRow> QuestionRows() {
    return {
        {0,
         "d1",
         "obj",
         "직각삼각형에서 빗변의 길이를 c, 직각을 낀 두 변의 길이를 각각 a, b라고 할 때, 항상 "
         "성립하는 식은 어느 것입니까?",
         Triangle(4, 3, "a", "b", "c"),
         {"a + b = c", "a² + b² = c²", "a² + c² = b²", "a × b = c²", "a² – b² = c²"},
         "②",
         "직각삼각형에서 직각을 낀 두 변의 길이의 제곱의 합은 빗변의 길이의 제곱과 같습니다. "
         "따라서 a² + b² = c² 입니다."},
        {0,
         "d1",
         "obj",
         "직각삼각형에서 직각을 낀 두 변의 길이가 3 cm, 4 cm일 때, 빗변의 길이는 몇 cm입니까?",
         Triangle(4, 3, "4 cm", "3 cm", "x cm"),
         {"5 cm", "6 cm", "7 cm", "12 cm", "25 cm"},
         "①",
         "3² + 4² = 9 + 16 = 25 = 5² 이므로 빗변의 길이는 5 cm입니다."},
        {0, "d2", "sbj", "다음 직각삼각형에서 x의 값을 구하세요.",
         Triangle(8, 6, "8 cm", "6 cm", "x cm"), kNoChoices, "10",
         "x² = 6² + 8² = 36 + 64 = 100 이고 100 = 10² 이므로 x = 10 입니다."},
        {0,
         "d2",
         "obj",
         "빗변의 길이가 13 cm이고 한 변의 길이가 5 cm인 직각삼각형에서 나머지 한 변의 길이 x는 "
         "몇 cm입니까?",
         Triangle(12, 5, "x cm", "5 cm", "13 cm"),
         {"8 cm", "10 cm", "11 cm", "12 cm", "18 cm"},
         "④",
         "x² = 13² – 5² = 169 – 25 = 144 = 12² 이므로 x = 12 입니다. 나머지 한 변의 길이는 "
         "12 cm입니다."},
        {0,
         "d2",
         "obj",
         "그림은 직각삼각형의 각 변을 한 변으로 하는 정사각형 ㉮, ㉯, ㉰를 그린 것입니다. "
         "㉮, ㉯의 넓이가 각각 9 cm², 16 cm²일 때, ㉰의 넓이는?",
         Shape(FigureKind::SideSquares, 4, 3, "㉯", "㉮", "㉰"),
         {"20 cm²", "25 cm²", "30 cm²", "36 cm²", "144 cm²"},
         "②",
         "빗변 위의 정사각형 ㉰의 넓이는 나머지 두 정사각형의 넓이의 합과 같으므로 "
         "9 + 16 = 25 (cm²)입니다."},
        {0, "d2", "sbj",
         "가로의 길이가 8 cm, 세로의 길이가 6 cm인 직사각형의 대각선의 길이는 몇 cm입니까?",
         Shape(FigureKind::Rectangle, 8, 6, "8 cm", "6 cm", ""), kNoChoices, "10 cm",
         "대각선은 직각삼각형의 빗변이므로 8² + 6² = 64 + 36 = 100 = 10² 입니다. 대각선의 "
         "길이는 10 cm입니다."},
        {kTriangleTextKey,
         "d1",
         "obj",
         "변 AC는 직각삼각형 ABC의 무엇입니까?",
         Figure{},
         {"밑변", "높이", "빗변", "대각선", "반지름"},
         "③",
         "직각과 마주 보는 변을 빗변이라고 합니다. ∠B가 직각이므로 변 AC가 빗변입니다."},
        {kTriangleTextKey, "d2", "sbj", "변 AC의 길이는 몇 cm입니까?", Figure{}, kNoChoices,
         "15 cm", "AC² = 9² + 12² = 81 + 144 = 225 = 15² 이므로 AC = 15 cm입니다."},
        {kTriangleTextKey, "d3", "des",
         "직각삼각형 ABC의 둘레의 길이와 넓이를 각각 구하고, 풀이 과정을 쓰세요.", Figure{},
         kNoChoices, "둘레 36 cm, 넓이 54 cm²",
         "AC = 15 cm이므로 둘레의 길이는 9 + 12 + 15 = 36 (cm)이고, 넓이는 "
         "12 × 9 ÷ 2 = 54 (cm²)입니다."},
        {0,
         "d3",
         "obj",
         "길이가 5 m인 사다리가 벽에 기대어 있습니다. 사다리의 아래쪽 끝이 벽에서 3 m 떨어져 "
         "있을 때, 사다리의 위쪽 끝은 바닥에서 몇 m 높이에 있습니까?",
         Shape(FigureKind::Ladder, 3, 4, "3 m", "? m", "5 m"),
         {"2 m", "3 m", "4 m", "6 m", "8 m"},
         "③",
         "(높이)² = 5² – 3² = 25 – 9 = 16 = 4² 이므로 사다리의 위쪽 끝은 바닥에서 4 m "
         "높이에 있습니다."},
        {0,
         "d2",
         "obj",
         "세 변의 길이가 다음과 같은 삼각형 중에서 직각삼각형인 것은?",
         Figure{},
         {"2 cm, 3 cm, 4 cm", "3 cm, 4 cm, 6 cm", "5 cm, 12 cm, 13 cm", "6 cm, 7 cm, 8 cm",
          "4 cm, 5 cm, 7 cm"},
         "③",
         "5² + 12² = 25 + 144 = 169 = 13² 이므로 ③은 직각삼각형입니다. 나머지는 가장 긴 변의 "
         "길이의 제곱이 다른 두 변의 길이의 제곱의 합과 같지 않습니다."},
        {0, "d3", "sbj",
         "두 변의 길이가 10 cm로 같은 이등변삼각형의 밑변의 길이가 12 cm일 때, 높이 x는 몇 "
         "cm입니까?",
         Shape(FigureKind::Isosceles, 12, 8, "12 cm", "x", "10 cm"), kNoChoices, "8 cm",
         "이등변삼각형의 높이는 밑변을 이등분하므로 x² = 10² – 6² = 100 – 36 = 64 = 8² "
         "입니다. 높이는 8 cm입니다."},
        {0, "d3", "des",
         "한 변의 길이가 6 cm인 정사각형에서 대각선의 길이의 제곱을 구하고, 풀이 과정을 쓰세요.",
         Shape(FigureKind::Square, 6, 6, "6 cm", "6 cm", ""), kNoChoices, "72",
         "대각선은 직각을 낀 두 변이 6 cm인 직각삼각형의 빗변이므로 (대각선)² = 6² + 6² = "
         "36 + 36 = 72 입니다."},
        {0,
         "d1",
         "obj",
         "직각삼각형에서 가장 긴 변은 어느 것입니까?",
         Figure{},
         {"직각을 낀 변", "밑변", "높이", "빗변", "알 수 없다"},
         "④",
         "빗변은 직각의 맞은편에 있는 변으로, 직각삼각형에서 가장 긴 변입니다."},
        {0, "d2", "sbj",
         "빗변의 길이가 17 cm이고 밑변의 길이가 8 cm인 직각삼각형에서 높이 x는 몇 cm입니까?",
         Triangle(8, 15, "8 cm", "x cm", "17 cm"), kNoChoices, "15 cm",
         "x² = 17² – 8² = 289 – 64 = 225 = 15² 이므로 높이는 15 cm입니다."},
        {kRouteTextKey,
         "d2",
         "obj",
         "민수가 자전거로 달린 거리는 모두 몇 km입니까?",
         Figure{},
         {"7 km", "13 km", "15 km", "17 km", "60 km"},
         "④",
         "동쪽으로 12 km, 북쪽으로 5 km를 달렸으므로 12 + 5 = 17 (km)입니다."},
        {kRouteTextKey, "d3", "sbj", "집에서 공원까지의 직선 거리는 몇 km입니까?", Figure{},
         kNoChoices, "13 km",
         "12² + 5² = 144 + 25 = 169 = 13² 이므로 집에서 공원까지의 직선 거리는 13 km입니다."},
        {kRouteTextKey, "d4", "des",
         "집에서 공원까지 곧게 난 길로 가면 몇 km를 덜 달릴 수 있는지 풀이 과정과 함께 "
         "구하세요.",
         Figure{}, kNoChoices, "4 km",
         "곧게 난 길은 13 km이고 민수가 달린 거리는 17 km이므로 17 – 13 = 4 (km)를 덜 달릴 "
         "수 있습니다."},
        {0,
         "d3",
         "obj",
         "직사각형 모양의 텔레비전 화면의 가로가 80 cm, 세로가 60 cm일 때, 화면의 대각선의 "
         "길이는?",
         Shape(FigureKind::Screen, 8, 6, "80 cm", "60 cm", ""),
         {"90 cm", "100 cm", "110 cm", "120 cm", "140 cm"},
         "②",
         "80² + 60² = 6400 + 3600 = 10000 = 100² 이므로 대각선의 길이는 100 cm입니다."},
        {0,
         "d2",
         "obj",
         "다음 직각삼각형에서 x의 값은?",
         Triangle(24, 7, "24", "7", "x"),
         {"23", "25", "26", "28", "31"},
         "②",
         "x² = 7² + 24² = 49 + 576 = 625 = 25² 이므로 x = 25 입니다."},
        {0, "d3", "sbj",
         "직각을 낀 두 변의 길이가 15 cm, 20 cm인 직각삼각형에서 빗변의 길이 x의 값을 구하세요.",
         Figure{}, kNoChoices, "25",
         "x² = 15² + 20² = 225 + 400 = 625 = 25² 이므로 x = 25 입니다."},
        {0, "d4", "des",
         "높이가 12 m인 나무의 꼭대기에서 나무 밑동으로부터 9 m 떨어진 땅까지 줄을 곧게 매려고 "
         "합니다. 줄은 적어도 몇 m가 필요한지 풀이 과정과 함께 구하세요.",
         Shape(FigureKind::Tree, 9, 12, "9 m", "12 m", "? m"), kNoChoices, "15 m",
         "(줄의 길이)² = 12² + 9² = 144 + 81 = 225 = 15² 이므로 줄은 적어도 15 m가 "
         "필요합니다."},
        {0,
         "d4",
         "obj",
         "빗변의 길이가 10 cm인 직각삼각형에서 직각을 낀 두 변의 길이의 비가 3 : 4일 때, 이 "
         "삼각형의 넓이는?",
         Figure{},
         {"12 cm²", "24 cm²", "30 cm²", "48 cm²", "50 cm²"},
         "②",
         "직각을 낀 두 변의 길이는 6 cm, 8 cm입니다(6² + 8² = 10²). 따라서 넓이는 "
         "6 × 8 ÷ 2 = 24 (cm²)입니다."},
        {0,
         "d3",
         "obj",
         "대각선의 길이가 13 cm이고 가로의 길이가 12 cm인 직사각형 모양의 종이가 있습니다. 이 "
         "종이의 넓이는?",
         Shape(FigureKind::Rectangle, 12, 5, "12 cm", "", "13 cm"),
         {"30 cm²", "45 cm²", "60 cm²", "78 cm²", "156 cm²"},
         "③",
         "세로의 길이를 x cm라 하면 x² = 13² – 12² = 169 – 144 = 25 = 5² 이므로 x = 5 입니다. "
         "따라서 넓이는 12 × 5 = 60 (cm²)입니다."},
        {0, "d4", "des",
         "한 변의 길이가 8 cm인 정삼각형의 높이를 h cm라고 할 때, h²의 값을 구하고, 풀이 "
         "과정을 쓰세요.",
         Shape(FigureKind::Isosceles, 8, 6.93, "8 cm", "h", "8 cm"), kNoChoices, "48",
         "정삼각형의 높이는 밑변을 이등분하므로 h² = 8² – 4² = 64 – 16 = 48 입니다."},
        {0, "d4", "des",
         "세 변의 길이가 6 cm, 8 cm, 10 cm인 삼각형이 직각삼각형인지 아닌지 알아보고, 그 "
         "까닭을 쓰세요.",
         Figure{}, kNoChoices, "직각삼각형입니다.",
         "6² + 8² = 36 + 64 = 100 = 10² 이므로 가장 긴 변의 길이의 제곱이 나머지 두 변의 "
         "길이의 제곱의 합과 같습니다. 따라서 직각삼각형입니다."},
    };
}

std::vector<SampleQuestion> BuildQuestions() {
    std::vector<SampleQuestion> questions;
    int examKey = kFirstExamKey;
    for (QuestionRow& row : QuestionRows()) {
        // Filled by position in the field order of SampleQuestion. Braces evaluate from left to
        // right, and the increment hands out the old value, so the first question gets 305 itself.
        questions.push_back({examKey++, row.textKey, row.difficulty, row.answerType, row.text,
                             row.figure, row.choices, row.answer, row.explanation});
    }
    return questions;
}

// A shared text opens with the numbers of the questions it serves, "[7~9]", which follow from
// where those questions stand in the paper.
QString QuestionRange(int textKey, const std::vector<SampleQuestion>& questions) {
    // Positions count from 1, which leaves 0 free to mean that no question has been found yet.
    int first = 0;
    int last = 0;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (questions[i].textKey == textKey) {
            const int position = static_cast<int>(i) + 1;
            // Keeps the first match while last moves on with each one. The triangle text matches
            // positions 7, 8 and 9, so first stays 7 and last ends at 9.
            first = first == 0 ? position : first;
            last = position;
        }
    }
    // Only the two ends are kept, so a question standing between them with another key would still
    // fall inside the printed range. A key that no question uses gives "[0~0] ".
    return QStringLiteral("[%1~%2] ").arg(first).arg(last);
}

std::vector<SharedText> BuildSharedTexts() {
    // The texts without their number prefix. Each key must match the one used in the question
    // rows, or the range cannot be found.
    const std::vector<SharedText> texts = {
        {kTriangleTextKey,
         "다음 그림과 같이 ∠B = 90°인 직각삼각형 ABC에서 AB = 9 cm, BC = 12 cm입니다. 물음에 "
         "답하세요.",
         {FigureKind::RightTriangle, 12, 9, "12 cm", "9 cm", "", true}},
        {kRouteTextKey,
         "민수는 집에서 동쪽으로 12 km를 달린 다음, 다시 북쪽으로 5 km를 자전거로 달려 공원에 "
         "도착했습니다. 물음에 답하세요.",
         {FigureKind::Route, 12, 5, "12 km", "5 km", "", false}},
    };
    std::vector<SharedText> numbered;
    // Taken by value because texts is const; the prefix goes onto the copy.
    for (SharedText text : texts) {
        // This call builds the questions if nobody has asked for them yet. The dependency must
        // stay one-way: if building the questions asked for the shared texts in turn, a static
        // would be re-entered during its own initialisation. The route text, used by questions 16
        // to 18, gets "[16~18] " in front.
        text.text.prepend(QuestionRange(text.textKey, SampleQuestions()));
        numbered.push_back(text);
    }
    return numbered;
}

} // namespace

const std::vector<SharedText>& SampleSharedTexts() {
    // Initialised once, on the first call, even when several threads arrive together. The returned
    // reference stays valid until the program's statics are destroyed.
    static const std::vector<SharedText> texts = BuildSharedTexts();
    return texts;
}

const std::vector<SampleQuestion>& SampleQuestions() {
    // Built on first use rather than at start-up, so BuildSharedTexts can rely on a complete list
    // whichever accessor is called first.
    static const std::vector<SampleQuestion> questions = BuildQuestions();
    return questions;
}

QString SamplePatternName() {
    return QStringLiteral("피타고라스의 정리");
}

} // namespace quorvane::samplegen
