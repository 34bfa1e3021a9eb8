/*
 * Turns the JSON text of an answer sheet's layout into a SheetLayout and answers lookups on it.
 * ReadSheetLayout loads the bytes, ParseSheetLayout decodes and parses them, and ReadLayout with
 * ReadPage walks the tree. One Reader is passed by reference through that walk and carries its
 * error state, so reading goes on after a problem and ParseSheetLayout decides at the end whether
 * to hand the layout out. Within the walk, choices is read before the pages that are checked
 * against it, and the questions before the form that may be built from them.
 */
#include "grade/SheetLayout.h"

#include "fs/Files.h"
#include "json/CodePage949.h"
#include "json/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace quorvane {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMarksPerPage = 4;
// The refusal message in ReadLayout spells these limits out as digits, so it has to change along
// with them.
constexpr int kMinChoices = 2;
constexpr int kMaxChoices = 9;
constexpr const char* kDefaultFormName = "A";

// The map is keyed by decoded text, so the key is decoded before the lookup. The result points
// into the parsed tree and lives only as long as that does.
const JsonValue* Member(const JsonValue& object, const char* key) {
    const auto found = object.members.find(DecodeUtf8(key));
    return found == object.members.end() ? nullptr : found->second.get();
}

// The reads below record the first problem met and give a default, so a whole object can be
// read in one pass and refused once.
struct Reader {
    std::string error;

    void Fail(const std::string& what) {
        if (error.empty()) {
            error = what;
        }
    }

    double Number(const JsonValue& object, const char* key, const std::string& where) {
        const JsonValue* value = Member(object, key);
        // Infinity and NaN are refused too, so the later size and whole-number tests work on
        // finite values.
        if (value == nullptr || value->type != JsonType::Number || !std::isfinite(value->number)) {
            Fail(where + ": \"" + key + "\" is not a number");
            return 0.0;
        }
        return value->number;
    }

    int Integer(const JsonValue& object, const char* key, const std::string& where) {
        const double number = Number(object, key, where);
        // The limit keeps the cast to int in range: -3 passes, 2.5 and 2000000 do not. Negative
        // numbers get through, so callers that need a lower bound test it themselves.
        if (number != std::floor(number) || std::fabs(number) > 1e6) {
            Fail(where + ": \"" + key + "\" is not a whole number");
            return 0;
        }
        return static_cast<int>(number);
    }

    std::string Text(const JsonValue& object, const char* key, const std::string& where) {
        const JsonValue* value = Member(object, key);
        if (value == nullptr || value->type != JsonType::String) {
            Fail(where + ": \"" + key + "\" is not a string");
            return {};
        }
        return EncodeUtf8(value->text);
    }

    const JsonArray& Array(const JsonValue& object, const char* key, const std::string& where) {
        // Static because a reference to it is returned; a local array would be gone by the time
        // the caller loops over it.
        static const JsonArray kEmpty;
        const JsonValue* value = Member(object, key);
        if (value == nullptr || value->type != JsonType::Array) {
            Fail(where + ": \"" + key + "\" is not an array");
            return kEmpty;
        }
        return value->items;
    }

    // An absent member reads as an empty array; one of another kind is refused.
    const JsonArray& OptionalArray(const JsonValue& object, const char* key,
                                   const std::string& where) {
        static const JsonArray kEmpty;
        return Member(object, key) == nullptr ? kEmpty : Array(object, key, where);
    }

    SheetCircle Circle(const JsonValue& object, const std::string& where) {
        SheetCircle circle;
        circle.x = Number(object, "x", where);
        circle.y = Number(object, "y", where);
        circle.r = Number(object, "r", where);
        // A failed read leaves r at 0, so the radius is judged only while no problem has been
        // recorded.
        if (circle.r <= 0.0 && error.empty()) {
            Fail(where + ": the radius is not positive");
        }
        return circle;
    }
};

// Builds the path used in messages, such as "marks[2]", which ReadPage extends to
// "pages[0].marks[2]".
std::string Where(const std::string& list, std::size_t index) {
    return list + "[" + std::to_string(index) + "]";
}

