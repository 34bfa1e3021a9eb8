#include "grade/PageRegistration.h"

#include "grade/MarkFinder.h"
#include "grade/QrReader.h"
#include "grade/SheetWarp.h"

#include <opencv2/imgproc.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace quorvane {

namespace {

constexpr std::string_view kQrPrefix = "QVS1:";
// The QR code is read from an upright copy with this many pixels per point, and this share
// of its side as white border around it (its quiet zone may be cut by the layout's square).
constexpr double kQrPixelsPerPoint = 4.0;
constexpr double kQrBorderShare = 0.25;
// A code zbar cannot read in grey (blurred, and speckled or compressed on top) is read again
// cleaned: a median of this aperture, in pixels of the upright copy, takes out specks well
// under a module (a module of 0.85 mm is near 10 pixels there); the blur is then taken back
// by an unsharp mask of this radius and weight before Otsu's threshold makes it black and white.
constexpr int kQrDespeckleAperture = 5;
constexpr double kQrUnsharpSigma = 6.0;
constexpr double kQrUnsharpWeight = 1.0;
// Upright first, then upside down, then the quarter turns.
constexpr std::array<int, 4> kTurnsTried = {0, 2, 1, 3};
constexpr std::size_t kCorners = 4;

// The marks' centres, in points, by the corner of the upright page each is nearest: top left,
// top right, bottom right, bottom left.
std::array<cv::Point2d, kCorners> LayoutCentres(const LayoutPage& page) {
    const std::array<cv::Point2d, kCorners> corners = {
        cv::Point2d(0.0, page.height), cv::Point2d(page.width, page.height),
        cv::Point2d(page.width, 0.0), cv::Point2d(0.0, 0.0)};
    std::array<cv::Point2d, kCorners> centres;
    for (std::size_t corner = 0; corner < kCorners; ++corner) {
        double nearest = INFINITY;
        for (const SheetMark& mark : page.marks) {
            const cv::Point2d centre(mark.x + mark.size / 2.0, mark.y + mark.size / 2.0);
            const double away = cv::norm(centre - corners[corner]);
            if (away < nearest) {
                nearest = away;
                centres[corner] = centre;
            }
        }
    }
    return centres;
}

double MarkSide(const LayoutPage& page) {
    double side = 0.0;
    for (const SheetMark& mark : page.marks) {
        side += mark.size;
    }
    return side / static_cast<double>(page.marks.size());
}

cv::Matx33d Fit(const std::array<cv::Point2d, kCorners>& layout,
                const std::array<cv::Point2d, kCorners>& scan, int turns) {
    std::array<cv::Point2f, kCorners> from;
    std::array<cv::Point2f, kCorners> to;
    for (std::size_t corner = 0; corner < kCorners; ++corner) {
        // Turned by a quarter, the sheet's top left lies at the image's top right.
        from[corner] =
            cv::Point2f(layout[(corner + kCorners - static_cast<std::size_t>(turns)) % kCorners]);
        to[corner] = cv::Point2f(scan[corner]);
    }
    return cv::Matx33d(cv::getPerspectiveTransform(from.data(), to.data()));
}

std::optional<std::string> ReadQr(const cv::Mat& gray, const cv::Matx33d& toScan,
                                  const SheetQr& qr) {
    const double border = qr.size * kQrBorderShare;
    const PointRect region{qr.x - border, qr.y - border, qr.size + 2.0 * border,
                           qr.size + 2.0 * border};
    const cv::Mat upright = WarpRegion(gray, toScan, region, kQrPixelsPerPoint);
    if (std::optional<std::string> text = ReadUprightQr(upright)) {
        return text;
    }
    cv::Mat clean;
    cv::medianBlur(upright, clean, kQrDespeckleAperture);
    cv::Mat spread;
    cv::GaussianBlur(clean, spread, cv::Size(), kQrUnsharpSigma);
    cv::addWeighted(clean, 1.0 + kQrUnsharpWeight, spread, -kQrUnsharpWeight, 0.0, clean);
    cv::threshold(clean, clean, 0, UCHAR_MAX, cv::THRESH_BINARY | cv::THRESH_OTSU);
    return ReadUprightQr(clean);
}

} // namespace

std::optional<SheetQrText> ParseSheetQrText(const std::string& text) {
    if (!text.starts_with(kQrPrefix)) {
        return std::nullopt;
    }
    const std::string rest = text.substr(kQrPrefix.size());
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    SheetQrText parts;
    parts.examId = rest.substr(0, colon);
    const char* first = rest.data() + colon + 1;
    const char* last = rest.data() + rest.size();
    const auto [end, error] = std::from_chars(first, last, parts.page);
    if (error != std::errc() || end != last || first == last || parts.page < 1) {
        return std::nullopt;
    }
    return parts;
}

RegistrationResult RegisterPage(const cv::Mat& gray, const SheetLayout& layout) {
    const LayoutPage& first = layout.pages.front();
    const std::optional<FoundMarks> marks =
        FindCornerMarks(gray, first.width, first.height, MarkSide(first));
    if (!marks) {
        return {std::nullopt, "the four registration marks were not found"};
    }
    for (const int turns : kTurnsTried) {
        // The pages of one sheet may differ in where their marks and QR code are.
        for (const LayoutPage& page : layout.pages) {
            const cv::Matx33d toScan = Fit(LayoutCentres(page), marks->centres, turns);
            const std::optional<std::string> text = ReadQr(gray, toScan, page.qr);
            if (!text) {
                continue;
            }
            const std::optional<SheetQrText> parts = ParseSheetQrText(*text);
            if (!parts) {
                return {std::nullopt, "the QR code \"" + *text + "\" is not an answer sheet's"};
            }
            if (parts->examId != layout.examId) {
                return {std::nullopt, "another exam's sheet (exam " + parts->examId +
                                          ", the layout is of exam " + layout.examId + ")"};
            }
            const LayoutPage* named = layout.FindPage(parts->page);
            if (named == nullptr) {
                return {std::nullopt,
                        "page " + std::to_string(parts->page) + " is not in the layout"};
            }
            Registration registration;
            registration.page = named;
            registration.toScan =
                named == &page ? toScan : Fit(LayoutCentres(*named), marks->centres, turns);
            registration.qrText = *text;
            registration.quarterTurns = turns;
            registration.white = marks->white;
            registration.black = marks->black;
            return {registration, {}};
        }
    }
    return {std::nullopt, "no readable QR code"};
}

} // namespace quorvane
