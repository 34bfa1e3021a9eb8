// The blueprint written by a build run and read back: the workbook through Debian's openpyxl,
// the PDF through pdftotext, the command line end to end.
#include "app/CommandLine.h"
#include "app/PaperRun.h"

#include "AppTestSupport.h"
#include "blueprint/BlueprintPages.h"
#include "json/CodePage949.h"
#include "layout/PageSize.h"
#include "support/PdfReadBack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace quorvane {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;
namespace fs = std::filesystem;

// Debian's Python, which has openpyxl, whatever python3 comes first on PATH.
constexpr const char* kPython = "/usr/bin/python3";

// Dumps every cell of both sheets, the print settings and each picture's anchor, with the
// pixel width of its PNG, one tab-separated line each.
constexpr const char* kDumpScript = R"PY(
import sys, zipfile, struct, re
import openpyxl
path = sys.argv[1]
book = openpyxl.load_workbook(path)
for sheet in book.worksheets:
    print("sheet\t%s\t%s\t%s\t%s" % (sheet.title, sheet.page_setup.orientation,
          sheet.page_setup.paperSize, sheet.print_title_rows))
    for number, dimension in sheet.row_dimensions.items():
        if dimension.height is not None:
            print("height\t%s\t%d\t%s" % (sheet.title, number, dimension.height))
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                value = cell.value
                if isinstance(value, float) and value.is_integer():
                    value = int(value)
                text = str(value).replace("\n", "\\n")
                print("cell\t%s\t%d\t%d\t%s\t%s" % (sheet.title, cell.row, cell.column, text,
                      "bold" if cell.font.b else ""))
with zipfile.ZipFile(path) as archive:
    rels = archive.read("xl/drawings/_rels/drawing1.xml.rels").decode()
    targets = dict(re.findall(r'Id="(rId\d+)"[^>]*Target="([^"]+)"', rels))
    targets.update({k: v for v, k in re.findall(r'Target="([^"]+)"[^>]*Id="(rId\d+)"', rels)})
    drawing = archive.read("xl/drawings/drawing1.xml").decode()
    for anchor in re.findall(r"<xdr:twoCellAnchor.*?</xdr:twoCellAnchor>", drawing, re.S):
        col, row = re.search(r"<xdr:from><xdr:col>(\d+)</xdr:col>.*?<xdr:row>(\d+)</xdr:row>",
                             anchor, re.S).groups()
        to_col, to_row = re.search(r"<xdr:to><xdr:col>(\d+)</xdr:col>.*?<xdr:row>(\d+)</xdr:row>",
                                   anchor, re.S).groups()
        rid = re.search(r'r:embed="(rId\d+)"', anchor).group(1)
        media = archive.read("xl/" + targets[rid].replace("../", ""))
        width = struct.unpack(">I", media[16:20])[0]
        print("image\t%s\t%s\t%s\t%s\t%d" % (row, col, to_row, to_col, width))
)PY";

// One entry of the exam list, serving twice: SetUp writes it into the JSON, and the tests work out
// from it what the blueprint must show. The pointers are not owned; they point at string literals
// or into kLongArea, which last as long as the program.
struct Question {
    // Runs from 500 to 535. It is the exam_key, names the image folder and files, and with "Q-" in
    // front becomes the question's code.
    int key;
    const char* type;       // answer type
    const char* difficulty; // as in the list
    const char* area;       // pat_name
    const char* points;     // the entry's "points" member, or nullptr
};

// A long content area, every word of it distinct, that cannot stand on one line of its column.
const std::string kLongArea =
    "일차함수의 그래프와 기울기 절편 평행이동 대칭이동 연립일차방정식의 해와 그래프의 교점 "
    "활용문제 속력 농도 비율 도형의 넓이 증가량 감소량 정비례 반비례 좌표평면 사분면 원점 "
    "직선의 방정식 두 점을 지나는 직선 끝말";

// Builds the same 36 questions on every call, so a test can call it again for its expected values
// and be sure they match what SetUp wrote. The index i is 0-based, while the blueprint numbers
// questions from 1.
std::vector<Question> Questions() {
    // Repeats every five questions, so numbers 1, 4, 5, 6, 9, 10 and 11 are objective, 2 and 7
    // short answer, 3 and 8 descriptive. Over 36 questions that makes 22, 7 and 7. The key tests
    // pick their question numbers by this pattern.
    const char* types[] = {"obj", "sbj", "des", "obj", "obj"};
    // The last level, "zz", is one LevelTextOf does not know. It makes the blueprint handle an
    // unknown difficulty: an empty cell in the table and a column of its own in the summary. Each
    // slot is used six times, so d2, listed twice, gets 12 questions.
    const char* levels[] = {"d1", "d2", "d3", "d4", "d2", "zz"};
    std::vector<Question> questions;
    for (int i = 0; i < 36; ++i) {
        const char* area = i % 3 == 0 ? "피타고라스의 정리" : (i % 3 == 1 ? "닮음" : "확률");
        if (i == 4) {
            // The pointer stays good after the return because kLongArea lives at namespace scope;
            // a local string here would leave it dangling. This question, number 5, would
            // otherwise have had the second area.
            area = kLongArea.c_str();
        }
        // Every fourth question has points of its own: indexes 0, 8, 16, 24 and 32 get 4, and 4,
        // 12, 20 and 28 get 3.5, which is 34 in all. The others have no "points" member, so a key
        // can supply them.
        questions.push_back({500 + i, types[i % 5], levels[i % 6], area,
                             i % 4 == 0 ? (i % 8 == 0 ? "4" : "3.5") : nullptr});
    }
    return questions;
}

