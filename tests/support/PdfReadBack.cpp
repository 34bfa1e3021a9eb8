/*
 * Reads a PDF back into the texts, lines and images on its pages, so that tests can check what was
 * drawn. ReadPdf has qpdf rewrite the file in its plain QDF form, cuts that into objects by
 * number, and finds the pages by the comments qpdf puts before them. For each page it resolves the
 * font and image names first, then a ContentInterpreter runs the content stream and appends to the
 * PdfPage as it meets drawing operators. It is no general PDF reader: the regular expressions rely
 * on the layout qpdf writes.
 */
#include "support/PdfReadBack.h"

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace quorvane::testing {

namespace {

// Binary mode keeps stream bytes as they are. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every "N 0 obj ... endobj" of the file by object number.
std::map<int, std::string> SplitObjects(const std::string& file) {
    std::map<int, std::string> objects;
    // The number must start a line, so "7 0 obj" is found as a header but the same words in the
    // middle of a line are not. Only generation 0 matches.
    static const std::regex header(R"((?:^|\n)(\d+) 0 obj\n)");
    auto it = std::sregex_iterator(file.begin(), file.end(), header);
    for (; it != std::sregex_iterator(); ++it) {
        const std::size_t start = static_cast<std::size_t>(it->position(0) + it->length(0));
        const std::size_t end = file.find("\nendobj", start);
        // Without an endobj the length stays npos and the object runs to the end of the file.
        objects[std::stoi((*it)[1])] =
            file.substr(start, end == std::string::npos ? end : end - start);
    }
    return objects;
}

// "/Name N 0 R" pairs inside the dictionary that follows key.
std::map<std::string, int> ResourceRefs(const std::string& pageObject, const std::string& key) {
    std::map<std::string, int> refs;
    // The dictionary has to stand inline after the key; otherwise the result is empty.
    const std::size_t at = pageObject.find(key + " <<");
    if (at == std::string::npos) {
        return refs;
    }
    // The first ">>" closes the dictionary, which is enough because its entries are plain
    // references: "/F1 12 0 R" gives refs["F1"] = 12.
    const std::size_t end = pageObject.find(">>", at);
    const std::string dict = pageObject.substr(at, end - at);
    static const std::regex ref(R"(/(\S+) (\d+) 0 R)");
    for (auto it = std::sregex_iterator(dict.begin(), dict.end(), ref);
         it != std::sregex_iterator(); ++it) {
        refs[(*it)[1]] = std::stoi((*it)[2]);
    }
    return refs;
}

// Gives the first capture group of the first match, or an empty string. Callers pass that to atoi,
// so a number that is absent reads as 0.
std::string Match(const std::string& text, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : std::string();
}

std::string StreamData(const std::string& object) {
    const std::size_t start = object.find("stream\n");
    // Searched from the back, so the word inside the data does not cut the stream short. The 7
    // below is the length of "stream\n".
    const std::size_t end = object.rfind("endstream");
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return object.substr(start + 7, end - start - 7);
}

// A literal string's bytes from just after '(' to its matching ')'.
std::string LiteralString(const std::string& s, std::size_t& i) {
    std::string out;
    // The caller has already stepped over the opening parenthesis. Inner pairs are kept as text:
    // (a(b)c) gives a(b)c.
    int depth = 1;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            const char e = s[++i];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            default:
                // One to three octal digits make a byte: \101 is 1 * 64 + 0 * 8 + 1 = 65, the
                // letter A.
                if (e >= '0' && e <= '7') {
                    int value = 0;
                    for (int n = 0; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n) {
                        value = value * 8 + (s[i++] - '0');
                    }
                    // The digit loop stops one past the last digit, and the outer loop's ++i would
                    // skip a character without this step back.
                    --i;
                    out += static_cast<char>(value);
                } else {
                    // Escaped parentheses and backslashes stand for themselves, and the continue
                    // below keeps them out of the depth count.
                    out += e;
                }
            }
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            // Leaves i just past the closing parenthesis, where Run goes on reading.
            ++i;
            return out;
        }
        out += c;
    }
    return out;
}

std::string HexString(const std::string& s, std::size_t& i) {
    std::string digits;
    for (; i < s.size() && s[i] != '>'; ++i) {
        if (std::isxdigit(static_cast<unsigned char>(s[i]))) {
            digits += s[i];
        }
    }
    ++i;
    // PDF reads a missing last digit as 0, so <48656> holds the bytes 48 65 60.
    if (digits.size() % 2 == 1) {
        digits += '0';
    }
    std::string out;
    for (std::size_t n = 0; n < digits.size(); n += 2) {
        out += static_cast<char>(std::stoi(digits.substr(n, 2), nullptr, 16));
    }
    return out;
}

// All operand kinds share one string, and the operator decides how to read it. Number() gives 0
// for text that is not a number.
struct Operand {
    std::string text; // a number's or a name's spelling, or a string's bytes
    double Number() const { return std::atof(text.c_str()); }
};

