// BuildPapers with exam forms: every form's papers read back, question by question.
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "json/CodePage949.h"
#include "json/JsonReader.h"
#include "support/PaperTools.h"
#include "support/PdfReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace quorvane {
namespace {

using testing::PdfDocument;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Every question's images have pixel widths of their own, so the read-back paper tells which
// question it shows: the exam image 1000 + list index, the answer 2000 + list index, the text
// 4000 + text key.
constexpr int kExamBase = 1000;
// The bases lie 1000 apart and Drawn looks at a window of 1000, so the groups stay apart as long
// as the list has fewer than 1000 questions.
constexpr int kAnswerBase = 2000;
constexpr int kTextBase = 4000;

// A textKey of 0 stands for a question without a shared text. The type goes both into the list's
// JSON and into the image file names, so the two agree.
struct FormsQuestion {
    int textKey;
    const char* type; // "obj" or "sbj"
};

// Two stretches of obj around a run of a shared text, a run whose answer types differ, and sbj.
const std::vector<FormsQuestion> kList = {
    {0, "obj"}, {0, "obj"}, {5, "obj"}, {5, "obj"}, {0, "obj"}, {6, "obj"}, {6, "sbj"},
    {0, "sbj"}, {0, "sbj"}, {0, "sbj"}, {0, "obj"}, {0, "obj"}, {0, "obj"}, {0, "obj"},
};

// The keys start at 500, so that a key is never equal to a list index or a question number: index
// 3 has key 503 and is question 4. A mix-up of the three shows in the form map.
int Key(std::size_t index) {
    return 500 + static_cast<int>(index);
}

// Builds the list from kList in order, so entry i of the JSON is the question whose images carry
// the widths base + i. The text is plain ASCII and can go to disk without a change of encoding.
std::string ListJson() {
    std::string json = R"({"exam_list":[)";
    for (std::size_t i = 0; i < kList.size(); ++i) {
        // The comma goes before each entry but the first, so the array has no trailing comma,
        // which JSON does not allow.
        json += (i > 0 ? "," : "");
        json += R"({"exam_key":)" + std::to_string(Key(i)) + R"(,"difficulty":"d1","text_key":)" +
                std::to_string(kList[i].textKey) +
                R"(,"text_height":60,"answer_type_list":[{"answer_type":")" + kList[i].type +
                R"(","exam_print_height":260,"obj_print_height":40,"answer_print_height":30,)"
                R"("explain_print_height":120}]})";
    }
    return json + "]}";
}

class PaperRunFormsTest : public ::testing::Test {
protected:
    // Writes the list, the side mark and the images of every question before each test. The tests
    // can then treat any problem the run reports as a failure.
    void SetUp() override {
        const fs::path qvd = program() / "qvd";
        fs::create_directories(qvd);
        WriteFile(qvd / "exam.txt", ListJson());
        ASSERT_TRUE(testing::WritePng((qvd / "A001400721.png").string(), {60, 60},
                                      testing::TextLikeSample));
        for (std::size_t i = 0; i < kList.size(); ++i) {
            const std::string key = std::to_string(Key(i));
            const fs::path folder = qvd / "local_exam" / ("ek-" + key);
            fs::create_directories(folder);
            // The answer type is part of the file name: question index 6 has key 506 and type sbj,
            // so its exam image is 506-print-sbj-exam.png.
            const std::string stem = key + "-print-" + kList[i].type + "-";
            // Only the exam and answer widths vary with the question. The fixed widths 102 and
            // 104, like the 60 of the side mark, lie below 1000 and so never fall into a window
            // that Drawn is asked for.
            const std::pair<const char*, std::uint32_t> sections[] = {
                {"exam", kExamBase + static_cast<std::uint32_t>(i)},
                {"objective", 102},
                {"answer", kAnswerBase + static_cast<std::uint32_t>(i)},
                {"explain", 104}};
            for (const auto& [section, pixels] : sections) {
                ASSERT_TRUE(testing::WritePng((folder / (stem + section + ".png")).string(),
                                              {pixels, 8}, testing::TextLikeSample));
            }
            // Questions that share a text write the same file again with the same width, 4005 for
            // key 5 and 4006 for key 6, so the repeat changes nothing.
            if (kList[i].textKey > 0) {
                const std::string text = std::to_string(kList[i].textKey);
                const fs::path textFolder = qvd / "local_text" / ("tk-" + text);
                fs::create_directories(textFolder);
                ASSERT_TRUE(testing::WritePng(
                    (textFolder / (text + "-print-text.png")).string(),
                    {static_cast<std::uint32_t>(kTextBase + kList[i].textKey), 8},
                    testing::TextLikeSample));
            }
        }
    }

