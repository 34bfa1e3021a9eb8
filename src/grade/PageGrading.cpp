/*
 * Grades one scanned page: it registers the scan to the layout, measures the bubbles, and reads
 * the form, the class and number, and the answers. The darkness of all bubbles is pooled first to
 * learn what an empty one reads, and that level is taken off each later reading. The form comes
 * before the questions because it decides which list number a printed question stands for.
 * MeasureRows groups bubbles into rows for all three readers, and doubtful rows are added to the
 * grade's spots, mostly with a crop.
 */
#include "grade/PageGrading.h"

#include "grade/PageRegistration.h"
#include "grade/SheetWarp.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Crops show the spot with this many bubble radii around it (more on the left, where a row's
// question number is printed), at this resolution.
constexpr double kCropMarginRadii = 2.5;
constexpr double kCropLeftMarginRadii = 6.0;
constexpr double kCropPixelsPerPoint = 3.0;

// Starts inside out, so the first circle added sets all four sides. Here y grows upward: bottom is
// the smallest y.
struct Bounds {
    double left = INFINITY;
    double bottom = INFINITY;
    double right = -INFINITY;
    double top = -INFINITY;

    void Add(const SheetCircle& circle) {
        left = std::min(left, circle.x - circle.r);
        right = std::max(right, circle.x + circle.r);
        bottom = std::min(bottom, circle.y - circle.r);
        top = std::max(top, circle.y + circle.r);
    }
};

cv::Mat Crop(const cv::Mat& gray, const Registration& registration, const Bounds& bounds,
             double radius) {
    const double margin = kCropMarginRadii * radius;
    const double leftMargin = kCropLeftMarginRadii * radius;
    // With radius 5 the margins are 30 on the left and 12.5 elsewhere, so a box 100 by 10 becomes
    // 142.5 by 35.
    const PointRect region{bounds.left - leftMargin, bounds.bottom - margin,
                           bounds.right - bounds.left + leftMargin + margin,
                           bounds.top - bounds.bottom + 2.0 * margin};
    return WarpRegion(gray, registration.toScan, region, kCropPixelsPerPoint);
}

// One row of bubbles measured and read, with the box around it for a crop.
struct MeasuredRow {
    std::vector<BubbleValue> values;
    Bounds bounds;
    double radius = 0.0;
};

RowReading ReadMeasured(const MeasuredRow& row) {
    return ReadRow(row.values);
}

void AddSpot(PageGrade& grade, const cv::Mat& gray, const Registration& registration,
             const std::string& name, RowDoubt doubt, const MeasuredRow& row) {
    grade.spots.push_back({name, doubt, Crop(gray, registration, row.bounds, row.radius)});
}

// Groups circles into rows by a key, measuring them all in one pass.
template <typename Key, typename Bubble, typename KeyOf, typename ValueOf>
std::map<Key, MeasuredRow> MeasureRows(const cv::Mat& gray, const Registration& registration,
                                       double empty, const std::vector<Bubble>& bubbles,
                                       KeyOf keyOf, ValueOf valueOf) {
    std::vector<SheetCircle> circles;
    circles.reserve(bubbles.size());
    for (const Bubble& bubble : bubbles) {
        circles.push_back(bubble.circle);
    }
    const std::vector<double> darkness = MeasureDarkness(gray, registration, circles);
    std::map<Key, MeasuredRow> rows;
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        // The first bubble with a key creates its row. The map keeps rows in key order, which
        // ReadField relies on for its digits.
        MeasuredRow& row = rows[keyOf(bubbles[i])];
        // With an empty level of 0.12, a raw 0.45 becomes 0.33, below kMarkedDarkness; a raw 0.05
        // would go negative and is held at 0.
        row.values.push_back({valueOf(bubbles[i]), std::max(0.0, darkness[i] - empty)});
        row.bounds.Add(bubbles[i].circle);
        row.radius = std::max(row.radius, bubbles[i].circle.r);
    }
    return rows;
}

const char* FieldName(IdField field) {
    return field == IdField::Class ? "class" : "number";
}

// A field's value from its digit rows, or nothing (with the doubt) when a digit is unclear.
std::optional<int> ReadField(PageGrade& grade, const cv::Mat& gray,
                             const Registration& registration, IdField field,
                             const std::map<std::pair<IdField, int>, MeasuredRow>& rows) {
    // Gathers the box of the whole field, so that a doubt in one digit shows all its digits in the
    // crop.
    MeasuredRow all;
    std::optional<RowDoubt> doubt;
    int value = 0;
    bool any = false;
    // Keys sort by field and then by digit, so the digits arrive from the most significant down.
    for (const auto& [key, row] : rows) {
        if (key.first != field) {
            continue;
        }
        any = true;
        // The row's box already includes the radii, so its corners are added as circles of radius
        // 0.
        all.bounds.Add({row.bounds.left, row.bounds.bottom, 0.0});
        all.bounds.Add({row.bounds.right, row.bounds.top, 0.0});
        all.radius = std::max(all.radius, row.radius);
        RowReading reading = ReadMeasured(row);
        // Only digit 0 may be left blank without doubt: a blank followed by 7 reads as 7.
        const bool leadingBlank = reading.doubt == RowDoubt::Blank && key.second == 0;
        // The first doubt met is the one kept for the field.
        if (reading.doubt != RowDoubt::None && !leadingBlank && !doubt) {
            doubt = reading.doubt;
        }
        // A digit without exactly one mark counts as 0 but still holds its place: 3, unclear, 5
        // gives 305.
        value = value * 10 + (reading.marked.size() == 1 ? reading.marked.front() : 0);
    }
    // The page has no bubbles for this field, which is no doubt and adds no spot.
    if (!any) {
        return std::nullopt;
    }
    if (doubt) {
        AddSpot(grade, gray, registration, FieldName(field), *doubt, all);
        // A faint doubt keeps the value beside the spot to be checked; a blank or double one gives
        // no value.
        return *doubt == RowDoubt::Faint ? std::optional<int>(value) : std::nullopt;
    }
    return value;
}

