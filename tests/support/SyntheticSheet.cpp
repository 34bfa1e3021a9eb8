/*
 * Turns a sheet plan into layout JSON, and a parsed layout page into a grey raster, which can then
 * be pencilled, distorted and packed into a PDF. Layout positions are in points with y growing
 * upwards from the bottom edge; drawing goes through one conversion to pixels with y growing
 * downwards. A base page comes either from the drawing code here or from an external renderer.
 * Bubbles must be filled before the scan step, because that step moves the page inside a larger
 * image and layout positions then no longer match. Randomness comes from the caller's generator,
 * which each step advances, so the order of calls affects the result.
 */
#include "support/SyntheticSheet.h"

#include <hpdf.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <qrencode.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace quorvane::testing {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetre = 72.0 / 25.4;
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kMarkSide = 6.0 * kMillimetre;
constexpr double kMarkInset = 10.0 * kMillimetre;
// The constants down to the form step are in points. Changing one moves what the JSON describes,
// and the drawing follows because it reads positions from the parsed layout.
constexpr double kQrSide = 60.0;
constexpr double kBubbleRadius = 2.25 * kMillimetre;
constexpr double kChoiceStep = 18.0;
constexpr double kRowStep = 17.0;
constexpr double kGroupGap = 6.0;
constexpr int kRowsPerGroup = 5;
constexpr int kRowsPerColumn = 25;
constexpr int kColumnsPerPage = 3;
constexpr double kColumnLeft = 70.0;
constexpr double kColumnStep = 170.0;
// Leaves room above the rows for the digit columns: their lowest bubble is at 711.89 - 9 * 16 =
// 567.89, and the first row is at 511.89.
constexpr double kFirstRowTop = kPageHeight - 330.0;
constexpr double kLaterPageFirstRowTop = kPageHeight - 120.0;
constexpr double kIdTop = kPageHeight - 130.0;
constexpr double kIdLeft = 70.0;
constexpr double kIdColumnStep = 18.0;
constexpr double kIdRowStep = 16.0;
constexpr double kIdFieldGap = 30.0;
constexpr double kFormLeft = 250.0;
constexpr double kFormStep = 36.0;
// Grey levels, 0 black to 255 white. The numeral is much lighter than the ring and the ink, so an
// empty bubble stays bright inside.
constexpr std::uint8_t kInk = 20;
constexpr std::uint8_t kRingInk = 60;
constexpr std::uint8_t kNumeralGray = 185;
constexpr std::uint8_t kPaper = 250;
constexpr std::uint8_t kScannerBed = 235;
constexpr double kRingWidth = 0.7;  // points
constexpr double kBedMargin = 0.04; // of the page size, on each side

// Fixed three decimals, so 841.89 becomes "841.890" and the JSON never gets an exponent.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// Gives the members without braces, so that callers can put them after their own keys in an object
// they have opened.
std::string Circle(double x, double y) {
    return "\"x\": " + Number(x) + ", \"y\": " + Number(y) + ", \"r\": " + Number(kBubbleRadius);
}

// Flips y, since the layout counts from the bottom and the raster from the top. At 300 dpi a point
// 72 in from the left and 72 below the top edge lands on pixel (300, 300).
cv::Point2d ToPixels(const LayoutPage& page, double x, double y, double dpi) {
    const double scale = dpi / kPointsPerInch;
    return {x * scale, (page.height - y) * scale};
}

cv::Point Rounded(cv::Point2d point) {
    return {static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
}

void DrawQr(cv::Mat& image, const LayoutPage& page, const std::string& text, double dpi) {
    // Version 0 lets the library choose the smallest symbol that holds the text. A null result,
    // for example when the text is too long, leaves the page without a code.
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) {
        return;
    }
    // Modules have a fractional size: a symbol 21 modules wide gives 60 / 21 = 2.857 points each.
    // Edges are rounded one by one below, so the error does not add up across the code.
    const double module = page.qr.size / code->width;
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            // Only the lowest bit tells dark from light; the other bits describe the module's role
            // in the symbol.
            if ((code->data[row * code->width + column] & 1) == 0) {
                continue;
            }
            const double x = page.qr.x + column * module;
            const double top = page.qr.y + page.qr.size - row * module;
            // cv::rectangle includes both corners, so one pixel is taken off the far corner.
            // Without it each dark module would spill into its right and lower neighbours.
            cv::rectangle(image, Rounded(ToPixels(page, x, top, dpi)),
                          Rounded(ToPixels(page, x + module, top - module, dpi)) - cv::Point(1, 1),
                          cv::Scalar(kInk), cv::FILLED);
        }
    }
    QRcode_free(code);
}

