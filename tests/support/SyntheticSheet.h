#pragma once

// Synthetic scans of answer sheets for the grader's tests and benchmark: a layout file like
// the one the sheet is written with, the page drawn from it, bubbles filled with pencil-like
// marks, and the page then turned, scaled, blurred, speckled and JPEG-compressed as a copier's
// scan would be.

#include "grade/SheetLayout.h"

#include <opencv2/core.hpp>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace quorvane::testing {

struct SheetPlan {
    std::string examId = "3f9a0c1d";
    int objective = 20; // objective questions, list numbers 1..objective
    int written = 2;    // short-answer questions after them
    int choices = 5;
    // Each form's order of list numbers; empty: no forms in the file.
    std::vector<std::vector<int>> forms;
};

// Layout JSON text for an A4 sheet of the plan: marks 6 mm square 10 mm from the edges, the
// QR code top right, 반/번호 digit columns and form bubbles top left, objective rows in groups
// of five, 25 to a column, three columns to a page.
std::string SheetLayoutJson(const SheetPlan& plan);

// The base raster of a layout page at dpi: 8-bit grey, white paper.
using BasePageSource = std::function<cv::Mat(const SheetLayout&, const LayoutPage&, double dpi)>;

// Draws the page from the layout: solid marks, the QR code of qrText (empty: the page's own),
// outlined bubbles with their numeral in light grey, question numbers.
cv::Mat DrawBasePage(const SheetLayout& layout, const LayoutPage& page, double dpi,
                     const std::string& qrText = {});

// The page of a PDF rendered with pdftoppm, for sheets written by the program itself.
BasePageSource RenderedBasePage(const std::string& pdfPath);

enum class Pencil {
    Dark,    // a firm mark
    MidGray, // a light mark, still to be read as marked
    Faint,   // a trace: an erasure, a brush of the pencil
};

// Fills a bubble with a noisy, slightly off-centre ellipse of the pencil's shade.
void FillBubble(cv::Mat& page, const LayoutPage& layoutPage, const SheetCircle& circle, double dpi,
                Pencil pencil, std::mt19937& random);

struct Distortion {
    double degrees = 0.0; // turned counter-clockwise
    double scale = 1.0;   // of the whole scan
    bool upsideDown = false;
    double blurSigma = 0.0; // pixels
    double speckle = 0.0;   // share of pixels hit by a dark or white speck
    int jpegQuality = 0;    // 0: no JPEG round trip
    bool colour = false;    // a three-channel scan with a slight paper tint
};

// The scan of a page: placed on a slightly larger scanner bed, turned and scaled, then
// blurred, speckled and compressed. Grey unless colour is asked for.
cv::Mat Scan(const cv::Mat& page, const Distortion& distortion, std::mt19937& random);

// Writes the images as a PDF, one page each, each embedded as a JPEG at the given dpi, as a
// copier's scan-to-PDF does. False when the file cannot be written.
bool WriteScanPdf(const std::string& path, const std::vector<cv::Mat>& pages, double dpi);

// The circle of the given list question's choice on a page, for the first form; nullptr if
// absent.
const SheetCircle* ChoiceCircle(const SheetLayout& layout, const LayoutPage& page, int list,
                                int choice, int form = 0);

} // namespace quorvane::testing
