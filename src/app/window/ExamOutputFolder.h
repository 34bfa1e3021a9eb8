#pragma once

#include <QString>

namespace quorvane {

// The folder in which the papers of an exam opened in the window are written: a folder under
// papersFolder named after the exam's program folder ("중간고사 수학" for .../중간고사 수학),
// kept for that exam alone. A folder of that name that another exam already uses gets a
// number added ("중간고사 수학 (2)"). The folder is made, and remembers its exam in a small
// file inside. Empty when none can be made.
QString ExamOutputFolder(const QString& papersFolder, const QString& programFolder);

} // namespace quorvane
