/*
 * Turns what was found while reading and checking an exam list into translated sentences. A
 * template is chosen by the kind of finding, looked up by Tr, and only then filled in, so that a
 * translation may put its numbered markers in another order. ListWarningText puts the place in
 * front of what WarningWhat says, and ListProblemText appends the position of a syntax error,
 * worded by ExpectedText. Nothing is kept between calls, so a text follows the translation
 * installed when it is asked for.
 */
#include "app/window/ListProblemText.h"

#include "app/ListCheckRun.h"

#include <QCoreApplication>

namespace quorvane {

namespace {

// Must stay the same text as the literal repeated in each QT_TRANSLATE_NOOP: translations are
// looked up under this context, and on a mismatch the English text comes back.
constexpr const char* kContext = "quorvane::ListProblemText";

// text: a QT_TRANSLATE_NOOP of kContext, which the translation tools collect.
QString Tr(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// One decimal place with a point in every language, since QString::number does not use the locale:
// 1234.56 gives "1234.6".
QString Points(double points) {
    return QString::number(points, 'f', 1);
}

// The bytes are read as UTF-8; those that are not valid UTF-8 come out as replacement characters.
QString Value(const ListWarning& warning) {
    return QString::fromStdString(warning.value);
}

QString WarningWhat(const ListWarning& warning) {
    switch (warning.kind) {
    case ListWarningKind::NulByte:
        // Chained arg calls fill the lowest marker left: offset 1000 goes into %1, then count 24
        // into %2. A number brings in no marker of its own, so the order holds.
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "a NUL byte at offset %1 cuts off the rest of its 1,024-byte "
                                    "block (%2 bytes are not read)"))
            .arg(warning.offset)
            .arg(warning.count);
    case ListWarningKind::MoreNulBytes:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "NUL bytes in %1 more 1,024-byte blocks"))
            .arg(warning.count);
    case ListWarningKind::ForeignEncoding:
        // Every encoding but UTF-8 with a mark is worded as UTF-16, so a further encoding needs a
        // branch here.
        return warning.encoding == ListEncoding::Utf8WithBom
                   ? Tr(QT_TRANSLATE_NOOP(
                         "quorvane::ListProblemText",
                         "the file is UTF-8 with a byte order mark: save the list as CP949"))
                   : Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                          "the file is UTF-16 text: save the list as CP949"));
    case ListWarningKind::NotAnObject:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "the entry %1 is not an object: the question has no key, no "
                                    "answer type and no heights"))
            .arg(Value(warning));
    case ListWarningKind::NoAnswerType:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "no answer type: the question gets no heights"));
    case ListWarningKind::UnknownAnswerType:
        // An empty value leaves nothing to quote, so it gets a sentence without a marker.
        return warning.value.empty()
                   ? Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                          "the answer type is missing: the question gets no "
                                          "heights"))
                   : Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                          "%1 is none of obj, sbj, des: the question gets no "
                                          "heights"))
                         .arg(Value(warning));
    case ListWarningKind::KeyOutOfRange:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "%1 does not fit a 32-bit integer: it names another folder"))
            .arg(Value(warning));
    case ListWarningKind::HeightNotFinite:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "%1 is not a finite number: it is read as -2147483648"))
            .arg(Value(warning));
    case ListWarningKind::HeightOutOfRange:
        // Both texts go in through one arg call, which fills the markers in a single pass: a "%2"
        // inside the quoted value stays as it is, where a chained call would replace it.
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "%1 is outside the 32-bit range: it is read as -2147483648 "
                                    "(%2 points)"))
            .arg(Value(warning), Points(warning.points));
    case ListWarningKind::HeightNegative:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "%1 is negative (%2 points): the image is drawn upside down, "
                                    "reaching up from its place"))
            .arg(Value(warning), Points(warning.points));
    case ListWarningKind::HeightOverColumn: {
        const QString column = Points(PaperListCheckLimits().columnHeight);
        // An empty value means the points are a sum, not one quoted height. With 900 points and a
        // column of 700 the text starts "together 900.0 points, taller than a column (700.0
        // points)".
        return warning.value.empty()
                   ? Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                          "together %1 points, taller than a column (%2 points): "
                                          "the section is shrunk to fit one"))
                         .arg(Points(warning.points), column)
                   : Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                          "%1 is %2 points, taller than a column (%3 points): the "
                                          "section is shrunk to fit one"))
                         .arg(Value(warning), Points(warning.points), column);
    }
    case ListWarningKind::MissingTextImage:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "its text image %1 is missing or not a regular file"))
            .arg(Value(warning));
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // that warns of unhandled enumerators can point out a new kind.
    return {};
}

} // namespace