// Gives "Q-500" to "Q-535". All codes have the same length and begin with "Q-5", which the PDF
// test uses to tell pages with question rows from the others.
std::string Code(const Question& question) {
    return "Q-" + std::to_string(question.key);
}

// The word the blueprint is expected to show for an answer type. Whatever is neither "obj" nor
// "sbj" falls through to the last word, which here is only "des".
std::string FormatWordOf(const std::string& type) {
    return type == "obj" ? "선택형" : type == "sbj" ? "단답형" : "서술형";
}

// The expected text of the difficulty cell. A level outside the four gives an empty string, which
// equals what Workbook::At returns for an empty cell.
std::string LevelTextOf(const std::string& difficulty) {
    const std::map<std::string, std::string> levels = {
        {"d1", "★ 하"}, {"d2", "★★ 중"}, {"d3", "★★★ 상"}, {"d4", "★★★★ 최상"}};
    const auto found = levels.find(difficulty);
    return found == levels.end() ? std::string() : found->second;
}

// Pixel width of question i's answer image: the workbook's pictures are told apart by it.
std::uint32_t AnswerPixels(std::size_t i) {
    // Index 0 gives 120 and index 35 gives 155, so every width is different, and none equals the
    // 100 pixels of the other section images. A picture of the wrong section would therefore be
    // noticed too.
    return 120 + static_cast<std::uint32_t>(i);
}

// Tab-separated fields of a line.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // On the last field tab is npos, so the count is huge and substr stops at the end of the
        // line. Empty fields are kept, and an empty line still yields one field, so callers may
        // read element 0 without a check.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// Runs a command through the shell and returns its standard output. The exit status is dropped, so
// callers must judge success by the text itself. Paths go inside single quotes, which a path
// containing such a quote would break.
std::string Capture(const std::string& command) {
    // The pipe is closed by pclose on every way out. When popen fails the pointer is null and
    // unique_ptr does not call its deleter, so the early return below is fine.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    char buffer[4096];
    // A line longer than the buffer arrives in several pieces; appending them restores it, so no
    // length limit shows in the result.
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

// The workbook as the dump script reports it. Cells and row heights count from 1 and pictures from
// 0, so the same row differs by one between them. Cells without a value and rows without a set
// height have no entry.
struct Workbook {
    // cells[sheet][{row, column}] (1-based, as openpyxl counts) = text
    std::map<std::string, std::map<std::pair<int, int>, std::string>> cells;
    std::map<std::string, std::vector<std::string>> print; // per sheet: orientation, paper, titles
    std::map<std::pair<std::string, int>, double> heights; // per sheet and row, points
    struct Picture {
        int row, col, toRow, toCol; // 0-based, as the drawing counts
        std::uint32_t pixels;
    };
    std::vector<Picture> pictures;

    // Text of a cell, or an empty string when it holds nothing. The sheet itself must exist: at()
    // throws for an unknown name, so tests assert that first or rely on ReadWorkbook having listed
    // it.
    std::string At(const std::string& sheet, int row, int col) const {
        const auto found = cells.at(sheet).find({row, col});
        return found == cells.at(sheet).end() ? std::string() : found->second;
    }
    // The row of the sheet whose column 1 holds text at or below fromRow; 0 when none.
    int RowOf(const std::string& sheet, const std::string& text, int fromRow = 1) const {
        // The map is ordered by row and then column, so the first match is also the topmost one.
        // Rows start at 1, which leaves 0 free to mean "none".
        for (const auto& [place, value] : cells.at(sheet)) {
            if (place.second == 1 && place.first >= fromRow && value == text) {
                return place.first;
            }
        }
        return 0;
    }
};

// Writes the dump script into the scratch folder, runs it on the workbook and sorts its lines by
// their first field. Lines of another kind or with an unexpected number of fields are passed over.
// If the script prints nothing, the test gets a failure and an empty Workbook.
Workbook ReadWorkbook(const fs::path& xlsx, const fs::path& scratch) {
    WriteFile(scratch / "dump.py", kDumpScript);
    const std::string output = Capture(
        std::string(kPython) + " '" + (scratch / "dump.py").string() + "' '" + xlsx.string() + "'");
    Workbook book;
    for (const std::string& line : testing::Lines(output)) {
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "sheet" && f.size() == 5) {
            book.print[f[1]] = {f[2], f[3], f[4]};
            // Indexing alone creates the entry, so a sheet without any filled cell still counts as
            // present and At does not throw for it.
            book.cells[f[1]];
        } else if (f[0] == "cell" && f.size() >= 5) {
            book.cells[f[1]][{std::stoi(f[2]), std::stoi(f[3])}] = f[4];
        } else if (f[0] == "height" && f.size() == 4) {
            book.heights[{f[1], std::stoi(f[2])}] = std::stod(f[3]);
        } else if (f[0] == "image" && f.size() == 6) {
            book.pictures.push_back({std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3]),
                                     std::stoi(f[4]),
                                     static_cast<std::uint32_t>(std::stoul(f[5]))});
        }
    }
    // EXPECT rather than ASSERT, because the fatal macros return without a value and so cannot be
    // used in a function that returns one. The caller goes on with the empty book.
    EXPECT_FALSE(book.cells.empty()) << "openpyxl read nothing: " << output;
    return book;
}

