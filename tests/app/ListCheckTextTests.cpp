/*
 * Pins the exact wording of the messages made from exam list warnings, list check reports and
 * build reports. The tests fill the report structures by hand and run neither a check nor a build,
 * so the numbers in them are inputs and need not agree with any real list. DescribeListWarning
 * turns one warning into one line; DescribeListCheck and DescribeProblems put such lines among
 * those for the list file, images and limits, in a fixed order. Whole strings are compared, so any
 * change of wording or order has to be made here too.
 */
#include "app/BuildReportText.h"
#include "app/ListCheckText.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// Sets the fields that most kinds of warning use. Offset, count and encoding matter to a few kinds
// only, and callers set them on the returned value. A question number of 0 stands for the list as
// a whole.
ListWarning Warning(ListWarningKind kind, int question, std::string member, std::string value,
                    double points = 0.0) {
    ListWarning warning;
    warning.kind = kind;
    warning.questionNumber = question;
    warning.member = std::move(member);
    warning.value = std::move(value);
    warning.points = points;
    return warning;
}

TEST(ListCheckText, EachWarningNamesQuestionMemberAndWhatThePaperDoes) {
    using Kind = ListWarningKind;
    // Offset 2063 lies in the third 1,024-byte block, which starts at 2048, so the NUL is at
    // position 15 of its block. The 1024 - 15 = 1009 bytes not read include the NUL itself.
    ListWarning nul = Warning(Kind::NulByte, 3, "exam_code", "");
    nul.offset = 2063;
    nul.count = 1009;
    // With question 0 and no member the line starts with "exam list" instead. The NUL at offset 3
    // of the first block leaves 1024 - 3 = 1021 bytes unread.
    ListWarning nulOutside = Warning(Kind::NulByte, 0, "", "");
    nulOutside.offset = 3;
    nulOutside.count = 1021;
    // For this kind the count is a number of blocks, not of bytes.
    ListWarning more = Warning(Kind::MoreNulBytes, 0, "", "");
    more.count = 20;
    ListWarning utf16 = Warning(Kind::ForeignEncoding, 0, "", "");
    utf16.encoding = ListEncoding::Utf16BigEndian;
    ListWarning bom = Warning(Kind::ForeignEncoding, 0, "", "");
    bom.encoding = ListEncoding::Utf8WithBom;
    const std::string atl = "answer_type_list[0].";
    struct Row {
        ListWarning warning;
        std::string expected;
    };
    // An empty value changes the wording: an unknown answer type becomes a missing one, and a
    // height over the column becomes the sum of two members, told as "together". Points are
    // printed with one decimal, so 915.26 reads 915.3. A height that is not finite gets no points
    // in its line.
    const Row rows[] = {
        {nul, "warning: question 3, exam_code: a NUL byte at offset 2063 cuts off the rest of "
              "its 1,024-byte block (1009 bytes are not read)"},
        {nulOutside, "warning: exam list: a NUL byte at offset 3 cuts off the rest of its "
                     "1,024-byte block (1021 bytes are not read)"},
        {more, "warning: exam list: NUL bytes in 20 more 1,024-byte blocks"},
        {utf16, "warning: exam list: the file is UTF-16 text: save the list as CP949"},
        {bom, "warning: exam list: the file is UTF-8 with a byte order mark: save the list as "
              "CP949"},
        {Warning(Kind::NotAnObject, 4, "", "7"),
         "warning: question 4: the entry 7 is not an object: the question has no key, no answer "
         "type and no heights"},
        {Warning(Kind::NoAnswerType, 5, "answer_type_list", ""),
         "warning: question 5, answer_type_list: no answer type: the question gets no heights"},
        {Warning(Kind::UnknownAnswerType, 6, atl + "answer_type", "\"essay\""),
         "warning: question 6, answer_type_list[0].answer_type: \"essay\" is none of obj, sbj, "
         "des: the question gets no heights"},
        {Warning(Kind::UnknownAnswerType, 6, atl + "answer_type", ""),
         "warning: question 6, answer_type_list[0].answer_type: the answer type is missing: the "
         "question gets no heights"},
        {Warning(Kind::KeyOutOfRange, 7, "exam_key", "4294967296"),
         "warning: question 7, exam_key: 4294967296 does not fit a 32-bit integer: it names "
         "another folder"},
        {Warning(Kind::HeightNotFinite, 8, atl + "obj_print_height", "inf"),
         "warning: question 8, answer_type_list[0].obj_print_height: inf is not a finite number: "
         "it is read as -2147483648"},
        {Warning(Kind::HeightOutOfRange, 9, atl + "exam_print_height", "1e+308", -491376480.0),
         "warning: question 9, answer_type_list[0].exam_print_height: 1e+308 is outside the "
         "32-bit range: it is read as -2147483648 (-491376480.0 points)"},
        {Warning(Kind::HeightNegative, 10, atl + "exam_print_height", "-100000", -22881.5),
         "warning: question 10, answer_type_list[0].exam_print_height: -100000 is negative "
         "(-22881.5 points): the image is drawn upside down, reaching up from its place"},
        {Warning(Kind::HeightOverColumn, 11, atl + "explain_print_height", "4000", 915.26),
         "warning: question 11, answer_type_list[0].explain_print_height: 4000 is 915.3 points, "
         "taller than a column (702.8 points): the section is shrunk to fit one"},
        {Warning(Kind::HeightOverColumn, 12, atl + "exam_print_height + obj_print_height", "",
                 800.0),
         "warning: question 12, answer_type_list[0].exam_print_height + obj_print_height: "
         "together 800.0 points, taller than a column (702.8 points): the section is shrunk to "
         "fit one"},
        {Warning(Kind::MissingTextImage, 13, "text_key", "/p/qvd/local_text/tk-4/4-print-text.png"),
         "warning: question 13, text_key: its text image /p/qvd/local_text/tk-4/4-print-text.png "
         "is missing or not a regular file"},
    };
    for (const Row& row : rows) {
        // The expected text doubles as the row's name, since no two rows share it.
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(DescribeListWarning(row.warning), row.expected);
    }
}

