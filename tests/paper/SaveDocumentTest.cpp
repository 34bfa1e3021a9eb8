#include "pdf/FileReplacement.h"
#include "pdf/SaveTestHooks.h"

#include "PaperFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using namespace quorvane::testing;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Names in the folder other than the expected ones: left-over temporary files.
std::vector<std::string> Leftovers(const std::string& folder,
                                   const std::vector<std::string>& expected) {
    std::vector<std::string> extra;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
            extra.push_back(name);
        }
    }
    return extra;
}

class FileReplacementTest : public ::testing::Test {
protected:
    PaperTempFolder folder;
};

bool WriteToDescriptor(int descriptor, const std::string& text) {
    return write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

struct KindRow {
    std::string name;
    TemporaryKind kind;
    std::size_t namesWhileWriting; // entries of the folder beside out.txt while writing
};

const std::vector<KindRow> kKinds = {
    {"unnamed temporary", TemporaryKind::Unnamed, 0},
    {"named temporary", TemporaryKind::Named, 1},
};

TEST_F(FileReplacementTest, OutcomesAndWhatIsLeft) {
    struct Row {
        std::string name;
        bool oldFile;
        bool writerSucceeds;
        FileReplacementResult expected;
        std::string content; // of out.txt afterwards, "" for none
    };
    const std::vector<Row> rows = {
        {"written over an old file: replaced", true, true, FileReplacementResult::Replaced, "new"},
        {"written, no old file: made", false, true, FileReplacementResult::Replaced, "new"},
        {"writer failed: old file kept", true, false, FileReplacementResult::WriteFailed, "old"},
        {"writer failed, no old file: none made", false, false, FileReplacementResult::WriteFailed,
         ""},
    };
    struct stat folderInfo {};
    ASSERT_EQ(stat(folder.path.c_str(), &folderInfo), 0);
    for (const KindRow& kind : kKinds) {
        for (const Row& row : rows) {
            SCOPED_TRACE(kind.name + ", " + row.name);
            const std::string path = folder.Path("out.txt");
            std::filesystem::remove(path);
            if (row.oldFile) {
                WriteText(path, "old");
            }
            std::vector<std::string> seen;
            const FileReplacementResult result = ReplaceFile(
                path,
                [&](int descriptor) {
                    struct stat info {};
                    EXPECT_EQ(fstat(descriptor, &info), 0);
                    EXPECT_TRUE(S_ISREG(info.st_mode));
                    EXPECT_EQ(info.st_dev, folderInfo.st_dev); // in path's file system
                    seen = Leftovers(folder.path, {"out.txt"});
                    EXPECT_TRUE(WriteToDescriptor(descriptor, "new"));
                    return row.writerSucceeds;
                },
                kind.kind);
            EXPECT_EQ(result, row.expected);
            EXPECT_EQ(seen.size(), kind.namesWhileWriting);
            EXPECT_EQ(std::filesystem::exists(path), !row.content.empty());
            EXPECT_EQ(Contents(path), row.content);
            EXPECT_TRUE(Leftovers(folder.path, {"out.txt"}).empty());
        }
    }
}

TEST_F(FileReplacementTest, MissingFolderAndFolderInTheWay) {
    for (const KindRow& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        int calls = 0;
        auto writer = [&calls](int) {
            ++calls;
            return true;
        };
        errno = 0;
        EXPECT_EQ(ReplaceFile(folder.Path("missing/out.txt"), writer, kind.kind),
                  FileReplacementResult::TemporaryNotMade);
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(calls, 0);

        std::filesystem::create_directory(folder.Path("taken"));
        WriteText(folder.Path("taken/inside.txt"), "kept");
        EXPECT_EQ(ReplaceFile(folder.Path("taken"), writer, kind.kind),
                  FileReplacementResult::RenameFailed);
        EXPECT_EQ(Contents(folder.Path("taken/inside.txt")), "kept");
        EXPECT_TRUE(Leftovers(folder.path, {"taken"}).empty());
    }
}

TEST_F(FileReplacementTest, NewFileGetsTheOrdinaryMode) {
    for (const KindRow& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const mode_t previous = umask(022);
        const std::string path = folder.Path("out.txt");
        std::filesystem::remove(path);
        EXPECT_EQ(ReplaceFile(
                      path, [](int) { return true; }, kind.kind),
                  FileReplacementResult::Replaced);
        umask(previous);
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
    }
}

// The save's test hooks, put back as they were whatever the test does.
class HookedSave {
public:
    HookedSave() : saved(detail::saveTestHooks) {}
    ~HookedSave() { detail::saveTestHooks = saved; }
    HookedSave(const HookedSave&) = delete;
    HookedSave& operator=(const HookedSave&) = delete;

    detail::SaveTestHooks& hooks = detail::saveTestHooks;

private:
    detail::SaveTestHooks saved;
};

// The errno the open of an unnamed file fails with in the test below.
int unnamedOpenError = 0;

int RefuseUnnamedFile(const char*, int, mode_t) {
    errno = unnamedOpenError;
    return -1;
}

// Where the kernel or the file system refuses unnamed files, a named one is used: the
// replacement succeeds all the same. Any other failure of that open is the failure.
TEST_F(FileReplacementTest, AnUnnamedFileRefusedFallsBackToANamedOne) {
    struct Row {
        std::string name;
        int error;
        FileReplacementResult expected;
        std::size_t namesWhileWriting; // entries beside out.txt while writing; none: not called
        std::string content;
    };
    const std::vector<Row> rows = {
        {"not supported by the file system", EOPNOTSUPP, FileReplacementResult::Replaced, 1,
         "new"},
        {"a kernel that takes it for a folder", EISDIR, FileReplacementResult::Replaced, 1, "new"},
        {"a kernel without the flag", EINVAL, FileReplacementResult::Replaced, 1, "new"},
        {"no permission", EACCES, FileReplacementResult::TemporaryNotMade, 0, "old"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HookedSave save;
        save.hooks.openUnnamed = &RefuseUnnamedFile;
        unnamedOpenError = row.error;
        const std::string path = folder.Path("out.txt");
        WriteText(path, "old");
        std::optional<std::size_t> seen;
        errno = 0;
        const FileReplacementResult result = ReplaceFile(
            path,
            [&](int descriptor) {
                seen = Leftovers(folder.path, {"out.txt"}).size();
                return WriteToDescriptor(descriptor, "new");
            },
            TemporaryKind::Unnamed);
        EXPECT_EQ(result, row.expected);
        if (result == FileReplacementResult::TemporaryNotMade) {
            EXPECT_EQ(errno, row.error);
            EXPECT_FALSE(seen.has_value());
        } else {
            EXPECT_EQ(seen, row.namesWhileWriting);
        }
        EXPECT_EQ(Contents(path), row.content);
        EXPECT_TRUE(Leftovers(folder.path, {"out.txt"}).empty());
    }
}

// Sets a file's times (modification and access) this many seconds back.
void Age(const std::string& path, std::time_t seconds) {
    const timespec when{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A named temporary file left by a save killed before it could remove it goes at the next
// replacement of the same path, of either kind; nothing else beside it does: not a file another
// save holds (locked), not a fresh one, not another path's or a name of another pattern.
TEST_F(FileReplacementTest, TemporariesLeftByADeadSaveAreRemovedByTheNext) {
    struct Row {
        std::string name;
        std::string entry;
        std::time_t age; // seconds
        bool locked;
        bool folder;
        bool removed;
    };
    const std::vector<Row> rows = {
        {"left by a dead save", "out.txt.Ab3dE9", 3600, false, false, true},
        {"left a few minutes ago", "out.txt.Zz0000", 6 * 60, false, false, true},
        {"another save's, locked", "out.txt.Lk1234", 3600, true, false, false},
        {"just made, not yet locked", "out.txt.New123", 0, false, false, false},
        {"another path's", "other.txt.Ab3dE9", 3600, false, false, false},
        {"five letters", "out.txt.Ab3dE", 3600, false, false, false},
        {"not letters", "out.txt.Ab-dE9", 3600, false, false, false},
        {"a folder", "out.txt.Dir123", 3600, false, true, false},
    };
    for (const KindRow& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::vector<int> locks;
        for (const Row& row : rows) {
            const std::string path = folder.Path(row.entry);
            if (row.folder) {
                std::filesystem::create_directory(path);
            } else {
                WriteText(path, "partial paper");
            }
            Age(path, row.age);
            if (row.locked) {
                const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(descriptor, 0);
                ASSERT_EQ(flock(descriptor, LOCK_EX | LOCK_NB), 0);
                locks.push_back(descriptor);
            }
        }
        EXPECT_EQ(ReplaceFile(
                      folder.Path("out.txt"),
                      [](int descriptor) { return WriteToDescriptor(descriptor, "new"); },
                      kind.kind),
                  FileReplacementResult::Replaced);
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(std::filesystem::exists(folder.Path(row.entry)), !row.removed);
            std::filesystem::remove_all(folder.Path(row.entry));
        }
        for (const int descriptor : locks) {
            close(descriptor);
        }
        EXPECT_EQ(Contents(folder.Path("out.txt")), "new");
    }
}

// Two saves of one path at once: the second never takes the first one's named temporary file
// for a dead save's, however old the file looks.
TEST_F(FileReplacementTest, ASaveRunningBesideKeepsItsTemporaryFile) {
    const std::string path = folder.Path("out.txt");
    FileReplacementResult inner = FileReplacementResult::WriteFailed;
    const FileReplacementResult outer = ReplaceFile(
        path,
        [&](int descriptor) {
            const timespec longAgo{std::time(nullptr) - 3600, 0};
            const timespec times[2] = {longAgo, longAgo};
            EXPECT_EQ(futimens(descriptor, times), 0);
            inner = ReplaceFile(
                path, [](int other) { return WriteToDescriptor(other, "inner"); },
                TemporaryKind::Named);
            return WriteToDescriptor(descriptor, "outer");
        },
        TemporaryKind::Named);
    EXPECT_EQ(inner, FileReplacementResult::Replaced);
    EXPECT_EQ(outer, FileReplacementResult::Replaced);
    EXPECT_EQ(Contents(path), "outer");
    EXPECT_TRUE(Leftovers(folder.path, {"out.txt"}).empty());
}

class SaveDocumentTest : public PaperTest {
protected:
    // An open composer with a page and drawn questions (one by default): some kilobytes of PDF.
    void Prepare(ExamPaperComposer& composer, ExamList& list, int questions = 1) {
        ASSERT_TRUE(composer.OpenDocument());
        for (int i = 0; i < questions; ++i) {
            list.push_back(Question({100.0f}));
        }
        composer.LayOutQuestions(list);
        composer.DrawQuestions(list);
    }
};

TEST_F(SaveDocumentTest, SavedPaperReplacesTheOldFile) {
    ExamPaperComposer composer;
    ExamList list;
    Prepare(composer, list);
    const std::string path = folder.Path("paper.pdf");
    WriteText(path, "old paper");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(composer.SaveDocument(path));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Contents(path).rfind("%PDF-", 0), 0u);
    const std::optional<PdfDocument> pdf = ReadPdf(path, folder.Path("check.pdf"));
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->pages.size(), 1u);
}

TEST_F(SaveDocumentTest, UnwritableFolderReportsOneLineAndWritesNothing) {
    ExamPaperComposer composer;
    ExamList list;
    Prepare(composer, list);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(composer.SaveDocument(folder.Path("missing/paper.pdf")));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ERROR: error_no=1017, detail_no=2\n");
    EXPECT_EQ(composer.SaveFailure(), std::strerror(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("missing")));
    EXPECT_TRUE(composer.HasDocument());
}

TEST_F(SaveDocumentTest, LibraryWriteErrorKeepsTheOldFile) {
    ExamPaperComposer composer;
    ExamList list;
    Prepare(composer, list);
    const std::string path = folder.Path("paper.pdf");
    const std::string oldPaper(4000, 'x');
    WriteText(path, oldPaper);

    // Files may grow to 1000 bytes only, so the library's writes fail part way; without the
    // signal the process would end instead.
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStdout();
    const bool saved = composer.SaveDocument(path);
    const std::string output = ::testing::internal::GetCapturedStdout();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(output, "ERROR: error_no=1016, detail_no=" + std::to_string(EFBIG) + "\n");
    EXPECT_EQ(composer.SaveFailure(), std::strerror(EFBIG));
    EXPECT_EQ(Contents(path), oldPaper);
    EXPECT_TRUE(
        Leftovers(folder.path, {"paper.pdf", "program", "image-101x20.png", "image-102x20.png",
                                "image-103x20.png", "image-104x20.png", "image-105x20.png"})
            .empty());

    // The document is still usable: the next save succeeds.
    EXPECT_TRUE(composer.SaveDocument(path));
    EXPECT_EQ(composer.SaveFailure(), "");
    EXPECT_EQ(Contents(path).rfind("%PDF-", 0), 0u);
}

// With one question its few images are read as the save reaches them; with more their files are
// opened ahead of it on a second thread: the failure is the same.
TEST_F(SaveDocumentTest, AnImageChangedBeforeTheSaveFailsItAndKeepsTheOldPaper) {
    for (const int questions : {1, 6}) {
        SCOPED_TRACE(std::to_string(questions) + " questions");
        std::filesystem::remove(folder.Path("image-101x20.png")); // drawn anew by Prepare
        ExamPaperComposer composer;
        ExamList list;
        Prepare(composer, list, questions);
        const std::string path = folder.Path("paper.pdf");
        WriteText(path, "old paper");
        const std::string image = Image(kExamPixels);
        ASSERT_TRUE(WritePng(image, {kExamPixels, 30}, TextLikeSample)); // another size, same name

        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(composer.SaveDocument(path));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "ERROR: error_no=103B, detail_no=0\n");
        EXPECT_EQ(composer.SaveFailure(), "the image file " + image + " changed after it was read");
        EXPECT_EQ(Contents(path), "old paper");
        EXPECT_TRUE(
            Leftovers(folder.path, {"paper.pdf", "program", "image-101x20.png", "image-102x20.png",
                                    "image-103x20.png", "image-104x20.png", "image-105x20.png"})
                .empty());
    }
}

