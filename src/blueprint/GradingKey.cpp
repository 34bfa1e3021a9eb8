/*
 * Reads a grading key from text or a file into entries by list number. The parser cuts the text
 * into lines, drops comments, splits the rest into words and has each line checked into an entry.
 * The first bad line ends the reading, and its reason travels back as a string, empty meaning
 * success. Callers should look at the error before the entries, since an empty map alone may just
 * be a key without lines.
 */
#include "blueprint/GradingKey.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace quorvane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kComment = '#';
constexpr char kChoiceSeparator = ',';

bool IsSpace(char c) {
    // Counting CR as space makes the end of a CR LF line vanish. LF is not needed, as lines are
    // cut before it.
    return c == ' ' || c == '\t' || c == '\r';
}

// The line's words, split at spaces and tabs.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the line, so they are valid only as long as the text behind it.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) {
            ++i;
        }
        std::size_t end = i;
        while (end < line.size() && !IsSpace(line[end])) {
            ++end;
        }
        if (end > i) {
            words.push_back(line.substr(i, end - i));
        }
        i = end;
    }
    return words;
}

// A whole number of at least 1, all of the text.
std::optional<int> PositiveNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses "3x", which from_chars would read as 3. Empty text and numbers too
    // large for int come back as errors.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

// A finite number of at least 0 ("4", "3.5"), all of the text.
std::optional<double> Points(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", so a finite check is needed besides the range
    // check.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0) {
        return std::nullopt;
    }
    return value;
}

// Reads one line's words into entry; the reason when they are not a key line.
std::string ReadLine(const std::vector<std::string_view>& words, GradingKeyEntry& entry) {
    // On failure entry may be partly filled, so the caller must not store it.
    if (words.size() < 2) {
        return "needs a list number and a choice";
    }
    if (words.size() > 3) {
        return "has more than a list number, choices and points";
    }
    const std::optional<int> number = PositiveNumber(words[0]);
    if (!number) {
        return "the list number is not a whole number of at least 1";
    }
    entry.listNumber = *number;
    std::string_view choices = words[1];
    while (true) {
        const std::size_t comma = choices.find(kChoiceSeparator);
        // Without a comma, substr takes all that is left. "2,4" gives 2, then 4; "2,,4" and "2,"
        // fail on the empty piece. A space after a comma also fails, because it splits the choices
        // into two words.
        const std::optional<int> choice = PositiveNumber(choices.substr(0, comma));
        if (!choice) {
            return "a choice is not a whole number of at least 1";
        }
        entry.choices.push_back(*choice);
        if (comma == std::string_view::npos) {
            break;
        }
        choices.remove_prefix(comma + 1);
    }
    // Without a third word the entry keeps kDefaultKeyPoints.
    if (words.size() == 3) {
        const std::optional<double> points = Points(words[2]);
        if (!points) {
            return "the points are not a number of at least 0";
        }
        entry.points = *points;
    }
    return {};
}

} // namespace

// A line that gives no points yields the default 1.0; nullopt means only that the number has no
// line.
std::optional<double> GradingKey::PointsOf(int listNumber) const {
    const auto found = entries.find(listNumber);
    if (found == entries.end()) {
        return std::nullopt;
    }
    return found->second.points;
}

GradingKey ParseGradingKey(std::string_view text) {
    GradingKey key;
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the file.
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack an LF. Without this case npos + 1 would wrap to 0, nothing would
        // be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A comment may follow an entry: "3 2 # easy" is read as "3 2".
        line = line.substr(0, line.find(kComment));
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) {
            continue;
        }
        GradingKeyEntry entry;
        const std::string reason = ReadLine(words, entry);
        if (!reason.empty()) {
            key.error = "line " + std::to_string(lineNumber) + ": " + reason;
            // Entries read before the bad line are dropped too, so an error never comes with half
            // a key.
            key.entries.clear();
            return key;
        }
        key.entries[entry.listNumber] = std::move(entry);
    }
    return key;
}

GradingKey ReadGradingKeyFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) {
        text << file.rdbuf();
    }
    if (!file || file.bad()) {
        GradingKey key;
        key.error = "cannot read the key file " + path;
        return key;
    }
    GradingKey key = ParseGradingKey(text.str());
    if (!key.error.empty()) {
        key.error = "the key file " + path + ", " + key.error;
    }
    return key;
}

} // namespace quorvane