TEST(ListCheckText, CheckLinesAreTheListProblemWarningsAndMissingImages) {
    // A path alone is no finding: the report stays clean and gives no lines. Both later parts of
    // the test start from copies of this one.
    ListCheckReport clean;
    clean.listPath = "/p/qvd/exam.txt";
    EXPECT_TRUE(clean.Clean());
    EXPECT_TRUE(DescribeListCheck(clean).empty());

    // Every kind of finding is put into one report, so that the order of the lines is tested along
    // with their wording.
    ListCheckReport report = clean;
    report.listProblem = ExamListProblem::NotJson;
    report.listEncoding = ListEncoding::Utf16LittleEndian;
    report.warnings.push_back(Warning(ListWarningKind::NoAnswerType, 1, "answer_type_list", ""));
    // Question 0 is told as the side mark here, not as the exam list. The third member, left out
    // in the first two entries, marks a path that exists but is not a regular file and changes the
    // wording.
    report.missingImages = {
        {1, "/p/a.png"}, {0, "/p/qvd/A001400721.png"}, {2, "/p/fifo.png", true}};
    // Reading stops after 100000 entries, so the first question lost is 100001 however many are
    // left over; the 3 appears only as the count.
    report.entriesLeftOut = 3;
    // Title warnings are complete lines and are passed on unchanged, whereas a refusal is only the
    // reason and gets "the build would refuse to start: " put before it.
    report.titleWarnings = {"warning: exam list, title: it holds characters CP949 has no code "
                            "for; they are printed as \"?\""};
    report.refusals = {"the title is too long to draw (65536 bytes as UTF-8; at most 65535)"};
    EXPECT_FALSE(report.Clean());
    // The encoding hint joins the line about the list file and does not get a line of its own.
    // Little-endian and big-endian UTF-16 are both told simply as UTF-16 text.
    EXPECT_EQ(DescribeListCheck(report),
              (std::vector<std::string>{
                  "the exam list file /p/qvd/exam.txt is not valid JSON; the paper has no "
                  "questions (the file is UTF-16 text: save the list as CP949)",
                  "warning: question 1, answer_type_list: no answer type: the question gets no "
                  "heights",
                  "question 1: missing image file /p/a.png",
                  "side mark: missing image file /p/qvd/A001400721.png",
                  "question 2: image file /p/fifo.png is not a regular file",
                  "the exam list has 3 entries more than the 100000 that are read: question "
                  "100001 and every question after it are missing",
                  "warning: exam list, title: it holds characters CP949 has no code for; they "
                  "are printed as \"?\"",
                  "the build would refuse to start: the title is too long to draw (65536 bytes "
                  "as UTF-8; at most 65535)"}));

    using Dirty = void (*)(ListCheckReport&);
    // Each entry changes one field of a clean report, so Clean() has to look at that field by
    // itself. The encoding counts even when the list was read without a problem.
    const Dirty dirties[] = {
        [](ListCheckReport& r) { r.listProblem = ExamListProblem::Unreadable; },
        [](ListCheckReport& r) { r.listEncoding = ListEncoding::Utf8WithBom; },
        [](ListCheckReport& r) {
            r.missingImages.push_back({2, "/x"});
        },
        [](ListCheckReport& r) { r.entriesLeftOut = 1; },
        [](ListCheckReport& r) { r.titleWarnings.push_back("w"); },
        [](ListCheckReport& r) { r.refusals.push_back("r"); },
    };
    for (const Dirty dirty : dirties) {
        // A fresh copy for each entry, or the first change would keep all later reports from being
        // clean and hide a field that is not looked at.
        ListCheckReport one = clean;
        dirty(one);
        EXPECT_FALSE(one.Clean());
    }
}