    fs::path program() const { return temp.path / "program"; }
    fs::path output(const std::string& user) const { return temp.path / user / "quorv"; }

    // The user argument names a folder of its own under the temporary one. A test can thus build
    // several times from the same program folder and compare the results side by side.
    PaperRunResult Build(const std::string& user, int forms, std::uint64_t seed,
                         std::vector<PaperKind> papers = {std::begin(kAllPaperKinds),
                                                          std::end(kAllPaperKinds)}) {
        PaperRequest request;
        request.papers = std::move(papers);
        request.programFolder = program().string();
        request.userFolder = (temp.path / user).string();
        request.formCount = forms;
        request.seed = seed;
        return BuildPapers(request);
    }

    // A paper that cannot be read is recorded as a failure and comes back as an empty document, so
    // the caller's comparisons go on without touching an empty optional.
    PdfDocument Read(const fs::path& path) {
        const std::optional<PdfDocument> pdf =
            testing::ReadPdf(path.string(), (temp.path / "read.pdf").string());
        EXPECT_TRUE(pdf.has_value()) << path;
        return pdf.value_or(PdfDocument{});
    }

    // The pixel widths of the images drawn, in drawing order, that lie in [from, from + 1000).
    std::vector<int> Drawn(const PdfDocument& pdf, int from) {
        std::vector<int> widths;
        for (const testing::PdfPage& page : pdf.pages) {
            for (const testing::PdfImage& image : page.images) {
                // The window is half open: from 1000 it takes 1000 to 1999, and 2000 already
                // belongs to the answers.
                if (image.pixelWidth >= from && image.pixelWidth < from + 1000) {
                    widths.push_back(image.pixelWidth);
                }
            }
        }
        return widths;
    }

    TempFolder temp;
};

// Turns a form's order into the widths that Drawn should find. Position n of the order holds a
// list index counted from 0, so an order of 2, 0, 1 with base 1000 gives 1002, 1000, 1001.
std::vector<int> Expected(const ExamForm& form, int base) {
    std::vector<int> widths;
    for (const std::size_t index : form.order) {
        widths.push_back(base + static_cast<int>(index));
    }
    return widths;
}