void DrawBubble(cv::Mat& image, const LayoutPage& page, const SheetCircle& circle,
                const std::string& numeral, double dpi) {
    const double scale = dpi / kPointsPerInch;
    const cv::Point2d centre = ToPixels(page, circle.x, circle.y, dpi);
    const double fontScale = circle.r * scale / 22.0;
    int baseline = 0;
    const cv::Size size =
        cv::getTextSize(numeral, cv::FONT_HERSHEY_SIMPLEX, fontScale, 1, &baseline);
    // putText takes the lower left corner of the text, hence half the width to the left and half
    // the height down to centre the numeral.
    cv::putText(image, numeral, Rounded(centre + cv::Point2d(-size.width / 2.0, size.height / 2.0)),
                cv::FONT_HERSHEY_SIMPLEX, fontScale, cv::Scalar(kNumeralGray), 1, cv::LINE_AA);
    // The ring is at least one pixel wide: at 50 dpi, 0.7 points would round to 0. At 300 dpi it
    // is 3.
    cv::circle(image, Rounded(centre), static_cast<int>(std::lround(circle.r * scale)),
               cv::Scalar(kRingInk), std::max(1, static_cast<int>(std::lround(kRingWidth * scale))),
               cv::LINE_AA);
}

// The position is the left end of the text's baseline. Size and stroke follow dpi, so labels keep
// their proportion to the page.
void DrawLabel(cv::Mat& image, const LayoutPage& page, double x, double y, const std::string& text,
               double dpi) {
    cv::putText(image, text, Rounded(ToPixels(page, x, y, dpi)), cv::FONT_HERSHEY_SIMPLEX,
                dpi / 300.0, cv::Scalar(kInk), std::max(1, static_cast<int>(dpi / 150.0)),
                cv::LINE_AA);
}

} // namespace

