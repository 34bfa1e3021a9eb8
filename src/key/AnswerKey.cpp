/*
 * Turns the text of an answer key into a map from list number to accepted choices and points, and
 * answers lookups on that map. ReadAnswerKey loads a file of bounded size and hands its bytes to
 * ParseAnswerKey, which cuts the text into lines and tokens and has ReadLine fill one KeyEntry per
 * line. The token helpers report a bad token as nullopt, ReadLine turns that into a reason, and
 * the two callers put the line number and then the path in front of it. The first refused line
 * ends the parse, so a result holds either a key or an error.
 */
#include "key/AnswerKey.h"

#include "fs/RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace quorvane {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// ① is U+2460, encoded E2 91 A0; ① to ⑨ differ only in the last byte.
constexpr std::string_view kCircledOnePrefix = "\xE2\x91";
constexpr unsigned char kCircledOneLastByte = 0xA0;
constexpr int kMaxCircled = 9;
constexpr char kComment = '#';
// A key of a few thousand questions is a few dozen kilobytes; a file far larger is no key and is
// not read into memory.
constexpr std::uint64_t kMaxKeyBytes = 16u << 20;

// Splits at white space, which includes CR, so a CRLF line end leaves no trace in the last token
// and a blank line gives no tokens.
std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> tokens;
    std::istringstream stream{std::string(line)};
    std::string token;
    while (stream >> token) {
        tokens.push_back(token);
    }
    return tokens;
}

// The whole token must be digits: from_chars stops at the first other character, so "12a" fails
// the end check, and a number too large for int sets error.
std::optional<int> WholeNumber(std::string_view token) {
    int value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> Choice(std::string_view token) {
    if (token.size() == 3 && token.starts_with(kCircledOnePrefix)) {
        // For ③, encoded E2 91 A2, this is 0xA2 - 0xA0 = 2, so choice 3. The subtraction is done
        // in int, so a last byte below A0 gives a negative index, and ⑩ gives 9; both are refused.
        const int index = static_cast<unsigned char>(token[2]) - kCircledOneLastByte;
        if (index >= 0 && index < kMaxCircled) {
            return index + 1;
        }
        return std::nullopt;
    }
    return WholeNumber(token);
}

// Read with from_chars, not stod: the global locale (a window's, say) cannot make the decimal
// point a comma.
std::optional<double> Points(std::string_view token) {
    // from_chars does not accept a leading plus, so one is taken off first; a lone "+" then leaves
    // an empty token, refused below.
    if (token.starts_with('+')) {
        token.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars also reads "inf" and "nan", hence the test for a finite value.
    if (token.empty() || error != std::errc() || end != token.data() + token.size() ||
        !std::isfinite(value) || value < 0.0) {
        return std::nullopt;
    }
    return value;
}

// Reads one line that holds something; returns the reason it is refused, or empty.
std::string ReadLine(const std::vector<std::string>& tokens, int choices, KeyEntry& entry) {
    if (tokens.size() > 3) {
        return "more than a number, choices and points";
    }
    if (tokens.size() < 2) {
        return "a list number needs its choice";
    }
    const std::optional<int> list = WholeNumber(tokens[0]);
    if (!list || *list < 1) {
        return "\"" + tokens[0] + "\" is not a list number";
    }
    entry.list = *list;
    std::string_view rest = tokens[1];
    // Takes one choice per round: "1,3" gives "1", then "3" with no comma left, which ends the
    // loop. A trailing or doubled comma leaves an empty part, which Choice refuses.
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        const std::optional<int> choice = Choice(part);
        if (!choice || *choice < 1 || *choice > choices) {
            return "\"" + std::string(part) + "\" is not a choice 1 to " + std::to_string(choices);
        }
        entry.choices.push_back(*choice);
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    // unique drops only equal neighbours, so the sort has to come first: "3,1,3" becomes 1,3.
    std::sort(entry.choices.begin(), entry.choices.end());
    entry.choices.erase(std::unique(entry.choices.begin(), entry.choices.end()),
                        entry.choices.end());
    // Without a third token the entry keeps kDefaultPoints.
    if (tokens.size() == 3) {
        const std::optional<double> points = Points(tokens[2]);
        if (!points) {
            return "\"" + tokens[2] + "\" is not a number of points";
        }
        entry.points = *points;
    }
    return {};
}

} // namespace

AnswerKeyRead ParseAnswerKey(std::string_view text, int choices) {
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    AnswerKey key;
    int lineNumber = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the number in a message is the line's place in the
        // file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its LF; npos + 1 would wrap to 0, remove nothing and keep the
        // loop from ending.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = line.substr(0, line.find(kComment));
        const std::vector<std::string> tokens = Tokens(line);
        if (tokens.empty()) {
            continue;
        }
        KeyEntry entry;
        std::string problem = ReadLine(tokens, choices, entry);
        // The list number is looked up only once ReadLine has accepted the line; before that
        // entry.list may still be 0.
        if (problem.empty() && key.entries.contains(entry.list)) {
            problem = "question " + std::to_string(entry.list) + " is given twice";
        }
        if (!problem.empty()) {
            return {std::nullopt, "line " + std::to_string(lineNumber) + ": " + problem};
        }
        key.entries.emplace(entry.list, std::move(entry));
    }
    if (key.entries.empty()) {
        return {std::nullopt, "no question in the key"};
    }
    return {std::move(key), {}};
}

AnswerKeyRead ReadAnswerKey(const std::string& path, int choices) {
    std::optional<RegularFileBytes> file = ReadRegularFile(path, kMaxKeyBytes);
    if (!file) {
        // The status is asked for only after a failed read, to tell a file that is too large from
        // one that cannot be read.
        const FileStatus status = StatFile(path);
        return {std::nullopt, status.kind == FileKind::Regular && status.identity.size > kMaxKeyBytes
                                  ? path + ": larger than " +
                                        std::to_string(kMaxKeyBytes >> 20) + " MiB, not a key"
                                  : "cannot read " + path};
    }
    AnswerKeyRead read = ParseAnswerKey(file->bytes, choices);
    if (!read.error.empty()) {
        read.error = path + ": " + read.error;
    }
    return read;
}

std::optional<double> PointsOf(const AnswerKey& key, int list) {
    const auto found = key.entries.find(list);
    if (found == key.entries.end()) {
        return std::nullopt;
    }
    return found->second.points;
}

std::string KeyMismatch(const AnswerKey& key, const std::vector<int>& objectiveListNumbers) {
    // The map runs by ascending list number, so the lowest stray question is named, wherever its
    // line stands in the file. Objective questions that the key leaves out are not reported.
    for (const auto& [list, entry] : key.entries) {
        // binary_search needs objectiveListNumbers in ascending order.
        if (!std::binary_search(objectiveListNumbers.begin(), objectiveListNumbers.end(), list)) {
            return "the key gives question " + std::to_string(list) +
                   ", which is not an objective question of the sheet";
        }
    }
    return {};
}

} // namespace quorvane