// What q saves and Q restores. It starts with PDF's own defaults: the identity matrix, line width
// 1 and black. The fill holds one value for gray or three for RGB.
struct GraphicsState {
    double ctm[6] = {1, 0, 0, 1, 0, 0};
    double lineWidth = 1;
    std::vector<double> fill{0};
};

// Content streams put operands before their operator, so operands pile up until a word arrives,
// are used by Operator and then dropped. The page and both maps are held by reference and must
// outlive the interpreter.
class ContentInterpreter {
public:
    ContentInterpreter(PdfPage& page, const std::map<std::string, std::string>& fonts,
                       const std::map<std::string, PdfImage>& images)
        : page(page), fonts(fonts), images(images) {}

    void Run(const std::string& s) {
        std::size_t i = 0;
        while (i < s.size()) {
            const char c = s[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '%') {
                while (i < s.size() && s[i] != '\n')
                    ++i;
            } else if (c == '(') {
                ++i;
                operands.push_back({LiteralString(s, i)});
            } else if (c == '<') {
                ++i;
                operands.push_back({HexString(s, i)});
            } else if (c == '/') {
                std::size_t j = i + 1;
                while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) &&
                       s[j] != '/' && s[j] != '(' && s[j] != '<' && s[j] != '[') {
                    ++j;
                }
                // Stored without the slash, to match the keys that ResourceRefs makes.
                operands.push_back({s.substr(i + 1, j - i - 1)});
                i = j;
            } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' ||
                       c == '.') {
                std::size_t j = i + 1;
                // A sign counts only at the start, so "12-5" splits into 12 and -5.
                while (j < s.size() &&
                       (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) {
                    ++j;
                }
                operands.push_back({s.substr(i, j - i)});
                i = j;
            } else {
                std::size_t j = i;
                while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) &&
                       s[j] != '/' && s[j] != '(' && s[j] != '<' && s[j] != '[') {
                    ++j;
                }
                // Only '[' ends the scan at its first character; without a step forward the outer
                // loop would never get past it.
                if (j == i) {
                    ++j; // array brackets and the like: not used by the paper
                }
                Operator(s.substr(i, j - i));
                // Cleared after unknown operators too, so that their operands do not shift those
                // of the next one.
                operands.clear();
                i = j;
            }
        }
    }

private:
    // A missing operand counts as 0.
    double Arg(std::size_t n) const { return n < operands.size() ? operands[n].Number() : 0; }

    void Operator(const std::string& op) {
        if (op == "q") {
            saved.push_back(state);
        } else if (op == "Q") {
            // A Q without a matching q is ignored.
            if (!saved.empty()) {
                state = saved.back();
                saved.pop_back();
            }
        } else if (op == "cm") {
            const double a = Arg(0), b = Arg(1), c = Arg(2), d = Arg(3), e = Arg(4), f = Arg(5);
            const double* m = state.ctm;
            // The new matrix is applied before the current one. With a current shift by (10, 20),
            // "2 0 0 2 5 5 cm" gives 2 0 0 2 15 25. The result is built in a separate array
            // because m points at the very matrix being replaced.
            const double next[6] = {a * m[0] + b * m[2],        a * m[1] + b * m[3],
                                    c * m[0] + d * m[2],        c * m[1] + d * m[3],
                                    e * m[0] + f * m[2] + m[4], e * m[1] + f * m[3] + m[5]};
            std::copy(std::begin(next), std::end(next), state.ctm);
        } else if (op == "w") {
            state.lineWidth = Arg(0);
        } else if (op == "m") {
            path.clear();
            path.push_back({Arg(0), Arg(1)});
        } else if (op == "l") {
            path.push_back({Arg(0), Arg(1)});
        } else if (op == "S") {
            // A path of n points becomes n - 1 lines, each with the width in force at the stroke.
            // The points are recorded as the operands gave them, without the matrix.
            for (std::size_t n = 1; n < path.size(); ++n) {
                page.lines.push_back({path[n - 1].first, path[n - 1].second, path[n].first,
                                      path[n].second, state.lineWidth});
                page.drawn.push_back("line");
            }
            path.clear();
        } else if (op == "g") {
            state.fill = {Arg(0)};
        } else if (op == "rg") {
            state.fill = {Arg(0), Arg(1), Arg(2)};
        } else if (op == "Tf") {
            // The resource name is swapped for the font's BaseFont name; an unknown one leaves the
            // font empty.
            const auto found = fonts.find(operands.empty() ? "" : operands[0].text);
            font = found == fonts.end() ? "" : found->second;
            fontSize = Arg(1);
        } else if (op == "BT") {
            textX = textY = 0;
        } else if (op == "Td") {
            // Offsets add up from the (0, 0) set by BT: "50 700 Td" and then "0 -14 Td" lead to
            // (50, 686).
            textX += Arg(0);
            textY += Arg(1);
        } else if (op == "Tj") {
            page.texts.push_back({font, fontSize, textX, textY,
                                  operands.empty() ? "" : operands[0].text, state.fill});
            // The drawn list keeps the painting order across texts, lines and images, which their
            // separate lists cannot show.
            page.drawn.push_back("text " + page.texts.back().bytes);
        } else if (op == "Do") {
            const auto found = images.find(operands.empty() ? "" : operands[0].text);
            if (found != images.end()) {
                // Copied, since one image may be drawn several times in different places. PDF
                // paints an image into the unit square, so for an upright image the matrix holds
                // its size and corner: "120 0 0 80 40 600 cm" on the identity gives 120 by 80 at
                // (40, 600).
                PdfImage image = found->second;
                image.width = state.ctm[0];
                image.height = state.ctm[3];
                image.x = state.ctm[4];
                image.y = state.ctm[5];
                page.images.push_back(image);
                page.drawn.push_back("image " + std::to_string(image.pixelWidth));
            }
        }
    }

    PdfPage& page;
    const std::map<std::string, std::string>& fonts;
    const std::map<std::string, PdfImage>& images;
    std::vector<Operand> operands;
    GraphicsState state;
    std::vector<GraphicsState> saved;
    std::vector<std::pair<double, double>> path;
    std::string font;
    double fontSize = 0;
    double textX = 0, textY = 0;
};

} // namespace