// Writes the JSON by hand, page by page. The exam id goes in unescaped, so it must hold no quotes
// or backslashes.
std::string SheetLayoutJson(const SheetPlan& plan) {
    std::ostringstream json;
    json << "{\n  \"format\": \"quorvane-answer-sheet/1\",\n  \"exam_id\": \"" << plan.examId
         << "\",\n  \"title\": \"단원 평가\",\n  \"choices\": " << plan.choices
         << ",\n  \"questions\": [";
    const int total = plan.objective + plan.written;
    for (int number = 1; number <= total; ++number) {
        json << (number == 1 ? "" : ", ") << "{\"number\": " << number << ", \"list\": " << number
             << ", \"answer_type\": \"" << (number <= plan.objective ? "obj" : "sbj") << "\"}";
    }
    json << "],\n  \"forms\": [";
    for (std::size_t form = 0; form < plan.forms.size(); ++form) {
        json << (form == 0 ? "" : ", ") << "{\"name\": \"" << static_cast<char>('A' + form)
             << "\", \"order\": [";
        for (std::size_t k = 0; k < plan.forms[form].size(); ++k) {
            json << (k == 0 ? "" : ", ") << plan.forms[form][k];
        }
        json << "]}";
    }
    json << "],\n  \"pages\": [";
    const int perPage = kRowsPerColumn * kColumnsPerPage;
    // Rounds up to whole pages of 75 questions: 75 need one page, 76 need two. The maximum keeps
    // one page when there are no objective questions, since digits, forms and boxes still need a
    // place.
    const int pages = std::max(1, (plan.objective + perPage - 1) / perPage);
    for (int page = 1; page <= pages; ++page) {
        json << (page == 1 ? "" : ",") << "{\n    \"page\": " << page
             << ", \"width\": " << Number(kPageWidth) << ", \"height\": " << Number(kPageHeight)
             << ",\n    \"marks\": [";
        const double right = kPageWidth - kMarkInset - kMarkSide;
        const double top = kPageHeight - kMarkInset - kMarkSide;
        // Lower left corners of the four marks, counter-clockwise from the bottom left of the
        // page.
        const double corners[4][2] = {
            {kMarkInset, kMarkInset}, {right, kMarkInset}, {right, top}, {kMarkInset, top}};
        for (int i = 0; i < 4; ++i) {
            json << (i == 0 ? "" : ", ") << "{\"x\": " << Number(corners[i][0])
                 << ", \"y\": " << Number(corners[i][1]) << ", \"size\": " << Number(kMarkSide)
                 << "}";
        }
        json << "],\n    \"qr\": {\"x\": " << Number(kPageWidth - 150.0)
             << ", \"y\": " << Number(kPageHeight - 130.0) << ", \"size\": " << Number(kQrSide)
             << ", \"text\": \"QVS1:" << plan.examId << ":" << page << "\"},\n    \"bubbles\": [";
        const double firstTop = page == 1 ? kFirstRowTop : kLaterPageFirstRowTop;
        // The comma cannot hang on a single loop index, because the bubbles come from nested
        // loops; this flag marks the first one written.
        bool first = true;
        for (int index = 0; index < perPage; ++index) {
            const int number = (page - 1) * perPage + index + 1;
            if (number > plan.objective) {
                break;
            }
            // Questions run down a column before moving right: index 30 is column 1, row 5.
            const int column = index / kRowsPerColumn;
            const int row = index % kRowsPerColumn;
            // Integer division adds one gap for each full group above: row 7 lies 7 * 17 + 1 * 6 =
            // 125 points below the first.
            const double y = firstTop - row * kRowStep - (row / kRowsPerGroup) * kGroupGap;
            for (int choice = 1; choice <= plan.choices; ++choice) {
                // The 30 points before the first choice hold the question number, which
                // DrawBasePage places by going back the same distance. Column 1, choice 3 gives 70
                // + 170 + 30 + 36 = 306.
                const double x =
                    kColumnLeft + column * kColumnStep + 30.0 + (choice - 1) * kChoiceStep;
                json << (first ? "" : ",") << "\n      {\"question\": " << number
                     << ", \"choice\": " << choice << ", " << Circle(x, y) << "}";
                first = false;
            }
        }
        json << "],\n    \"form_bubbles\": [";
        // Forms and digits are on the first page only. Later pages still get the empty arrays, so
        // each page has the same keys.
        if (page == 1) {
            for (std::size_t form = 0; form < plan.forms.size(); ++form) {
                json << (form == 0 ? "" : ", ") << "{\"form\": \"" << static_cast<char>('A' + form)
                     << "\", " << Circle(kFormLeft + form * kFormStep, kIdTop) << "}";
            }
        }
        json << "],\n    \"id_bubbles\": [";
        first = true;
        if (page == 1) {
            const char* fields[2] = {"class", "number"};
            for (int field = 0; field < 2; ++field) {
                for (int digit = 0; digit < 2; ++digit) {
                    // Each field is two digit columns wide plus a gap, so the second field starts
                    // at 70 + 36 + 30 = 136.
                    const double x =
                        kIdLeft + field * (2 * kIdColumnStep + kIdFieldGap) + digit * kIdColumnStep;
                    for (int value = 0; value <= 9; ++value) {
                        json << (first ? "" : ",") << "\n      {\"field\": \"" << fields[field]
                             << "\", \"digit\": " << digit << ", \"value\": " << value << ", "
                             << Circle(x, kIdTop - value * kIdRowStep) << "}";
                        first = false;
                    }
                }
            }
        }
        json << "],\n    \"boxes\": [";
        // Answer boxes go on the last page, numbered on from the objective questions: after 20 of
        // those the first box is 21.
        if (page == pages) {
            for (int k = 0; k < plan.written; ++k) {
                json << (k == 0 ? "" : ", ") << "{\"question\": " << plan.objective + k + 1
                     << ", \"x\": 300, \"y\": " << Number(kPageHeight - 200.0 - k * 30.0)
                     << ", \"width\": 200, \"height\": 24}";
            }
        }
        json << "]\n  }";
    }
    json << "]\n}\n";
    return json.str();
}

