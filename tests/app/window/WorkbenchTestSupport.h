#pragma once

// Fixtures of the workbench tests: an exam whose answers are easy to spot on a page, waiting
// for builds, and screenshots.

#include "WindowTestSupport.h"

#include "app/window/CAcroAXDocShim.h"
#include "app/window/CQuorvaneDlg.h"
#include "app/window/PaperBuilder.h"
#include "fs/Folders.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace quorvane::testing {

// Answers and explanations are solid blocks of this colour: a page showing any has it.
inline const QColor kAnswerColor(230, 40, 40);
inline constexpr int kBuildTimeoutMs = 30000;

inline bool IsAnswerColour(QRgb pixel) {
    return qRed(pixel) > 180 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

inline int AnswerPixelCount(const QImage& image) {
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            count += IsAnswerColour(line[x]) ? 1 : 0;
        }
    }
    return count;
}

// Answer-coloured pixels over every page of the document, rendered small.
inline int AnswerPixelsInDocument(QPdfDocument& document) {
    int count = 0;
    for (int page = 0; page < document.pageCount(); ++page) {
        count += AnswerPixelCount(document.render(page, QSize(298, 421)));
    }
    return count;
}

inline void WriteBlockImage(const fs::path& path, const QColor& colour, int height) {
    fs::create_directories(path.parent_path());
    QImage image(900, height, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << path;
}

inline std::string ImagePath(const fs::path& programFolder, int key, const char* section) {
    const std::string name = std::to_string(key);
    return (programFolder / "qvd" / "local_exam" / ("ek-" + name) /
            (name + "-print-obj-" + section + ".png"))
        .string();
}

// A program folder of count "obj" questions with keys 101, 102, ...: question and choices as
// text, answer and explanation as blocks of kAnswerColor. The question image of question
// number missingQuestion (1-based; 0: none) is left out.
inline void WriteExamFolder(const fs::path& programFolder, int count, int missingQuestion = 0) {
    const fs::path qvd = programFolder / "qvd";
    std::string entries;
    for (int number = 1; number <= count; ++number) {
        const int key = 100 + number;
        if (number != missingQuestion) {
            WriteTextImage(ImagePath(programFolder, key, "exam"),
                           QString("Question %1: a^2 + b^2 = c^2").arg(number), 400);
        }
        WriteTextImage(ImagePath(programFolder, key, "objective"), "(1) 3  (2) 4  (3) 5", 200);
        WriteBlockImage(ImagePath(programFolder, key, "answer"), kAnswerColor, 200);
        WriteBlockImage(ImagePath(programFolder, key, "explain"), kAnswerColor, 300);
        entries += std::string(entries.empty() ? "" : ",") +
                   "{\"exam_key\":" + std::to_string(key) +
                   ",\"difficulty\":\"d2\",\"answer_type_list\":[{\"answer_type\":\"obj\","
                   "\"exam_print_height\":400,\"obj_print_height\":200,"
                   "\"answer_print_height\":200,\"explain_print_height\":300}]}";
    }
    WriteTextImage(qvd / "A001400721.png", "Q", 100);
    WriteFile(qvd / "exam.txt", "{\"exam_list\":[" + entries + "]}");
}

inline bool WaitForBuilds(const CQuorvaneDlg& dialog) {
    return QTest::qWaitFor([&dialog] { return !dialog.Builder()->IsBusy(); }, kBuildTimeoutMs);
}

// Waits until the page view shows a rendered page of the file shown (pages are rendered in the
// background; until then the pages shown before stand over the view).
inline bool WaitForPageInk(const CQuorvaneDlg& dialog) {
    constexpr int kMinInkPixels = 500;
    CAcroAXDocShim* viewer = dialog.Viewer();
    QWidget* pages = viewer->PageView()->viewport();
    return QTest::qWaitFor(
        [viewer, pages] {
            return !viewer->IsSwapping() &&
                   InkPixelCount(pages->grab().toImage()) >= kMinInkPixels;
        },
        kBuildTimeoutMs);
}

// Saves a picture of the widget beside the tests, for a person to look at.
inline void SaveScreenshot(QWidget& widget, const char* name) {
    widget.grab().save(QString(QUORVANE_SCREENSHOT_FOLDER) + "/" + name + ".png");
}

// Questions of the window tests' exam: enough for the teacher paper to take three pages or more.
inline constexpr int kWindowExamQuestions = 14;

// A window started on a fresh exam of its own folders, the folder overrides undone after.
class ExamWindowTest : public ::testing::Test {
protected:
    static constexpr int kQuestionCount = kWindowExamQuestions;

    void TearDown() override {
        SetProgramAppFolderOverride(std::nullopt);
        SetUserAppFolderOverride(std::nullopt);
    }

    // The window started on the exam (its question missingQuestion without images), its first
    // builds done.
    void Start(CQuorvaneDlg& dialog, int missingQuestion = 0) {
        WriteExamFolder(program, kQuestionCount, missingQuestion);
        SetProgramAppFolderOverride(program.string());
        SetUserAppFolderOverride(user.string());
        dialog.OnInitDialog();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(WaitForBuilds(dialog));
    }

    TempFolder temp;
    fs::path program = temp.path / "program";
    fs::path user = temp.path / "user";
};

} // namespace quorvane::testing
