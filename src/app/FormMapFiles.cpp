/*
 * Builds the form map as CSV text and writes it to disk. FormMapCsv turns each form's order
 * around, from question per position to position per question, then prints one row per list entry
 * with a column for each form. WriteFormMapCsv hands a write loop to ReplaceFile and reports
 * success only for a completed replacement.
 */
#include "app/FormMapFiles.h"

#include "app/PaperTitles.h"
#include "pdf/FileReplacement.h"

#include <unistd.h>

#include <cerrno>

namespace quorvane {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kLineEnd[] = "\r\n";

// A field quoted when it holds a comma, a quote or a line break, its quotes doubled.
std::string CsvField(const std::string& text) {
    // For example, a"b,c becomes "a""b,c", while text without these characters is returned
    // unchanged.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

} // namespace

std::string FormMapCsv(const ExamList& examList, const ExamFormSet& forms) {
    std::string csv = kByteOrderMark;
    csv += "list,exam_key,answer_type";
    std::vector<std::vector<std::size_t>> numbers;
    for (const ExamForm& form : forms.forms) {
        csv += ',';
        csv += form.letter;
        std::vector<std::size_t> byList(examList.size(), 0);
        for (std::size_t n = 0; n < form.order.size(); ++n) {
            // With order 2, 0, 1 byList becomes 2, 3, 1. An index past the list is skipped, and a
            // question the form lacks keeps 0.
            if (form.order[n] < byList.size()) {
                byList[form.order[n]] = n + 1;
            }
        }
        numbers.push_back(std::move(byList));
    }
    csv += kLineEnd;
    for (std::size_t i = 0; i < examList.size(); ++i) {
        const CExamInfo* question = examList[i].get();
        csv += std::to_string(i + 1);
        csv += ',';
        // A null record still gets its row, with empty cells, so the columns stay aligned.
        csv += question ? std::to_string(static_cast<std::uint32_t>(question->examKey)) : "";
        csv += ',';
        csv += question ? CsvField(Utf8FromCp949(question->answerType)) : "";
        for (const std::vector<std::size_t>& byList : numbers) {
            csv += ',';
            csv += std::to_string(byList[i]);
        }
        csv += kLineEnd;
    }
    return csv;
}

bool WriteFormMapCsv(const std::string& path, const std::string& csv) {
    const FileReplacementResult written = ReplaceFile(path, [&csv](int descriptor) {
        std::size_t done = 0;
        // write may take only part of the text, so the loop goes on from done; an interrupted call
        // is retried, and a return of 0 fails instead of looping forever.
        while (done < csv.size()) {
            const ssize_t n = ::write(descriptor, csv.data() + done, csv.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    });
    return written == FileReplacementResult::Replaced;
}

} // namespace quorvane