// Returns a page even after a failure, partly filled with defaults; it is usable only if
// reader.error is still empty. choices is the upper bound for each bubble's choice.
LayoutPage ReadPage(Reader& reader, const JsonValue& object, int choices,
                    const std::string& where) {
    LayoutPage page;
    page.page = reader.Integer(object, "page", where);
    page.width = reader.Number(object, "width", where);
    page.height = reader.Number(object, "height", where);
    if ((page.width <= 0.0 || page.height <= 0.0)) {
        reader.Fail(where + ": the page size is not positive");
    }
    const JsonArray& marks = reader.Array(object, "marks", where);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const std::string at = where + "." + Where("marks", i);
        // Braced initializers are evaluated left to right, so when several members are bad, x is
        // reported before y and y before size.
        page.marks.push_back({reader.Number(*marks[i], "x", at), reader.Number(*marks[i], "y", at),
                              reader.Number(*marks[i], "size", at)});
        if (page.marks.back().size <= 0.0) {
            reader.Fail(at + ": the side is not positive");
        }
    }
    // A missing "marks" array also arrives here as zero marks; the test on error leaves that case
    // to its own message.
    if (reader.error.empty() && page.marks.size() != kMarksPerPage) {
        reader.Fail(where + ": a page needs 4 marks, not " + std::to_string(page.marks.size()));
    }
    const JsonValue* qr = Member(object, "qr");
    if (qr == nullptr || qr->type != JsonType::Object) {
        reader.Fail(where + ": no \"qr\" object");
    } else {
        const std::string at = where + ".qr";
        page.qr = {reader.Number(*qr, "x", at), reader.Number(*qr, "y", at),
                   reader.Number(*qr, "size", at), reader.Text(*qr, "text", at)};
        if (page.qr.size <= 0.0) {
            reader.Fail(at + ": the side is not positive");
        }
    }
    const JsonArray& bubbles = reader.OptionalArray(object, "bubbles", where);
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        const std::string at = where + "." + Where("bubbles", i);
        SheetBubble bubble;
        bubble.question = reader.Integer(*bubbles[i], "question", at);
        bubble.choice = reader.Integer(*bubbles[i], "choice", at);
        bubble.circle = reader.Circle(*bubbles[i], at);
        // Choices count from 1: with choices at 5, 1 and 5 pass while 0 and 6 are refused. A
        // failed read gives 0, hence the test on error first.
        if (reader.error.empty() && (bubble.choice < 1 || bubble.choice > choices)) {
            reader.Fail(at + ": choice " + std::to_string(bubble.choice) + " is not 1 to " +
                        std::to_string(choices));
        }
        page.bubbles.push_back(bubble);
    }
    const JsonArray& forms = reader.OptionalArray(object, "form_bubbles", where);
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const std::string at = where + "." + Where("form_bubbles", i);
        page.formBubbles.push_back(
            {reader.Text(*forms[i], "form", at), reader.Circle(*forms[i], at)});
    }
    const JsonArray& ids = reader.OptionalArray(object, "id_bubbles", where);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string at = where + "." + Where("id_bubbles", i);
        IdBubble bubble;
        const std::string field = reader.Text(*ids[i], "field", at);
        if (field == "class") {
            bubble.field = IdField::Class;
        } else if (field == "number") {
            bubble.field = IdField::Number;
        } else {
            // The bubble keeps its default field here, which does no harm because the recorded
            // error refuses the whole layout.
            reader.Fail(at + ": field \"" + field + "\" is neither class nor number");
        }
        bubble.digit = reader.Integer(*ids[i], "digit", at);
        bubble.value = reader.Integer(*ids[i], "value", at);
        bubble.circle = reader.Circle(*ids[i], at);
        if (reader.error.empty() &&
            (bubble.digit < 0 || bubble.digit > 3 || bubble.value < 0 || bubble.value > 9)) {
            reader.Fail(at + ": digit or value out of range");
        }
        page.idBubbles.push_back(bubble);
    }
    return page;
}

// Without forms the sheet has one, "A", whose order is the questions' own list numbers.
SheetForm DefaultForm(const std::vector<SheetQuestion>& questions) {
    // Slot number - 1 takes the question's list number, and gaps stay 0, the value ListNumber
    // gives for an unknown question. Questions 1 and 3 with lists 4 and 7 give the order 4, 0, 7.
    // If a number occurs twice, the later question wins.
    SheetForm form;
    form.name = kDefaultFormName;
    // Starting at 0 keeps the size from going negative and gives an empty order when there are no
    // questions.
    int last = 0;
    for (const SheetQuestion& question : questions) {
        last = std::max(last, question.number);
    }
    form.order.assign(static_cast<std::size_t>(last), 0);
    for (const SheetQuestion& question : questions) {
        // Numbers below 1, including the 0 left by a failed read, have no slot; their index would
        // fall before the start.
        if (question.number >= 1) {
            form.order[static_cast<std::size_t>(question.number - 1)] = question.list;
        }
    }
    return form;
}

