#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace quorvane::samplegen {

// One element of the exam list's "exam_list", with a single answer type entry.
struct ExamListEntry {
    int textKey = 0;
    int textHeight = 0;
    int examKey = 0;
    QString examCode;
    QString patName;
    QString difficulty;
    QString objOption;
    QString sbjOption;
    QString desOption;
    QString answerType;
    int examPrintHeight = 0;
    int objPrintHeight = 0;
    int answerPrintHeight = 0;
    int explainPrintHeight = 0;
};

// The exam list as JSON text, members in the order a question bank writes them.
QString ExamListJson(const std::vector<ExamListEntry>& entries);

// text in the Korean Windows code page (CP949). None when a character has no CP949 form:
// the reader would get a substitute, so such a list is refused rather than written.
std::optional<QByteArray> EncodeCp949(const QString& text);

} // namespace quorvane::samplegen