TEST_F(PaperRunFormsTest, EveryFormsPapersFollowItsOrderWithItsLabelOnEveryPage) {
    const PaperRunResult result = Build("user", 3, 0);
    ASSERT_TRUE(result.refusal.empty()) << result.refusal;
    // Reports each problem with its own message, which tells more than a failed check that the
    // list is empty.
    for (const BuildProblem& problem : result.problems) {
        ADD_FAILURE() << problem.message;
    }
    ASSERT_EQ(result.forms.forms.size(), 3U);
    // The forms can only differ if the list leaves some question free to move; kList is laid out
    // to do so.
    EXPECT_TRUE(result.forms.anyMovable);
    // The teacher paper once, then the three other kinds once per form.
    ASSERT_EQ(result.papers.size(), 1U + 3U * 3U);
    // The teacher paper is compared with the list order, 1000 up to 1013, because it belongs to no
    // form.
    std::vector<int> listOrder;
    for (std::size_t i = 0; i < kList.size(); ++i) {
        listOrder.push_back(kExamBase + static_cast<int>(i));
    }
    EXPECT_EQ(Drawn(Read(output("user") / "quorv.pdf"), kExamBase), listOrder);

    for (const ExamForm& form : result.forms.forms) {
        SCOPED_TRACE(std::string("form ") + form.letter);
        const std::string letter(1, form.letter);
        // The student paper: each question once in the form's order, each text once, right
        // before its run's first question.
        const PdfDocument student = Read(output("user") / ("quorv-student-" + letter + ".pdf"));
        EXPECT_EQ(Drawn(student, kExamBase), Expected(form, kExamBase));
        // Gathers the images of all pages into one sequence, so a text is still matched with its
        // question when a page break falls between them.
        std::vector<std::string> drawn;
        for (const testing::PdfPage& page : student.pages) {
            for (const std::string& item : page.drawn) {
                if (item.rfind("image ", 0) == 0) {
                    drawn.push_back(item);
                }
            }
        }
        // Each of these two texts is shared by two neighbouring questions, so a count of 1 shows
        // that it is drawn for the run and not for each question.
        for (const int textKey : {5, 6}) {
            const std::string textImage = "image " + std::to_string(kTextBase + textKey);
            ASSERT_EQ(std::count(drawn.begin(), drawn.end(), textImage), 1) << textImage;
            // Finds the list index where the run begins: 2 for text 5 and 5 for text 6. The exam
            // image expected next is therefore 1002 or 1005, whatever place the form gives the
            // run.
            std::size_t firstOfRun = 0;
            while (kList[firstOfRun].textKey != textKey) {
                ++firstOfRun;
            }
            const auto text = std::find(drawn.begin(), drawn.end(), textImage);
            // Skips images of other widths, such as the side mark, until the next exam image. The
            // six characters cut off are the word image and its space, which leaves the width for
            // stoi.
            const auto next = std::find_if(text + 1, drawn.end(), [](const std::string& item) {
                const int width = std::stoi(item.substr(6));
                return width >= kExamBase && width < kExamBase + 1000;
            });
            ASSERT_NE(next, drawn.end());
            EXPECT_EQ(*next, "image " + std::to_string(kExamBase + static_cast<int>(firstOfRun)));
        }
        // Solutions and key in the student paper's order.
        EXPECT_EQ(Drawn(Read(output("user") / ("quorv-solutions-" + letter + ".pdf")), kAnswerBase),
                  Expected(form, kAnswerBase));
        EXPECT_EQ(Drawn(Read(output("user") / ("quorv-key-" + letter + ".pdf")), kAnswerBase),
                  Expected(form, kAnswerBase));
        // The label on every page of every paper of the form, and no other form's.
        for (const char* kind : {"student", "solutions", "key"}) {
            const fs::path paper = output("user") / ("quorv-" + std::string(kind) + "-" + letter + ".pdf");
            // The trailing dash sends the text to standard output. The path stands in single
            // quotes for the shell, so it must not hold such a quote itself.
            const testing::CommandOutput text =
                testing::RunCommand("pdftotext -enc UTF-8 '" + paper.string() + "' -");
            ASSERT_EQ(text.status, 0) << paper;
            std::vector<std::string> pages;
            std::size_t start = 0;
            // pdftotext ends every page with a form feed, so each one found closes a page. Text
            // after the last feed is not taken as a page; two pages come out as two entries,
            // without an empty third.
            for (std::size_t feed = text.out.find('\f'); feed != std::string::npos;
                 start = feed + 1, feed = text.out.find('\f', start)) {
                pages.push_back(text.out.substr(start, feed - start));
            }
            // The student paper runs over several pages.
            ASSERT_GE(pages.size(), kind == std::string("student") ? 2U : 1U) << paper;
            for (std::size_t p = 0; p < pages.size(); ++p) {
                // The title block's box and the page number's label on page 1, the latter after.
                const std::size_t expected = p == 0 ? 2 : 1;
                // Counts every place where the label occurs by searching on from one past the last
                // hit. The exact count matters: a label missing from the title block would
                // otherwise be hidden by the one at the page number.
                std::size_t found = 0;
                for (std::size_t at = pages[p].find(FormLabelUtf8(form.letter));
                     at != std::string::npos;
                     at = pages[p].find(FormLabelUtf8(form.letter), at + 1)) {
                    ++found;
                }
                EXPECT_EQ(found, expected) << paper << " page " << p + 1;
                // A sheet that carried a second form's label could be marked against the wrong
                // order, so the other letters must be absent from each page.
                for (const ExamForm& other : result.forms.forms) {
                    if (other.letter != form.letter) {
                        EXPECT_EQ(pages[p].find(FormLabelUtf8(other.letter)), std::string::npos);
                    }
                }
            }
        }
    }
    // questionPages stay in list order: every list question has its page in every paper.
    for (const PaperResult& paper : result.papers) {
        ASSERT_EQ(paper.questionPages.size(), kList.size());
        // A page number counts from 1, so a 0 would mean a question without a page. Counting the
        // zeros checks the whole list at once.
        EXPECT_EQ(std::count(paper.questionPages.begin(), paper.questionPages.end(), 0), 0)
            << paper.outputPath;
    }
}

