/*
 * Renders the sample questions and shared texts to PNG files and writes the exam list that
 * describes them, or writes the application icon in its sizes. The fonts are checked first, then
 * shared texts are drawn before questions because a question's list entry takes over the height of
 * its text. The list is saved last, from entries gathered along the way. Errors travel up as
 * message texts, and the first one ends the run, leaving the files already written in place.
 */
#include "SampleWriter.h"

#include "ExamListWriter.h"
#include "MarkImages.h"
#include "PaperUnits.h"
#include "QuestionImages.h"
#include "SampleContent.h"
#include "SampleStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <map>

namespace quorvane::samplegen {
namespace {

// Qt takes PNG compression on a 0 to 100 scale; 100 is zlib's strongest (the files are committed).
constexpr int kPngCompression = 100;

// Saves image as a PNG file, making its folder first. Gives an error message or empty text.
QString SavePng(const QImage& image, const QString& path) {
    // mkpath also succeeds when the folder already exists, so repeated runs pass here.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return QStringLiteral("cannot create the folder of ") + path;
    }
    QImageWriter writer(path, "png");
    writer.setCompression(kPngCompression);
    if (!writer.write(image)) {
        return path + QStringLiteral(": ") + writer.errorString();
    }
    return {};
}

QString SaveBytes(const QByteArray& bytes, const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return QStringLiteral("cannot create the folder of ") + path;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an earlier file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return path + QStringLiteral(": ") + file.errorString();
    }
    return {};
}

// One arg() call fills both places of %2: key 7, type "sbj" and part "exam" end in
// local_exam/ek-7/7-print-sbj-exam.png.
QString ExamImagePath(const QString& qvd, const SampleQuestion& q, const char* part) {
    return QStringLiteral("%1/local_exam/ek-%2/%2-print-%3-%4.png")
        .arg(qvd)
        .arg(q.examKey)
        .arg(q.answerType, QString::fromLatin1(part));
}

QString TextImagePath(const QString& qvd, int textKey) {
    return QStringLiteral("%1/local_text/tk-%2/%2-print-text.png").arg(qvd).arg(textKey);
}

// Every text the images show must have glyphs in the font that draws it.
QString CheckGlyphs() {
    // All texts are pooled and tested against both families, so a character must exist in the
    // serif and the sans face, whichever one draws it.
    QString all;
    for (const SharedText& text : SampleSharedTexts()) {
        all += text.text + text.figure.base + text.figure.side + text.figure.slant;
    }
    for (const SampleQuestion& q : SampleQuestions()) {
        all += q.text + q.choices.join(QString()) + q.answer + q.explanation + q.figure.base +
               q.figure.side + q.figure.slant;
    }
    // These characters are checked in addition to those of the sample data.
    all += QStringLiteral("①②③④⑤답풀이정해설집공원북");
    for (const char* family : {kSerifFamily, kSansFamily}) {
        const QString missing = MissingGlyphs(all, family);
        if (!missing.isEmpty()) {
            return QString::fromLatin1(family) + QStringLiteral(" has no glyph for: ") + missing;
        }
    }
    return {};
}

// Pads the position with zeros to three digits: 7 gives M4-PY-007.
QString ExamCode(int position) {
    return QStringLiteral("M4-PY-%1").arg(position, 3, 10, QLatin1Char('0'));
}

} // namespace

QString WriteSampleProgramFolder(const QString& programFolder) {
    // Both font checks come before the first save, so a font problem leaves the folder untouched.
    if (const QString missing = MissingFontFamily(); !missing.isEmpty()) {
        return QStringLiteral("font family not installed: ") + missing;
    }
    if (QString error = CheckGlyphs(); !error.isEmpty()) {
        return error;
    }
    const QString qvd = programFolder + QStringLiteral("/qvd");

    // Print height of each shared text by its key, filled here and read by the question loop
    // below.
    std::map<int, int> textHeights;
    for (const SharedText& text : SampleSharedTexts()) {
        const QImage image = RenderSharedTextImage(text);
        if (QString error = SavePng(image, TextImagePath(qvd, text.textKey)); !error.isEmpty()) {
            return error;
        }
        textHeights[text.textKey] = TextPrintHeight(image.height());
    }

    std::vector<ExamListEntry> entries;
    int position = 1;
    for (const SampleQuestion& q : SampleQuestions()) {
        ExamListEntry entry;
        entry.textKey = q.textKey;
        // A key of 0 or less means the question has no shared text. Any other key must belong to
        // one of the texts above, since at() throws for an unknown key.
        entry.textHeight = q.textKey > 0 ? textHeights.at(q.textKey) : 0;
        entry.examKey = q.examKey;
        entry.examCode = ExamCode(position++);
        entry.patName = SamplePatternName();
        entry.difficulty = q.difficulty;
        entry.answerType = q.answerType;
        // The number of choices as text, "5" for five, and empty for a question without choices.
        entry.objOption = q.choices.isEmpty() ? QString() : QString::number(q.choices.size());
        entry.sbjOption = q.answerType == u"sbj" ? QStringLiteral("1") : QString();
        entry.desOption = q.answerType == u"des" ? QStringLiteral("1") : QString();

        const QImage exam = RenderQuestionImage(q);
        const QImage objective = RenderObjectiveImage(q);
        const QImage answer = RenderAnswerImage(q);
        const QImage explain = RenderExplainImage(q);
        entry.examPrintHeight = ListPrintHeight(exam.height(), exam.width(), kQuestionWidthPt);
        // A null image means there is no objective part: the entry keeps its initial height and no
        // file is saved below.
        if (!objective.isNull()) {
            entry.objPrintHeight =
                ListPrintHeight(objective.height(), objective.width(), kQuestionWidthPt);
        }
        entry.answerPrintHeight = ListPrintHeight(answer.height(), answer.width(), kColumnWidthPt);
        entry.explainPrintHeight =
            ListPrintHeight(explain.height(), explain.width(), kColumnWidthPt);

        // The names become the last part of the file names, so they are part of the folder's
        // layout.
        const std::pair<const QImage*, const char*> parts[] = {
            {&exam, "exam"}, {&objective, "objective"}, {&answer, "answer"}, {&explain, "explain"}};
        for (const auto& [image, part] : parts) {
            if (image->isNull()) {
                continue;
            }
            if (QString error = SavePng(*image, ExamImagePath(qvd, q, part)); !error.isEmpty()) {
                return error;
            }
        }
        entries.push_back(entry);
    }

    if (QString error = SavePng(RenderSideMark(), qvd + QStringLiteral("/A001400721.png"));
        !error.isEmpty()) {
        return error;
    }
    // The conversion gives no value when a character cannot be written in CP949; the run then
    // fails and exam.txt is not touched.
    const std::optional<QByteArray> list = EncodeCp949(ExamListJson(entries));
    if (!list) {
        return QStringLiteral("the exam list has text without a CP949 form");
    }
    return SaveBytes(*list, qvd + QStringLiteral("/exam.txt"));
}

QString WriteIconTheme(const QString& themeFolder) {
    // The size fills both places of %2, so 48 would go to hicolor/48x48/apps/quorvane.png.
    for (const int size : kIconSizes) {
        const QString path =
            QStringLiteral("%1/hicolor/%2x%2/apps/quorvane.png").arg(themeFolder).arg(size);
        if (QString error = SavePng(RenderAppIcon(size), path); !error.isEmpty()) {
            return error;
        }
    }
    return {};
}

} // namespace quorvane::samplegen
