// The byte half of the exam list check: the encoding marks at the start of the file and the
// NUL bytes that cut its 1,024-byte blocks short, each located in the list's structure.

#include "exam/ExamListCheck.h"

#include "json/CodePage949.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

// The list reader's block: each block's text ends at its first NUL byte.
constexpr std::size_t kListBlockSize = 1024;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr std::string_view kExamListKey = "exam_list";

bool IsAsciiByte(char c) {
    return c != '\0' && static_cast<unsigned char>(c) < 0x80;
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where a byte stands in the list: the question whose entry holds it and the entry's member.
struct ListLocation {
    int questionNumber = 0;
    std::string member; // UTF-8
};

// Walks the raw bytes as JSON structure, leniently (any text goes), tracking the position in
// "exam_list" of the root object. CP949 needs no decoding here: its trail bytes never take the
// value of a quote or a backslash.
class ListScanner {
public:
    explicit ListScanner(std::string_view bytes) : bytes(bytes) {}

    // The location of the byte at offset; offsets must come in increasing order.
    ListLocation LocateAt(std::size_t offset) {
        for (; position < offset && position < bytes.size(); ++position) {
            Step(bytes[position]);
        }
        ListLocation location;
        if (listLevel == 0 || containers.size() < listLevel) {
            return location;
        }
        // Between two elements a NUL cuts into the one that follows.
        const bool betweenElements = containers.size() == listLevel && expectElement;
        location.questionNumber = question + (betweenElements ? 1 : 0);
        if (!betweenElements) {
            location.member = EncodeUtf8(DecodeCp949(member));
        }
        return location;
    }

private:
    void Step(char c) {
        if (inString) {
            StepInString(c);
            return;
        }
        if (IsJsonSpace(c) || c == '\0') {
            return;
        }
        if (listLevel != 0 && containers.size() == listLevel && expectElement && c != ']') {
            ++question;
            expectElement = false;
            member.clear();
        }
        switch (c) {
        case '"':
            inString = true;
            escaped = false;
            stringIsKey = InObject() && expectKey;
            text.clear();
            break;
        case '{':
        case '[':
            Open(c);
            break;
        case '}':
        case ']':
            Close();
            break;
        case ',':
            if (InObject()) {
                expectKey = true;
            } else if (listLevel != 0 && containers.size() == listLevel) {
                expectElement = true;
            }
            break;
        default:
            break;
        }
    }

    void StepInString(char c) {
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"') {
            inString = false;
            if (stringIsKey) {
                KeyRead();
            }
            return;
        }
        if (stringIsKey) {
            text.push_back(c);
        }
    }

    void KeyRead() {
        expectKey = false;
        if (containers.size() == 1) {
            rootKey = text;
        } else if (listLevel != 0 && containers.size() == listLevel + 1) {
            member = text;
        }
    }

    void Open(char c) {
        // The array under the root's "exam_list" key; a later one of that name takes over.
        if (c == '[' && containers.size() == 1 && InObject() && rootKey == kExamListKey) {
            listLevel = 2;
            question = 0;
            expectElement = true;
        }
        containers.push_back(c);
        expectKey = c == '{';
    }

    void Close() {
        if (containers.empty()) {
            return;
        }
        containers.pop_back();
        expectKey = false;
        if (listLevel != 0 && containers.size() < listLevel) {
            listLevel = 0; // the list has ended
        }
        if (listLevel != 0 && containers.size() == listLevel) {
            member.clear();
        }
    }

    bool InObject() const { return !containers.empty() && containers.back() == '{'; }

    std::string_view bytes;
    std::size_t position = 0;
    std::vector<char> containers; // '{' or '[' for each open container
    bool inString = false;
    bool escaped = false;
    bool stringIsKey = false;
    bool expectKey = false;
    std::string text;          // the key being read
    std::string rootKey;       // the root object's latest key
    std::size_t listLevel = 0; // containers.size() inside the list; 0 outside it
    bool expectElement = false;
    int question = 0;   // elements of the list begun so far
    std::string member; // the current entry's latest key, CP949
};

} // namespace

ListEncoding DetectListEncoding(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) {
        return ListEncoding::Utf8WithBom;
    }
    if (bytes.starts_with(kUtf16LittleEndianMark)) {
        return ListEncoding::Utf16LittleEndian;
    }
    if (bytes.starts_with(kUtf16BigEndianMark)) {
        return ListEncoding::Utf16BigEndian;
    }
    // Without a mark, JSON's first character is ASCII, which UTF-16 pairs with a NUL.
    if (bytes.size() >= 2 && IsAsciiByte(bytes[0]) && bytes[1] == '\0') {
        return ListEncoding::Utf16LittleEndian;
    }
    if (bytes.size() >= 2 && bytes[0] == '\0' && IsAsciiByte(bytes[1])) {
        return ListEncoding::Utf16BigEndian;
    }
    return ListEncoding::Cp949;
}

std::vector<ListWarning> CheckListBytes(std::string_view bytes, const ListCheckLimits& limits) {
    std::vector<ListWarning> warnings;
    const ListEncoding encoding = DetectListEncoding(bytes);
    if (encoding != ListEncoding::Cp949) {
        ListWarning warning;
        warning.kind = ListWarningKind::ForeignEncoding;
        warning.encoding = encoding;
        warnings.push_back(warning);
        if (encoding != ListEncoding::Utf8WithBom) {
            return warnings; // every other byte is a NUL: nothing more to say about them
        }
    }

    ListScanner scanner(bytes);
    std::uint64_t moreBlocks = 0;
    std::size_t reported = 0;
    for (std::size_t blockStart = 0; blockStart < bytes.size(); blockStart += kListBlockSize) {
        const std::size_t blockEnd = std::min(bytes.size(), blockStart + kListBlockSize);
        const void* found = std::memchr(bytes.data() + blockStart, '\0', blockEnd - blockStart);
        if (found == nullptr) {
            continue;
        }
        if (reported == limits.maxNulWarnings) {
            ++moreBlocks;
            continue;
        }
        const auto offset =
            static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
        ListLocation location = scanner.LocateAt(offset);
        ListWarning warning;
        warning.kind = ListWarningKind::NulByte;
        warning.questionNumber = location.questionNumber;
        warning.member = std::move(location.member);
        warning.offset = offset;
        warning.count = blockEnd - offset;
        warnings.push_back(std::move(warning));
        ++reported;
    }
    if (moreBlocks > 0) {
        ListWarning warning;
        warning.kind = ListWarningKind::MoreNulBytes;
        warning.count = moreBlocks;
        warnings.push_back(warning);
    }
    return warnings;
}

std::vector<ListWarning> CheckExamList(std::string_view bytes, const JsonValue* root,
                                       const ListCheckLimits& limits) {
    std::vector<ListWarning> warnings = CheckListBytes(bytes, limits);
    std::vector<ListWarning> values = CheckListValues(root, limits);
    warnings.insert(warnings.end(), std::make_move_iterator(values.begin()),
                    std::make_move_iterator(values.end()));
    return warnings;
}

} // namespace quorvane
