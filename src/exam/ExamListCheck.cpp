// The value half of the exam list check: keys, answer types and print heights of every
// exam_list entry, read from the parsed tree before the record narrows them.

#include "exam/ExamListCheck.h"

#include "exam/CExamInfo.h"
#include "exam/PrintHeights.h"
#include "fs/Files.h"
#include "json/CodePage949.h"
#include "json/JsonFields.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace quorvane {

namespace {

constexpr const char* kExamListKey = "exam_list";
constexpr const char* kAnswerTypeListKey = "answer_type_list";
constexpr const char* kAnswerTypeKey = "answer_type";
constexpr const char* kExamKeyKey = "exam_key";
constexpr const char* kTextKeyKey = "text_key";
constexpr const char* kTextHeightKey = "text_height";
constexpr const char* kExamHeightKey = "exam_print_height";
constexpr const char* kObjHeightKey = "obj_print_height";
constexpr const char* kAnswerHeightKey = "answer_print_height";
constexpr const char* kExplainHeightKey = "explain_print_height";
constexpr std::string_view kObjectiveType = "obj";
// The match is exact, so "OBJ" or "obj " with a trailing space counts as unknown.
constexpr std::string_view kKnownAnswerTypes[] = {"obj", "sbj", "des"};
// text_height is in PDF points already.
constexpr double kTextHeightScale = 1.0;

// Held as double so that values are compared before any conversion to an integer; a double
// represents both bounds exactly.
constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

// Tells a missing member (nullptr) from one that is present with an odd value, which JsonGetInt
// cannot do because a missing height also reads as 0. The pointer refers into the parsed tree and
// is valid only as long as the tree is.
const JsonValue* FindMember(const JsonObject& members, const char* key) {
    const auto found = members.find(DecodeUtf8(key));
    return found == members.end() ? nullptr : found->second.get();
}

std::string NumberText(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", number);
    return text;
}

// The value as the user wrote it, near enough to find it in the file.
std::string ValueText(const JsonValue& value) {
    switch (value.type) {
    case JsonType::Number:
        return NumberText(value.number);
    case JsonType::String:
        // The quotes keep the text "5" apart from the number 5 in a warning.
        return "\"" + EncodeUtf8(value.text) + "\"";
    case JsonType::Bool:
        return value.flag ? "true" : "false";
    case JsonType::Null:
        return "null";
    case JsonType::Array:
        // Containers are abbreviated, since their contents can be of any size.
        return "[...]";
    case JsonType::Object:
        return "{...}";
    }
    return {};
}

// Whether a number's truncation lands outside the signed 32-bit range (infinities and NaN
// included): the record then holds -2147483648.
bool NumberOutOfRange(double number) {
    const double truncated = std::trunc(number);
    // Written as a negated range test because every comparison with NaN is false, which makes NaN
    // come out as out of range. Truncating first means 2147483647.9 still fits, as 2147483647,
    // while 2147483648 does not.
    return !(truncated >= kInt32Min && truncated <= kInt32Max);
}

// Whether a text's leading integer (as atol reads it) lies outside the signed 32-bit range,
// where the record's reading saturates.
bool LeadingIntegerOutOfRange(const std::string& text) {
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    // Empty or all-blank text has no leading integer, so there is nothing to overflow.
    if (i == std::string::npos) {
        return false;
    }
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    // The negative side reaches one further: "-2147483648" fits, but "2147483648" exceeds the
    // limit of 2147483647.
    const double limit = negative ? -kInt32Min : kInt32Max;
    double magnitude = 0.0;
    // Stops at the first non-digit, so "12abc" is judged as 12 and text without leading digits as
    // 0. Returning as soon as the limit is passed keeps the magnitude small however many digits
    // follow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10.0 + (text[i] - '0');
        if (magnitude > limit) {
            return true;
        }
    }
    return false;
}