TEST(BuildReportText, EncodingHintWarningsAndPageLimit) {
    struct Row {
        const char* name;
        ExamListProblem problem;
        ListEncoding encoding;
        std::vector<ListWarning> warnings;
        // 0 means that no question was dropped; the loop below then sets neither a failed image
        // nor a page limit.
        int firstDropped;
        std::vector<std::string> expected;
    };
    // Only the first row uses this warning. Its hint already stands in the line about the list
    // file, so the expected output holds that one line and not a second one for the warning.
    const ListWarning bomWarning = [] {
        ListWarning warning;
        warning.kind = ListWarningKind::ForeignEncoding;
        warning.encoding = ListEncoding::Utf8WithBom;
        return warning;
    }();
    // The last row has no list problem and so no line about the file. It fixes the order of the
    // rest: list warnings, failed images, then the page limit.
    const Row rows[] = {
        {"UTF-8 with a mark: the hint, once",
         ExamListProblem::NotJson,
         ListEncoding::Utf8WithBom,
         {bomWarning},
         0,
         {"the exam list file /p/qvd/exam.txt is not valid JSON; the paper has no questions (the "
          "file is UTF-8 with a byte order mark: save the list as CP949)"}},
        {"UTF-16 big-endian reads as empty",
         ExamListProblem::Unreadable,
         ListEncoding::Utf16BigEndian,
         {},
         0,
         {"cannot read the exam list file /p/qvd/exam.txt (missing, unreadable or empty); the "
          "paper has no questions (the file is UTF-16 text: save the list as CP949)"}},
        {"CP949: no hint",
         ExamListProblem::NotJson,
         ListEncoding::Cp949,
         {},
         0,
         {"the exam list file /p/qvd/exam.txt is not valid JSON; the paper has no questions"}},
        {"warnings after the list, the page limit last",
         ExamListProblem::None,
         ListEncoding::Cp949,
         {Warning(ListWarningKind::KeyOutOfRange, 2, "exam_key", "1e10")},
         21845,
         {"warning: question 2, exam_key: 1e10 does not fit a 32-bit integer: it names another "
          "folder",
          "cannot load the image file /p/a.png",
          "the paper needs more pages than the PDF library allows: it stops after page 32767, "
          "and question 21845 and every question after it are missing or cut short"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BuildReport report;
        report.listPath = "/p/qvd/exam.txt";
        report.listProblem = row.problem;
        report.listEncoding = row.encoding;
        report.listWarnings = row.warnings;
        // The page count is set together with the first dropped question because the page limit
        // message names both: the last page kept, 32767, and question 21845.
        if (row.firstDropped > 0) {
            report.failedImages = {"/p/a.png"};
            report.firstDroppedQuestion = row.firstDropped;
            report.pagesKept = 32767;
        }
        EXPECT_EQ(DescribeProblems(report), row.expected);
    }
    // Only the option's name is checked, so the rest of this text can be reworded freely.
    EXPECT_NE(NoUserFolderText().find("--user-folder"), std::string::npos);
}

} // namespace
} // namespace quorvane
