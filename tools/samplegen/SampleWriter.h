#pragma once

#include <QString>

namespace quorvane::samplegen {

// Renders the sample exam into programFolder: qvd/exam.txt (CP949), the question images under
// qvd/local_exam, the shared texts under qvd/local_text and the side mark qvd/A001400721.png.
// Existing files of the same names are replaced; nothing else is removed. Gives an error
// message, or an empty text on success.
QString WriteSampleProgramFolder(const QString& programFolder);

// Writes the application icon as <themeFolder>/hicolor/<N>x<N>/apps/quorvane.png for every
// installed size. Gives an error message, or an empty text on success.
QString WriteIconTheme(const QString& themeFolder);

} // namespace quorvane::samplegen
