#pragma once

// Fixtures of the window tests: small PDF files, a small program folder, pixel counts, and a
// stand-in user who answers message boxes.

#include "AppTestSupport.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <string>

namespace quorvane::testing {

// Gray level below which a pixel counts as ink: text and rules are near black, while the
// view's background and the paper are light.
inline constexpr int kInkGrayLevel = 96;

inline int InkPixelCount(const QImage& image) {
    int count = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            count += qGray(line[x]) < kInkGrayLevel ? 1 : 0;
        }
    }
    return count;
}

// A PDF file of pageCount A4 pages, each with its number written large.
inline void WritePdf(const fs::path& path, int pageCount) {
    QPdfWriter writer(QString::fromStdString(path.string()));
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(48);
    painter.setFont(font);
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0) {
            writer.newPage();
        }
        painter.drawText(QRect(0, 0, writer.width(), writer.height()), Qt::AlignCenter,
                         QString("Page %1").arg(page + 1));
    }
}

// An image of dark text lines on white, like a scanned question.
inline void WriteTextImage(const fs::path& path, const QString& text, int height) {
    fs::create_directories(path.parent_path());
    QImage image(900, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(20, 10, -20, -10), Qt::TextWordWrap, text);
    painter.end();
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG")) << path;
}

// A program folder of two "obj" questions with all their images and the side mark.
inline void WriteSmallProgramFolder(const fs::path& programFolder) {
    const fs::path qvd = programFolder / "qvd";
    std::string entries;
    for (int key : {101, 102}) {
        const std::string name = std::to_string(key);
        const fs::path folder = qvd / "local_exam" / ("ek-" + name);
        for (const char* section : {"exam", "objective", "answer", "explain"}) {
            WriteTextImage(folder / (name + "-print-obj-" + section + ".png"),
                           QString("Question %1 %2: a^2 + b^2 = c^2").arg(key).arg(section), 400);
        }
        entries += std::string(entries.empty() ? "" : ",") + "{\"exam_key\":" + name +
                   ",\"difficulty\":\"d2\",\"answer_type_list\":[{\"answer_type\":\"obj\","
                   "\"exam_print_height\":400,\"obj_print_height\":400,"
                   "\"answer_print_height\":400,\"explain_print_height\":400}]}";
    }
    WriteTextImage(qvd / "A001400721.png", "Q", 100);
    WriteFile(qvd / "exam.txt", "{\"exam_list\":[" + entries + "]}");
}

// A stand-in user: from construction on, answers every message box that comes up modal and
// notes its text.
class MessageBoxUser {
public:
    static constexpr int kReactionMs = 50;

    MessageBoxUser() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages.append(box->text());
                box->accept();
            }
        });
        timer.start(kReactionMs);
    }

    const QStringList& Messages() const { return messages; }

private:
    QStringList messages;
    QTimer timer;
};

} // namespace quorvane::testing