int FailToFlush(int) {
    errno = EIO;
    return -1;
}

// A paper that cannot be flushed to disk is not a saved paper: a power cut could leave it empty
// or torn. The failure is reported as a failed write, and the old paper stays.
TEST_F(SaveDocumentTest, AFlushToDiskThatFailsFailsTheSave) {
    ExamPaperComposer composer;
    ExamList list;
    Prepare(composer, list);
    const std::string path = folder.Path("paper.pdf");
    WriteText(path, "old paper");
    {
        HookedSave save;
        save.hooks.flushToDisk = &FailToFlush;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(composer.SaveDocument(path));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "ERROR: error_no=1016, detail_no=" + std::to_string(EIO) + "\n");
    }
    EXPECT_EQ(composer.SaveFailure(), std::strerror(EIO));
    EXPECT_EQ(Contents(path), "old paper");
    EXPECT_TRUE(composer.SaveDocument(path));
    EXPECT_EQ(Contents(path).rfind("%PDF-", 0), 0u);
}

// Every byte of the paper counts towards its limit, the image data read around the library
// included (six questions: their files opened ahead): a paper of exactly the limit is written,
// one byte more is refused and leaves the old paper.
TEST_F(SaveDocumentTest, ThePaperSizeLimitCountsEveryByte) {
    ExamPaperComposer composer;
    ExamList list;
    Prepare(composer, list, 6);
    const std::string path = folder.Path("paper.pdf");
    ASSERT_TRUE(composer.SaveDocument(path));
    const std::uint64_t size = Contents(path).size();
    struct Row {
        std::string name;
        std::uint64_t limit;
        bool saved;
    };
    const std::vector<Row> rows = {
        {"limit of the paper's size", size, true},
        {"one byte below", size - 1, false},
        {"half the paper", size / 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(path, "old paper");
        HookedSave save;
        save.hooks.maxDocumentBytes = row.limit;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(composer.SaveDocument(path), row.saved);
        const std::string output = ::testing::internal::GetCapturedStdout();
        if (row.saved) {
            EXPECT_EQ(output, "");
            EXPECT_EQ(Contents(path).size(), size);
        } else {
            EXPECT_EQ(output, "ERROR: error_no=1016, detail_no=" + std::to_string(EFBIG) + "\n");
            EXPECT_EQ(composer.SaveFailure(),
                      "the paper would pass 2 GiB, the largest file the PDF library addresses");
            EXPECT_EQ(Contents(path), "old paper");
        }
    }
}

// The image rewritten in place by the hook below, once.
std::string rewrittenImage;

// Rewrites the image's bytes in place while the save is copying them, as an editor saving over
// it would, keeping its size and setting its modification time back: only the status change
// time tells.
void RewriteInPlace(const std::string& path) {
    if (path != rewrittenImage) {
        return;
    }
    rewrittenImage.clear();
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::string bytes = Contents(path);
    bytes[bytes.size() / 2] ^= 0x5A;
    const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(pwrite(descriptor, bytes.data(), bytes.size(), 0),
              static_cast<ssize_t>(bytes.size()));
    close(descriptor);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// With one question the save opens the image itself, with six its file is opened ahead: either
// way a file rewritten while its data is copied fails the save as a changed file.
TEST_F(SaveDocumentTest, AnImageRewrittenWhileItIsCopiedFailsTheSave) {
    for (const int questions : {1, 6}) {
        SCOPED_TRACE(std::to_string(questions) + " questions");
        std::filesystem::remove(folder.Path("image-101x20.png"));
        ExamPaperComposer composer;
        ExamList list;
        Prepare(composer, list, questions);
        const std::string path = folder.Path("paper.pdf");
        WriteText(path, "old paper");
        const std::string image = Image(kExamPixels);
        HookedSave save;
        save.hooks.afterImageDataCopied = &RewriteInPlace;
        rewrittenImage = image;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(composer.SaveDocument(path));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "ERROR: error_no=103B, detail_no=0\n");
        EXPECT_TRUE(rewrittenImage.empty()); // the hook ran
        EXPECT_EQ(composer.SaveFailure(), "the image file " + image + " changed after it was read");
        EXPECT_EQ(Contents(path), "old paper");
    }
}

// A descriptor limit lower than the files the save could open ahead: the open-ahead takes only
// what the limit leaves, and the save succeeds.
TEST_F(SaveDocumentTest, ALowDescriptorLimitStillSavesALargeExam) {
    constexpr int kQuestions = 30;
    constexpr rlim_t kLimit = 40;
    ExamPaperComposer composer;
    ExamList list;
    Prepare(composer, list, kQuestions);
    const std::string path = folder.Path("paper.pdf");
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &previous), 0);
    struct rlimit low = previous;
    low.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    ::testing::internal::CaptureStdout();
    const bool saved = composer.SaveDocument(path);
    const std::string output = ::testing::internal::GetCapturedStdout();
    setrlimit(RLIMIT_NOFILE, &previous);
    EXPECT_TRUE(saved) << composer.SaveFailure();
    EXPECT_EQ(output, "");
    const std::optional<PdfDocument> pdf = ReadPdf(path, folder.Path("check.pdf"));
    ASSERT_TRUE(pdf.has_value());
    std::size_t examImages = 0;
    for (const PdfPage& page : pdf->pages) {
        examImages += ImagesOf(page, kExamPixels).size();
    }
    EXPECT_EQ(examImages, static_cast<std::size_t>(kQuestions));
}