QString ListWarningText(const ListWarning& warning) {
    const QString what = WarningWhat(warning);
    const QString member = QString::fromStdString(warning.member);
    // A question's warning does not repeat its number, which the caller has in the warning; zero
    // or less means the list itself, and the text then says so. For a question, member "key" and
    // value "99999999999" give "key: 99999999999 does not fit a 32-bit integer: it names another
    // folder".
    if (warning.questionNumber > 0) {
        return member.isEmpty() ? what : QStringLiteral("%1: %2").arg(member, what);
    }
    return member.isEmpty()
               ? Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "Exam list: %1")).arg(what)
               : Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "Exam list, %1: %2"))
                     .arg(member, what);
}

QString PageLimitText(int firstDroppedQuestion) {
    return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                "The paper needs more pages than a PDF may hold: question %1 and "
                                "every question after it are missing or cut short."))
        .arg(firstDroppedQuestion);
}

// Gives a phrase, not a sentence: ListProblemText puts it after "expected" and adds the full stop,
// so a new wording has to fit there.
QString ExpectedText(JsonExpected expected) {
    switch (expected) {
    case JsonExpected::Value:
        return Tr(
            QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                              "a value (a string, number, object, array, true, false or null)"));
    case JsonExpected::ValueOrBracket:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a value or ']'"));
    case JsonExpected::ShallowerNesting:
        // The limit is filled in here, so the phrase has no open marker left when it goes into the
        // longer sentence.
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "fewer levels of nested arrays and objects (at most %1)"))
            .arg(kMaxJsonDepth);
    case JsonExpected::ClosingQuote:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "the closing quotation mark of a string"));
    case JsonExpected::NoControlUnit:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "no line break or control character inside a string"));
    case JsonExpected::Escape:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u"));
    case JsonExpected::HexDigits:
        return Tr(
            QT_TRANSLATE_NOOP("quorvane::ListProblemText", "four hexadecimal digits after \\u"));
    case JsonExpected::Digit:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a digit"));
    case JsonExpected::CommaOrBracket:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "',' or ']'"));
    case JsonExpected::CommaOrBrace:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "',' or '}'"));
    case JsonExpected::MemberName:
        return Tr(
            QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a member name in quotation marks"));
    case JsonExpected::MemberNameOrBrace:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "a member name in quotation marks or '}'"));
    case JsonExpected::Colon:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "':'"));
    case JsonExpected::End:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "the end of the file"));
    }
    return {};
}

QString ListProblemText(ExamListProblem problem, const QString& path,
                        const std::optional<JsonSyntaxError>& syntax) {
    QString text;
    switch (problem) {
    case ExamListProblem::None:
        // Returns before the syntax part, so the text is empty even when syntax is set.
        return {};
    case ExamListProblem::Unreadable:
        text = Tr(QT_TRANSLATE_NOOP(
                      "quorvane::ListProblemText",
                      "The exam list %1 cannot be read: it is missing, unreadable or empty."))
                   .arg(path);
        break;
    case ExamListProblem::NotJson:
        text = Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "The exam list %1 is not valid JSON."))
                   .arg(path);
        break;
    case ExamListProblem::NoExamList:
        text = Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "The exam list %1 has no \"exam_list\" array."))
                   .arg(path);
        break;
    case ExamListProblem::LoadStopped:
        text = Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                    "Reading the exam list %1 stopped early."))
                   .arg(path);
        break;
    }
    if (syntax) {
        text += QLatin1Char(' ') + Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText",
                                                        "Line %1, column %2: expected %3."))
                                       .arg(syntax->line)
                                       .arg(syntax->column)
                                       .arg(ExpectedText(syntax->expected));
    }
    return text;
}

} // namespace quorvane