// Checks one exam_list entry and appends its findings to the caller's vector in the order keys,
// answer type and heights, then text. It keeps references to the limits and the vector, so both
// must outlive it.
class EntryChecker {
public:
    EntryChecker(int questionNumber, const ListCheckLimits& limits,
                 std::vector<ListWarning>& warnings)
        : questionNumber(questionNumber), limits(limits), warnings(warnings) {}

    void Check(const JsonValue& entry) {
        if (entry.type != JsonType::Object) {
            // An element of another kind has no members to look at, so this is its only warning.
            Add(ListWarningKind::NotAnObject, {}, ValueText(entry));
            return;
        }
        const JsonObject& members = entry.members;
        CheckKey(members, kExamKeyKey);
        CheckKey(members, kTextKeyKey);
        CheckAnswerType(members);
        // The text's height and image matter only for a key above 0, the same condition under
        // which BuildImagePaths forms a text image path.
        if (JsonGetInt(members, kTextKeyKey) > 0) {
            CheckHeight(members, kTextHeightKey, kTextHeightKey, kTextHeightScale);
            CheckTextImage(members);
        }
    }

private:
    // Returns the stored warning so that a caller can fill in points. The reference must be used
    // at once, because the next Add may reallocate the vector.
    ListWarning& Add(ListWarningKind kind, std::string member, std::string value) {
        ListWarning warning;
        warning.kind = kind;
        warning.questionNumber = questionNumber;
        warning.member = std::move(member);
        warning.value = std::move(value);
        warnings.push_back(std::move(warning));
        return warnings.back();
    }

    void CheckKey(const JsonObject& members, const char* key) {
        const JsonValue* value = FindMember(members, key);
        if (value == nullptr) {
            return;
        }
        // Numbers and texts are tested differently because a number is truncated while a text is
        // read digit by digit. Values of other types give no warning here.
        const bool outOfRange =
            (value->type == JsonType::Number && NumberOutOfRange(value->number)) ||
            (value->type == JsonType::String && LeadingIntegerOutOfRange(EncodeCp949(value->text)));
        if (outOfRange) {
            Add(ListWarningKind::KeyOutOfRange, key, ValueText(*value));
        }
    }

    // Only the final answer_type_list element counts: its type is the record's, and its
    // heights are the table of that type.
    void CheckAnswerType(const JsonObject& members) {
        const JsonArrayRef types = JsonGetArray(members, kAnswerTypeListKey);
        if (types.empty()) {
            Add(ListWarningKind::NoAnswerType, kAnswerTypeListKey, {});
            return;
        }
        const JsonObject& last = types.back()->members;
        // The index is 0-based, unlike the question number: with three types the prefix is
        // "answer_type_list[2].".
        const std::string prefix =
            std::string(kAnswerTypeListKey) + "[" + std::to_string(types.size() - 1) + "].";
        const std::string type = JsonGetString(last, kAnswerTypeKey);
        bool known = false;
        for (const std::string_view knownType : kKnownAnswerTypes) {
            known = known || type == knownType;
        }
        if (!known) {
            // Looked up again so that the warning can show what was written; a missing answer_type
            // leaves the value empty.
            const JsonValue* value = FindMember(last, kAnswerTypeKey);
            Add(ListWarningKind::UnknownAnswerType, prefix + kAnswerTypeKey,
                value != nullptr ? ValueText(*value) : std::string());
            return;
        }
        const bool objective = type == kObjectiveType;
        // Both results are taken before they are combined, so a bad exam height does not hide a
        // bad objective height. The objective height is checked for the "obj" type only.
        const bool examFits = CheckHeight(last, kExamHeightKey, prefix + kExamHeightKey);
        const bool objFits = !objective || CheckHeight(last, kObjHeightKey, prefix + kObjHeightKey);
        CheckHeight(last, kAnswerHeightKey, prefix + kAnswerHeightKey);
        CheckHeight(last, kExplainHeightKey, prefix + kExplainHeightKey);
        // The sum is tested only when each part is sound alone; otherwise a part already reported
        // would bring a second warning, or a negative one would distort the sum.
        if (objective && examFits && objFits) {
            CheckObjectiveBlock(last, prefix);
        }
    }

