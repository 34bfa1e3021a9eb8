// The workbench's parts on their own: the page strip, the frame's fit, the set of papers,
// recent folders, export, the folders of opened exams and the fallback icons.
#include "app/window/ExamOutputFolder.h"
#include "app/window/FrameFit.h"
#include "app/window/PageStrip.h"
#include "app/window/PaperExport.h"
#include "app/window/PaperSet.h"
#include "app/window/RecentFolders.h"
#include "app/window/ToolbarIcons.h"

#include "WindowTestSupport.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// Checks small pieces of the workbench without opening its window. Most tests run a table of named
// rows through one function and compare with results worked out by hand, and SCOPED_TRACE adds the
// row to a failure message. The paper set test instead feeds its rows to one shared object, so the
// order of its rows matters. Tests that touch files work inside a TempFolder and compare whole
// file contents, which shows both what was written and what was left alone.
const QSizeF kA4Points(595.0, 842.0);

TEST(PageStrip, StacksRoundedPagesBelowTheTopMargin) {
    struct Row {
        const char* name;
        PageStripSettings settings;
        std::vector<PageSpan> expected;
    };
    const QMargins margins(6, 6, 6, 6);
    // At 96 dpi a page is 842 * 96 / 72 = 1122.67, so 1123 pixels high. The next page starts at 6
    // + 1123 + 3 = 1132: top margin, page, spacing. Each height is rounded before the tops are
    // added up, so an error of one pixel shows in the later rows. In the fit-width row the custom
    // factor of 3.0 must have no effect, and the expected 1399 comes from the rounded width: 988 /
    // 793 * 1123, where unrounded sizes would give 1398.
    const Row rows[] = {
        {"100 percent at 96 dpi",
         {96.0 / 72, PageZoom::Custom, 1.0, 0, margins, 3},
         {{6, 1123}, {1132, 1123}, {2258, 1123}}},
        {"125 percent",
         {96.0 / 72, PageZoom::Custom, 1.25, 0, margins, 3},
         {{6, 1403}, {1412, 1403}, {2818, 1403}}},
        // 793 pixels wide at 96 dpi, scaled to 1000 - 12.
        {"fit width",
         {96.0 / 72, PageZoom::FitToWidth, 3.0, 1000, margins, 3},
         {{6, 1399}, {1408, 1399}, {2810, 1399}}},
        {"no spacing",
         {1.0, PageZoom::Custom, 0.5, 0, QMargins(), 0},
         {{0, 421}, {421, 421}, {842, 421}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<PageSpan> spans =
            PageSpans({kA4Points, kA4Points, kA4Points}, row.settings);
        // Stops the test on a wrong count, since the loop below indexes both vectors with the same
        // page number.
        ASSERT_EQ(spans.size(), row.expected.size());
        for (std::size_t page = 0; page < spans.size(); ++page) {
            EXPECT_EQ(spans[page].top, row.expected[page].top) << page;
            EXPECT_EQ(spans[page].height, row.expected[page].height) << page;
        }
    }
}

TEST(PageStrip, PositionsSurviveTheRoundTrip) {
    // The gaps of 3 pixels, 1006 to 1008 and 2009 to 2011, and the shorter last page give the rows
    // below offsets that lie on no page and a second height to divide by.
    const std::vector<PageSpan> spans{{6, 1000}, {1009, 1000}, {2012, 500}};
    struct Row {
        int y;
        int page;
        qreal depth;
    };
    // Depth is the distance from the page's top divided by its height, and it may leave the range
    // 0 to 1. Offset 0 lies above the first page: (0 - 6) / 1000 = -0.006. Offset 1007 lies in the
    // gap and still counts for the page above it: 1001 / 1000 = 1.001. Offset 9000 is far past the
    // end and counts for the last page: 6988 / 500 = 13.976. Clamping the depth would lose the way
    // back to the offset.
    const Row rows[] = {
        {0, 0, -0.006}, {6, 0, 0.0},    {506, 0, 0.5},     {1007, 0, 1.001},
        {1009, 1, 0.0}, {2262, 2, 0.5}, {9000, 2, 13.976},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.y);
        const PagePosition position = PositionAt(spans, row.y);
        EXPECT_EQ(position.page, row.page);
        EXPECT_NEAR(position.depth, row.depth, 0.001);
        // The depth is compared with a tolerance, but the way back must give the exact pixel,
        // otherwise saving and restoring a position would make the view creep.
        EXPECT_EQ(OffsetOf(spans, position), row.y);
    }
    // A page past the end means the last one; an empty strip has only offset 0.
    EXPECT_EQ(OffsetOf(spans, {7, 0.0}), 2012);
    EXPECT_EQ(OffsetOf({}, {1, 0.5}), 0);
    EXPECT_EQ(PositionAt({}, 40).page, 0);
}

TEST(FrameFit, TheFrameGoesInsideTheWorkArea) {
    struct Row {
        const char* name;
        QRect frame;
        QRect client;
        QRect workArea;
        QRect expectedClient;
    };
    // The frame's borders are the differences between the frame and client rectangles, here 4
    // pixels left, right and below and 30 above. A client of 1280 by 1024 therefore shrinks to
    // 1280 - 8 = 1272 by 1024 - 34 = 990. A window that already has room keeps its size and only
    // moves: in the last row a frame 600 wide must start at 1280 - 600 = 680, which puts the
    // client at 684.
    const Row rows[] = {
        // A frame of 4 pixels with a 30-pixel title bar, on a client the size of the area.
        {"client as large as the area", QRect(-4, -30, 1288, 1058), QRect(0, 0, 1280, 1024),
         QRect(0, 0, 1280, 1024), QRect(4, 30, 1272, 990)},
        {"panel at the top", QRect(0, 27, 1288, 1031), QRect(4, 57, 1280, 997),
         QRect(0, 27, 1280, 997), QRect(4, 57, 1272, 963)},
        {"already inside", QRect(100, 100, 600, 400), QRect(104, 130, 592, 366),
         QRect(0, 0, 1280, 1024), QRect(104, 130, 592, 366)},
        {"sticking out to the right", QRect(900, 0, 600, 400), QRect(904, 30, 592, 366),
         QRect(0, 0, 1280, 1024), QRect(684, 30, 592, 366)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect client = ClientRectInside(row.frame, row.client, row.workArea);
        EXPECT_EQ(client, row.expectedClient);
        // Puts the original borders back around the new client rectangle. QRect's right and bottom
        // are one less than left plus width and top plus height, but the differences taken here
        // cancel that out.
        const QRect frame = client.marginsAdded(QMargins(
            row.client.left() - row.frame.left(), row.client.top() - row.frame.top(),
            row.frame.right() - row.client.right(), row.frame.bottom() - row.client.bottom()));
        EXPECT_TRUE(row.workArea.contains(frame));
    }
}

// Builds the result of a paper that was written. The entries of pages are page numbers in question
// order, so {2, 3} puts question 1 on page 2 and question 2 on page 3.
PaperResult Written(PaperKind kind, const std::string& path, std::vector<std::int32_t> pages) {
    return {kind, path, true, 3, std::move(pages), {}};
}

TEST(PaperSet, TakesWrittenPapersOfWholeRunsOnly) {
    // This one set lives through the whole test. Each row below starts from what the earlier runs
    // left in it, so the run that replaces everything has to come last.
    PaperSet set;
    PaperRunResult first;
    first.title = "Exam";
    first.papers = {Written(PaperKind::Teacher, "t1", {1, 2}),
                    Written(PaperKind::Student, "s1", {1, 1})};
    first.problems = {{BuildProblem::Kind::Image, 2, "a.png", "cannot load"}};
    ASSERT_TRUE(set.Adopt(first));
    // Only the teacher and student papers have been taken so far, so the set still lacks other
    // kinds.
    EXPECT_FALSE(set.IsComplete());
    EXPECT_EQ(set.problems.size(), 1u);

    struct Row {
        const char* name;
        PaperRunResult result;
        bool adopted;
        std::string teacherPath;
    };
    PaperRunResult unwritten;
    // The run itself ended normally, so it is adopted, yet its paper has no file. The set must go
    // on pointing at t1 rather than at the t2 that was never written.
    unwritten.papers = {{PaperKind::Teacher, "t2", false, 0, {}, {}}};
    PaperRunResult cancelled;
    cancelled.cancelled = true;
    // The cancelled run does carry a written paper, which shows that the cancellation alone is
    // enough to have it turned down.
    cancelled.papers = {Written(PaperKind::Teacher, "t3", {1})};
    PaperRunResult refused;
    refused.refusal = "no fonts";
    PaperRunResult whole;
    for (const PaperKind kind : kAllPaperKinds) {
        whole.papers.push_back(Written(kind, "w" + std::string(PaperKindName(kind)), {2, 3}));
    }
    const Row rows[] = {
        {"an unwritten paper keeps the earlier file", unwritten, true, "t1"},
        {"a cancelled run changes nothing", cancelled, false, "t1"},
        {"a refused run changes nothing", refused, false, "t1"},
        {"a whole run replaces every paper", whole, true, "wteacher"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(set.Adopt(row.result), row.adopted);
        // Find gives a null pointer for a kind the set does not hold, so this has to stop the test
        // before the next line dereferences the result.
        ASSERT_NE(set.Find(PaperKind::Teacher), nullptr);
        EXPECT_EQ(set.Find(PaperKind::Teacher)->outputPath, row.teacherPath);
    }
    EXPECT_TRUE(set.IsComplete());
    // The problem reported by the first run must not outlive it, as the last run adopted had none.
    EXPECT_TRUE(set.problems.empty());
    // Question numbers start at 1, so question 2 reads the second entry of {2, 3}. Numbers outside
    // the list, 0 as well as 3, give page 0, which stands for no page.
    EXPECT_EQ(set.QuestionPage(PaperKind::Key, 2), 3);
    EXPECT_EQ(set.QuestionPage(PaperKind::Key, 3), 0);
    EXPECT_EQ(set.QuestionPage(PaperKind::Key, 0), 0);
}

TEST(RecentFolders, NewestFirstEachOnceAtMostEight) {
    struct Row {
        const char* name;
        QStringList list;
        QString folder;
        QStringList expected;
    };
    const QStringList eight{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"};
    // The folder is cleaned before it is looked up, so "/a/./" matches the "/a" already listed
    // instead of being added beside it. With eight entries present, adding "/9" pushes out "/8",
    // the last and therefore oldest.
    const Row rows[] = {
        {"first", {}, "/a", {"/a"}},
        {"again moves to the front", {"/b", "/a"}, "/a", {"/a", "/b"}},
        {"cleaned before comparing", {"/a"}, "/a/./", {"/a"}},
        {"the oldest goes", eight, "/9", {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WithRecentFolder(row.list, row.folder, RecentFolders::kMaxFolders), row.expected);
    }

    TempFolder temp;
    const QString file = QString::fromStdString((temp.path / "settings.ini").string());
    {
        // The inner block ends the life of this QSettings, whose destructor writes pending changes
        // to the file. The second object then shows that the list, order included, can be read
        // back.
        QSettings settings(file, QSettings::IniFormat);
        RecentFolders recent(settings);
        recent.Add("/exam/one");
        recent.Add("/exam/two");
    }
    QSettings again(file, QSettings::IniFormat);
    EXPECT_EQ(RecentFolders(again).List(), (QStringList{"/exam/two", "/exam/one"}));
}

TEST(PaperExport, CopiesByteForByteAndLeavesTheTargetOnFailure) {
    TempFolder temp;
    std::string bytes = "%PDF-1.4\n";
    // Steps of 7 run through all 256 byte values, because 7 and 256 share no factor. Zero bytes
    // and line ends are among them, so a copy that treats the data as text or stops at a zero
    // would differ.
    for (int i = 0; i < 300000; ++i) {
        bytes.push_back(static_cast<char>(i * 7));
    }
    const fs::path source = temp.path / "quorv" / "quorv.pdf";
    testing::WriteFile(source, bytes);
    const fs::path target = temp.path / "out" / "copy.pdf";
    fs::create_directories(target.parent_path());
    // The target already holds a shorter file, so the copy has to replace existing content, not
    // just create a new file.
    testing::WriteFile(target, "older");
    const auto q = [](const fs::path& path) { return QString::fromStdString(path.string()); };

    ASSERT_TRUE(CopyPaperFile(q(source), q(target)));
    EXPECT_EQ(testing::ReadFile(target), bytes);

    QString error;
    // The source is missing. The target must keep the good copy made above, so it may not be
    // emptied or removed before the source is known to be readable.
    EXPECT_FALSE(CopyPaperFile(q(temp.path / "missing.pdf"), q(target), &error));
    EXPECT_TRUE(error.contains("missing.pdf")) << error.toStdString();
    EXPECT_EQ(testing::ReadFile(target), bytes);
    // A missing target folder is an error; the copy does not create it.
    EXPECT_FALSE(CopyPaperFile(q(source), q(temp.path / "no folder" / "copy.pdf"), &error));

    // A set copies each written paper under its own name.
    PaperSet set;
    set.papers[PaperKind::Teacher] = {PaperKind::Teacher, source.string(), true, 1, {}, {}};
    const fs::path studentSource = temp.path / "quorv" / "quorv-student.pdf";
    testing::WriteFile(studentSource, "student paper");
    set.papers[PaperKind::Student] = {PaperKind::Student, studentSource.string(), true, 1, {}, {}};
    // Takes the target names from the file names of the papers' own paths, and returns one entry
    // for each paper copied.
    const QStringList written = CopyPaperSet(set, q(temp.path / "out"));
    EXPECT_EQ(written.size(), 2);
    EXPECT_EQ(testing::ReadFile(temp.path / "out" / "quorv.pdf"), bytes);
    EXPECT_EQ(testing::ReadFile(temp.path / "out" / "quorv-student.pdf"), "student paper");
}

TEST(PaperExport, SuggestedNamesComeFromTheTitleAndThePaper) {
    struct Row {
        const char* title;
        const char* paper;
        const char* expected;
    };
    // Characters that file names cannot hold become spaces, runs of spaces shrink to one and the
    // ends are trimmed: "1/2학기: 수학*" turns into "1 2학기 수학". A title with nothing left also drops
    // the " - ", so the name is just the paper's.
    const Row rows[] = {
        {"중간고사 수학", "문제지", "중간고사 수학 - 문제지.pdf"},
        {"1/2학기: 수학*", "Student", "1 2학기 수학 - Student.pdf"},
        {"  ", "Answer key", "Answer key.pdf"},
        {"", "교사용", "교사용.pdf"},
        {"a\tb\nc", "Key", "a b c - Key.pdf"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(
            SuggestedPaperFileName(QString::fromUtf8(row.title), QString::fromUtf8(row.paper)),
            QString::fromUtf8(row.expected));
    }
}

TEST(ExamOutputFolder, EachExamKeepsAFolderOfItsOwn) {
    TempFolder temp;
    const auto q = [](const fs::path& path) { return QString::fromStdString(path.string()); };
    const fs::path papers = temp.path / "quorv";
    const fs::path math = temp.path / "2학기" / "중간고사 수학";
    // Both exams end in the same folder name, so the name alone cannot decide which output folder
    // belongs to which exam.
    const fs::path namesake = temp.path / "1학기" / "중간고사 수학";
    fs::create_directories(math);
    fs::create_directories(namesake);

    const QString first = ExamOutputFolder(q(papers), q(math));
    // The papers folder does not exist yet at this point, so the call has to create it along with
    // the exam's own folder.
    EXPECT_EQ(first, q(papers / "중간고사 수학"));
    EXPECT_TRUE(fs::is_directory(first.toStdString()));
    // The same exam, also by another spelling of its path, gets the same folder.
    EXPECT_EQ(ExamOutputFolder(q(papers), q(math / ".." / "중간고사 수학")), first);
    // Another exam of the same name, and a folder the user made, are left alone.
    EXPECT_EQ(ExamOutputFolder(q(papers), q(namesake)), q(papers / "중간고사 수학 (2)"));
    fs::create_directories(papers / "영어");
    testing::WriteFile(papers / "영어" / "mine.txt", "the user's");
    // The folder has the right name but was not made for this exam, so the next free name is used,
    // with the number starting at 2. The exam folder itself is never created here: its path is
    // enough.
    EXPECT_EQ(ExamOutputFolder(q(papers), q(temp.path / "영어")), q(papers / "영어 (2)"));
    EXPECT_EQ(testing::ReadFile(papers / "영어" / "mine.txt"), "the user's");
    // No folder can be made under a file.
    testing::WriteFile(temp.path / "a file", "x");
    // An empty string reports the failure, and callers have to check for it before building a path
    // from the result.
    EXPECT_EQ(ExamOutputFolder(q(temp.path / "a file"), q(math)), QString());
}

TEST(ToolbarIcons, EveryToolbarIconHasADrawingOfItsOwn) {
    const char* const names[] = {
        "document-open", "view-refresh", "document-save-as", "document-save-all", "document-print",
        "zoom-in",       "zoom-out",     "zoom-original",    "zoom-fit-width",    "go-previous",
        "go-next",       "go-first",     "go-last",          "dialog-warning",
    };
    // The picture given for a name that has no drawing. A toolbar icon equal to it would mean its
    // own drawing is missing.
    const QImage unknown = FallbackToolbarIcon("no-such-icon").pixmap(24).toImage();
    QImage sheet(24 * std::size(names), 24, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the sheet needs a background before the icons are
    // drawn and the ink is counted.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QIcon icon = FallbackToolbarIcon(name);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
        EXPECT_TRUE(icon.availableSizes().contains(QSize(48, 48)));
        const QImage image = icon.pixmap(24).toImage();
        EXPECT_NE(image, unknown);
        EXPECT_FALSE(ToolbarIcon(name).isNull());
        painter.drawImage(x, 0, image);
        x += 24;
    }
    // Ends painting before the sheet is read and scaled, as an image should not be used elsewhere
    // while a painter is active on it.
    painter.end();
    EXPECT_GT(testing::InkPixelCount(sheet), 0);
    sheet.scaled(sheet.size() * 3)
        .save(QString(QUORVANE_SCREENSHOT_FOLDER) + "/quorvane-fallback-icons.png");
}

} // namespace
} // namespace quorvane
