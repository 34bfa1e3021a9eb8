/*
 * Turns the blueprint and its summary into plain grids of text cells for the layout to place. Each
 * builder first adds the columns and then fills rows in that same order; cells have no other tie
 * to their column, so a column added or moved must change in every row as well. The summary
 * builders pick which formats and levels to show once, as indexes, and use those for headers,
 * cells and totals alike.
 */
#include "blueprint/TableGrid.h"

#include <iterator>

namespace quorvane {

namespace {

// Column widths in PDF points: narrow numbers, a code, the words, the answer image.
constexpr double kNumberMinWidth = 28.0;
// These limits serve the question number, the points and each form's column.
constexpr double kNumberMaxWidth = 40.0;
constexpr double kContentAreaMinWidth = 90.0;
constexpr double kContentAreaMaxWidth = 400.0;
constexpr double kCodeMinWidth = 60.0;
constexpr double kCodeMaxWidth = 120.0;
constexpr double kWordMinWidth = 40.0;
constexpr double kWordMaxWidth = 60.0;
constexpr double kLevelMinWidth = 52.0;
constexpr double kLevelMaxWidth = 80.0;
// Given as both minimum and maximum, which pins the answer column to one width.
constexpr double kAnswerWidth = 200.0;
constexpr double kLabelMinWidth = 60.0;
constexpr double kLabelMaxWidth = 300.0;
constexpr double kCountMinWidth = 56.0;
constexpr double kCountMaxWidth = 70.0;

// The summary needs names for Unknown, as FormatWord and LevelWord return empty text for it.
constexpr char kUnknownFormat[] = "기타";
constexpr char kUnknownLevel[] = "미정";
constexpr char kTotal[] = "계";
constexpr char kShare[] = "비율";

// Sets only what the columns have in common; callers set flags such as flexible, centred, face or
// image on the result before adding it.
GridColumn Column(std::string header, double minWidth, double maxWidth, bool numeric = false) {
    GridColumn column;
    column.header = std::move(header);
    column.minWidth = minWidth;
    column.maxWidth = maxWidth;
    column.numeric = numeric;
    return column;
}

std::string CountText(int count) {
    return std::to_string(count);
}

// The formats and levels a summary shows: the known ones always, the unknown one when used.
std::vector<std::size_t> ShownFormats(const BlueprintSummary& summary) {
    std::vector<std::size_t> shown;
    for (std::size_t f = 0; f < std::size(kQuestionFormats); ++f) {
        // Unknown is left out only when its count is 0, so the rows shown still add up to the
        // total. The result holds indexes into kQuestionFormats, which are also the indexes of the
        // summary's vectors.
        if (kQuestionFormats[f] != QuestionFormat::Unknown || summary.byFormat[f].count > 0) {
            shown.push_back(f);
        }
    }
    return shown;
}

// Same rule for the levels: an exam without unknown levels shows four columns, one with them five.
std::vector<std::size_t> ShownLevels(const BlueprintSummary& summary) {
    std::vector<std::size_t> shown;
    for (std::size_t l = 0; l < std::size(kQuestionLevels); ++l) {
        if (kQuestionLevels[l] != QuestionLevel::Unknown || summary.byLevel[l].count > 0) {
            shown.push_back(l);
        }
    }
    return shown;
}

std::string FormatLabel(std::size_t f) {
    const std::string word = FormatWord(kQuestionFormats[f]);
    return word.empty() ? kUnknownFormat : word;
}

std::string LevelLabel(std::size_t l) {
    const std::string word = LevelWord(kQuestionLevels[l]);
    return word.empty() ? kUnknownLevel : word;
}

// Format × level of either the counts or the points, with totals and the share of each format.
TableGrid FormatLevelGrid(const BlueprintSummary& summary, bool points) {
    // One lambda gives the cell's text and the other its number for the shares. Both follow the
    // same flag, so a share always belongs to the amounts printed beside it.
    const auto value = [points](const SummaryCell& cell) {
        return points ? PointsText(cell.points) : CountText(cell.count);
    };
    const auto amount = [points](const SummaryCell& cell) {
        return points ? cell.points : static_cast<double>(cell.count);
    };
    const std::vector<std::size_t> formats = ShownFormats(summary);
    const std::vector<std::size_t> levels = ShownLevels(summary);
    TableGrid grid;
    grid.caption = points ? "문항 형식 × 난이도: 배점" : "문항 형식 × 난이도: 문항 수";
    // Questions without points add 0 to the sums, so the caption says how many are left out. The
    // count grid includes them and needs no note.
    if (points && summary.withoutPoints > 0) {
        grid.caption += " (배점이 없는 " + std::to_string(summary.withoutPoints) + "문항 제외)";
    }
    GridColumn label = Column("문항 형식", kCountMinWidth, kCountMaxWidth);
    grid.columns.push_back(label);
    for (const std::size_t l : levels) {
        grid.columns.push_back(Column(LevelLabel(l), kCountMinWidth, kCountMaxWidth, true));
    }
    grid.columns.push_back(Column(kTotal, kCountMinWidth, kCountMaxWidth, true));
    grid.columns.push_back(Column(kShare, kCountMinWidth, kCountMaxWidth));
    for (const std::size_t f : formats) {
        GridRow row;
        row.cells.push_back(FormatLabel(f));
        for (const std::size_t l : levels) {
            row.cells.push_back(value(summary.byFormatLevel[f][l]));
        }
        row.cells.push_back(value(summary.byFormat[f]));
        // The share is of the whole exam: 8 of 20 questions give "40.0%". When no question has
        // points, the points grid shows "-" here.
        row.cells.push_back(ShareText(amount(summary.byFormat[f]), amount(summary.total)));
        grid.rows.push_back(std::move(row));
    }
    GridRow total;
    total.total = true;
    total.cells.push_back(kTotal);
    for (const std::size_t l : levels) {
        total.cells.push_back(value(summary.byLevel[l]));
    }
    total.cells.push_back(value(summary.total));
    // Gives "100.0%", or "-" when the total is 0.
    total.cells.push_back(ShareText(amount(summary.total), amount(summary.total)));
    grid.rows.push_back(std::move(total));
    // Shares of each level, read along the bottom. This row does not set the total flag, so only
    // the row above is marked as one.
    GridRow shares;
    shares.cells.push_back(kShare);
    for (const std::size_t l : levels) {
        shares.cells.push_back(ShareText(amount(summary.byLevel[l]), amount(summary.total)));
    }
    shares.cells.push_back(ShareText(amount(summary.total), amount(summary.total)));
    // The corner under the share column has no value, but the empty cell keeps the row as long as
    // the others. With four levels that is seven cells: label, four shares, total and this one.
    shares.cells.emplace_back();
    grid.rows.push_back(std::move(shares));
    return grid;
}

TableGrid ContentAreaGrid(const BlueprintSummary& summary) {
    TableGrid grid;
    grid.caption = "내용 영역";
    GridColumn area = Column("내용 영역", kLabelMinWidth, kLabelMaxWidth);
    // The area names are turned away from the centring that the other columns keep.
    area.centred = false;
    grid.columns.push_back(area);
    grid.columns.push_back(Column("문항 수", kCountMinWidth, kCountMaxWidth, true));
    grid.columns.push_back(Column("문항 수 비율", kCountMinWidth, kCountMaxWidth));
    grid.columns.push_back(Column("배점", kCountMinWidth, kCountMaxWidth, true));
    grid.columns.push_back(Column("배점 비율", kCountMinWidth, kCountMaxWidth));
    const SummaryCell& total = summary.total;
    // The total goes through the same lambda as the areas, so its cells follow the same order and
    // its shares are taken of itself.
    const auto rowOf = [&total](const std::string& label, const SummaryCell& cell) {
        GridRow row;
        row.cells = {label, CountText(cell.count), ShareText(cell.count, total.count),
                     PointsText(cell.points), ShareText(cell.points, total.points)};
        return row;
    };
    for (const ContentAreaSummary& entry : summary.byContentArea) {
        // Questions without a content area appear as a row with an empty label, and the areas keep
        // the order in which the exam first uses them.
        grid.rows.push_back(rowOf(entry.contentArea, entry.cell));
    }
    GridRow totalRow = rowOf(kTotal, total);
    totalRow.total = true;
    grid.rows.push_back(std::move(totalRow));
    return grid;
}

} // namespace

TableGrid BlueprintGrid(const BlueprintTable& table) {
    TableGrid grid;
    grid.columns.push_back(Column("번호", kNumberMinWidth, kNumberMaxWidth, true));
    GridColumn area = Column("내용 영역", kContentAreaMinWidth, kContentAreaMaxWidth);
    area.flexible = true;
    area.centred = false;
    grid.columns.push_back(area);
    grid.columns.push_back(Column("문항 코드", kCodeMinWidth, kCodeMaxWidth));
    grid.columns.push_back(Column("문항 형식", kWordMinWidth, kWordMaxWidth));
    GridColumn level = Column("난이도", kLevelMinWidth, kLevelMaxWidth);
    level.face = CellFace::Marks;
    grid.columns.push_back(level);
    grid.columns.push_back(Column("배점", kNumberMinWidth, kNumberMaxWidth, true));
    // The picture stands in for text in this column; its path and aspect travel on the row, not in
    // a cell.
    GridColumn answer = Column("정답", kAnswerWidth, kAnswerWidth);
    answer.image = true;
    grid.columns.push_back(answer);
    // Form columns come after the seven fixed ones, in the order in which each row's formNumbers
    // are added below.
    for (const std::string& name : table.formNames) {
        grid.columns.push_back(Column(name, kNumberMinWidth, kNumberMaxWidth, true));
    }
    for (const BlueprintRow& source : table.rows) {
        GridRow row;
        const std::string stars = LevelStars(source.level);
        // Missing values become empty cells so that later ones stay under their headers. A Middle
        // level reads as two stars, a space and its word; an Unknown one is blank. Absent points
        // are blank, while points of 0 print as "0". The last, empty text holds the answer
        // column's place.
        row.cells = {std::to_string(source.number),
                     source.contentArea,
                     source.code,
                     FormatWord(source.format),
                     stars.empty() ? std::string() : stars + " " + LevelWord(source.level),
                     source.points ? PointsText(*source.points) : std::string(),
                     std::string()};
        for (const int number : source.formNumbers) {
            // 0 means the form lacks the question, so its cell stays blank.
            row.cells.push_back(number > 0 ? std::to_string(number) : std::string());
        }
        row.imagePath = source.answerImagePath;
        row.imageAspect = source.answerAspect;
        grid.rows.push_back(std::move(row));
    }
    return grid;
}

std::vector<TableGrid> SummaryGrids(const BlueprintSummary& summary) {
    // Counts come first, then points, then content areas, which is also their order on the pages.
    // The page layout keeps pointers to these grids, so the returned vector must be kept while the
    // pages are in use.
    return {FormatLevelGrid(summary, false), FormatLevelGrid(summary, true),
            ContentAreaGrid(summary)};
}

} // namespace quorvane
