#pragma once

#include "exam/CExamInfo.h"

#include <hpdf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane {

// Which PNG loader the drawing pass uses.
enum class ImageLoader {
    PassThrough, // our loader: compressed PNG data embedded unchanged, the library's loader
                 // for everything it does not take
    Library,     // the library's loader alone
};

// The one PDF document of an exam paper: opened, laid out, drawn, saved and released once.
// After OpenDocument a library error never stops the paper: it is printed, recorded and
// cleared, and the next call goes on. Without a document every operation produces nothing,
// but the layout still counts pages and moves its cursor.
class ExamPaperComposer {
public:
    ExamPaperComposer();
    ~ExamPaperComposer();
    ExamPaperComposer(const ExamPaperComposer&) = delete;
    ExamPaperComposer& operator=(const ExamPaperComposer&) = delete;

    // Creates the document (error callback, compression mode 15, Korean fonts and encodings).
    // False, with no document held, when the library cannot create or set it up.
    bool OpenDocument();

    // The library's error callback: prints "ERROR: error_no=%04X, detail_no=%u\n" to
    // standard output and records the error; user data is the composer, or nullptr.
    static void ReportLibraryError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData);

    // Writes the document to path through a temporary file in the same folder, renamed over
    // path only when the library reports no error. True when path now holds this paper.
    bool SaveDocument(const std::string& path);

    // Releases the document; does nothing without one.
    void FreeDocument();

    HPDF_Page AddFramedPage();
    void DrawTitleBlock(const std::string& title, const std::string& subtitle);
    void LayOutQuestions(ExamList& examList);
    void DrawQuestions(const ExamList& examList);

    bool HasDocument() const;
    // Paths of the image files that could not be loaded, in drawing order.
    const std::vector<std::string>& FailedImages() const;

    std::int32_t pageCount = 0;
    bool showAnswers = false;
    bool showExplanations = false;
    std::vector<HPDF_Page> pages;

    // Ours: embed a file drawn several times only once per paper.
    bool shareImages = false;
    ImageLoader imageLoader = ImageLoader::PassThrough;

private:
    // filled in by the composer's implementation
};

} // namespace quorvane