cv::Mat DrawBasePage(const SheetLayout& layout, const LayoutPage& page, double dpi,
                     const std::string& qrText) {
    const double scale = dpi / kPointsPerInch;
    cv::Mat image(static_cast<int>(std::lround(page.height * scale)),
                  static_cast<int>(std::lround(page.width * scale)), CV_8UC1, cv::Scalar(kPaper));
    for (const SheetMark& mark : page.marks) {
        cv::rectangle(image, Rounded(ToPixels(page, mark.x, mark.y + mark.size, dpi)),
                      Rounded(ToPixels(page, mark.x + mark.size, mark.y, dpi)) - cv::Point(1, 1),
                      cv::Scalar(kInk), cv::FILLED);
    }
    // A caller's text replaces the page's own, which lets a test draw a page whose code disagrees
    // with its layout.
    DrawQr(image, page, qrText.empty() ? page.qr.text : qrText, dpi);
    DrawLabel(image, page, 180.0, page.height - 60.0, layout.examId, dpi);
    int lastQuestion = 0;
    for (const SheetBubble& bubble : page.bubbles) {
        DrawBubble(image, page, bubble.circle, std::to_string(bubble.choice), dpi);
        // The number is drawn at the first bubble of each run with the same question. This relies
        // on a question's bubbles being adjacent with the leftmost first, as SheetLayoutJson
        // writes them.
        if (bubble.question != lastQuestion) {
            DrawLabel(image, page, bubble.circle.x - 30.0, bubble.circle.y - 4.0,
                      std::to_string(bubble.question), dpi);
            lastQuestion = bubble.question;
        }
    }
    for (const FormBubble& bubble : page.formBubbles) {
        DrawBubble(image, page, bubble.circle, bubble.form, dpi);
    }
    for (const IdBubble& bubble : page.idBubbles) {
        DrawBubble(image, page, bubble.circle, std::to_string(bubble.value), dpi);
    }
    return image;
}

// The path is captured by value, so the returned function may outlive the caller's string. The
// layout argument is unused; only the page number and dpi matter.
BasePageSource RenderedBasePage(const std::string& pdfPath) {
    return [pdfPath](const SheetLayout&, const LayoutPage& page, double dpi) {
        // A name of this process's own: tests may render in parallel.
        static int renders = 0;
        const std::string stem =
            (std::filesystem::temp_directory_path() /
             ("quorvane-sheet-" + std::to_string(::getpid()) + "-" + std::to_string(++renders)))
                .string();
        // With -singlefile no page number is added to the name, so the output is the stem plus
        // ".pgm". The dpi is cut to a whole number.
        const std::string command = "pdftoppm -gray -singlefile -r " +
                                    std::to_string(static_cast<int>(dpi)) + " -f " +
                                    std::to_string(page.page) + " -l " + std::to_string(page.page) +
                                    " '" + pdfPath + "' '" + stem + "'";
        if (std::system(command.c_str()) != 0) {
            // An empty image signals failure, so callers should check for it before drawing on the
            // result.
            return cv::Mat();
        }
        cv::Mat image = cv::imread(stem + ".pgm", cv::IMREAD_GRAYSCALE);
        std::error_code ignored;
        // The pixels are already in memory. The error code overload keeps a failed removal from
        // throwing.
        std::filesystem::remove(stem + ".pgm", ignored);
        return image;
    };
}

