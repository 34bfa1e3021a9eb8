#pragma once

// Fitting a scanned page to the layout: marks, orientation and the QR code.

#include "grade/SheetLayout.h"

#include <opencv2/core.hpp>

#include <optional>
#include <string>

namespace quorvane {

struct Registration {
    cv::Matx33d toScan;               // layout points to scan pixels
    const LayoutPage* page = nullptr; // the layout page the QR code names
    std::string qrText;
    int quarterTurns = 0; // how the sheet lay: 0 upright, 2 upside down
    double white = 255.0; // grey level of the paper
    double black = 0.0;   // grey level of the marks
};

struct RegistrationResult {
    std::optional<Registration> registration;
    std::string refusal; // why the page cannot be read, when it cannot
};

// The QR text's parts: "QVS1:<exam id>:<page>".
struct SheetQrText {
    std::string examId;
    int page = 0;
};
// Nothing for any other text.
std::optional<SheetQrText> ParseSheetQrText(const std::string& text);

// Finds the marks, tries the sheet upright, upside down and at a quarter turn, and takes the
// first way whose QR code reads upright and names a page of the layout. Refused: no marks, no
// readable QR code, another exam's code, or a page the layout does not have.
RegistrationResult RegisterPage(const cv::Mat& gray, const SheetLayout& layout);

} // namespace quorvane