// Gives each test its own temporary folder, with a small program folder holding the exam list and
// its images, and a user folder for the results. GoogleTest makes a new fixture object for every
// test, so no output carries over from one test to another.
class BlueprintRunTest : public ::testing::Test {
protected:
    fs::path programFolder() const { return temp.path / "program"; }
    fs::path outputFolder() const { return temp.path / "user" / "quorv"; }

    // Writes the list as JSON by hand together with four images for each question. A failed ASSERT
    // here keeps GoogleTest from running the test body, so no test works on a half-made folder.
    void SetUp() override {
        const fs::path qvd = programFolder() / "qvd";
        std::string list = R"({"title":"2학기 기말고사","subtitle":"수학","exam_list":[)";
        const std::vector<Question> questions = Questions();
        for (std::size_t i = 0; i < questions.size(); ++i) {
            const Question& q = questions[i];
            // Question 1 becomes {"exam_key":500,"exam_code":"Q-500", ...
            // ,"points":4,"answer_type_list":[{"answer_type":"obj", ...}]}. Points are written as
            // a bare number, and the member is left out altogether when the pointer is null.
            // Nothing is escaped, so texts in Questions must not contain quotes or backslashes.
            list += (i > 0 ? "," : "") + std::string(R"({"exam_key":)") + std::to_string(q.key) +
                    R"(,"exam_code":")" + Code(q) + R"(","pat_name":")" + q.area +
                    R"(","difficulty":")" + q.difficulty + '"' +
                    (q.points ? std::string(R"(,"points":)") + q.points : std::string()) +
                    R"(,"answer_type_list":[{"answer_type":")" + q.type +
                    R"(","exam_print_height":300,"obj_print_height":100,)"
                    R"("answer_print_height":90,"explain_print_height":200}]})";
            const std::string key = std::to_string(q.key);
            const fs::path folder = qvd / "local_exam" / ("ek-" + key);
            // The path is put together from the key, type and section; for question 1 the answer
            // image is local_exam/ek-500/500-print-obj-answer.png.
            fs::create_directories(folder);
            for (const char* section : {"exam", "objective", "answer", "explain"}) {
                const std::uint32_t pixels =
                    std::string(section) == "answer" ? AnswerPixels(i) : 100;
                ASSERT_TRUE(testing::WritePng(
                    (folder / (key + "-print-" + q.type + "-" + section + ".png")).string(),
                    {pixels, 30}, testing::TextLikeSample));
            }
        }
        // The list is stored in code page 949 while the literals here are UTF-8, hence the
        // decoding and encoding again. The closing brackets are added only here, after the last
        // entry.
        WriteFile(qvd / "exam.txt", EncodeCp949(DecodeUtf8(list + "]}")));
        ASSERT_TRUE(testing::WritePng((qvd / "A001400721.png").string(), {60, 60},
                                      testing::TextLikeSample));
    }

    // A request for the blueprint alone, with no key and no forms. Tests change their own copy
    // before building.
    PaperRequest Request() const {
        PaperRequest request;
        request.papers = {PaperKind::Blueprint};
        request.programFolder = programFolder().string();
        request.userFolder = (temp.path / "user").string();
        return request;
    }

    TempFolder temp;
};

