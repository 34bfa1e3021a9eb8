#pragma once

// Reads back what a PDF draws: qpdf rewrites it uncompressed (--qdf), and each page's content
// stream is interpreted for the few operators the paper uses.

#include <optional>
#include <string>
#include <vector>

namespace quorvane::testing {

struct PdfLine {
    double x1, y1, x2, y2;
    double width; // line width when stroked
};

struct PdfText {
    std::string font; // the font's /BaseFont
    double size;
    double x, y;              // text position of the object's first Td
    std::string bytes;        // the shown string, decoded
    std::vector<double> fill; // one gray level or three RGB components
};

struct PdfImage {
    std::string name; // the XObject resource name
    int objectNumber; // the image object, shared by every draw of a shared image
    int pixelWidth, pixelHeight;
    double x, y, width, height; // from the cm before Do: lower left corner and size
};

struct PdfPage {
    double width = 0, height = 0; // MediaBox size
    std::vector<PdfLine> lines;
    std::vector<PdfText> texts;
    std::vector<PdfImage> images;
    // Everything above in drawing order: "line" per stroked segment, "text " and the shown
    // bytes, "image " and the image's pixel width.
    std::vector<std::string> drawn;
};

struct PdfDocument {
    std::vector<PdfPage> pages;
    int imageObjects = 0; // image XObjects in the file
};

// nullopt when qpdf cannot read the file. workPath is where the uncompressed copy goes.
std::optional<PdfDocument> ReadPdf(const std::string& pdfPath, const std::string& workPath);

// The texts of a page whose bytes equal text.
std::vector<PdfText> TextsEqualTo(const PdfPage& page, const std::string& text);

} // namespace quorvane::testing