TEST_F(PaperRunFormsTest, TheFormMapListsEveryFormsNumbers) {
    // Only the key is asked for, yet the form map is expected as well: it depends on the forms and
    // not on the kinds of paper chosen.
    const PaperRunResult result = Build("user", 2, 3, {PaperKind::Key});
    ASSERT_EQ(result.formMapPaths.size(), 2U);
    const std::string csv = ReadFile(output("user") / kFormMapCsvName);
    // The file starts with the UTF-8 byte order mark and ends its lines with CR and LF. Both are
    // part of the exact comparison below.
    std::string expected = "\xEF\xBB\xBFlist,exam_key,answer_type,A,B\r\n";
    std::vector<std::size_t> numberOnB(kList.size());
    for (std::size_t n = 0; n < kList.size(); ++n) {
        // Inverts form B's order, which gives the list index at each position, into the number
        // each list question has on B. An order of 2, 0, 1 gives the numbers 2, 3, 1.
        numberOnB[result.forms.forms[1].order[n]] = n + 1;
    }
    for (std::size_t i = 0; i < kList.size(); ++i) {
        // The A column repeats the list number, because form A keeps the order of the list. Only
        // the last column needs the inverted order.
        expected += std::to_string(i + 1) + "," + std::to_string(Key(i)) + "," + kList[i].type +
                    "," + std::to_string(i + 1) + "," + std::to_string(numberOnB[i]) + "\r\n";
    }
    EXPECT_EQ(csv, expected);
    // The PDF table: every question's answer once, in list order.
    std::vector<int> listAnswers;
    for (std::size_t i = 0; i < kList.size(); ++i) {
        listAnswers.push_back(kAnswerBase + static_cast<int>(i));
    }
    EXPECT_EQ(Drawn(Read(output("user") / kFormMapPdfName), kAnswerBase), listAnswers);
    // Only the key papers of A and B besides.
    ASSERT_EQ(result.papers.size(), 2U);
    // The key papers come in the order of the form letters, and each name ends in its letter.
    EXPECT_EQ(result.papers[0].outputPath, (output("user") / "quorv-key-A.pdf").string());
    EXPECT_EQ(result.papers[1].outputPath, (output("user") / "quorv-key-B.pdf").string());
}

TEST_F(PaperRunFormsTest, SameListAndSeedSameBytesAnotherSeedAnotherDeal) {
    // Three builds into three folders: the first two share the seed 7 and the third differs only
    // in its seed, so a difference in the output can be traced to that.
    const PaperRunResult first = Build("one", 2, 7);
    const PaperRunResult again = Build("two", 2, 7);
    const PaperRunResult other = Build("three", 2, 8);
    for (const PaperResult& paper : first.papers) {
        // Only the file name is taken from the first run, since the folders differ. Equal bytes
        // then mean that neither the output folder nor the moment of the run leaves a trace in a
        // paper.
        const std::string name = fs::path(paper.outputPath).filename().string();
        EXPECT_EQ(ReadFile(output("one") / name), ReadFile(output("two") / name)) << name;
    }
    // The form map is not among the papers of the result, so the loop does not cover it and it is
    // compared on its own.
    EXPECT_EQ(ReadFile(output("one") / kFormMapPdfName), ReadFile(output("two") / kFormMapPdfName));
    // Entry 1 is form B, the first form that the seed can change, since form A always has the list
    // order.
    EXPECT_NE(first.forms.forms[1].order, other.forms.forms[1].order);
    EXPECT_NE(ReadFile(output("one") / "quorv-student-B.pdf"),
              ReadFile(output("three") / "quorv-student-B.pdf"));
    // Form A and the teacher paper do not depend on the seed.
    EXPECT_EQ(ReadFile(output("one") / "quorv-student-A.pdf"),
              ReadFile(output("three") / "quorv-student-A.pdf"));
    EXPECT_EQ(ReadFile(output("one") / "quorv.pdf"), ReadFile(output("three") / "quorv.pdf"));
}

