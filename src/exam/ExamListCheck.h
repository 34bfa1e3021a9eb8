#pragma once

// The exam list check: values in the list that the paper takes as they stand but that are
// almost certainly mistakes, found in the file's raw bytes and in its parsed tree (the record
// keeps only 32-bit integers, so a 64-bit key or a height of 1e308 is visible only there).
// The check changes nothing about how the list is read or drawn.

#include "json/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The text encoding the list file's first bytes suggest. The reader takes CP949 only.
enum class ListEncoding {
    Cp949,             // or anything else without the marks below
    Utf8WithBom,       // EF BB BF
    Utf16LittleEndian, // FF FE, or an ASCII byte followed by a NUL
    Utf16BigEndian,    // FE FF, or a NUL followed by an ASCII byte
};

enum class ListWarningKind {
    NulByte,           // the rest of the NUL's 1,024-byte block is not read
    MoreNulBytes,      // further blocks with a NUL, counted in `count`
    ForeignEncoding,   // UTF-8 with a byte order mark, or UTF-16 (see `encoding`)
    NotAnObject,       // an exam_list element that is not an object: a record of defaults
    NoAnswerType,      // no answer_type_list element: the question gets no heights
    UnknownAnswerType, // the answer type that counts is none of obj, sbj, des
    KeyOutOfRange,     // a key that does not fit a signed 32-bit integer
    HeightNotFinite,   // a height that is infinite or not a number
    HeightOutOfRange,  // a height outside the signed 32-bit range (read as -2147483648)
    HeightNegative,    // a height below 0: drawn flipped, upwards from its place
    HeightOverColumn,  // a section taller than any column: it is shrunk to fit one
    MissingTextImage,  // text_key above 0, but its text image is not a regular file
};

// One doubtful finding.
struct ListWarning {
    ListWarningKind kind = ListWarningKind::NulByte;
    int questionNumber = 0; // 1-based position in exam_list; 0 when not inside a question
    // Where in the question: "exam_key", "answer_type_list[2].exam_print_height", or for the
    // question block of an objective question "answer_type_list[1].exam_print_height +
    // obj_print_height". Empty when not about a member.
    std::string member;
    // The value as written in the list (numbers as %.17g, texts as UTF-8), or for a missing
    // text image its path.
    std::string value;
    // For a height: what the paper uses, in PDF points (over a column: the section's height).
    double points = 0.0;
    std::uint64_t offset = 0; // NulByte: the byte offset of the NUL in the file
    std::uint64_t count = 0;  // NulByte: bytes not read; MoreNulBytes: further blocks
    ListEncoding encoding = ListEncoding::Cp949;
};

// The exam_list entries read (and checked): the first 100,000. An exam never comes near it; a
// list beyond it (a million empty entries in a few megabytes) would otherwise take memory
// without bound for questions no paper can hold. The entries after it are left out, and the
// run reports them as it reports questions past the page limit.
inline constexpr std::size_t kMaxExamEntries = 100000;

struct ListCheckLimits {
    // The tallest column a section can have, in PDF points; a taller section is shrunk.
    double columnHeight = 0.0;
    // Reports at most this many NULs one by one (one per 1,024-byte block), then counts.
    std::size_t maxNulWarnings = 10;
    // Where the records' image files are looked for; empty: the platform's program folder.
    std::string programFolder;
};

// The encoding the first bytes of the file suggest.
ListEncoding DetectListEncoding(std::string_view bytes);

// NUL bytes (the first of each 1,024-byte block, with the question and member it stands in)
// and a foreign encoding. A UTF-16 file gives the encoding warning alone.
std::vector<ListWarning> CheckListBytes(std::string_view bytes, const ListCheckLimits& limits);

// The values of the parsed list: root as the reader returned it (nullptr, or any kind, gives
// no warnings). Text image paths are formed as the record forms them, from the program folder.
std::vector<ListWarning> CheckListValues(const JsonValue* root, const ListCheckLimits& limits);

// Both checks: the bytes' warnings first, then the values'.
std::vector<ListWarning> CheckExamList(std::string_view bytes, const JsonValue* root,
                                       const ListCheckLimits& limits);

} // namespace quorvane
