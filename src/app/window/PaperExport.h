#pragma once

#include "app/window/PaperSet.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quorvane {

// Copies the file at source to target byte for byte. The copy is written beside target and
// renamed over it, so a failed copy leaves any earlier target as it was. On failure the
// reason, for the user, goes to error (when given).
bool CopyPaperFile(const QString& source, const QString& target, QString* error = nullptr);

// Copies every written question paper of the set (with forms, every form's) into folder under
// its own file name (quorv.pdf, quorv-student.pdf, quorv-student-B.pdf, ...). Stops at the
// first failure; the files copied so far stay. Returns the files written.
QStringList CopyPaperSet(const PaperSet& set, const QString& folder, QString* error = nullptr);
// As above, each paper under the name fileName gives for its kind and form (0: none).
QStringList CopyPaperSet(const PaperSet& set, const QString& folder,
                         const std::function<QString(PaperKind, char)>& fileName,
                         QString* error = nullptr);

// The name a saved paper is offered under: "<title> - <paper's name>.pdf", characters a file
// name cannot hold replaced by spaces; without a title, "<paper's name>.pdf".
QString SuggestedPaperFileName(const QString& title, const QString& paperName);

} // namespace quorvane
