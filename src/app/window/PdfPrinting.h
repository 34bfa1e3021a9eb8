#pragma once

class QPdfDocument;
class QPrinter;

namespace quorvane {

// Highest resolution a page is rendered at for printing, dots per inch; a printer of finer
// resolution gets the image scaled up (a high-resolution A4 page would need half a gigabyte).
inline constexpr int kMaxPrintDpi = 300;

// Prints the document's pages, or the printer's page range, one page per sheet, each scaled
// to fit the sheet and centred. False when the document has no pages or printing fails.
bool PrintPdfDocument(QPdfDocument& document, QPrinter& printer);

} // namespace quorvane
