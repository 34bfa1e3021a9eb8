/*
 * Holds the paper's document from opening to release: fonts are found, the document is created and
 * set up, questions are laid out onto framed pages, and the result is saved. Library errors arrive
 * through a callback into one shared log, which the steps here consult after their calls instead
 * of trusting return values. The fonts, images and page handles depend on the document and are
 * dropped with it.
 */
#include "paper/ExamPaperComposer.h"

#include "paper/DocumentSave.h"
#include "layout/DroppedQuestions.h"
#include "images/ImageVerifier.h"
#include "images/PaperImages.h"
#include "layout/QuestionFlow.h"

#include <cstring>

namespace quorvane {

namespace {

// Text, image and metadata streams all compressed.
constexpr HPDF_UINT kCompressionMode = HPDF_COMP_ALL;

// The flow's pages are the composer's framed pages.
class ComposerPages final : public PageSource {
public:
    explicit ComposerPages(ExamPaperComposer& composer) : composer(composer) {}
    // The flow gets its pages this way so that each one is framed, numbered and counted like any
    // other page of the paper.
    HPDF_Page AddPage() override { return composer.AddFramedPage(); }
    std::int32_t PageCount() const override { return composer.pageCount; }

private:
    ExamPaperComposer& composer;
};

} // namespace

ExamPaperComposer::ExamPaperComposer() = default;

// Out of line: PaperImages and ImageVerifier are complete only here.
ExamPaperComposer::~ExamPaperComposer() = default;

// Calling it again with a document open changes nothing and gives true, so font settings changed
// in between have no effect until the document is freed.
bool ExamPaperComposer::OpenDocument() {
    if (document) {
        return true;
    }
    openProblem.clear();
    PaperFontFiles fontFiles;
    if (embedFonts) {
        // Found before the document exists: a missing font leaves nothing behind.
        fontFiles = foundFontFiles ? *foundFontFiles : FindPaperFonts(fontFolder);
        if (!fontFiles.problem.empty()) {
            openProblem = fontFiles.problem;
            return false;
        }
    }
    fonts = PaperFonts{};
    // The library keeps this pointer for its callback, so the composer must stay at its address
    // while the document lives; its copying is deleted.
    document.reset(HPDF_New(&ExamPaperComposer::ReportLibraryError, this));
    if (!document) {
        errors.TakePending(nullptr);
        return false;
    }
    using SetUpStep = HPDF_STATUS (*)(HPDF_Doc);
    const SetUpStep steps[] = {
        [](HPDF_Doc doc) { return HPDF_SetCompressionMode(doc, kCompressionMode); },
        &HPDF_UseKRFonts,
        &HPDF_UseKREncodings,
    };
    // A step runs only when nothing before it raised an error; an error while opening
    // leaves no document behind.
    bool ready = !TakeLibraryError();
    for (const SetUpStep step : steps) {
        if (!ready) {
            break;
        }
        // The returned status can be ignored: an error also reaches the callback, and the next
        // line picks it up.
        step(document.get());
        ready = !TakeLibraryError();
    }
    if (ready && embedFonts) {
        ready = fonts.Embed(document.get(), fontFiles, errors, openProblem);
    }
    if (!ready) {
        // The fonts may already refer to the document, so both are dropped and a later
        // OpenDocument starts afresh.
        document.reset();
        fonts = PaperFonts{};
    }
    return ready;
}

const std::string& ExamPaperComposer::OpenProblem() const {
    return openProblem;
}

void ExamPaperComposer::ReportLibraryError(HPDF_STATUS errorNo, HPDF_STATUS detailNo,
                                           void* userData) {
    if (userData == nullptr) {
        PrintLibraryError(errorNo, detailNo);
        return;
    }
    static_cast<ExamPaperComposer*>(userData)->errors.Report(errorNo, detailNo);
}

bool ExamPaperComposer::SaveDocument(const std::string& path) {
    saveFailure.clear();
    // Gives false with an empty SaveFailure, as no save was tried.
    if (!document) {
        return false;
    }
    return SaveDocumentReplacing(document.get(), path, errors, saveFailure);
}

const std::string& ExamPaperComposer::SaveFailure() const {
    return saveFailure;
}

void ExamPaperComposer::FreeDocument() {
    // Images go before the document they belong to.
    images.reset();
    verifier.reset();
    document.reset();
    // The handles died with the document.
    for (HPDF_Page& page : pages) {
        // Entries are nulled, not removed, so pages[i] still stands for page i + 1.
        page = nullptr;
    }
}

void ExamPaperComposer::LayOutQuestions(ExamList& examList) {
    // Records laid out for another paper keep nothing of that layout.
    for (const auto& question : examList) {
        if (question) {
            question->ClearPlacements();
        }
    }
    ComposerPages flowPages(*this);
    // Qualified because the member of the same name hides the free function.
    quorvane::LayOutQuestions(examList, *paper, FlowOptions{showAnswers, showExplanations},
                              flowPages);
}

bool ExamPaperComposer::HasDocument() const {
    return document != nullptr;
}

const std::vector<std::string>& ExamPaperComposer::FailedImages() const {
    return failedImages;
}

const std::vector<int>& ExamPaperComposer::FailedImageQuestions() const {
    return failedImageQuestions;
}

int ExamPaperComposer::FirstDroppedQuestion(const ExamList& examList) const {
    // firstRefusedPage is 0 while no page was refused, which gives 0 here.
    return FirstQuestionPlacedFrom(examList, firstRefusedPage);
}

bool ExamPaperComposer::TakeLibraryError() {
    return errors.TakePending(document.get());
}

HPDF_Font ExamPaperComposer::GetFont(const char* name, const char* encoding) {
    HPDF_Font font = HPDF_GetFont(document.get(), name, encoding);
    return TakeLibraryError() ? nullptr : font;
}

HPDF_Font ExamPaperComposer::PaperFont(PaperFontRole role) {
    HPDF_Font font = GetFont(fonts.FontName(role), fonts.Encoding(role));
    fonts.FinishFont(font);
    // Clears an error from finishing the font, so that the next call is not blamed for it.
    TakeLibraryError();
    return font;
}

std::string ExamPaperComposer::PaperText(const std::string& cp949) const {
    return fonts.Text(cp949);
}

} // namespace quorvane
