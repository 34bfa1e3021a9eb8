/*
 * Writes graded results to disk as a CSV, a two-sheet workbook and PNG crops. The CSV and the
 * first sheet are filled from the same ScoreTable: the CSV takes each cell's text, the workbook
 * its number when it has one. The CSV is built whole in memory and then written, while the
 * workbook reaches the disk when it is closed. Failures come back as false or, for crops, as a
 * list of paths, so one bad crop does not stop the others.
 */
#include "grade/ScoreFiles.h"

#include "fs/Files.h"

#include <opencv2/imgcodecs.hpp>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>

namespace quorvane {

namespace {

// Spreadsheet programs recognise UTF-8 by this mark; without it Korean text may be read in a local
// code page.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCsvLineEnd = "\r\n";
// The circled choice numerals ① to ⑨ as column heads.
constexpr std::string_view kCircledChoices[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨"};
constexpr const char* kPercentFormat = "0.0%";
constexpr const char* kIndexFormat = "0.00";
constexpr double kFileColumnWidth = 28.0;

// Inner quotes are doubled and the whole is wrapped in quotes: a"b becomes "a""b". Text with no
// comma, quote or line break passes unchanged.
std::string CsvField(const std::string& text) {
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

// A number wins over the text, so the sheet can sort and sum it. A cell with neither is not
// written and stays blank.
void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const ScoreCell& cell) {
    if (cell.number) {
        worksheet_write_number(sheet, row, column, *cell.number, nullptr);
    } else if (!cell.text.empty()) {
        worksheet_write_string(sheet, row, column, cell.text.c_str(), nullptr);
    }
}

void WriteScoreSheet(lxw_workbook* workbook, const ScoreTable& table) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, kScoreSheetName);
    for (std::size_t column = 0; column < table.header.size(); ++column) {
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column),
                               table.header[column].c_str(), nullptr);
    }
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        for (std::size_t column = 0; column < table.rows[row].size(); ++column) {
            // Row 0 holds the header, so table row 0 goes to sheet row 1.
            WriteCell(sheet, static_cast<lxw_row_t>(row + 1), static_cast<lxw_col_t>(column),
                      table.rows[row][column]);
        }
    }
    worksheet_set_column(sheet, 0, 0, kFileColumnWidth, nullptr);
    // Keeps the header row and the file column in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 1);
}

// Heads and values are placed by separate counters, so a column added to one must be added to the
// other. With choices = 5 the fixed heads take columns 0 to 4, the circled numerals 5 to 9, then
// blank 10, multiple 11 and discrimination 12. This needs item.choiceCounts to hold one count for
// each numeral head.
void WriteItemSheet(lxw_workbook* workbook, const std::vector<ItemStats>& items,
                    const AnswerKey& key, int choices) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, kItemSheetName);
    // The workbook owns its formats and frees them on closing.
    lxw_format* percent = workbook_add_format(workbook);
    format_set_num_format(percent, kPercentFormat);
    lxw_format* index = workbook_add_format(workbook);
    format_set_num_format(index, kIndexFormat);

    std::vector<std::string> header = {"문항", "정답", "배점", "응답 수", "정답률"};
    // Stops at 9, the number of numerals in the table.
    for (int choice = 1; choice <= choices && choice <= 9; ++choice) {
        header.emplace_back(kCircledChoices[choice - 1]);
    }
    header.insert(header.end(), {"무응답", "복수 표기", "변별도"});
    for (std::size_t column = 0; column < header.size(); ++column) {
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(column), header[column].c_str(),
                               nullptr);
    }
    lxw_row_t row = 1;
    for (const ItemStats& item : items) {
        lxw_col_t column = 0;
        worksheet_write_string(sheet, row, column++, ("q" + std::to_string(item.list)).c_str(),
                               nullptr);
        const auto entry = key.entries.find(item.list);
        if (entry != key.entries.end()) {
            worksheet_write_string(sheet, row, column, FormatChoices(entry->second.choices).c_str(),
                                   nullptr);
            worksheet_write_number(sheet, row, column + 1, entry->second.points, nullptr);
        }
        // Steps past answer and points even when the key has no entry, so later values keep their
        // columns.
        column += 2;
        worksheet_write_number(sheet, row, column++, item.sheets, nullptr);
        if (item.correctRate) {
            // The format multiplies by 100 for display: 0.625 shows as 62.5%. The cell keeps the
            // fraction.
            worksheet_write_number(sheet, row, column, *item.correctRate, percent);
        }
        // Outside the condition, so a missing rate leaves a blank cell and does not shift the
        // counts.
        ++column;
        for (const int count : item.choiceCounts) {
            worksheet_write_number(sheet, row, column++, count, nullptr);
        }
        worksheet_write_number(sheet, row, column++, item.blank, nullptr);
        worksheet_write_number(sheet, row, column++, item.multiple, nullptr);
        if (item.discrimination) {
            worksheet_write_number(sheet, row, column, *item.discrimination, index);
        }
        ++row;
    }
    worksheet_freeze_panes(sheet, 1, 1);
}

} // namespace

bool WriteScoresCsv(const std::string& path, const ScoreTable& table) {
    std::string text(kUtf8ByteOrderMark);
    const auto addLine = [&text](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            text += (i == 0 ? "" : ",") + CsvField(fields[i]);
        }
        text += kCsvLineEnd;
    };
    addLine(table.header);
    for (const auto& row : table.rows) {
        std::vector<std::string> fields;
        for (const ScoreCell& cell : row) {
            fields.push_back(cell.text);
        }
        addLine(fields);
    }
    // Binary mode keeps the CRLF as written; text mode on Windows would turn it into CR CR LF.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a full disk may show up first here; the state is tested after
    // it.
    file.close();
    return !file.fail();
}

bool WriteScoresWorkbook(const std::string& path, const ScoreTable& table,
                         const std::vector<ItemStats>& items, const AnswerKey& key, int choices) {
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr) {
        return false;
    }
    // Sheets appear in the order they are added, so the scores must come before the item analysis.
    WriteScoreSheet(workbook, table);
    WriteItemSheet(workbook, items, key, choices);
    // Closing writes the file; its status is the only report of a failed write.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// For "scans/a.pdf", page 3 and spot "q7" this gives "a-p3-q7.png".
std::string CropFileName(const ScoredPage& page, const CheckSpot& spot) {
    return std::filesystem::path(page.file).stem().string() + "-p" + std::to_string(page.filePage) +
           "-" + spot.name + ".png";
}

std::vector<std::string> WriteCheckCrops(const std::string& folder,
                                         const std::vector<ScoredPage>& pages) {
    std::vector<std::string> failed;
    bool made = false;
    for (const ScoredPage& page : pages) {
        for (const CheckSpot& spot : page.grade.spots) {
            if (spot.crop.empty()) {
                continue;
            }
            // The folder is made at the first crop, so a run with nothing to check creates none.
            if (!made) {
                EnsureDirectory(folder);
                made = true;
            }
            const std::string path = folder + "/" + CropFileName(page, spot);
            bool written = false;
            try {
                // imwrite can fail by returning false or by throwing; both put the path in the
                // failed list.
                written = cv::imwrite(path, spot.crop);
            } catch (const cv::Exception&) {
                written = false;
            }
            if (!written) {
                failed.push_back(path);
            }
        }
    }
    return failed;
}

} // namespace quorvane
