#pragma once

// Writing the scores: scores.csv, scores.xlsx with its item analysis, and the check crops.

#include "grade/ItemAnalysis.h"
#include "grade/ScoreTable.h"

#include <string>
#include <vector>

namespace quorvane {

// The name of the workbook's second sheet.
inline constexpr const char* kItemSheetName = "문항 분석";
inline constexpr const char* kScoreSheetName = "점수";

// UTF-8 with a byte order mark, CRLF line ends, fields quoted where they hold a comma, a
// quote or a line break. False when the file cannot be written whole.
bool WriteScoresCsv(const std::string& path, const ScoreTable& table);

// The scores on the first sheet, the item analysis on the second; key gives each question's
// answer and points. False when the workbook cannot be written.
bool WriteScoresWorkbook(const std::string& path, const ScoreTable& table,
                         const std::vector<ItemStats>& items, const AnswerKey& key, int choices);

// The file name of a spot's crop: "<file name without folder and extension>-p<page>-<spot>.png".
std::string CropFileName(const ScoredPage& page, const CheckSpot& spot);

// Writes every spot's crop of every page into folder (made if missing); spots without a crop
// are skipped. Returns the paths that could not be written.
std::vector<std::string> WriteCheckCrops(const std::string& folder,
                                         const std::vector<ScoredPage>& pages);

} // namespace quorvane
