#include "app/window/ExamOutputFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvane {

namespace {

// Inside each exam's folder: the program folder it holds the papers of, as UTF-8 text.
constexpr const char* kOwnerFile = ".quorvane-exam";
// The name of a program folder without one (the root).
constexpr const char* kUnnamedExam = "exam";
// Numbers tried after the plain name before giving up.
constexpr int kMaxNumber = 999;

QString OwnerOf(const QString& folder) {
    QFile file(QDir(folder).filePath(kOwnerFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

bool Claim(const QString& folder, const QString& owner) {
    if (!QDir().mkpath(folder)) {
        return false;
    }
    QFile file(QDir(folder).filePath(kOwnerFile));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(owner.toUtf8()) == owner.toUtf8().size();
}

} // namespace

QString ExamOutputFolder(const QString& papersFolder, const QString& programFolder) {
    const QString owner = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    QString name = QFileInfo(owner).fileName();
    if (name.isEmpty()) {
        name = kUnnamedExam;
    }
    const QDir base(papersFolder);
    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString folder =
            base.filePath(number == 1 ? name : QStringLiteral("%1 (%2)").arg(name).arg(number));
        const QFileInfo info(folder);
        if (info.exists() && OwnerOf(folder) != owner) {
            continue; // another exam's, or a folder of the user's own
        }
        return Claim(folder, owner) ? folder : QString();
    }
    return {};
}

} // namespace quorvane
