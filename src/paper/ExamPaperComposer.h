#pragma once

#include "exam/CExamInfo.h"
#include "exam/ExamForms.h"
#include "images/ImageLoader.h"
#include "pdf/LibraryErrors.h"
#include "layout/PaperDescription.h"
#include "pdf/PaperFonts.h"

#include <hpdf.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

class ImageVerifier;
class PaperImages;
struct DrawnBlock;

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

    // Creates the document (error callback, compression mode 15, Korean fonts and encodings;
    // with embedFonts, the embedded fonts, found before the document is made). False, with no
    // document held, when the library cannot create or set it up or a font cannot be had.
    bool OpenDocument();

    // Why the last OpenDocument failed, one line for the user (a font that cannot be found
    // or loaded); empty when it did not fail for a font.
    const std::string& OpenProblem() const;

    // The library's error callback: prints "ERROR: error_no=%04X, detail_no=%u\n" to
    // standard output and records the error; user data is the composer, or nullptr.
    static void ReportLibraryError(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData);

    // Writes the document to path through a temporary file in the same folder, renamed over
    // path only when the library reported no error and every write reached the disk; on
    // failure path keeps its old content. True when path now holds this paper.
    bool SaveDocument(const std::string& path);

    // Why the last SaveDocument failed, for the user (strerror's text of a failed system call,
    // or what else stopped it); empty after a save that succeeded or was never tried.
    const std::string& SaveFailure() const;

    // Releases the document; does nothing without one.
    void FreeDocument();

    // Adds a page of the paper's sheet (A4 unless the paper says otherwise) with its frame and
    // number, and counts it. Without a document the page
    // is still counted, and its entry in pages is nullptr.
    HPDF_Page AddFramedPage();

    // Draws title and subtitle at the top of the first page; nothing without a page. A text
    // wider than the room up to the rules' right end is drawn at a smaller size. The paper's
    // label and name fields, where it has them, go with them.
    void DrawTitleBlock(const std::string& title, const std::string& subtitle);

    // The document information: title and subject (CP949) and creator (ASCII). No dates, so
    // the same paper gives the same bytes. Call it once the paper is drawn.
    void SetDocumentInfo(const std::string& title, const std::string& subject,
                         const std::string& creator);

    // Adds every page of the paper and records each question's placements. Placements of an
    // earlier layout are kept where this paper places nothing; clear them first.
    void LayOutQuestions(ExamList& examList);

    // Draws every placed image with its question's number, stars and side mark.
    void DrawQuestions(const ExamList& examList);

    // The form map instead of questions: a table in list order of each question's number on
    // every form, its answer type and its answer image, small. Adds its own pages; call it on
    // an open document with paper = &FormMapPaper(), then DrawTitleBlock.
    void DrawFormMap(const ExamList& examList, const std::vector<ExamForm>& forms);

    bool HasDocument() const;
    // Paths of the image files that could not be loaded, in drawing order.
    const std::vector<std::string>& FailedImages() const;
    // For each entry of FailedImages, the (1-based) number of the question being drawn.
    const std::vector<int>& FailedImageQuestions() const;
    // After the layout: the 1-based number of the first question with a section on a page the
    // library refused (its page limit reached), which the paper therefore lacks; 0 when every
    // page was added.
    int FirstDroppedQuestion(const ExamList& examList) const;

    std::int32_t pageCount = 0;
    bool showAnswers = false;
    bool showExplanations = false;
    // Every page added, in order; pages[i] is page i + 1. Entries are nullptr for a page
    // that has no document behind it, also after FreeDocument.
    std::vector<HPDF_Page> pages;

    // Ours: the number of the first page the library refused to add although a document was
    // open (it holds at most 32,767); 0 while every page was added. Sections placed on it or
    // later are not drawn.
    std::int32_t firstRefusedPage = 0;

    // Ours: embed a file drawn several times only once per paper.
    bool shareImages = false;
    ImageLoader imageLoader = ImageLoader::PassThrough;
    // Ours: every text in embedded TrueType subsets (PaperFonts.h) instead of the CID fonts and
    // Helvetica that the reader must have. fontFolder: where their files are; empty: through
    // fontconfig. Read by OpenDocument.
    bool embedFonts = false;
    std::string fontFolder;
    // The font files already found (in fontFolder) by whoever makes several papers, so that
    // each paper does not look them up again; absent: OpenDocument finds them.
    std::optional<PaperFontFiles> foundFontFiles;
    // The form this paper is of (CP949, e.g. "B형"): boxed at the right of the title and
    // beside every page number. Empty: the paper has no forms, and neither is drawn.
    std::string formLabel;
    // Which paper of the exam this is: its columns, sections and marks. Not owned.
    const PaperDescription* paper = &TeacherPaper();
    // The folder holding qvd/, for the side mark; absent: GetProgramAppFolder().
    std::optional<std::string> programFolder;
    // Ours: the pass-through loader embeds a file only once its image data is verified sound;
    // off only to measure what verifying costs.
    bool verifyImages = true;
    // Ours: where the pass-through images verified sound are remembered between runs (see
    // VerificationCache); empty: within this paper only.
    std::string verificationCacheFile;

private:
    // True when the library reported an error since the last look; clears its error state.
    bool TakeLibraryError();
    HPDF_Font GetFont(const char* name, const char* encoding);
    // The font of a text and the text in that font's encoding: every text of the paper goes
    // through these two.
    HPDF_Font PaperFont(PaperFontRole role);
    std::string PaperText(const std::string& cp949) const;

    void DrawSectionImage(const std::string& path, const SectionPlacement* placement, double width,
                          float height);
    void DrawImagePlaceholder(const std::string& path, HPDF_Page page, double x, double y,
                              double width, double height);
    void DrawBlock(int number, const CExamInfo& question, const DrawnBlock& block);
    void DrawMarks(int number, const CExamInfo& question, const SectionPlacement& placement,
                   float top);
    void DrawQuestionNumber(int number, const SectionPlacement& placement, float top);
    void DrawDifficultyMark(const CExamInfo& question, const SectionPlacement& placement,
                            float top);
    // The side mark drawn beside each question, in the program folder.
    std::string SideMarkPath() const;
    void DrawSideMark(const SectionPlacement& placement, float top);
    void DrawMarkText(const SectionPlacement& placement, float top, float size, double drop,
                      const std::string& text);
    void DrawPaperLabel(HPDF_Page page, HPDF_Font font);
    void DrawNameFields(HPDF_Page page, HPDF_Font font);
    void DrawFormBox(HPDF_Page page, HPDF_Font font);
    // Beside the page number, which starts at numberX.
    void DrawPageFormLabel(HPDF_Page page, double numberX);
    void DrawFormMapHeader(HPDF_Page page, HPDF_Font font, const std::vector<ExamForm>& forms);

    DocumentHandle document;
    LibraryErrorLog errors;
    PaperFonts fonts;
    std::string openProblem;
    std::vector<std::string> failedImages;
    std::vector<int> failedImageQuestions;
    std::string saveFailure;
    std::unique_ptr<ImageVerifier> verifier; // made by the drawing pass, freed with images
    std::unique_ptr<PaperImages> images;     // belongs to the document: made and freed with it
};

} // namespace quorvane
