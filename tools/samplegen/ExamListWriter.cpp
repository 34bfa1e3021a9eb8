/*
 * Turns exam list entries into JSON text and encodes text for a CP949 reader. EntryJson assembles
 * one element from Member pairs, whose string values pass through Quoted first, and ExamListJson
 * joins the elements into the document. Encoding is a separate step on the finished text, so a
 * single character without a CP949 form makes the whole result fail.
 */
#include "ExamListWriter.h"

#include <QStringList>
#include <unicode/ucnv.h>

#include <memory>

namespace quorvane::samplegen {
namespace {

// Backslashes must be doubled before quotes are escaped, or the backslash added for a quote would
// itself be doubled. The text a"b comes out as "a\"b".
QString Quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

// The value is inserted as it stands, so it must already be JSON: callers pass strings through
// Quoted, and the int overload supplies bare digits.
QString Member(const char* name, const QString& value) {
    return Quoted(QString::fromLatin1(name)) + QStringLiteral(": ") + value;
}

QString Member(const char* name, int value) {
    return Member(name, QString::number(value));
}

// The print heights belong to the answer type, not to the element: they go into the one object
// inside the answer_type_list array.
QString EntryJson(const ExamListEntry& e) {
    const QStringList answerType = {
        Member("answer_type", Quoted(e.answerType)),
        Member("exam_print_height", e.examPrintHeight),
        Member("obj_print_height", e.objPrintHeight),
        Member("answer_print_height", e.answerPrintHeight),
        Member("explain_print_height", e.explainPrintHeight),
    };
    const QStringList members = {
        Member("text_key", e.textKey),
        Member("text_height", e.textHeight),
        Member("exam_key", e.examKey),
        Member("exam_code", Quoted(e.examCode)),
        Member("pat_name", Quoted(e.patName)),
        Member("difficulty", Quoted(e.difficulty)),
        Member("obj_option", Quoted(e.objOption)),
        Member("sbj_option", Quoted(e.sbjOption)),
        Member("des_option", Quoted(e.desOption)),
        Member("answer_type_list", QStringLiteral("[\n        {") +
                                       answerType.join(QStringLiteral(", ")) +
                                       QStringLiteral("}\n      ]")),
    };
    return QStringLiteral("    {\n      ") + members.join(QStringLiteral(",\n      ")) +
           QStringLiteral("\n    }");
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

} // namespace

QString ExamListJson(const std::vector<ExamListEntry>& entries) {
    QStringList elements;
    for (const ExamListEntry& entry : entries) {
        elements.append(EntryJson(entry));
    }
    // With no entries the join gives an empty string, which leaves a valid empty array.
    return QStringLiteral("{\n  \"exam_list\": [\n") + elements.join(QStringLiteral(",\n")) +
           QStringLiteral("\n  ]\n}\n");
}

std::optional<QByteArray> EncodeCp949(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, ConverterCloser> converter(
        ucnv_open("windows-949-2000", &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // By default ICU writes a substitute for a character it cannot map. The stop callback turns
    // that into an error status. A failure of this call needs no check of its own, since
    // ucnv_fromUChars does nothing when status already holds an error.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    // CP949 needs at most two bytes per UTF-16 code unit.
    QByteArray bytes(text.size() * 2 + 1, '\0');
    const int32_t length =
        ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()), source,
                        static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // The buffer was sized for the worst case. One Hangul syllable and one Latin letter reserve 2
    // * 2 + 1 = 5 bytes but fill 3, and the rest is cut off here.
    bytes.truncate(length);
    return bytes;
}

} // namespace quorvane::samplegen