// A small file system of its own, where the test may mount one (as root); skipped elsewhere.
class SmallFileSystem {
public:
    SmallFileSystem(const std::string& where, const std::string& size) : path(where) {
        std::filesystem::create_directories(path);
        mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted) {
            umount(path.c_str());
        }
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    std::uint64_t FreeBytes() const {
        struct statvfs info {};
        statvfs(path.c_str(), &info);
        return std::uint64_t{info.f_bavail} * info.f_frsize;
    }

    std::string path;
    bool mounted = false;
};

TEST_F(SaveDocumentTest, ADiskThatFillsKeepsTheOldPaperAndLeavesNoTemporaryFile) {
    SmallFileSystem disk(folder.Path("small"), "256k");
    if (!disk.mounted) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    // Noise hardly compresses: with no compression each image holds 300 x 300 x 3 bytes.
    const std::string noise = folder.Path("noise.png");
    ASSERT_TRUE(WritePng(noise, {.width = 300, .height = 300, .compressionLevel = 0},
                         [](std::uint32_t x, std::uint32_t y, int c) {
                             return (x * 2654435761u ^ y * 40503u ^ c * 977u) >> 7 & 0xFF;
                         }));
    ExamPaperComposer composer;
    ASSERT_TRUE(composer.OpenDocument());
    ExamList list;
    list.push_back(Question({100.0f}));
    list.back()->examImagePath = noise;
    list.back()->answerImagePath = noise;
    composer.showAnswers = true;
    composer.LayOutQuestions(list);
    composer.DrawQuestions(list);

    const std::string path = disk.path + "/paper.pdf";
    WriteText(path, "old paper");
    const std::uint64_t freeBefore = disk.FreeBytes();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(composer.SaveDocument(path));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "ERROR: error_no=1016, detail_no=" + std::to_string(ENOSPC) + "\n");
    EXPECT_EQ(composer.SaveFailure(), std::strerror(ENOSPC));
    EXPECT_EQ(Contents(path), "old paper");
    EXPECT_TRUE(Leftovers(disk.path, {"paper.pdf"}).empty());
    EXPECT_EQ(disk.FreeBytes(), freeBefore); // nothing unnamed holds the space either
}

TEST_F(SaveDocumentTest, WithoutADocumentNothingIsWritten) {
    ExamPaperComposer composer;
    const std::string path = folder.Path("paper.pdf");
    WriteText(path, "old paper");
    EXPECT_FALSE(composer.SaveDocument(path));
    EXPECT_EQ(Contents(path), "old paper");
}

} // namespace
} // namespace quorvane
