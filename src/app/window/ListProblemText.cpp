#include "app/window/ListProblemText.h"

#include <QCoreApplication>

namespace quorvane {

namespace {

constexpr const char* kContext = "quorvane::ListProblemText";

// text: a QT_TRANSLATE_NOOP of kContext, which the translation tools collect.
QString Tr(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

} // namespace

QString ExpectedText(JsonExpected expected) {
    switch (expected) {
    case JsonExpected::Value:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a value (a string, number, object, array, true, false or null)"));
    case JsonExpected::ValueOrBracket:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a value or ']'"));
    case JsonExpected::ShallowerNesting:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "fewer levels of nested arrays and objects (at most %1)")).arg(kMaxJsonDepth);
    case JsonExpected::ClosingQuote:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "the closing quotation mark of a string"));
    case JsonExpected::NoControlUnit:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "no line break or control character inside a string"));
    case JsonExpected::Escape:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "an escape: \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u"));
    case JsonExpected::HexDigits:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "four hexadecimal digits after \\u"));
    case JsonExpected::Digit:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a digit"));
    case JsonExpected::CommaOrBracket:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "',' or ']'"));
    case JsonExpected::CommaOrBrace:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "',' or '}'"));
    case JsonExpected::MemberName:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a member name in quotation marks"));
    case JsonExpected::MemberNameOrBrace:
        return Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "a member name in quotation marks or '}'"));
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
        return {};
    case ExamListProblem::Unreadable:
        text = Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "The exam list %1 cannot be read: it is missing, unreadable or empty.")).arg(path);
        break;
    case ExamListProblem::NotJson:
        text = Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "The exam list %1 is not valid JSON.")).arg(path);
        break;
    case ExamListProblem::NoExamList:
        text = Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "The exam list %1 has no \"exam_list\" array.")).arg(path);
        break;
    case ExamListProblem::LoadStopped:
        text = Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "Reading the exam list %1 stopped early.")).arg(path);
        break;
    }
    if (syntax) {
        text += QLatin1Char(' ') + Tr(QT_TRANSLATE_NOOP("quorvane::ListProblemText", "Line %1, column %2: expected %3."))
                                       .arg(syntax->line)
                                       .arg(syntax->column)
                                       .arg(ExpectedText(syntax->expected));
    }
    return text;
}

} // namespace quorvane