// Builds with a key and two forms given outright, then compares the table with the list cell by
// cell. Column 7 is checked by its pictures and not by text, since the answers are images.
TEST_F(BlueprintRunTest, WorkbookHoldsEveryQuestionItsPointsAndItsAnswerInItsCell) {
    PaperRequest request = Request();
    // The key gives points to the objective questions 4 and 10; question 1's own points win
    // over the key's.
    WriteFile(temp.path / "key.txt", "# key\n1 2 9\n4 1 2\n10 4,5 2.5\n");
    request.keyFile = (temp.path / "key.txt").string();
    // Form B asks list question k + 2 as its question k + 1, and list question 1 last.
    const std::vector<Question> questions = Questions();
    std::vector<int> identity;
    std::vector<int> rotated;
    for (std::size_t k = 0; k < questions.size(); ++k) {
        identity.push_back(static_cast<int>(k + 1));
        // The rotation wraps at the end: k = 0 gives 2, k = 34 gives 36 and k = 35 gives 1. These
        // are list numbers counted from 1, as the request's forms take them.
        rotated.push_back(static_cast<int>((k + 1) % questions.size() + 1));
    }
    request.forms = {{"A", identity}, {"B", rotated}};
    const PaperRunResult result = BuildPapers(request);
    ASSERT_EQ(result.refusal, "");
    ASSERT_EQ(result.papers.size(), 1u);
    EXPECT_TRUE(result.papers[0].written);
    // The key names only objective questions, so no problem is expected; each one that turns up is
    // reported with its own message.
    for (const BuildProblem& problem : result.problems) {
        ADD_FAILURE() << problem.message;
    }
    EXPECT_EQ(WorkbookPathOf(result.papers[0]), (outputFolder() / "quorv-blueprint.xlsx").string());

    const Workbook book = ReadWorkbook(outputFolder() / "quorv-blueprint.xlsx", temp.path);
    const std::string table = "이원목적분류표";
    // A missing sheet has to stop the test here, or the lookups below would throw instead of
    // telling what is missing.
    ASSERT_TRUE(book.cells.count(table));
    ASSERT_TRUE(book.cells.count("요약"));
    // Row 2 holds the column headers, and "$2:$2" makes them repeat on every printed page.
    EXPECT_EQ(book.print.at(table), (std::vector<std::string>{"landscape", "9", "$2:$2"}));
    EXPECT_EQ(book.print.at("요약")[0], "landscape");
    EXPECT_EQ(book.At(table, 1, 1), "2학기 기말고사");
    const std::vector<std::string> headers = {
        "번호", "내용 영역", "문항 코드", "문항 형식", "난이도", "배점", "정답", "A형", "B형"};
    for (std::size_t c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(book.At(table, 2, static_cast<int>(c) + 1), headers[c]);
    }
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const Question& q = questions[i];
        // Row 1 is the title and row 2 the headers, so question 1, at index 0, stands in row 3.
        const int row = static_cast<int>(i) + 3;
        EXPECT_EQ(book.At(table, row, 1), std::to_string(i + 1));
        EXPECT_EQ(book.At(table, row, 2), q.area);
        EXPECT_EQ(book.At(table, row, 3), Code(q));
        EXPECT_EQ(book.At(table, row, 4), FormatWordOf(q.type));
        EXPECT_EQ(book.At(table, row, 5), LevelTextOf(q.difficulty));
        // A question's own points come first. Indexes 3 and 9 are questions 4 and 10, which have
        // none and take the key's 2 and 2.5. Question 1 is left out on purpose: it must show its
        // own 4 and not the 9 in the key.
        std::string points = q.points ? q.points : "";
        if (i == 3) {
            points = "2";
        } else if (i == 9) {
            points = "2.5";
        }
        EXPECT_EQ(book.At(table, row, 6), points);
        EXPECT_EQ(book.At(table, row, 8), std::to_string(i + 1));
        // Form B starts at list question 2, so every question moves up by one: question 2 is
        // number 1 there and question 36 is number 35. Question 1 goes round to the end as number
        // 36.
        EXPECT_EQ(book.At(table, row, 9), std::to_string(i == 0 ? questions.size() : i));
    }
    // The long content area's row is high enough for its wrapped lines, image or not; every
    // row at least as high as its answer image.
    const int longRow = 4 + 3;
    // Index 4 holds the long area, hence row 7. The bound asks for at least three lines of 15
    // points, or 45. A row without a set height would make at() throw.
    EXPECT_GE(book.heights.at({table, longRow}), 3 * 15.0);
    for (std::size_t i = 0; i < questions.size(); ++i) {
        EXPECT_GE(book.heights.at({table, static_cast<int>(i) + 3}), 15.0);
    }
    // Each answer image in the 정답 cell (column G) of its own question's row.
    ASSERT_EQ(book.pictures.size(), questions.size());
    for (const Workbook::Picture& picture : book.pictures) {
        SCOPED_TRACE(picture.pixels);
        // Undoes AnswerPixels: a picture 125 pixels wide belongs to index 5, so it must start in
        // drawing row 7, which is sheet row 8. The drawing counts rows from 0, which is why 2 is
        // added below and not 3.
        const int question = static_cast<int>(picture.pixels - AnswerPixels(0));
        EXPECT_EQ(picture.row, question + 2);
        EXPECT_EQ(picture.toRow, picture.row) << "the picture stays inside its row";
        EXPECT_EQ(picture.col, 6);
        EXPECT_EQ(picture.toCol, 6);
    }
}

TEST_F(BlueprintRunTest, KeyIsReadAsTheGraderReadsIt) {
    // A key as a teacher saves it for quorvane-grade: a byte order mark, CR line ends, circled
    // choices, several right choices, comments; question 2 (short answer) is no line of a
    // grader's key and is told, its points shown all the same; question 1 keeps its own.
    const std::string key = "\xEF\xBB\xBF# 기말고사 정답\r\n"
                            "4 \xE2\x91\xA4 3   # ⑤\r\n"
                            "10 2,\xE2\x91\xA2 1.5\r\n"
                            "11 1\r\n"
                            "1 2 9\r\n"
                            "2 1 6\r\n";
    // The escaped bytes are UTF-8: the byte order mark in front, then ⑤ for question 4 and ③ as
    // the second choice of question 10. Question 11 gives a choice without points, and is expected
    // to count as 1 point.
    WriteFile(temp.path / "key.txt", key);
    PaperRequest request = Request();
    request.keyFile = (temp.path / "key.txt").string();
    const PaperRunResult result = BuildPapers(request);
    ASSERT_EQ(result.refusal, "");
    ASSERT_TRUE(result.papers.at(0).written);
    // Exactly one problem, for question 2, and the paper is written all the same: a key line for a
    // question that is not objective is reported without stopping the build.
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].kind, BuildProblem::Kind::Check);
    EXPECT_EQ(result.problems[0].message,
              request.keyFile +
                  ": the key gives question 2, which is not an objective question of the sheet "
                  "(quorvane-grade refuses such a key)");

    const Workbook book = ReadWorkbook(outputFolder() / "quorv-blueprint.xlsx", temp.path);
    // Question 14 is objective but has no points of its own and no line in the key, so its cell
    // stays empty. Question 1 shows its own 4 despite the key's 9. Numbers count from 1 here, so
    // the row is the number plus 2.
    const struct {
        int question;
        const char* points;
    } rows[] = {{2, "6"}, {4, "3"}, {10, "1.5"}, {11, "1"}, {14, ""}, {1, "4"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.question);
        EXPECT_EQ(book.At("이원목적분류표", row.question + 2, 6), row.points);
    }

    // A sheet of four choices has no ⑤: the key is refused before anything is written, as the
    // grader refuses it for such a sheet.
    fs::remove_all(outputFolder());
    request.choices = 4;
    const PaperRunResult refused = BuildPapers(request);
    EXPECT_EQ(refused.refusal,
              request.keyFile + ": line 2: \"\xE2\x91\xA4\" is not a choice 1 to 4");
    EXPECT_TRUE(refused.papers.empty());
    // The folder of the first run was removed before this build, so its absence shows that the
    // refusal came before any output was made.
    EXPECT_FALSE(fs::exists(outputFolder()));
}

