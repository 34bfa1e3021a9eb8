#pragma once

#include "SampleContent.h"

#include <QImage>

// The printed images of one question, rendered as a question bank would supply them: white
// background, 8-bit RGB without alpha. Question and objective images are kQuestionWidthPx wide,
// the others kColumnWidthPx (PaperUnits.h); heights follow the content.
namespace quorvane::samplegen {

QImage RenderQuestionImage(const SampleQuestion& question);
// Null for a question without choices.
QImage RenderObjectiveImage(const SampleQuestion& question);
QImage RenderAnswerImage(const SampleQuestion& question);
QImage RenderExplainImage(const SampleQuestion& question);
QImage RenderSharedTextImage(const SharedText& text);

} // namespace quorvane::samplegen