SheetLayout ReadLayout(Reader& reader, const JsonValue& root) {
    SheetLayout layout;
    const std::string format = reader.Text(root, "format", "the layout");
    // Checked before anything else is read, so a file of another format is refused for that and
    // not for some member it lacks.
    if (reader.error.empty() && format != kSheetLayoutFormat) {
        reader.Fail("format \"" + format + "\" is not " + std::string(kSheetLayoutFormat));
    }
    layout.examId = reader.Text(root, "exam_id", "the layout");
    if (reader.error.empty() && layout.examId.empty()) {
        reader.Fail("the exam id is empty");
    }
    // The title may be absent, but one that is not a string is refused.
    if (Member(root, "title") != nullptr) {
        layout.title = reader.Text(root, "title", "the layout");
    }
    layout.choices = reader.Integer(root, "choices", "the layout");
    if (reader.error.empty() && (layout.choices < kMinChoices || layout.choices > kMaxChoices)) {
        reader.Fail("choices " + std::to_string(layout.choices) + " is not 2 to 9");
    }
    const JsonArray& questions = reader.Array(root, "questions", "the layout");
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const std::string at = Where("questions", i);
        layout.questions.push_back({reader.Integer(*questions[i], "number", at),
                                    reader.Integer(*questions[i], "list", at),
                                    reader.Text(*questions[i], "answer_type", at)});
    }
    const JsonArray& forms = reader.OptionalArray(root, "forms", "the layout");
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const std::string at = Where("forms", i);
        SheetForm form;
        form.name = reader.Text(*forms[i], "name", at);
        const JsonArray& order = reader.Array(*forms[i], "order", at);
        for (const auto& number : order) {
            // Elements of an array have no key, so Integer cannot read them and its whole-number
            // test and upper limit are repeated here, with 1 as the lowest value.
            const bool whole = number->type == JsonType::Number &&
                               number->number == std::floor(number->number) &&
                               number->number >= 1 && number->number <= 1e6;
            if (!whole) {
                reader.Fail(at + ": \"order\" holds something other than a list number");
            }
            form.order.push_back(whole ? static_cast<int>(number->number) : 0);
        }
        layout.forms.push_back(std::move(form));
    }
    // An empty "forms" array is treated like an absent one.
    if (layout.forms.empty()) {
        layout.forms.push_back(DefaultForm(layout.questions));
    }
    const JsonArray& pages = reader.Array(root, "pages", "the layout");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        layout.pages.push_back(ReadPage(reader, *pages[i], layout.choices, Where("pages", i)));
    }
    if (reader.error.empty() && layout.pages.empty()) {
        reader.Fail("the layout has no pages");
    }
    return layout;
}

} // namespace

// The first page with the number wins if it occurs twice. The pointer leads into pages, so it is
// invalid once that vector changes or the layout is destroyed.
const LayoutPage* SheetLayout::FindPage(int page) const {
    for (const LayoutPage& candidate : pages) {
        if (candidate.page == page) {
            return &candidate;
        }
    }
    return nullptr;
}

int SheetLayout::ListNumber(const SheetForm& form, int sheetQuestion) const {
    // Sheet questions count from 1, so the lower bound keeps 0 from becoming index -1. With the
    // order 4, 0, 7, question 3 gives 7, while 2 and 4 both give 0.
    if (sheetQuestion >= 1 && static_cast<std::size_t>(sheetQuestion) <= form.order.size()) {
        return form.order[static_cast<std::size_t>(sheetQuestion - 1)];
    }
    return 0;
}

std::vector<int> SheetLayout::ObjectiveListNumbers() const {
    // The set does both the sorting and the removal of repeats; list numbers below 1 are left out.
    std::set<int> numbers;
    for (const SheetQuestion& question : questions) {
        if (question.answerType == "obj" && question.list >= 1) {
            numbers.insert(question.list);
        }
    }
    return {numbers.begin(), numbers.end()};
}

SheetLayoutRead ParseSheetLayout(std::string_view text) {
    SheetLayoutRead read;
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    // The reader stops at the first NUL, which the decoded string ends with.
    const std::u16string wide = DecodeUtf8(text);
    const std::unique_ptr<JsonValue> root = ParseJsonText(wide.c_str());
    if (!root || root->type != JsonType::Object) {
        read.error = "not a JSON object";
        return read;
    }
    Reader reader;
    // The tree must outlive this call, since the arrays are read by reference, but the finished
    // layout holds its own strings and numbers.
    SheetLayout layout = ReadLayout(reader, *root);
    if (!reader.error.empty()) {
        read.error = reader.error;
        return read;
    }
    // Reached only without an error, so a result carries either a layout or a reason, not both.
    read.layout = std::move(layout);
    return read;
}

SheetLayoutRead ReadSheetLayout(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    // An empty result stands for a failed read as well as an empty file, so both get the same
    // message.
    if (bytes.empty()) {
        return {std::nullopt, "cannot read " + path};
    }
    SheetLayoutRead read = ParseSheetLayout(bytes);
    if (!read.error.empty()) {
        read.error = path + ": " + read.error;
    }
    return read;
}

} // namespace quorvane