// Counts questions and adds up points straight from Questions, then compares the summary's three
// tables with the results. Tables are found by their header text in column 1, so the test does not
// depend on the exact rows they start in.
TEST_F(BlueprintRunTest, SummarySheetCountsAndPointsMatchTheList) {
    const PaperRunResult result = BuildPapers(Request());
    ASSERT_TRUE(result.papers.at(0).written);
    const Workbook book = ReadWorkbook(outputFolder() / "quorv-blueprint.xlsx", temp.path);
    const std::string sheet = "요약";

    // Expected from the list itself.
    const std::vector<std::string> formats = {"선택형", "단답형", "서술형"};
    const std::vector<std::string> levels = {"d1", "d2", "d3", "d4", "zz"};
    // Reading a pair that was never counted creates it with 0, so combinations without questions
    // are expected to show "0" and not an empty cell. The points map works the same way.
    std::map<std::pair<std::string, std::string>, int> counts;
    std::map<std::pair<std::string, std::string>, double> points;
    std::map<std::string, int> areaCounts;
    double totalPoints = 0;
    for (const Question& q : Questions()) {
        ++counts[{FormatWordOf(q.type), q.difficulty}];
        const double value = q.points ? std::stod(q.points) : 0.0;
        points[{FormatWordOf(q.type), q.difficulty}] += value;
        totalPoints += value;
        ++areaCounts[q.area];
    }
    const int countsTable = book.RowOf(sheet, "문항 형식");
    ASSERT_GT(countsTable, 0);
    // Both tables begin with the same header text, so the search has to start one row lower or it
    // would find the first table again.
    const int pointsTable = book.RowOf(sheet, "문항 형식", countsTable + 1);
    ASSERT_GT(pointsTable, 0);
    // Columns: 문항 형식, 하, 중, 상, 최상, 미정 (a level "zz" is in the list), 계, 비율.
    EXPECT_EQ(book.At(sheet, countsTable, 6), "미정");
    for (std::size_t f = 0; f < formats.size(); ++f) {
        SCOPED_TRACE(formats[f]);
        // The format words occur in both tables, so each search starts at its own table's header.
        // A word not found gives row 0, where At returns an empty string and the comparisons below
        // fail.
        const int countRow = book.RowOf(sheet, formats[f], countsTable);
        const int pointRow = book.RowOf(sheet, formats[f], pointsTable);
        int formatCount = 0;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            // For the objective format at d1 the list has indexes 0, 18, 24 and 30, so the count
            // is 4. Only 0 and 24 have points, so the points cell must show 8.
            const int count = counts[{formats[f], levels[l]}];
            formatCount += count;
            EXPECT_EQ(book.At(sheet, countRow, static_cast<int>(l) + 2), std::to_string(count));
            const double value = points[{formats[f], levels[l]}];
            char text[32];
            // %g writes 8.0 as "8" and 3.5 as "3.5", which agrees with the dump script, where
            // whole floats are turned into integers before printing.
            std::snprintf(text, sizeof text, "%g", value);
            EXPECT_EQ(book.At(sheet, pointRow, static_cast<int>(l) + 2), text);
        }
        EXPECT_EQ(book.At(sheet, countRow, 7), std::to_string(formatCount));
        char share[32];
        // The share is of all 36 questions: 22 objective ones give 22 * 100 / 36, shown as
        // "61.1%". The 36 has to follow the number of questions made in Questions.
        std::snprintf(share, sizeof share, "%.1f%%", formatCount * 100.0 / 36);
        EXPECT_EQ(book.At(sheet, countRow, 8), share);
    }
    const int countTotal = book.RowOf(sheet, "계", countsTable);
    EXPECT_EQ(book.At(sheet, countTotal, 7), "36");
    const int pointTotal = book.RowOf(sheet, "계", pointsTable);
    char total[32];
    std::snprintf(total, sizeof total, "%g", totalPoints);
    EXPECT_EQ(book.At(sheet, pointTotal, 7), total);

    const int areaTable = book.RowOf(sheet, "내용 영역");
    ASSERT_GT(areaTable, 0);
    // Four areas are expected, with 12, 11, 12 and 1 questions; the single one is the long area,
    // which took its place from the second.
    for (const auto& [area, count] : areaCounts) {
        SCOPED_TRACE(area);
        const int row = book.RowOf(sheet, area, areaTable);
        ASSERT_GT(row, 0);
        EXPECT_EQ(book.At(sheet, row, 2), std::to_string(count));
    }
}