    // The question and its choices stand in one block; together they may be too tall.
    void CheckObjectiveBlock(const JsonObject& members, const std::string& prefix) {
        // Summed as the record sums them: two floats.
        const float exam = Scale(JsonGetInt(members, kExamHeightKey), kPrintHeightScale);
        const float obj = Scale(JsonGetInt(members, kObjHeightKey), kPrintHeightScale);
        const float block = exam + obj;
        // With a column of 700 points, parts of 400 and 350 each fit, but their block of 750 is
        // reported. The warning has no value text, since the height comes from two members.
        if (static_cast<double>(block) > limits.columnHeight) {
            Add(ListWarningKind::HeightOverColumn,
                prefix + kExamHeightKey + " + " + std::string(kObjHeightKey), {})
                .points = block;
        }
    }

    static float Scale(std::int32_t height, double scale) {
        return static_cast<float>(static_cast<double>(height) * scale);
    }

    // True when the height is sound (or missing, which reads as 0).
    bool CheckHeight(const JsonObject& members, const char* key, const std::string& member,
                     double scale = kPrintHeightScale) {
        const JsonValue* value = FindMember(members, key);
        if (value == nullptr) {
            return true;
        }
        // Must come before the range test, which is also true for infinities and NaN and would
        // report them as HeightOutOfRange.
        if (value->type == JsonType::Number && !std::isfinite(value->number)) {
            Add(ListWarningKind::HeightNotFinite, member, ValueText(*value));
            return false;
        }
        const std::int32_t read = JsonGetInt(members, key);
        const float points = Scale(read, scale);
        // Must come before the sign test: such a number reads as -2147483648, so even 3000000000
        // would otherwise be reported as negative.
        if (value->type == JsonType::Number && NumberOutOfRange(value->number)) {
            Add(ListWarningKind::HeightOutOfRange, member, ValueText(*value)).points = points;
            return false;
        }
        if (read < 0) {
            Add(ListWarningKind::HeightNegative, member, ValueText(*value)).points = points;
            return false;
        }
        // A height exactly equal to the column's still fits.
        if (static_cast<double>(points) > limits.columnHeight) {
            Add(ListWarningKind::HeightOverColumn, member, ValueText(*value)).points = points;
            return false;
        }
        return true;
    }

    void CheckTextImage(const JsonObject& members) {
        // The path exactly as the record forms it.
        CExamInfo record;
        // An empty folder selects the overload that takes no folder, rather than forming paths
        // from an empty prefix.
        if (limits.programFolder.empty()) {
            record.LoadFromEntry(members);
        } else {
            record.LoadFromEntry(members, limits.programFolder);
        }
        // BuildImagePaths leaves the path empty when the answer type cannot stand in a file name;
        // no file is expected then, so none is reported missing.
        if (!record.textImagePath.empty() && !IsRegularFile(record.textImagePath)) {
            Add(ListWarningKind::MissingTextImage, kTextKeyKey, record.textImagePath);
        }
    }

    int questionNumber;
    const ListCheckLimits& limits;
    std::vector<ListWarning>& warnings;
};

} // namespace

std::vector<ListWarning> CheckListValues(const JsonValue* root, const ListCheckLimits& limits) {
    std::vector<ListWarning> warnings;
    // A root that is not an object cannot hold an exam_list, so it gives an empty result.
    if (root == nullptr || root->type != JsonType::Object) {
        return warnings;
    }
    const JsonArrayRef entries = JsonGetArray(root->members, kExamListKey);
    // Entries past the cap get no warnings, in line with their not being read. The cap also keeps
    // index + 1 well within int for the 1-based question number.
    for (std::size_t index = 0; index < entries.size() && index < kMaxExamEntries; ++index) {
        EntryChecker(static_cast<int>(index + 1), limits, warnings).Check(*entries[index]);
    }
    return warnings;
}

} // namespace quorvane