// Changes the page in place, so it must be the base raster at the same dpi, not yet passed through
// Scan.
void FillBubble(cv::Mat& page, const LayoutPage& layoutPage, const SheetCircle& circle, double dpi,
                Pencil pencil, std::mt19937& random) {
    const double scale = dpi / kPointsPerInch;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double radius = circle.r * scale;
    // Shifts the centre by up to a tenth of the radius along each axis.
    const cv::Point2d centre =
        ToPixels(layoutPage, circle.x, circle.y, dpi) +
        cv::Point2d((unit(random) - 0.5) * 0.2 * radius, (unit(random) - 0.5) * 0.2 * radius);
    // Half-axes of 0.88 to 1.03 and 0.80 to 0.95 of the radius, so a mark may leave a rim
    // uncovered or just cross the ring.
    const cv::Size axes(static_cast<int>(radius * (0.88 + 0.15 * unit(random))),
                        static_cast<int>(radius * (0.8 + 0.15 * unit(random))));
    // The ellipse is drawn into a mask of the bubble's box only.
    const int half = static_cast<int>(std::ceil(radius * 1.3));
    // The box reaches 1.3 radii, more than the longest half-axis. It is clipped to the page so
    // that the pixel access below stays inside the image.
    const cv::Rect box =
        cv::Rect(Rounded(centre) - cv::Point(half, half), cv::Size(2 * half, 2 * half)) &
        cv::Rect(0, 0, page.cols, page.rows);
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8UC1);
    cv::ellipse(mask, Rounded(centre) - box.tl(), axes, unit(random) * 180.0, 0.0, 360.0,
                cv::Scalar(255), cv::FILLED, cv::LINE_AA);
    // Faint lead averages 200, lighter than the printed numeral at 185, so the numeral mostly
    // shows through.
    const double shade = pencil == Pencil::Dark ? 45.0 : pencil == Pencil::MidGray ? 128.0 : 200.0;
    std::normal_distribution<double> grain(0.0, 18.0);
    for (int row = box.y; row < box.y + box.height; ++row) {
        for (int column = box.x; column < box.x + box.width; ++column) {
            const double cover = mask.at<std::uint8_t>(row - box.y, column - box.x) / 255.0;
            if (cover <= 0.0) {
                continue;
            }
            // Graphite over paper: the darker of the two wins.
            const double lead = std::clamp(shade + grain(random), 0.0, 255.0);
            std::uint8_t& pixel = page.at<std::uint8_t>(row, column);
            // Cover blends the antialiased edge. With cover 0.6, lead 45 and paper 250 the pixel
            // becomes 27 + 100 = 127.
            const double mixed = cover * std::min<double>(lead, pixel) + (1.0 - cover) * pixel;
            pixel = static_cast<std::uint8_t>(std::lround(mixed));
        }
    }
}