// Reads the PDF back as laid-out text, where a table row comes out as one line. Looking for a
// question's values on the line that holds its code therefore shows that they stand in the same
// row.
TEST_F(BlueprintRunTest, PdfShowsEveryRowOnLandscapePagesWithTheHeaderOnEachAndNothingCut) {
    const PaperRunResult result = BuildPapers(Request());
    ASSERT_TRUE(result.papers.at(0).written);
    const fs::path pdf = outputFolder() / "quorv-blueprint.pdf";
    ASSERT_TRUE(testing::LooksLikePdf(ReadFile(pdf)));
    const std::string info = Capture("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("Page size:       841.698 x 595.141 pts"), std::string::npos) << info;
    EXPECT_GE(result.papers[0].pageCount, 3);

    const std::string layout = Capture("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -");
    // pdftotext ends each page with a form feed, so cutting at them gives one piece for each page,
    // the last one included, and the number of pieces can be compared with the reported page
    // count.
    const std::vector<std::string> pages = [&layout] {
        std::vector<std::string> split;
        std::size_t start = 0;
        for (std::size_t end; (end = layout.find('\f', start)) != std::string::npos;
             start = end + 1) {
            split.push_back(layout.substr(start, end - start));
        }
        return split;
    }();
    ASSERT_EQ(static_cast<int>(pages.size()), result.papers[0].pageCount);
    EXPECT_NE(pages[0].find("2학기 기말고사"), std::string::npos) << "the title on top";
    int pagesWithRows = 0;
    for (const std::string& page : pages) {
        // Pages without a question code, such as one holding only summary tables, need no header
        // row and are passed over. At least two pages must have rows, or a repeated header would
        // not be tested at all.
        if (page.find("Q-5") != std::string::npos) {
            ++pagesWithRows;
            EXPECT_NE(page.find("번호"), std::string::npos) << "every page has its header row";
            EXPECT_NE(page.find("문항 코드"), std::string::npos);
        }
    }
    EXPECT_GE(pagesWithRows, 2);
    const std::vector<Question> questions = Questions();
    const std::vector<std::string> lines = testing::Lines(layout);
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const Question& q = questions[i];
        SCOPED_TRACE(Code(q));
        // The code must be followed by a space or end the line, so it is matched as a whole cell
        // and not as the start of a longer text.
        const auto line = std::find_if(lines.begin(), lines.end(), [&q](const std::string& l) {
            return l.find(Code(q) + " ") != std::string::npos || l.ends_with(Code(q));
        });
        ASSERT_NE(line, lines.end());
        // The row's number, format and level stand on its line.
        EXPECT_NE(line->find(std::to_string(i + 1) + " "), std::string::npos) << *line;
        EXPECT_NE(line->find(FormatWordOf(q.type)), std::string::npos) << *line;
        // For level "zz" the expected text is empty, which find reports at position 0, so those
        // rows pass here without a level.
        EXPECT_NE(line->find(LevelTextOf(q.difficulty)), std::string::npos) << *line;
        // The long area is broken over several lines, so it cannot be found whole on the row's
        // line; its words are looked up one by one below.
        if (q.area != kLongArea) {
            EXPECT_NE(line->find(q.area), std::string::npos) << *line;
        }
    }
    // The long area wraps over several lines and every word of it is there.
    std::size_t wordsFound = 0;
    // Holds line indexes, so several words on the same line count once, and the size of the set is
    // the number of lines the text was spread over.
    std::set<std::size_t> linesWithWords;
    std::istringstream words(kLongArea);
    for (std::string word; words >> word; ++wordsFound) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&word](const std::string& l) {
            return l.find(word) != std::string::npos;
        });
        ASSERT_NE(line, lines.end()) << word;
        linesWithWords.insert(static_cast<std::size_t>(line - lines.begin()));
    }
    // Makes sure the loop went through the whole of kLongArea: 10, 13 and 7 words in its three
    // literals. Changing the text means changing this number.
    EXPECT_EQ(wordsFound, 30u);
    EXPECT_GE(linesWithWords.size(), 3u);
    // The summary's tables follow the rows.
    EXPECT_NE(pages.back().find("내용 영역"), std::string::npos);
    EXPECT_NE(layout.find("문항 형식 × 난이도: 문항 수"), std::string::npos);
}

