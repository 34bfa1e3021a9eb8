/*
 * Words the findings of the list check as single lines of text. A warning is put together from a
 * fixed prefix, the place it concerns and an explanation chosen by its kind; DescribeListCheck
 * adds the lines for the rest of the report in a fixed order, beginning with the list file itself.
 * BuildPapers words its check problems through DescribeListWarning as well, so a build and a check
 * describe the same warning alike.
 */
#include "app/ListCheckText.h"

#include "app/BuildReportText.h"

#include <cstdio>

namespace quorvane {

namespace {

constexpr const char* kWarningPrefix = "warning: ";

// Rounds to one decimal, so 466.67 becomes "466.7 points". The write is bounded by the buffer, so
// an enormous value is cut short instead of overrunning it.
std::string PointsText(double points) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f points", points);
    return text;
}

// "question 3, exam_key: ", "question 3: " or "exam list: ".
std::string Where(const ListWarning& warning) {
    // Zero or less marks a warning about the list as a whole; with a member named it reads "exam
    // list, title: ".
    if (warning.questionNumber <= 0) {
        return warning.member.empty() ? "exam list: " : "exam list, " + warning.member + ": ";
    }
    std::string where = "question " + std::to_string(warning.questionNumber);
    if (!warning.member.empty()) {
        where += ", " + warning.member;
    }
    return where + ": ";
}

// The kind decides which fields of the warning carry meaning, so whoever raises one must fill the
// fields its case reads. The switch has no default, which lets compilers point out a kind that was
// added without a text.
std::string What(const ListWarning& warning) {
    switch (warning.kind) {
    case ListWarningKind::NulByte:
        return "a NUL byte at offset " + std::to_string(warning.offset) +
               " cuts off the rest of its 1,024-byte block (" + std::to_string(warning.count) +
               " bytes are not read)";
    // The count stands for blocks here, but for unread bytes in the case above.
    case ListWarningKind::MoreNulBytes:
        return "NUL bytes in " + std::to_string(warning.count) + " more 1,024-byte blocks";
    // The hint is empty for CP949, so this kind makes sense only with another encoding; otherwise
    // the line would end after its colon.
    case ListWarningKind::ForeignEncoding:
        return EncodingHint(warning.encoding);
    case ListWarningKind::NotAnObject:
        return "the entry " + warning.value +
               " is not an object: the question has no key, no answer type and no heights";
    case ListWarningKind::NoAnswerType:
        return "no answer type: the question gets no heights";
    case ListWarningKind::UnknownAnswerType:
        return (warning.value.empty() ? std::string("the answer type is missing")
                                      : warning.value + " is none of obj, sbj, des") +
               ": the question gets no heights";
    case ListWarningKind::KeyOutOfRange:
        return warning.value + " does not fit a 32-bit integer: it names another folder";
    case ListWarningKind::HeightNotFinite:
        return warning.value + " is not a finite number: it is read as -2147483648";
    // The points in brackets follow the substituted number, not the value written in the list.
    case ListWarningKind::HeightOutOfRange:
        return warning.value + " is outside the 32-bit range: it is read as -2147483648 (" +
               PointsText(warning.points) + ")";
    case ListWarningKind::HeightNegative:
        return warning.value + " is negative (" + PointsText(warning.points) +
               "): the image is drawn upside down, reaching up from its place";
    // An empty value means that several heights were added up, so there is no single number to
    // quote: "together 812.4 points, taller than a column (700.0 points)".
    case ListWarningKind::HeightOverColumn:
        return (warning.value.empty() ? std::string("together ") : warning.value + " is ") +
               PointsText(warning.points) + ", taller than a column (" + PointsText(warning.limit) +
               "): the section is shrunk to fit one";
    case ListWarningKind::MissingTextImage:
        return "its text image " + warning.value + " is missing or not a regular file";
    }
    return {};
}

} // namespace

std::string EncodingHint(ListEncoding encoding) {
    switch (encoding) {
    case ListEncoding::Cp949:
        return {};
    case ListEncoding::Utf8WithBom:
        return "the file is UTF-8 with a byte order mark: save the list as CP949";
    // Both byte orders share one text, since the remedy is the same.
    case ListEncoding::Utf16LittleEndian:
    case ListEncoding::Utf16BigEndian:
        return "the file is UTF-16 text: save the list as CP949";
    }
    return {};
}

std::string DescribeListWarning(const ListWarning& warning) {
    return kWarningPrefix + Where(warning) + What(warning);
}

// Path, line and column are joined by colons in the style of compiler messages, as in
// "list.json:12:5: expected ...", and there is no warning prefix.
std::string DescribeJsonSyntaxError(const std::string& listPath, const JsonSyntaxError& error) {
    return listPath + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) +
           ": expected " + DescribeJsonExpected(error.expected);
}

// Each finding that makes ListCheckReport::Clean false should have a line here, or a check could
// fail without saying why.
std::vector<std::string> DescribeListCheck(const ListCheckReport& report) {
    std::vector<std::string> lines = DescribeListLines(report.listProblem, report.listPath,
                                                       report.listEncoding, report.warnings);
    // With lines {problem, warning} the result is {problem, syntax error, warning}. An empty
    // vector has no position 1, so the error then goes in at the start.
    if (report.listSyntax) {
        // Right after the list's own line, which comes first.
        lines.insert(lines.begin() + (lines.empty() ? 0 : 1),
                     DescribeJsonSyntaxError(report.listPath, *report.listSyntax));
    }
    for (const MissingImage& image : report.missingImages) {
        // Number 0 stands for the side mark, which belongs to no single question. Something
        // present that cannot be used as an image file is told apart from a path with nothing
        // there.
        lines.push_back((image.questionNumber > 0
                             ? "question " + std::to_string(image.questionNumber) + ": "
                             : std::string("side mark: ")) +
                        (image.exists ? "image file " + image.path + " is not a regular file"
                                      : "missing image file " + image.path));
    }
    if (report.entriesLeftOut > 0) {
        lines.push_back(DescribeEntryLimit(report.entriesLeftOut));
    }
    lines.insert(lines.end(), report.titleWarnings.begin(), report.titleWarnings.end());
    // Refusals come last and get their own lead-in, which sets what would stop a build apart from
    // what it would only warn about.
    for (const std::string& refusal : report.refusals) {
        lines.push_back("the build would refuse to start: " + refusal);
    }
    return lines;
}

} // namespace quorvane
