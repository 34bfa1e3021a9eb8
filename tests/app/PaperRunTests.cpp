// BuildPapers on temporary folders: every paper written and read back.
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "fs/Folders.h"
#include "support/PdfReadBack.h"
#include "json/CodePage949.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>

namespace quorvane {
namespace {

using testing::LooksLikePdf;
using testing::PdfDocument;
using testing::PdfImage;
using testing::PdfPage;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Pixel widths that name an image's section in the read-back paper.
constexpr std::uint32_t kExamPixels = 101;
// These widths need only differ from each other and from the side mark's 60. CountImages tells the
// sections apart by width alone, so a shared value would add two counts together.
constexpr std::uint32_t kObjectivePixels = 102;
constexpr std::uint32_t kAnswerPixels = 103;
constexpr std::uint32_t kExplainPixels = 104;
constexpr std::uint32_t kTextPixels = 105;
constexpr std::uint32_t kSideMarkPixels = 60;

// "초4 - 단원평가" and "[1-2] 피타고라스의 정리", as printed without other titles.
const std::string kFixedTitle = "초4 - 단원평가";
// Expected wherever neither the request nor the list gives a subtitle, and also in the default
// run, which passes over the list's own titles.
const std::string kFixedSubtitle = "[1-2] 피타고라스의 정리";

struct ListQuestion {
    int key;
    // With 0 as the default, {305} is a question without a shared text and {306, 7} is one that
    // shows text 7.
    int textKey = 0;
};

// Every question is of type obj, which WriteProgramFolder relies on when it names the image files.
std::string ListEntry(const ListQuestion& question) {
    return R"({"exam_key":)" + std::to_string(question.key) + R"(,"difficulty":"d2","text_key":)" +
           std::to_string(question.textKey) +
           R"(,"text_height":90,"answer_type_list":[{"answer_type":"obj","exam_print_height":300,)"
           R"("obj_print_height":100,"answer_print_height":62,"explain_print_height":200}]})";
}

// The list's JSON with optional "title" and "subtitle" members (UTF-8 here, CP949 on disk).
std::string ListJson(const std::vector<ListQuestion>& questions,
                     const std::optional<std::string>& title = std::nullopt,
                     const std::optional<std::string>& subtitle = std::nullopt) {
    std::string json = "{";
    // A title that is not given leaves its member out altogether, which is a different case from
    // an empty title. The text goes in unescaped, so it must hold no quote or backslash.
    if (title) {
        json += R"("title":")" + *title + R"(",)";
    }
    if (subtitle) {
        json += R"("subtitle":")" + *subtitle + R"(",)";
    }
    json += R"("exam_list":[)";
    for (std::size_t i = 0; i < questions.size(); ++i) {
        json += (i > 0 ? "," : "") + ListEntry(questions[i]);
    }
    return json + "]}";
}

// Keeps the order of kAllPaperKinds, which the tests rely on when they match results by index.
std::vector<PaperKind> AllKinds() {
    return {std::begin(kAllPaperKinds), std::end(kAllPaperKinds)};
}

// The literals in this source are UTF-8. Both the list on disk and the text compared with a
// paper's content start from CP949, so they pass through here.
std::string Cp949(const std::string& utf8) {
    return EncodeCp949(DecodeUtf8(utf8));
}

// pdfinfo's value of one field, UTF-8; nullopt when the document has no such field.
std::optional<std::string> PdfInfoField(const fs::path& pdf, const std::string& field) {
    // Messages on the error stream are dropped, so only the fields are read. The path is quoted
    // for the shell and must not hold a single quote.
    const std::string command = "pdfinfo -enc UTF-8 '" + pdf.string() + "' 2>/dev/null";
    // The stream from popen has to be closed with pclose, not fclose, so that the child process is
    // waited for; the deleter does this on every return.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        ADD_FAILURE() << "cannot run pdfinfo";
        return std::nullopt;
    }
    std::string output;
    char buffer[512];
    // Reads at most 511 characters at a time and joins the pieces. A line longer than the buffer
    // is whole again before the output is split.
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    for (const std::string& line : testing::Lines(output)) {
        // The colon is part of the match and must follow the field at once, so a longer field name
        // that begins the same way is not taken for it.
        if (line.rfind(field + ":", 0) == 0) {
            // Skips the colon and the spaces that line up the column. A field with nothing after
            // them gives an empty string, which callers can tell from the nullopt of a missing
            // field.
            const auto value = line.find_first_not_of(' ', field.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return std::nullopt;
}

std::size_t CountImages(const PdfDocument& pdf, std::uint32_t pixels) {
    std::size_t count = 0;
    for (const PdfPage& page : pdf.pages) {
        for (const PdfImage& image : page.images) {
            count += image.pixelWidth == static_cast<int>(pixels) ? 1 : 0;
        }
    }
    return count;
}

// The pages (1-based) on which the text is drawn.
// The bytes a paper's content stream shows for a CP949 text: unchanged in the teacher paper's
// CID fonts, the UTF-16BE codes of the embedded fonts of every other paper.
std::string Shown(PaperKind kind, const std::string& cp949) {
    // The teacher paper is drawn with the CP949 bytes as they are, so they can be looked up
    // directly.
    if (kind == PaperKind::Teacher) {
        return cp949;
    }
    std::string bytes;
    for (const char16_t unit : DecodeCp949(cp949)) {
        // The high byte goes first. The number 01 thus becomes the four bytes 00 30 00 31, where
        // the teacher paper has just 30 31.
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

std::vector<std::int32_t> PagesWithText(const PdfDocument& pdf, const std::string& text) {
    std::vector<std::int32_t> pages;
    for (std::size_t i = 0; i < pdf.pages.size(); ++i) {
        // Adds the page once for every time the text occurs on it. Two hits on page 3 give 3, 3,
        // so comparing with a list of one page also proves that the text is drawn only once.
        for (std::size_t n = testing::TextsEqualTo(pdf.pages[i], text).size(); n > 0; --n) {
            pages.push_back(static_cast<std::int32_t>(i + 1));
        }
    }
    return pages;
}

class PaperRunTest : public ::testing::Test {
protected:
    fs::path programFolder() const { return temp.path / "program"; }
    fs::path userFolder() const { return temp.path / "user"; }
    // Where the tests expect a paper without forms: the quorv folder inside the user folder, under
    // the file name of its kind.
    fs::path paperPath(PaperKind kind) const {
        return userFolder() / "quorv" / std::string(PaperFileName(kind));
    }

    // Images for every question of the list (their sections told apart by pixel width),
    // the side mark, and the list file.
    void WriteProgramFolder(const std::vector<ListQuestion>& questions, const std::string& list) {
        const fs::path qvd = programFolder() / "qvd";
        fs::create_directories(qvd);
        // The list arrives as UTF-8 and is stored as CP949, so that titles with Korean text are
        // read back the way the tests expect.
        WriteFile(qvd / "exam.txt", Cp949(list));
        ASSERT_TRUE(testing::WritePng((qvd / "A001400721.png").string(),
                                      {kSideMarkPixels, kSideMarkPixels}, testing::TextLikeSample));
        for (const ListQuestion& question : questions) {
            const std::string key = std::to_string(question.key);
            const fs::path folder = qvd / "local_exam" / ("ek-" + key);
            fs::create_directories(folder);
            const std::pair<const char*, std::uint32_t> sections[] = {
                {"exam", kExamPixels},
                {"objective", kObjectivePixels},
                {"answer", kAnswerPixels},
                {"explain", kExplainPixels}};
            for (const auto& [section, pixels] : sections) {
                // The file name holds key, type and section, such as 306-print-obj-answer.png. The
                // type is fixed because ListEntry makes only obj questions.
                const fs::path file = folder / (key + "-print-obj-" + section + ".png");
                ASSERT_TRUE(
                    testing::WritePng(file.string(), {pixels, 20}, testing::TextLikeSample));
            }
            // Questions of one run share a text key and write the same image again, which leaves
            // the same file.
            if (question.textKey > 0) {
                const std::string text = std::to_string(question.textKey);
                const fs::path textFolder = qvd / "local_text" / ("tk-" + text);
                fs::create_directories(textFolder);
                ASSERT_TRUE(testing::WritePng((textFolder / (text + "-print-text.png")).string(),
                                              {kTextPixels, 20}, testing::TextLikeSample));
            }
        }
    }

    // Names both folders, so a run depends on neither the platform's folders nor an override.
    // Titles stay unset unless a test adds them.
    PaperRequest Request(std::vector<PaperKind> papers) const {
        PaperRequest request;
        request.papers = std::move(papers);
        request.programFolder = programFolder().string();
        request.userFolder = userFolder().string();
        return request;
    }

    // Records a failure for a paper that cannot be read and returns an empty document, so the
    // checks that follow find no images rather than an empty optional.
    PdfDocument Read(PaperKind kind) {
        const std::optional<PdfDocument> pdf =
            testing::ReadPdf(paperPath(kind).string(), (temp.path / "read.pdf").string());
        EXPECT_TRUE(pdf.has_value()) << paperPath(kind);
        return pdf.value_or(PdfDocument{});
    }

    TempFolder temp;
};

// Questions 2 to 4 share text 7 and question 6 has text 8 to itself. That makes four questions
// with a text but only two runs, so drawing per question and drawing per run give different
// counts.
const std::vector<ListQuestion> kSixQuestions = {{305},    {306, 7}, {307, 7},
                                                 {308, 7}, {309},    {310, 8}};

TEST_F(PaperRunTest, TheDefaultRequestWritesTheSpecifiedPaperByteForByte) {
    // The list's own title is not read by the specified run.
    WriteProgramFolder(kSixQuestions, ListJson(kSixQuestions, "목록 제목", "목록 부제"));
    // BuildExamPaper takes no folders as arguments, so for the reference paper they are set
    // through the overrides.
    SetProgramAppFolderOverride(programFolder().string());
    SetUserAppFolderOverride((temp.path / "fixed").string());
    {
        // Builds the reference paper directly with a composer, without BuildPapers. The block ends
        // the composer's life before its file is read.
        ExamPaperComposer composer;
        ASSERT_TRUE(composer.OpenDocument());
        ExamList examList;
        EXPECT_TRUE(BuildExamPaper(composer, examList).written);
    }
    // Cleared before BuildPapers is called, so the runs below have to find their folders through
    // the request alone.
    SetProgramAppFolderOverride(std::nullopt);
    SetUserAppFolderOverride(std::nullopt);
    const std::string fixed = ReadFile(temp.path / "fixed" / "quorv" / "quorv.pdf");
    ASSERT_TRUE(LooksLikePdf(fixed));

    // The second case names the teacher paper twice. It must still give one result and the same
    // bytes, so a repeated kind is built only once.
    for (const auto& papers : {std::vector<PaperKind>{PaperKind::Teacher},
                               std::vector<PaperKind>{PaperKind::Teacher, PaperKind::Teacher}}) {
        SCOPED_TRACE(papers.size());
        // Removes the paper of the pass before, so that an old file cannot satisfy the comparison.
        fs::remove_all(userFolder());
        const PaperRunResult result = BuildPapers(Request(papers));
        EXPECT_EQ(result.refusal, "");
        ASSERT_EQ(result.papers.size(), 1u);
        EXPECT_TRUE(result.papers[0].written);
        EXPECT_EQ(result.papers[0].outputPath, paperPath(PaperKind::Teacher).string());
        EXPECT_EQ(ReadFile(paperPath(PaperKind::Teacher)), fixed);
        // The list on disk has a title and subtitle of its own, so getting the fixed texts here
        // shows that the default run passes over them.
        EXPECT_EQ(result.title, kFixedTitle);
        EXPECT_EQ(result.subtitle, kFixedSubtitle);
        EXPECT_TRUE(result.problems.empty());
    }
    // The specified paper carries no document information of ours.
    EXPECT_EQ(PdfInfoField(paperPath(PaperKind::Teacher), "Title"), std::nullopt);
    EXPECT_EQ(PdfInfoField(paperPath(PaperKind::Teacher), "Creator"), std::nullopt);
}

TEST_F(PaperRunTest, EveryPaperIsWrittenWithItsPagesAndQuestions) {
    WriteProgramFolder(kSixQuestions, ListJson(kSixQuestions));
    const PaperRunResult result = BuildPapers(Request(AllKinds()));
    EXPECT_EQ(result.refusal, "");
    EXPECT_EQ(result.listPath, (programFolder() / "qvd" / "exam.txt").string());
    EXPECT_EQ(result.listProblem, ExamListProblem::None);
    EXPECT_TRUE(result.problems.empty());
    ASSERT_EQ(result.papers.size(), 4u);

    struct Expected {
        PaperKind kind;
        // The number of images expected per section, each counted over all pages of the paper.
        std::size_t exam, objective, answer, explain, text, sideMarks;
    };
    // The rows stand in the order of kAllPaperKinds, since the loop pairs row i with result i. For
    // text, the teacher paper counts questions 2, 3, 4 and 6, which is 4, and the student paper
    // counts two runs.
    const Expected rows[] = {
        {PaperKind::Teacher, 6, 6, 6, 6, 4, 6}, // a text for every question of a run
        {PaperKind::Student, 6, 6, 0, 0, 2, 6}, // a text once per run, no answers
        {PaperKind::Solutions, 0, 0, 6, 6, 0, 0},
        {PaperKind::Key, 0, 0, 6, 0, 0, 0},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const Expected& row = rows[i];
        const PaperResult& paper = result.papers[i];
        SCOPED_TRACE(std::string(PaperKindName(row.kind)));
        EXPECT_EQ(paper.kind, row.kind);
        EXPECT_EQ(paper.outputPath, paperPath(row.kind).string());
        EXPECT_TRUE(paper.written);
        const PdfDocument pdf = Read(row.kind);
        // The page count in the result is checked against the file itself, not just against
        // another value from the run.
        EXPECT_EQ(static_cast<std::size_t>(paper.pageCount), pdf.pages.size());
        EXPECT_EQ(CountImages(pdf, kExamPixels), row.exam);
        EXPECT_EQ(CountImages(pdf, kObjectivePixels), row.objective);
        EXPECT_EQ(CountImages(pdf, kAnswerPixels), row.answer);
        EXPECT_EQ(CountImages(pdf, kExplainPixels), row.explain);
        EXPECT_EQ(CountImages(pdf, kTextPixels), row.text);
        EXPECT_EQ(CountImages(pdf, kSideMarkPixels), row.sideMarks);
        // Question n is "0n" on every paper, drawn once, on the page it starts on.
        ASSERT_EQ(paper.questionPages.size(), kSixQuestions.size());
        for (std::size_t q = 0; q < kSixQuestions.size(); ++q) {
            // The leading zero is put on by hand, which fits only single-digit numbers; the list
            // has six questions.
            const std::string number = "0" + std::to_string(q + 1);
            // Ties two things together: the number appears exactly once in the paper, and the page
            // it is on is the one reported in questionPages.
            EXPECT_EQ(PagesWithText(pdf, Shown(row.kind, number)),
                      std::vector<std::int32_t>{paper.questionPages[q]})
                << number;
        }
        // Every paper but the specified one tells what it is.
        EXPECT_EQ(PdfInfoField(paperPath(row.kind), "Title"), kFixedTitle);
        EXPECT_EQ(PdfInfoField(paperPath(row.kind), "Subject"), kFixedSubtitle);
        // The version macro is a string literal that the compiler joins to the text before it. The
        // teacher paper is checked here too: it has these fields in a run with all kinds, though
        // not when it is built alone by default.
        EXPECT_EQ(PdfInfoField(paperPath(row.kind), "Creator"), "Quorvane " QUORVANE_VERSION);
    }
}

TEST_F(PaperRunTest, TitleComesFromTheRequestThenTheListThenTheFixedText) {
    struct Row {
        const char* name;
        std::optional<std::string> option;
        std::optional<std::string> list;
        std::string expected;
    };
    // Each row takes away one source, so the next one in line has to supply the title. The list's
    // subtitle stays the same throughout, which shows that the two are settled separately.
    const Row rows[] = {
        {"option over list", "기말고사", "중간고사", "기말고사"},
        {"list without option", std::nullopt, "중간고사", "중간고사"},
        {"neither: fixed text", std::nullopt, std::nullopt, kFixedTitle},
    };
    const std::vector<ListQuestion> one = {{305}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removes the whole temporary folder, list and images included, so each row starts afresh;
        // WriteProgramFolder makes the folders again.
        fs::remove_all(temp.path);
        WriteProgramFolder(one, ListJson(one, row.list, "부제"));
        PaperRequest request = Request({PaperKind::Student});
        request.title = row.option;
        const PaperRunResult result = BuildPapers(request);
        EXPECT_EQ(result.title, row.expected);
        EXPECT_EQ(result.subtitle, "부제");
        const PdfDocument pdf = Read(PaperKind::Student);
        ASSERT_FALSE(pdf.pages.empty());
        // The title is looked for in the byte form that the student paper uses, and it must be on
        // the first page exactly once.
        EXPECT_EQ(
            testing::TextsEqualTo(pdf.pages[0], Shown(PaperKind::Student, Cp949(row.expected)))
                .size(),
            1u);
        EXPECT_EQ(
            testing::TextsEqualTo(pdf.pages[0], Shown(PaperKind::Student, Cp949("부제"))).size(),
            1u);
        // A missing field turns into a visible text, so a failure prints something readable beside
        // the expected title.
        EXPECT_EQ(PdfInfoField(paperPath(PaperKind::Student), "Title").value_or("(none)"),
                  row.expected);
    }
}

TEST_F(PaperRunTest, ATitleThatCp949CannotHoldIsRefusedBeforeAnythingIsTouched) {
    struct Row {
        const char* name;
        std::optional<std::string> title;
        std::optional<std::string> subtitle;
    };
    // Each row has one bad text: characters that CP949 lacks, an accented letter that a lenient
    // conversion could turn into a plain e, and bytes that are not UTF-8 at all.
    const Row rows[] = {
        {"emoji in the title", "시험 \xF0\x9F\x98\x80", std::nullopt},
        {"Thai in the subtitle", std::nullopt, "\xE0\xB8\x81"},
        {"a character with only a look-alike", "caf\xC3\xA9", std::nullopt},
        {"invalid UTF-8", "\xFF\xFE", std::nullopt},
    };
    WriteProgramFolder({{305}}, ListJson({{305}}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaperRequest request = Request(AllKinds());
        request.title = row.title;
        request.subtitle = row.subtitle;
        const PaperRunResult result = BuildPapers(request);
        EXPECT_NE(result.refusal, "");
        // The program folder is complete, so the refusal can only come from the title. An empty
        // list path shows that the run stopped before it settled on a list.
        EXPECT_EQ(result.listPath, "");
        EXPECT_TRUE(result.papers.empty());
        EXPECT_FALSE(fs::exists(userFolder()));
    }
}

TEST_F(PaperRunTest, AFailedImageIsToldOnceWithTheFirstQuestionThatDrewIt) {
    const std::vector<ListQuestion> questions = {{305}, {306}, {307}};
    WriteProgramFolder(questions, ListJson(questions));
    const fs::path answer =
        programFolder() / "qvd" / "local_exam" / "ek-306" / "306-print-obj-answer.png";
    const fs::path sideMark = programFolder() / "qvd" / "A001400721.png";
    // The answer of question 2 is drawn in the teacher paper, the solutions and the key, and the
    // side mark once per question in two papers. Many failed draws must therefore come down to one
    // problem for each file.
    fs::remove(answer);
    fs::remove(sideMark);
    const PaperRunResult result = BuildPapers(Request(AllKinds()));
    ASSERT_EQ(result.papers.size(), 4u);
    for (const PaperResult& paper : result.papers) {
        // A missing image leaves a gap in the paper but does not stop it from being written.
        EXPECT_TRUE(paper.written);
    }
    ASSERT_EQ(result.problems.size(), 2u);
    // The teacher paper draws question 1's side mark before question 2's answer.
    EXPECT_EQ(result.problems[0].kind, BuildProblem::Kind::Image);
    EXPECT_EQ(result.problems[0].path, sideMark.string());
    EXPECT_EQ(result.problems[0].questionNumber, 1);
    EXPECT_EQ(result.problems[1].kind, BuildProblem::Kind::Image);
    EXPECT_EQ(result.problems[1].path, answer.string());
    EXPECT_EQ(result.problems[1].questionNumber, 2);
    EXPECT_NE(result.problems[1].message.find(answer.string()), std::string::npos);
}

TEST_F(PaperRunTest, ListProblemsAreProblemsAndThePapersAreStillWritten) {
    // No program folder was written for this test, so the list cannot be read. The key is built
    // all the same and has a single page without questions.
    const PaperRunResult result = BuildPapers(Request({PaperKind::Key}));
    EXPECT_EQ(result.listProblem, ExamListProblem::Unreadable);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].kind, BuildProblem::Kind::List);
    // The problem names the same path as the result, so a user can see which file was looked for.
    EXPECT_EQ(result.problems[0].path, result.listPath);
    ASSERT_EQ(result.papers.size(), 1u);
    EXPECT_TRUE(result.papers[0].written);
    EXPECT_EQ(result.papers[0].pageCount, 1);
}

TEST_F(PaperRunTest, ACancelledRunWritesNothingMore) {
    WriteProgramFolder({{305}}, ListJson({{305}}));
    // Set before the run begins, so this covers a stop before the first paper. BuildPapers gets
    // only a pointer, and the flag must outlive the call.
    std::atomic<bool> cancel{true};
    const PaperRunResult result = BuildPapers(Request(AllKinds()), &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.papers.empty());
    // Not even the user folder may be made once the run is cancelled.
    EXPECT_FALSE(fs::exists(userFolder()));
}

TEST_F(PaperRunTest, RunsOnTwoThreadsKeepToTheirOwnFolders) {
    // Two program folders with different exams; neither run may see the other's folders.
    TempFolder other;
    const std::vector<ListQuestion> one = {{305}};
    const std::vector<ListQuestion> three = {{305}, {306}, {307}};
    WriteProgramFolder(three, ListJson(three));
    fs::copy(programFolder(), other.path / "program", fs::copy_options::recursive);
    // Replaces the copied list with one of a single question. The images of the other two stay in
    // the folder but no entry refers to them. The text is ASCII here, so it needs no conversion to
    // CP949.
    WriteFile(other.path / "program" / "qvd" / "exam.txt", ListJson(one));
    // Compared after both runs, so that a program folder set by a run and left behind in the
    // process would show.
    const std::string platformProgram = GetProgramAppFolder();

    PaperRequest first = Request(AllKinds());
    PaperRequest second = first;
    second.programFolder = (other.path / "program").string();
    second.userFolder = (other.path / "user").string();
    // Each thread writes only its own element, and the elements are read after both joins, so the
    // array needs no lock.
    PaperRunResult results[2];
    std::thread a([&] { results[0] = BuildPapers(first); });
    std::thread b([&] { results[1] = BuildPapers(second); });
    a.join();
    b.join();
    EXPECT_EQ(GetProgramAppFolder(), platformProgram);
    // The lists have different lengths, so a run that read the other's folder would report 1
    // question where 3 are expected, or the reverse.
    const std::size_t questions[2] = {3, 1};
    const std::string users[2] = {first.userFolder, second.userFolder};
    for (std::size_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(results[run].problems.empty());
        ASSERT_EQ(results[run].papers.size(), 4u);
        for (const PaperResult& paper : results[run].papers) {
            EXPECT_TRUE(paper.written);
            // The slash after quorv makes sure that the file lies inside that folder of the run's
            // own user folder.
            EXPECT_TRUE(paper.outputPath.starts_with(users[run] + "/quorv/"));
            EXPECT_EQ(paper.questionPages.size(), questions[run]);
        }
    }
}

} // namespace
} // namespace quorvane