// On every sheet the blueprint's pages are that sheet turned, and the table drawn on them, the
// same on each sheet as on A4 but scaled, stays inside it and reaches up to its top margin; the
// workbook prints on the same sheet.
TEST_F(BlueprintRunTest, PdfAndWorkbookFollowThePageSize) {
    struct Case {
        PageSize size;
        const char* paperCode; // the spreadsheet's code of that paper
    };
    // A4 has to stay first: its round fills a4Texts, which the later rounds are compared with.
    const Case cases[] = {{PageSize::A4, "9"}, {PageSize::B4, "12"}, {PageSize::A3, "8"},
                          {PageSize::Letter, "1"}};
    std::vector<std::string> a4Texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(PageSizeName(c.size));
        // Every round builds into the same output folder, so the PDF and the workbook of one size
        // are both read before the next build.
        PaperRequest request = Request();
        request.pageSize = c.size;
        const PaperRunResult result = BuildPapers(request);
        ASSERT_EQ(result.papers.size(), 1u);
        ASSERT_TRUE(result.papers[0].written);
        const std::optional<testing::PdfDocument> pdf =
            testing::ReadPdf(result.papers[0].outputPath, (temp.path / "qdf.pdf").string());
        ASSERT_TRUE(pdf.has_value());
        ASSERT_EQ(static_cast<int>(pdf->pages.size()), result.papers[0].pageCount);
        const PageLayout upright = PageLayoutOf(c.size);
        const double scale = BlueprintSheetOf(upright).scale;
        std::vector<std::string> texts;
        // PDF coordinates start at the lower left and grow upwards, so the greatest y plus text
        // size marks the top of the highest text. It is taken over all pages and then measured
        // against the first page's height.
        double highestText = 0;
        for (const testing::PdfPage& page : pdf->pages) {
            EXPECT_NEAR(page.width, upright.height, 0.01);
            EXPECT_NEAR(page.height, upright.width, 0.01);
            for (const testing::PdfLine& line : page.lines) {
                // Checks both ends of the line. Only the first element names std::pair, which
                // fixes the type of the list; the second is converted to it.
                for (const auto& [x, y] : {std::pair{line.x1, line.y1}, {line.x2, line.y2}}) {
                    EXPECT_GE(x, 0.0);
                    EXPECT_LE(x, page.width);
                    EXPECT_GE(y, 0.0);
                    EXPECT_LE(y, page.height);
                }
            }
            for (const testing::PdfText& text : page.texts) {
                EXPECT_GE(text.x, 0.0);
                EXPECT_LE(text.x, page.width);
                EXPECT_GE(text.y, 0.0);
                EXPECT_LE(text.y + text.size, page.height);
                highestText = std::max(highestText, text.y + text.size);
                // Dividing by the scale brings the size back to what it is on A4, and rounding
                // absorbs small differences: a size of 14 at scale 1.4 is recorded as "@10".
                // Positions are left out, since they change with the sheet.
                texts.push_back(text.bytes + "@" + std::to_string(std::lround(text.size / scale)));
            }
        }
        // The title's top stands a scaled margin under the sheet's top edge.
        EXPECT_LE(pdf->pages[0].height - highestText, kBlueprintMargin * scale + 0.01);
        EXPECT_GT(pdf->pages[0].height - highestText, 0.0);
        if (c.size == PageSize::A4) {
            a4Texts = texts;
        } else {
            // The texts are compared in order over all pages. Pages with rows repeat the header,
            // so a page break in another place would also change the sequence.
            EXPECT_EQ(texts, a4Texts) << "the same texts in the same sizes, scaled";
        }
        const Workbook book = ReadWorkbook(outputFolder() / "quorv-blueprint.xlsx", temp.path);
        for (const auto& [sheet, print] : book.print) {
            EXPECT_EQ(print[0], "landscape") << sheet;
            EXPECT_EQ(print[1], c.paperCode) << sheet;
        }
    }
}

// The words of a line, split at spaces.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // Extraction skips runs of blanks, so the padding pdftotext puts between columns gives no
    // empty words.
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Lets the build deal the forms itself and compares the numbers in the returned deal, the form
// map's CSV, the workbook and the PDF. All four must agree for each question.
TEST_F(BlueprintRunTest, FormsRunGivesEachFormsNumbersAsTheFormMapDoes) {
    PaperRequest request = Request();
    request.formCount = 3;
    // A fixed seed repeats the same deal on every run, so the comparison does not depend on
    // chance.
    request.seed = 11;
    const PaperRunResult result = BuildPapers(request);
    ASSERT_EQ(result.refusal, "");
    ASSERT_EQ(result.papers.size(), 1u) << "one blueprint serves every form";
    ASSERT_TRUE(result.papers[0].written);
    EXPECT_EQ(result.papers[0].form, 0);
    ASSERT_EQ(result.forms.forms.size(), 3u);
    ASSERT_TRUE(result.forms.anyMovable);
    const std::vector<Question> questions = Questions();

    // Each list question's number on each form, from the deal.
    std::vector<std::vector<std::string>> numbers(questions.size());
    // Turns each form's order round. order[n] is the 0-based list index of the question asked as
    // number n + 1, so order[0] = 4 makes list question 5 number 1. Forms are taken in turn, so
    // numbers[i] holds the numbers on A, B and C in that order.
    for (const ExamForm& form : result.forms.forms) {
        for (std::size_t n = 0; n < form.order.size(); ++n) {
            numbers.at(form.order[n]).push_back(std::to_string(n + 1));
        }
    }
    // If A and B had the same order, a blueprint that mixed up their columns would still pass.
    ASSERT_NE(result.forms.forms[0].order, result.forms.forms[1].order) << "nothing to tell apart";

    // The form map's CSV: list, exam_key, answer_type, A, B, C.
    const std::vector<std::string> csv =
        testing::Lines(ReadFile(outputFolder() / "quorv-forms.csv"));
    ASSERT_EQ(csv.size(), questions.size() + 1);

    const Workbook book = ReadWorkbook(outputFolder() / "quorv-blueprint.xlsx", temp.path);
    const std::string table = "이원목적분류표";
    const std::vector<std::string> formHeaders = {"A형", "B형", "C형"};
    for (std::size_t f = 0; f < formHeaders.size(); ++f) {
        EXPECT_EQ(book.At(table, 2, 8 + static_cast<int>(f)), formHeaders[f]);
    }
    // Three forms fill columns 8 to 10, so the next one must be empty.
    EXPECT_EQ(book.At(table, 2, 11), "");
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(i + 1);
        std::string row = csv[i + 1];
        if (row.ends_with('\r')) { // the CSV's lines end in CR LF
            row.pop_back();
        }
        std::istringstream line(row);
        std::vector<std::string> fields;
        for (std::string field; std::getline(line, field, ',');) {
            fields.push_back(field);
        }
        // Three columns of list data come before the forms, so form f stands in field 3 + f here
        // and in column 8 + f of the workbook.
        ASSERT_EQ(fields.size(), 6u) << csv[i + 1];
        EXPECT_EQ(fields[0], std::to_string(i + 1));
        for (std::size_t f = 0; f < 3; ++f) {
            EXPECT_EQ(fields[3 + f], numbers[i][f]);
            EXPECT_EQ(book.At(table, static_cast<int>(i) + 3, 8 + static_cast<int>(f)),
                      numbers[i][f]);
        }
    }

    // The PDF: the forms' headers on every page of rows, and each row's line ending with its
    // numbers on the forms.
    const fs::path pdf = outputFolder() / "quorv-blueprint.pdf";
    const std::string layout = Capture("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -");
    const std::vector<std::string> lines = testing::Lines(layout);
    int headerLines = 0;
    for (const std::string& line : lines) {
        if (line.find("문항 코드") != std::string::npos) {
            ++headerLines;
            const std::vector<std::string> words = Words(line);
            // Needed before taking end() - 3, which would reach before the start of a shorter
            // list. The same check guards the question rows below.
            ASSERT_GE(words.size(), 3u);
            EXPECT_EQ(std::vector<std::string>(words.end() - 3, words.end()), formHeaders) << line;
        }
    }
    EXPECT_GE(headerLines, 2);
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(Code(questions[i]));
        // Compares whole words, so the code must stand alone on the line. The form columns are the
        // last of the table, which is why the line's final three words are the question's numbers.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            const std::vector<std::string> words = Words(l);
            return std::find(words.begin(), words.end(), Code(questions[i])) != words.end();
        });
        ASSERT_NE(line, lines.end());
        const std::vector<std::string> words = Words(*line);
        ASSERT_GE(words.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(words.end() - 3, words.end()), numbers[i]) << *line;
    }
}

