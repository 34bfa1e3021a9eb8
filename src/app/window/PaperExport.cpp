/*
 * Copies finished papers to where the user wants them and suggests names for them. Both forms of
 * CopyPaperSet end in one loop that calls CopyPaperFile per paper, and the reason for a failure
 * reaches the caller through error, which is left untouched on success.
 */
#include "app/window/PaperExport.h"

#include "app/window/PathBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace quorvane {

namespace {

// Bytes read and written at a time.
constexpr qint64 kCopyChunk = 1 << 20;

void Tell(QString* error, const QString& text) {
    if (error != nullptr) {
        *error = text;
    }
}

} // namespace

bool CopyPaperFile(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        Tell(error, QCoreApplication::translate("quorvane::PaperExport", "Cannot read %1: %2")
                        .arg(source, in.errorString()));
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        Tell(error, QCoreApplication::translate("quorvane::PaperExport", "Cannot write %1: %2")
                        .arg(target, out.errorString()));
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        // An empty read alone is no failure; only with an error set is the copy given up, before
        // commit() can replace target.
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            out.cancelWriting();
            Tell(error, QCoreApplication::translate("quorvane::PaperExport", "Cannot read %1: %2")
                            .arg(source, in.errorString()));
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            // QSaveFile remembers the failed write, so commit() below returns false and the reason
            // is reported there.
            break;
        }
    }
    if (!out.commit()) {
        Tell(error, QCoreApplication::translate("quorvane::PaperExport", "Cannot write %1: %2")
                        .arg(target, out.errorString()));
        return false;
    }
    return true;
}

QStringList CopyPaperSet(const PaperSet& set, const QString& folder, QString* error) {
    return CopyPaperSet(
        set, folder,
        [](PaperKind kind, char form) { return QString::fromStdString(PaperFileName(kind, form)); },
        error);
}

// Only title is cleaned, so paperName must already suit a file name. "Unit 3/4: Cells" with
// "Student" has / and : turned into spaces, simplified() joins the double space, and the result is
// "Unit 3 4 Cells - Student.pdf".
QString SuggestedPaperFileName(const QString& title, const QString& paperName) {
    QString cleanTitle;
    for (const QChar c : title) {
        // A separator, a control character, or one that other systems refuse in a name.
        cleanTitle +=
            c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c)
                ? QChar(' ')
                : c;
    }
    cleanTitle = cleanTitle.simplified();
    return (cleanTitle.isEmpty() ? paperName : cleanTitle + QStringLiteral(" - ") + paperName) +
           QStringLiteral(".pdf");
}

// folder must exist, as nothing here creates it. A failure shows in error and in a list shorter
// than the set's papers.
QStringList CopyPaperSet(const PaperSet& set, const QString& folder,
                         const std::function<QString(PaperKind, char)>& fileName, QString* error) {
    QStringList written;
    const QDir target(folder);
    for (const PaperResult* paper : set.QuestionPapers()) {
        const QString path = target.filePath(fileName(paper->kind, paper->form));
        if (!CopyPaperFile(PathFromBytes(paper->outputPath), path, error)) {
            break;
        }
        written.append(path);
    }
    return written;
}

} // namespace quorvane