TEST_F(PaperRunFormsTest, TheTeacherPaperIsTheOneOfARunWithoutForms) {
    Build("forms", 2, 0);
    // This request leaves the form count and the seed at their defaults, which gives a run without
    // forms over the same list and images.
    PaperRequest request;
    request.papers = {std::begin(kAllPaperKinds), std::end(kAllPaperKinds)};
    request.programFolder = program().string();
    request.userFolder = (temp.path / "plain").string();
    const PaperRunResult plain = BuildPapers(request);
    EXPECT_TRUE(plain.forms.forms.empty());
    EXPECT_TRUE(plain.formMapPaths.empty());
    // Equal bytes show that asking for forms leaves no mark on the teacher paper, not even a
    // label.
    EXPECT_EQ(ReadFile(output("forms") / "quorv.pdf"), ReadFile(output("plain") / "quorv.pdf"));
    // Without forms the papers keep their names and nothing is labelled.
    EXPECT_TRUE(fs::exists(output("plain") / "quorv-student.pdf"));
    EXPECT_FALSE(fs::exists(output("plain") / "quorv-student-A.pdf"));
    EXPECT_FALSE(fs::exists(output("plain") / kFormMapCsvName));
    const testing::CommandOutput text = testing::RunCommand(
        "pdftotext -enc UTF-8 '" + (output("plain") / "quorv-student.pdf").string() + "' -");
    EXPECT_EQ(text.out.find(FormLabelUtf8('A')), std::string::npos);
}

TEST_F(PaperRunFormsTest, OneAnswerSheetCarriesEveryFormsBubblesAndOrder) {
    const PaperRunResult result = Build("user", 3, 11, {PaperKind::AnswerSheet});
    ASSERT_TRUE(result.refusal.empty()) << result.refusal;
    // One sheet serves all forms.
    ASSERT_EQ(result.papers.size(), 1U);
    // A form of 0 marks a paper that belongs to no single form; the sheet is one for all three.
    EXPECT_EQ(result.papers[0].form, 0);
    EXPECT_TRUE(result.papers[0].written);
    // The layout is UTF-8 on disk, while the parser takes UTF-16 text ending in a null, hence the
    // decoding and the c_str call.
    const std::u16string text = DecodeUtf8(ReadFile(output("user") / kAnswerSheetLayoutFile));
    const std::unique_ptr<JsonValue> layout = ParseJsonText(text.c_str());
    ASSERT_TRUE(layout);
    // Gives an empty value for a member that is absent or null, so that nested lookups do not fail
    // on a missing key; the checks of size and text then report it. The references point into
    // layout, which must outlive them.
    const auto member = [](const JsonValue& object, const char16_t* key) -> const JsonValue& {
        static const JsonValue missing;
        const auto found = object.members.find(key);
        return found != object.members.end() && found->second ? *found->second : missing;
    };
    const JsonArray& forms = member(*layout, u"forms").items;
    ASSERT_EQ(forms.size(), 3U);
    for (std::size_t f = 0; f < forms.size(); ++f) {
        // The forms in the layout stand in the same order as in the result, so one index f serves
        // for both.
        EXPECT_EQ(EncodeUtf8(member(*forms[f], u"name").text),
                  std::string(1, result.forms.forms[f].letter));
        const JsonArray& order = member(*forms[f], u"order").items;
        ASSERT_EQ(order.size(), kList.size());
        for (std::size_t n = 0; n < order.size(); ++n) {
            // The layout counts questions from 1 and the form's order from 0, so list index 4 is
            // expected as 5. JSON numbers are doubles, which hold such small whole numbers
            // exactly.
            EXPECT_EQ(order[n]->number, static_cast<double>(result.forms.forms[f].order[n] + 1));
        }
    }
    // The form bubbles: one per form on the first page.
    const JsonArray& pages = member(*layout, u"pages").items;
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(member(*pages[0], u"form_bubbles").items.size(), 3U);
}

} // namespace
} // namespace quorvane