// Runs the real program as a separate process, so exit codes, output and messages are checked as a
// user would meet them.
TEST_F(BlueprintRunTest, CommandLineWritesBothFilesAndRefusesABadKey) {
    const std::string user = (temp.path / "user").string();
    const testing::ProcessResult all = testing::RunProcess(
        QUORVANE_BUILD_EXE,
        {"--program-folder", programFolder().string(), "--user-folder", user, "--paper", "all"},
        temp.path);
    EXPECT_EQ(all.exitCode, 0) << all.err;
    const std::vector<std::string> written = testing::Lines(all.out);
    const std::vector<std::string> expected = {
        "quorv.pdf",           "quorv-student.pdf",      "quorv-solutions.pdf",
        "quorv-key.pdf",       "quorv-answer-sheet.pdf", "quorv-blueprint.pdf",
        "quorv-blueprint.xlsx"};
    // One path is printed on each line, in the order the papers are written. The blueprint comes
    // last and takes two lines, the PDF before the workbook. The size is checked first because the
    // loop below indexes by the expected list.
    ASSERT_EQ(written.size(), expected.size()) << all.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(written[i], (outputFolder() / expected[i]).string());
    }

    WriteFile(temp.path / "bad.txt", "1 2\n4 x\n");
    const testing::ProcessResult bad =
        testing::RunProcess(QUORVANE_BUILD_EXE,
                            {"--program-folder", programFolder().string(), "--user-folder", user,
                             "--paper", "blueprint", "--key", (temp.path / "bad.txt").string()},
                            temp.path);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("bad.txt: line 2: \"x\" is not a choice 1 to 5"), std::string::npos)
        << bad.err;
    // --check finds the key the build would refuse.
    const testing::ProcessResult check = testing::RunProcess(
        QUORVANE_BUILD_EXE,
        {"--program-folder", programFolder().string(), "--user-folder", user, "--check", "--paper",
         "blueprint", "--key", (temp.path / "bad.txt").string()},
        temp.path);
    // With --check the same bad key gives the same message but exit code 1, so a script can tell a
    // failed check from a refused build.
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find("bad.txt: line 2: \"x\" is not a choice 1 to 5"), std::string::npos)
        << check.err;
}

TEST(BlueprintCommandLineTest, BlueprintAndKeyBelongToTheBuildProgram) {
    // Only parses the arguments; k.txt need not exist, as the key file's name is just carried
    // through to the request.
    const CommandLineParse build =
        ParseCommandLine({"--paper", "all", "--key", "k.txt"}, ProgramKind::Build);
    ASSERT_EQ(build.error, "");
    EXPECT_EQ(build.options.papers, std::vector<PaperKind>(std::begin(kBuildPaperKindsOfAll),
                                                           std::end(kBuildPaperKindsOfAll)));
    EXPECT_EQ(build.options.papers.back(), PaperKind::Blueprint);
    EXPECT_EQ(PaperRequestFrom(build.options).keyFile, "k.txt");

    // "all" means a different list for each program: the build's ends with the blueprint, while
    // the window keeps to its own list. Naming the blueprint or a key there is an error and not
    // silently ignored.
    const CommandLineParse window = ParseCommandLine({"--paper", "all"}, ProgramKind::Window);
    ASSERT_EQ(window.error, "");
    EXPECT_EQ(window.options.papers,
              std::vector<PaperKind>(std::begin(kPaperKindsOfAll), std::end(kPaperKindsOfAll)))
        << "the window has no blueprint";
    EXPECT_NE(ParseCommandLine({"--paper", "blueprint"}, ProgramKind::Window).error, "");
    EXPECT_NE(ParseCommandLine({"--key", "k.txt"}, ProgramKind::Window).error, "");
    // An option with nothing after the equals sign is an error even in the build program, which
    // otherwise takes --key.
    EXPECT_NE(ParseCommandLine({"--key="}, ProgramKind::Build).error, "");
}

} // namespace
} // namespace quorvane