// The result points into layout.forms, so it is valid only as long as the layout. That list must
// not be empty, since its first form is the fallback.
const SheetForm* ReadForm(PageGrade& grade, const cv::Mat& gray, const Registration& registration,
                          double empty, const SheetLayout& layout) {
    const LayoutPage& page = *registration.page;
    if (page.formBubbles.empty()) {
        // Without form bubbles the first form is assumed. If there were others to choose from, a
        // spot without a picture says so.
        if (layout.forms.size() > 1) {
            grade.spots.push_back({"form", RowDoubt::Blank, cv::Mat()});
        }
        return &layout.forms.front();
    }
    // Form bubbles are numbered by their place in the layout's list of forms.
    std::vector<std::string> names;
    for (const SheetForm& form : layout.forms) {
        names.push_back(form.name);
    }
    const auto rows = MeasureRows<int>(
        gray, registration, empty, page.formBubbles, [](const FormBubble&) { return 0; },
        [&names](const FormBubble& bubble) {
            // A name not in the list yields names.size(), one past the last index, which the test
            // for known below rejects.
            return static_cast<int>(std::find(names.begin(), names.end(), bubble.form) -
                                    names.begin());
        });
    // The constant key puts all form bubbles in one row, and the list is not empty here, so this
    // row exists.
    const MeasuredRow& row = rows.begin()->second;
    const RowReading reading = ReadMeasured(row);
    const bool known = reading.marked.size() == 1 &&
                       static_cast<std::size_t>(reading.marked.front()) < names.size();
    // With one form an unmarked row is no doubt: there is nothing to choose.
    if (reading.doubt != RowDoubt::None &&
        !(layout.forms.size() == 1 && reading.doubt == RowDoubt::Blank)) {
        AddSpot(grade, gray, registration, "form", reading.doubt, row);
    }
    return known ? &layout.forms[static_cast<std::size_t>(reading.marked.front())]
                 : &layout.forms.front();
}

} // namespace

bool IsRight(const std::vector<int>& marked, const KeyEntry& entry) {
    if (marked.empty()) {
        return false;
    }
    return std::all_of(marked.begin(), marked.end(), [&entry](int choice) {
        return std::binary_search(entry.choices.begin(), entry.choices.end(), choice);
    });
}

PageGrade GradePage(const cv::Mat& gray, const SheetLayout& layout, const AnswerKey& key) {
    PageGrade grade;
    const RegistrationResult registered = RegisterPage(gray, layout);
    if (!registered.registration) {
        // The other fields keep their defaults, so callers must look at refusal before using the
        // grade.
        grade.refusal = registered.refusal;
        return grade;
    }
    const Registration& registration = *registered.registration;
    const LayoutPage& page = *registration.page;
    grade.sheetPage = page.page;
    grade.quarterTurns = registration.quarterTurns;

    // Every bubble of the page, measured once to learn what an empty one reads.
    std::vector<SheetCircle> circles;
    for (const SheetBubble& bubble : page.bubbles) {
        circles.push_back(bubble.circle);
    }
    for (const FormBubble& bubble : page.formBubbles) {
        circles.push_back(bubble.circle);
    }
    for (const IdBubble& bubble : page.idBubbles) {
        circles.push_back(bubble.circle);
    }
    // Answer, form and digit bubbles share this one level, which gives the median more bubbles to
    // rest on.
    const double empty = EmptyDarkness(MeasureDarkness(gray, registration, circles));

    const SheetForm* form = ReadForm(grade, gray, registration, empty, layout);
    grade.form = form->name;

    const auto idRows = MeasureRows<std::pair<IdField, int>>(
        gray, registration, empty, page.idBubbles,
        [](const IdBubble& bubble) { return std::make_pair(bubble.field, bubble.digit); },
        [](const IdBubble& bubble) { return bubble.value; });
    grade.classNumber = ReadField(grade, gray, registration, IdField::Class, idRows);
    grade.studentNumber = ReadField(grade, gray, registration, IdField::Number, idRows);

    const auto rows = MeasureRows<int>(
        gray, registration, empty, page.bubbles,
        [](const SheetBubble& bubble) { return bubble.question; },
        [](const SheetBubble& bubble) { return bubble.choice; });
    for (const auto& [question, row] : rows) {
        // Answers, key lines and spots all go by list number, so sheets of different forms can be
        // compared.
        const int list = layout.ListNumber(*form, question);
        const RowReading reading = ReadMeasured(row);
        // Marks are kept and scored even when the row is doubtful; the spot only asks for a look.
        grade.answers[list] = reading.marked;
        if (reading.doubt != RowDoubt::None) {
            AddSpot(grade, gray, registration, "q" + std::to_string(list), reading.doubt, row);
        }
        const auto entry = key.entries.find(list);
        // A wrong answer, or a question without a key line, adds nothing and takes nothing away.
        if (entry != key.entries.end() && IsRight(reading.marked, entry->second)) {
            grade.score += entry->second.points;
        }
    }
    return grade;
}

} // namespace quorvane
