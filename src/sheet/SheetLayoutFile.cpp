/*
 * Writes an answer sheet as JSON by appending to one string from start to end. SheetLayoutJson
 * writes the exam's data and hands each page to AppendPage, which gives the places of marks, QR
 * code, bubbles and boxes but leaves out texts, frames and rules. ObjectWriter opens and closes an
 * object with its own lifetime, so C++ scopes decide where the braces fall, and AppendArray does
 * the same work for lists through a callback. Text goes through AppendString, which keeps the
 * result valid UTF-8 whatever bytes come in.
 */
#include "sheet/SheetLayoutFile.h"

#include <cstdio>
#include <string_view>

namespace quorvane {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // The cast keeps bytes from 0x80 up positive where char is signed, so the comparisons and
    // shifts below work.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned int code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        // A continuation byte without a lead, or a lead from 0xF8 up.
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a sequence cut short.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The least code point that needs each length, indexed by length; a lower one is an overlong
    // form. C0 AF decodes to 0x2F, below 0x80, and is refused, while E2 82 AC gives 0x20AC and
    // passes with length 3. Surrogates aren't valid in UTF-8 either.
    constexpr unsigned int kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < kLeast[length] || code > 0x10FFFF || surrogate ? 0 : length;
}

void AppendString(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            ++i;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
            ++i;
        } else if (const std::size_t length = Utf8Length(text, i); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Skips one byte only, so that a valid character right after a broken one is kept. E2
            // 82 at the end of the text gives two replacements, one for each byte.
            out += kReplacement;
            ++i;
        }
    }
    out += '"';
}

// Three decimals, trailing zeros dropped: 595.276, 12.5, 0.
void AppendNumber(std::string& out, double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string_view view(text);
    if (view.find('.') != std::string_view::npos) {
        // The point stops the loop, so zeros before it survive: 100.000 becomes "100." and then
        // "100".
        while (view.back() == '0') {
            view.remove_suffix(1);
        }
        if (view.back() == '.') {
            view.remove_suffix(1);
        }
    }
    // A small negative value such as -0.0004 prints as -0.000 and is trimmed to "-0"; it is
    // written as plain 0.
    out.append(view == "-0" ? "0" : view);
}

// Writes `"key": ` after a comma when it is not the first member.
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out) : out(out) { out += '{'; }
    // The object isn't complete until the writer goes out of scope, so nothing that belongs after
    // it may be appended earlier.
    ~ObjectWriter() { out += '}'; }
    // A copy would write a second closing brace when destroyed.
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    // The caller must append exactly one value to the returned string before the next Key call or
    // the end of the object.
    std::string& Key(std::string_view key) {
        if (!first) {
            out += ", ";
        }
        first = false;
        AppendString(out, key);
        out += ": ";
        return out;
    }
    void Number(std::string_view key, double value) { AppendNumber(Key(key), value); }
    void Integer(std::string_view key, long long value) { Key(key) += std::to_string(value); }
    void String(std::string_view key, std::string_view value) { AppendString(Key(key), value); }

private:
    std::string& out;
    bool first = true;
};

// "[item, item, ...]", each item written by write(out, item), one a line when indented.
template <typename Items, typename Write>
void AppendArray(std::string& out, const Items& items, std::string_view indent, Write write) {
    // An empty list gives "[]" with no line break. Without an indent the items follow each other
    // with a bare comma, as in [3,1,2]; with one, each starts a new line and the bracket closes
    // right after the last.
    out += '[';
    bool first = true;
    for (const auto& item : items) {
        out += first ? "" : ",";
        if (!indent.empty()) {
            out += '\n';
            out += indent;
        }
        first = false;
        write(out, item);
    }
    out += ']';
}

void AppendCircle(ObjectWriter& object, double x, double y, double r) {
    object.Number("x", x);
    object.Number("y", y);
    object.Number("r", r);
}

std::string_view FieldName(IdField field) {
    return field == IdField::Class ? "class" : "number";
}

void AppendPage(std::string& out, const SheetPage& page) {
    constexpr std::string_view kItemIndent = "      ";
    ObjectWriter object(out);
    object.Integer("page", page.page);
    object.Number("width", page.width);
    object.Number("height", page.height);
    AppendArray(object.Key("marks"), page.marks, kItemIndent,
                [](std::string& o, const SheetMark& mark) {
                    ObjectWriter m(o);
                    m.Number("x", mark.x);
                    m.Number("y", mark.y);
                    m.Number("size", mark.size);
                });
    {
        // Key runs before the constructor, so the name comes out ahead of the opening brace. The
        // enclosing block closes this object before "bubbles" is written to the outer one.
        ObjectWriter qr(object.Key("qr"));
        qr.Number("x", page.qr.x);
        qr.Number("y", page.qr.y);
        qr.Number("size", page.qr.size);
        qr.String("text", page.qr.text);
    }
    AppendArray(object.Key("bubbles"), page.bubbles, kItemIndent,
                [](std::string& o, const SheetBubble& bubble) {
                    ObjectWriter b(o);
                    b.Integer("question", bubble.question);
                    b.Integer("choice", bubble.choice);
                    AppendCircle(b, bubble.x, bubble.y, bubble.r);
                });
    AppendArray(object.Key("form_bubbles"), page.formBubbles, kItemIndent,
                [](std::string& o, const SheetFormBubble& bubble) {
                    ObjectWriter b(o);
                    b.String("form", bubble.form);
                    AppendCircle(b, bubble.x, bubble.y, bubble.r);
                });
    AppendArray(object.Key("id_bubbles"), page.idBubbles, kItemIndent,
                [](std::string& o, const SheetIdBubble& bubble) {
                    ObjectWriter b(o);
                    b.String("field", FieldName(bubble.field));
                    b.Integer("digit", bubble.digit);
                    b.Integer("value", bubble.value);
                    AppendCircle(b, bubble.x, bubble.y, bubble.r);
                });
    AppendArray(object.Key("boxes"), page.boxes, kItemIndent,
                [](std::string& o, const SheetBox& box) {
                    ObjectWriter b(o);
                    b.Integer("question", box.question);
                    b.Number("x", box.x);
                    b.Number("y", box.y);
                    b.Number("width", box.width);
                    b.Number("height", box.height);
                });
}

} // namespace

std::string SheetLayoutJson(const AnswerSheet& sheet) {
    std::string out;
    {
        // The block ends the root object, and so writes its closing brace, before the final line
        // break and the return.
        ObjectWriter root(out);
        root.String("format", kSheetLayoutFormat);
        root.String("exam_id", sheet.examId);
        root.String("title", sheet.title);
        root.Integer("choices", sheet.choices);
        AppendArray(root.Key("questions"), sheet.questions, "  ",
                    [](std::string& o, const SheetQuestion& question) {
                        ObjectWriter q(o);
                        q.Integer("number", question.number);
                        q.Integer("list", question.list);
                        q.String("answer_type", question.answerType);
                    });
        AppendArray(root.Key("forms"), sheet.forms, "  ",
                    [](std::string& o, const SheetForm& form) {
                        ObjectWriter f(o);
                        f.String("name", form.name);
                        // The inner list goes to the same string while the form's object is still
                        // open, so it lands inside that object.
                        AppendArray(f.Key("order"), form.order, "",
                                    [](std::string& a, int list) { a += std::to_string(list); });
                    });
        AppendArray(root.Key("pages"), sheet.pages, "  ", AppendPage);
    }
    out += '\n';
    return out;
}

} // namespace quorvane
