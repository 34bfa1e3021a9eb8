#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The sample exam's content: a unit test on the Pythagorean theorem, as data.
namespace quorvane::samplegen {

enum class FigureKind {
    None,
    RightTriangle, // legs along the bottom and the left side, right angle at the lower left
    SideSquares,   // a right triangle with a square drawn outward on each side
    Rectangle,     // a rectangle and one diagonal
    Screen,        // a rectangle drawn as a television screen, with its diagonal
    Square,        // a square and one diagonal
    Isosceles,     // an isosceles triangle with its height dashed
    Ladder,        // a ladder leaning against a wall
    Route,         // a route east, then north, and the straight way back
    Tree,          // a tree with a rope from its top to the ground
};

// A diagram: its kind, the proportions of its shape, and the labels of its parts. What each
// label names depends on the kind (see FigurePainter.cpp).
struct Figure {
    FigureKind kind = FigureKind::None;
    double width = 0;         // horizontal extent, in the figure's own units
    double height = 0;        // vertical extent, in the figure's own units
    QString base;             // label of the horizontal part
    QString side;             // label of the vertical part
    QString slant;            // label of the slanted part (hypotenuse, diagonal, ladder, rope)
    bool vertexNames = false; // name the triangle's corners A, B, C
};

// A reading text shared by consecutive questions.
struct SharedText {
    int textKey = 0;
    QString text;
    Figure figure;
};

// One question of the sample exam.
struct SampleQuestion {
    int examKey = 0;
    int textKey = 0;    // 0: no shared text
    QString difficulty; // "d1" to "d4"
    QString answerType; // "obj", "sbj" or "des"
    QString text;
    Figure figure;
    QStringList choices; // five choices for "obj", empty otherwise
    QString answer;
    QString explanation;
};

// The shared texts of the sample, by key.
const std::vector<SharedText>& SampleSharedTexts();

// The questions of the sample, in paper order.
const std::vector<SampleQuestion>& SampleQuestions();

// The unit's name as the exam list gives it for every question.
QString SamplePatternName();

} // namespace quorvane::samplegen