// The order matters: specks come after the blur and stay sharp, and JPEG comes last so that its
// artefacts affect everything before it.
cv::Mat Scan(const cv::Mat& page, const Distortion& distortion, std::mt19937& random) {
    const int marginX = static_cast<int>(page.cols * kBedMargin);
    const int marginY = static_cast<int>(page.rows * kBedMargin);
    cv::Mat bed;
    cv::copyMakeBorder(page, bed, marginY, marginY, marginX, marginX, cv::BORDER_CONSTANT,
                       cv::Scalar(kScannerBed));
    const cv::Point2f centre(bed.cols / 2.0f, bed.rows / 2.0f);
    const cv::Mat turn = cv::getRotationMatrix2D(centre, distortion.degrees, distortion.scale);
    // The size follows the scale but not the angle, so corners turned out of the frame are cut
    // off. The bed margin gives the page some room before that happens.
    const cv::Size size(static_cast<int>(bed.cols * distortion.scale),
                        static_cast<int>(bed.rows * distortion.scale));
    cv::Mat adjusted = turn.clone();
    // The rotation keeps the old centre fixed; this shift moves it to the centre of the resized
    // image. At scale 0.5 a bed 2678 wide becomes 1339, and the shift is -669.5.
    adjusted.at<double>(0, 2) += (size.width - bed.cols) / 2.0;
    adjusted.at<double>(1, 2) += (size.height - bed.rows) / 2.0;
    cv::Mat scan;
    cv::warpAffine(bed, scan, adjusted, size, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(kScannerBed));
    if (distortion.upsideDown) {
        cv::rotate(scan, scan, cv::ROTATE_180);
    }
    if (distortion.blurSigma > 0.0) {
        // The empty kernel size makes OpenCV derive it from sigma, which must then be positive,
        // hence the guard.
        cv::GaussianBlur(scan, scan, cv::Size(), distortion.blurSigma);
    }
    if (distortion.speckle > 0.0) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // A share of 0.001 on ten million pixels gives ten thousand specks. They may overlap, and
        // about three in ten have radius 1 and cover more than one pixel.
        const auto specks = static_cast<long>(distortion.speckle * scan.total());
        for (long i = 0; i < specks; ++i) {
            const cv::Point at(static_cast<int>(unit(random) * scan.cols),
                               static_cast<int>(unit(random) * scan.rows));
            cv::circle(scan, at, unit(random) < 0.7 ? 0 : 1,
                       cv::Scalar(unit(random) < 0.5 ? kInk : kPaper), cv::FILLED);
        }
    }
    if (distortion.colour) {
        // OpenCV orders channels blue, green, red, so paper at 250 becomes 240, 245, 250, a warm
        // tint.
        std::vector<cv::Mat> channels = {scan * 0.96, scan * 0.98, scan.clone()};
        cv::merge(channels, scan);
    }
    if (distortion.jpegQuality > 0) {
        std::vector<std::uint8_t> bytes;
        cv::imencode(".jpg", scan, bytes, {cv::IMWRITE_JPEG_QUALITY, distortion.jpegQuality});
        // Reading unchanged keeps a grey scan at one channel and a colour one at three.
        scan = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
    }
    return scan;
}

bool WriteScanPdf(const std::string& path, const std::vector<cv::Mat>& pages, double dpi) {
    // No error handler is set, so failures show up as null handles and status codes, which are
    // checked below.
    HPDF_Doc document = HPDF_New(nullptr, nullptr);
    if (document == nullptr) {
        return false;
    }
    bool drawn = true;
    for (const cv::Mat& image : pages) {
        std::vector<std::uint8_t> jpeg;
        cv::imencode(".jpg", image, jpeg, {cv::IMWRITE_JPEG_QUALITY, 85});
        HPDF_Image embedded =
            HPDF_LoadJpegImageFromMem(document, jpeg.data(), static_cast<HPDF_UINT>(jpeg.size()));
        HPDF_Page page = HPDF_AddPage(document);
        if (embedded == nullptr || page == nullptr) {
            drawn = false;
            // Leaves the loop instead of returning, so that the document is still freed below.
            break;
        }
        // Page size in points, so that the image has the given dpi: 2678 pixels at 300 dpi make
        // 642.72 points.
        const double width = image.cols * kPointsPerInch / dpi;
        const double height = image.rows * kPointsPerInch / dpi;
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(width));
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(height));
        HPDF_Page_DrawImage(page, embedded, 0, 0, static_cast<HPDF_REAL>(width),
                            static_cast<HPDF_REAL>(height));
    }
    const bool saved = drawn && HPDF_SaveToFile(document, path.c_str()) == HPDF_OK;
    // Also releases the pages and images, which belong to the document.
    HPDF_Free(document);
    return saved;
}

const SheetCircle* ChoiceCircle(const SheetLayout& layout, const LayoutPage& page, int list,
                                int choice, int form) {
    // The form index is not checked: layout.forms must have an entry there, even for the default
    // 0.
    const SheetForm& order = layout.forms[static_cast<std::size_t>(form)];
    for (const SheetBubble& bubble : page.bubbles) {
        // Bubbles carry the printed question number, which differs from the list number when a
        // form reorders questions, so it is translated before comparing.
        if (bubble.choice == choice && layout.ListNumber(order, bubble.question) == list) {
            // Points into the page, so it is valid only while the page's bubbles are left
            // unchanged.
            return &bubble.circle;
        }
    }
    return nullptr;
}

} // namespace quorvane::testing