std::optional<PdfDocument> ReadPdf(const std::string& pdfPath, const std::string& workPath) {
    // QDF form leaves streams uncompressed where qpdf can decode them, and disabling object
    // streams keeps each object as plain "N 0 obj" text for SplitObjects. The rewritten file stays
    // at workPath.
    const std::string command =
        "qpdf --qdf --object-streams=disable '" + pdfPath + "' '" + workPath + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // qpdf exits with 3 when it only warned.
    if (status == -1 || !WIFEXITED(status) ||
        (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3)) {
        return std::nullopt;
    }
    const std::string file = ReadFile(workPath);
    const std::map<int, std::string> objects = SplitObjects(file);
    // An unknown number gives an empty body, in which the later searches simply find nothing.
    auto object = [&objects](int number) {
        const auto found = objects.find(number);
        return found == objects.end() ? std::string() : found->second;
    };

    PdfDocument document;
    // Counts image objects in the file, not drawings, so an image used on several pages counts
    // once if it is shared.
    for (const auto& [number, text] : objects) {
        if (text.find("/Subtype /Image") != std::string::npos) {
            ++document.imageObjects;
        }
    }
    // Further %% lines may stand between the page comment and the object header, so they are
    // skipped to reach the page's object number.
    static const std::regex pageComment(R"(%% Page \d+\n(?:%%[^\n]*\n)*(\d+) 0 obj)");
    for (auto it = std::sregex_iterator(file.begin(), file.end(), pageComment);
         it != std::sregex_iterator(); ++it) {
        const std::string pageObject = object(std::stoi((*it)[1]));
        PdfPage page;
        std::smatch box;
        static const std::regex mediaBox(
            R"(/MediaBox \[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
        if (std::regex_search(pageObject, box, mediaBox)) {
            // The box holds two corners, so the size is their difference.
            page.width = std::atof(box[3].str().c_str()) - std::atof(box[1].str().c_str());
            page.height = std::atof(box[4].str().c_str()) - std::atof(box[2].str().c_str());
        }
        std::map<std::string, std::string> fonts;
        for (const auto& [name, number] : ResourceRefs(pageObject, "/Font")) {
            fonts[name] = Match(object(number), R"(/BaseFont /(\S+))");
        }
        std::map<std::string, PdfImage> images;
        for (const auto& [name, number] : ResourceRefs(pageObject, "/XObject")) {
            const std::string image = object(number);
            // The zeros are the place and size on the page, which are known only when Do draws the
            // image.
            images[name] = PdfImage{name,
                                    number,
                                    std::atoi(Match(image, R"(/Width (\d+))").c_str()),
                                    std::atoi(Match(image, R"(/Height (\d+))").c_str()),
                                    0,
                                    0,
                                    0,
                                    0};
        }
        const int contents = std::atoi(Match(pageObject, R"(/Contents (\d+) 0 R)").c_str());
        // Fills the page through its reference, so it has to finish before the page is moved into
        // the document.
        ContentInterpreter(page, fonts, images).Run(StreamData(object(contents)));
        document.pages.push_back(std::move(page));
    }
    return document;
}

// Compares the whole string byte for byte, as the content stream holds it, and returns copies in
// drawing order.
std::vector<PdfText> TextsEqualTo(const PdfPage& page, const std::string& text) {
    std::vector<PdfText> found;
    for (const PdfText& t : page.texts) {
        if (t.bytes == text) {
            found.push_back(t);
        }
    }
    return found;
}

} // namespace quorvane::testing
