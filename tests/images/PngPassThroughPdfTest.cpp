/*
 * Puts PNG files into PDFs through the pass-through loader and compares the result with what
 * libHaru makes of the same images. One test renders whole papers and compares their pixels;
 * another compares the bytes of a single image object with a reference built from library calls,
 * and has qpdf decode it. The remaining tests cover files the loader leaves alone, a document
 * already in error, failing allocations and repeated loads. Each test works in a temporary folder
 * of its own, and the rendering and decoding need pdftoppm and qpdf installed.
 */
#include "images/PngPassThrough.h"

#include "fs/Files.h"

#include "LimitedAllocator.h"
#include "support/PaperTools.h"
#include "support/PngWriter.h"

#include <gtest/gtest.h>
#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quorvane {
namespace {

using testing::LimitedAlloc;
using testing::PlainFree;
using testing::PngSpec;

constexpr HPDF_REAL kPageWidth = 800;
constexpr HPDF_REAL kPageHeight = 800;
constexpr HPDF_REAL kDrawScale = 3; // each image pixel covers 3 x 3 rendered pixels
// An image is drawn 61 * 3 = 183 wide and 37 * 3 = 111 high, so it stays inside its cell and does
// not touch its neighbours. Four cells fill the page's width of 800, and four rows its height.
constexpr HPDF_REAL kCellSize = 200;
constexpr int kCellsPerRow = 4;
constexpr std::uint32_t kImageWidth = 61;
constexpr std::uint32_t kImageHeight = 37;

struct ErrorLog {
    int count = 0;
};

// Counts the error and returns, so the library call that failed comes back to its caller with null
// or a status.
void RecordError(HPDF_STATUS /*errorNo*/, HPDF_STATUS /*detailNo*/, void* userData) {
    ++static_cast<ErrorLog*>(userData)->count;
}

// A document set up like the composer's: compression of every stream on.
class Document {
public:
    // With this mode on, an image stream could be given a compression of its own on top of the
    // PNG's, which the tests for a single filter would show.
    Document() : doc(HPDF_New(RecordError, &log)) { HPDF_SetCompressionMode(doc, HPDF_COMP_ALL); }
    ~Document() { HPDF_Free(doc); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Reads libHaru's own cross-reference table, where each new indirect object adds an entry.
    // Comparing two counts tells whether a call left anything in the document.
    HPDF_UINT ObjectCount() const { return doc->xref->entries->count; }

    HPDF_Doc doc;
    ErrorLog log;
};

class TempFolder {
public:
    TempFolder() {
        // There is a current test only while one runs, so a folder has to be created inside a
        // test's body. Process id and test name together keep tests that run at the same time
        // apart.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               ("quorvane-png-pdf-" + std::to_string(::getpid()) + "-" + test->name());
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }

    // An empty name gives the folder's own path with a separator at its end, which one test uses
    // as the path of a folder.
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// Varied samples, so that libpng picks different row filters and the predictor is exercised.
std::uint32_t VariedSample(const PngSpec& spec, std::uint32_t x, std::uint32_t y, int channel) {
    // For x = 2, y = 3 and channel 1 this is (62 + 51 + 91) ^ 6 = 204 ^ 6 = 202. An 8-bit sample
    // is then 202, a palette index 202 % 16 = 10, and a 16-bit sample 202 * 4099 % 65536 = 41566.
    const std::uint32_t value =
        (x * 31 + y * 17 + static_cast<std::uint32_t>(channel) * 91) ^ (x * y);
    if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
        // Indexes from 0 to 15 fit into 4 bits, so the same rule serves the palette images of both
        // depths.
        return value % 16;
    }
    return spec.bitDepth == 16 ? (value * 4099) % 65536 : value % 256;
}

PngSpec Spec(int colorType, int bitDepth = 8, bool interlaced = false, bool transparency = false) {
    return PngSpec{.width = kImageWidth,
                   .height = kImageHeight,
                   .colorType = colorType,
                   .bitDepth = bitDepth,
                   .interlaced = interlaced,
                   .withTransparency = transparency};
}

struct PaperImage {
    std::string name;
    PngSpec spec;
    // What the test expects of the loader: in this list it takes 8-bit gray, RGB and palette
    // images without transparency or interlacing.
    bool taken; // by the pass-through loader
};

// Built once and then shared. The order matters, because the results of a paper are matched with
// this list by position.
const std::vector<PaperImage>& PaperImages() {
    static const std::vector<PaperImage> images = {
        {"gray", Spec(PNG_COLOR_TYPE_GRAY), true},
        {"rgb", Spec(PNG_COLOR_TYPE_RGB), true},
        {"palette", Spec(PNG_COLOR_TYPE_PALETTE), true},
        {"rgba", Spec(PNG_COLOR_TYPE_RGB_ALPHA), false},
        {"gray-alpha", Spec(PNG_COLOR_TYPE_GRAY_ALPHA), false},
        {"palette-trns", Spec(PNG_COLOR_TYPE_PALETTE, 8, false, true), false},
        {"interlaced", Spec(PNG_COLOR_TYPE_RGB, 8, true), false},
        {"rgb16", Spec(PNG_COLOR_TYPE_RGB, 16), false},
        {"gray16", Spec(PNG_COLOR_TYPE_GRAY, 16), false},
        {"palette4", Spec(PNG_COLOR_TYPE_PALETTE, 4), false},
    };
    return images;
}

std::string WriteImage(const TempFolder& folder, const PaperImage& image) {
    const std::string path = folder.File(image.name + ".png");
    EXPECT_TRUE(testing::WritePng(path, image.spec, [&](std::uint32_t x, std::uint32_t y, int c) {
        return VariedSample(image.spec, x, y, c);
    }));
    return path;
}

// None leaves the page empty, as a picture of what a paper without images looks like.
enum class Loader { PassThroughFirst, LibraryOnly, None };

// Both vectors run parallel to the paths given to SavePaper and stay empty for Loader::None.
struct PaperOutcome {
    std::vector<bool> taken;  // by the pass-through loader
    std::vector<bool> loaded; // by either loader
    int errors = 0;           // reported by the library
};

// Draws every image (all of the same size) in its own cell of one page and saves the paper. A
// file no loader takes is skipped after its error, as the composer does.
PaperOutcome SavePaper(const std::vector<std::string>& paths, Loader loader,
                       const std::string& pdfPath) {
    Document document;
    HPDF_Page page = HPDF_AddPage(document.doc);
    HPDF_Page_SetWidth(page, kPageWidth);
    HPDF_Page_SetHeight(page, kPageHeight);
    PaperOutcome outcome;
    // With Loader::None the condition fails at once, and the page is saved without images.
    for (std::size_t i = 0; i < paths.size() && loader != Loader::None; ++i) {
        HPDF_Image image = nullptr;
        if (loader == Loader::PassThroughFirst) {
            image = LoadPngPassThrough(document.doc, paths[i]);
        }
        outcome.taken.push_back(image != nullptr);
        if (!image) {
            // Runs when the pass-through loader was not asked or did not take the file, so the
            // first kind of paper uses both loaders.
            image = HPDF_LoadPngImageFromFile(document.doc, paths[i].c_str());
        }
        outcome.loaded.push_back(image != nullptr);
        if (!image) {
            // libHaru keeps an error until it is reset and would refuse the next image because of
            // it.
            HPDF_ResetError(document.doc);
            continue;
        }
        const auto column = static_cast<HPDF_REAL>(i % kCellsPerRow);
        const auto row = static_cast<HPDF_REAL>(i / kCellsPerRow);
        // PDF coordinates start at the bottom left, so the row is subtracted to fill the page from
        // the top. Image 5 has column 1 and row 1, which puts its corner at x = 200 and y = 800 -
        // 400 = 400.
        HPDF_Page_DrawImage(page, image, column * kCellSize, kPageHeight - (row + 1) * kCellSize,
                            static_cast<HPDF_REAL>(kImageWidth) * kDrawScale,
                            static_cast<HPDF_REAL>(kImageHeight) * kDrawScale);
    }
    EXPECT_EQ(HPDF_SaveToFile(document.doc, pdfPath.c_str()), HPDF_OK);
    outcome.errors = document.log.count;
    return outcome;
}

// The page rendered by poppler at 72 dpi, as the bytes of a PNG file.
std::string Render(const std::string& pdfPath) {
    // With -singlefile pdftoppm adds just ".png" to the prefix and no page number, which is the
    // name read below.
    const std::string prefix = pdfPath + "-page";
    const std::string command =
        "pdftoppm -r 72 -png -singlefile '" + pdfPath + "' '" + prefix + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFileBytes(prefix + ".png");
}

TEST(PngPassThroughPaperTest, RendersTheSamePixelsAsTheLibraryLoader) {
    TempFolder folder;
    std::vector<std::string> paths;
    for (const PaperImage& image : PaperImages()) {
        paths.push_back(WriteImage(folder, image));
    }
    const std::string fastPdf = folder.File("fast.pdf");
    const std::string libraryPdf = folder.File("library.pdf");
    const std::string blankPdf = folder.File("blank.pdf");

    const PaperOutcome fast = SavePaper(paths, Loader::PassThroughFirst, fastPdf);
    const PaperOutcome library = SavePaper(paths, Loader::LibraryOnly, libraryPdf);
    SavePaper(paths, Loader::None, blankPdf);

    // The loop indexes both lists, so it must not run when their sizes differ.
    ASSERT_EQ(fast.taken.size(), PaperImages().size());
    for (std::size_t i = 0; i < fast.taken.size(); ++i) {
        SCOPED_TRACE(PaperImages()[i].name);
        EXPECT_EQ(fast.taken[i], PaperImages()[i].taken);
        // This libHaru refuses interlaced files (a libpng warning it takes for an error);
        // whatever it refuses must fail the same way on both papers.
        EXPECT_EQ(fast.loaded[i], library.loaded[i]);
    }
    // Trying the pass-through loader first must add no error to those the library reports for the
    // files it refuses.
    EXPECT_EQ(fast.errors, library.errors);
    const std::string fastPage = Render(fastPdf);
    const std::string libraryPage = Render(libraryPdf);
    ASSERT_FALSE(fastPage.empty());
    EXPECT_TRUE(fastPage == libraryPage) << "rendered pages differ";
    // Two empty pages would be equal as well; the comparison means something only if the page
    // differs from the blank one.
    EXPECT_NE(fastPage, Render(blankPdf)) << "no image was drawn";

    const auto [status, report] = testing::RunCommand("qpdf --check '" + fastPdf + "' 2>&1");
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("No syntax or stream encoding errors found"), std::string::npos)
        << report;
}

// The text of object id in a saved libHaru PDF, from "id 0 obj" to "stream".
std::string ObjectDictionary(const std::string& pdf, HPDF_UINT32 id) {
    // The newline in front keeps id 5 from matching inside "15 0 obj".
    const std::string start = "\n" + std::to_string(id) + " 0 obj";
    const std::size_t at = pdf.find(start);
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t end = pdf.find("stream\r\n", at);
    // The stream keyword is left out, so the image data can't add matches when the entries are
    // counted.
    return end == std::string::npos ? "" : pdf.substr(at, end - at);
}

std::size_t CountOf(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

// libHaru calls this when it has written the dictionary's entries, which puts the filter behind
// them. The text just declares the compression the PNG data already has; nothing is compressed
// here.
HPDF_STATUS WriteFlateFilter(HPDF_Dict /*image*/, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

// The same image made of the library's own objects: a stream dictionary with the entries added
// one by one, the data in a memory stream copied unchanged, the filter written last. What the
// library writes for it is what a pass-through image must write.
HPDF_Dict LibraryImage(HPDF_Doc doc, const PngImageData& png) {
    HPDF_MMgr mmgr = doc->mmgr;
    // This also enters the stream and its length object into the document's cross-reference table,
    // so the document frees them.
    HPDF_Dict image = HPDF_DictStream_New(mmgr, doc->xref);
    image->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    image->write_fn = WriteFlateFilter;
    // Entries are written in the order in which they are added. The test compares bytes, so this
    // order is part of what the loader has to match.
    HPDF_Dict_AddName(image, "Type", "XObject");
    HPDF_Dict_AddName(image, "Subtype", "Image");
    HPDF_Dict_AddNumber(image, "Width", static_cast<HPDF_INT32>(png.width));
    HPDF_Dict_AddNumber(image, "Height", static_cast<HPDF_INT32>(png.height));
    HPDF_Dict_AddNumber(image, "BitsPerComponent", png.bitDepth);
    if (png.colorType == PNG_COLOR_TYPE_PALETTE) {
        HPDF_Array indexed = HPDF_Array_New(mmgr);
        HPDF_Array_AddName(indexed, "Indexed");
        HPDF_Array_AddName(indexed, "DeviceRGB");
        // The colour space takes the highest index and not the number of entries: 48 palette bytes
        // are 16 colours, which gives 15.
        HPDF_Array_AddNumber(indexed, static_cast<HPDF_INT32>(png.palette.size() / 3) - 1);
        HPDF_Array_Add(
            indexed, HPDF_Binary_New(
                         mmgr, reinterpret_cast<HPDF_BYTE*>(const_cast<char*>(png.palette.data())),
                         static_cast<HPDF_UINT>(png.palette.size())));
        HPDF_Dict_Add(image, "ColorSpace", indexed);
    } else {
        HPDF_Dict_AddName(image, "ColorSpace",
                          png.colorType == PNG_COLOR_TYPE_RGB ? "DeviceRGB" : "DeviceGray");
    }
    HPDF_Dict parms = HPDF_Dict_New(mmgr);
    // Predictor 15 says that the rows are filtered as in PNG, with a byte in front of each row
    // naming its filter. PNG's IDAT data has this form, so it can be copied as it is.
    HPDF_Dict_AddNumber(parms, "Predictor", 15);
    // A palette image has one component per pixel, its index, although the palette's colours have
    // three.
    HPDF_Dict_AddNumber(parms, "Colors", png.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1);
    HPDF_Dict_AddNumber(parms, "BitsPerComponent", png.bitDepth);
    HPDF_Dict_AddNumber(parms, "Columns", static_cast<HPDF_INT32>(png.width));
    HPDF_Dict_Add(image, "DecodeParms", parms);
    HPDF_Stream_Write(image->stream, reinterpret_cast<const HPDF_BYTE*>(png.idat.data()),
                      static_cast<HPDF_UINT>(png.idat.size()));
    return image;
}

// The object's text from its first entry after /Length (whose object number differs) through
// the end of its stream.
std::string AfterLength(const std::string& pdf, HPDF_UINT32 id) {
    // Matches only if /Length comes first and refers to the very next object. Any other layout
    // gives an empty text, which the test refuses before it compares.
    const std::size_t at = pdf.find("\n" + std::to_string(id) + " 0 obj\n<<\n/Length " +
                                    std::to_string(id + 1) + " 0 R\n");
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t entries = pdf.find("/Type", at);
    const std::size_t end = pdf.find("endobj", at);
    return end == std::string::npos ? "" : pdf.substr(entries, end - entries);
}

TEST(PngPassThroughPaperTest, EmbedsTheImageDataUnchangedWithOneFlateFilter) {
    struct Row {
        std::string name;
        PngSpec spec;
        std::vector<std::string> dictionaryParts;
    };
    // The palette row expects highest index 15, so 16 entries, and a first colour of 00FF00
    // written in hex.
    const std::vector<Row> rows = {
        {"gray",
         Spec(PNG_COLOR_TYPE_GRAY),
         {"/ColorSpace /DeviceGray", "/Colors 1", "/Columns 61", "/Width 61", "/Height 37"}},
        {"rgb",
         Spec(PNG_COLOR_TYPE_RGB),
         {"/ColorSpace /DeviceRGB", "/Colors 3", "/Columns 61", "/Width 61", "/Height 37"}},
        {"palette",
         Spec(PNG_COLOR_TYPE_PALETTE),
         {"/ColorSpace [ /Indexed /DeviceRGB 15 <00FF00", "/Colors 1", "/Columns 61"}},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = WriteImage(folder, {row.name, row.spec, true});
        // Parsed separately from the loader's own run, to give the reference its entries and the
        // test the bytes the stream must hold.
        const std::optional<PngImageData> parsed = ParsePngForPassThrough(ReadFileBytes(path));
        ASSERT_TRUE(parsed.has_value());

        Document document;
        HPDF_Image image = LoadPngPassThrough(document.doc, path);
        ASSERT_NE(image, nullptr);
        // The reference goes into the same document as the loaded image, so both are written by
        // one save under the same settings.
        HPDF_Dict reference = LibraryImage(document.doc, *parsed);
        HPDF_Page page = HPDF_AddPage(document.doc);
        HPDF_Page_DrawImage(page, image, 10, 10, 61, 37);
        HPDF_Page_DrawImage(page, reference, 100, 10, 61, 37);
        const std::string pdfPath = folder.File(row.name + ".pdf");
        ASSERT_EQ(HPDF_SaveToFile(document.doc, pdfPath.c_str()), HPDF_OK);
        EXPECT_EQ(document.log.count, 0);

        const std::string pdf = ReadFileBytes(pdfPath);
        const HPDF_UINT32 id = image->header.obj_id & 0x00FFFFFF;
        const std::string dictionary = ObjectDictionary(pdf, id);
        ASSERT_FALSE(dictionary.empty());
        // A second filter would mean that data already compressed was compressed once more.
        EXPECT_EQ(CountOf(dictionary, "/Filter"), 1u) << dictionary;
        EXPECT_EQ(CountOf(dictionary, "FlateDecode"), 1u) << dictionary;
        EXPECT_NE(dictionary.find("/Filter /FlateDecode"), std::string::npos) << dictionary;
        EXPECT_NE(dictionary.find("/Predictor 15"), std::string::npos) << dictionary;
        EXPECT_NE(dictionary.find("/BitsPerComponent 8"), std::string::npos) << dictionary;
        for (const std::string& part : row.dictionaryParts) {
            EXPECT_NE(dictionary.find(part), std::string::npos) << part << " in " << dictionary;
        }
        // The dictionary's text ends where the stream keyword begins. Searching from its start and
        // adding the keyword's 8 bytes gives the first data byte.
        const std::size_t data = pdf.find("stream\r\n", pdf.find(dictionary)) + 8;
        EXPECT_EQ(pdf.substr(data, parsed->idat.size()), parsed->idat);
        // The end keyword right after the last expected byte shows that the stream holds nothing
        // more than the IDAT data.
        EXPECT_EQ(pdf.substr(data + parsed->idat.size(), 10), "\nendstream");
        // Its length object follows it and holds the data's size.
        EXPECT_NE(pdf.find("\n" + std::to_string(id + 1) + " 0 obj\n" +
                           std::to_string(parsed->idat.size()) + "\nendobj"),
                  std::string::npos);

        // Byte for byte what the library writes for the same entries and data.
        const std::string written = AfterLength(pdf, id);
        // Without this check two empty texts would pass as equal.
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written, AfterLength(pdf, reference->header.obj_id & 0x00FFFFFF));

        // An independent decoder (qpdf) undoes the filter and predictor to whole rows.
        const auto [status, samples] =
            testing::RunCommand("qpdf --show-object=" + std::to_string(id) +
                                " --filtered-stream-data '" + pdfPath + "'");
        EXPECT_EQ(status, 0);
        // 61 * 37 = 2257 bytes for gray and palette, 6771 for RGB. The filter byte of each row is
        // gone, as qpdf has undone the predictor.
        EXPECT_EQ(samples.size(), std::size_t{61} * 37 * testing::PngChannels(row.spec.colorType));
    }
}

TEST(PngPassThroughPaperTest, AddsNothingAndRaisesNothingForFilesItDoesNotTake) {
    TempFolder folder;
    const std::string rgba = WriteImage(folder, {"rgba", Spec(PNG_COLOR_TYPE_RGB_ALPHA), false});
    const std::string gray = WriteImage(folder, {"gray", Spec(PNG_COLOR_TYPE_GRAY), true});
    const std::string truncated = folder.File("truncated.png");
    {
        const std::string bytes = ReadFileBytes(gray);
        // The IEND chunk is 12 bytes long, so a cut of 30 also takes away part of what stands
        // before it.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() - 30);
    }
    struct Row {
        std::string name;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"RGBA image", rgba},
        {"truncated file", truncated},
        {"missing file", folder.File("missing.png")},
        {"a folder", folder.File("")},
        {"empty path", ""},
    };
    // One document serves all rows, so it must stay free of errors from one refused file to the
    // next.
    Document document;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HPDF_UINT objects = document.ObjectCount();
        // Null is how the loader declines a file. With no object added and no error raised, the
        // caller can go on to the library's loader with the same document.
        EXPECT_EQ(LoadPngPassThrough(document.doc, row.path), nullptr);
        EXPECT_EQ(document.ObjectCount(), objects);
        EXPECT_EQ(document.log.count, 0);
        EXPECT_EQ(HPDF_GetError(document.doc), HPDF_OK);
    }
    // The file itself is one the loader takes, so the missing document is the reason for the null.
    EXPECT_EQ(LoadPngPassThrough(nullptr, gray), nullptr);
    EXPECT_EQ(EmbedPngPassThrough(document.doc, "not a PNG"), nullptr);
    EXPECT_EQ(document.log.count, 0);
}

// A document with an unhandled error is refused by the library's loader with an error of its
// own; the pass-through loader leaves that report to it.
TEST(PngPassThroughPaperTest, LeavesADocumentInErrorToTheLibrary) {
    TempFolder folder;
    const std::string gray = WriteImage(folder, {"gray", Spec(PNG_COLOR_TYPE_GRAY), true});
    Document document;
    // The missing file makes the library report one error and keep it in the document, which is
    // the state this test needs.
    EXPECT_EQ(HPDF_LoadPngImageFromFile(document.doc, folder.File("missing.png").c_str()), nullptr);
    ASSERT_EQ(document.log.count, 1);
    ASSERT_NE(HPDF_GetError(document.doc), HPDF_OK);

    EXPECT_EQ(LoadPngPassThrough(document.doc, gray), nullptr);
    // The count stays at 1: the loader declined without reporting anything of its own.
    EXPECT_EQ(document.log.count, 1);

    HPDF_ResetError(document.doc);
    // The same file is taken once the error is cleared, so the refusal came from the document's
    // state and not from the image.
    EXPECT_NE(LoadPngPassThrough(document.doc, gray), nullptr);
}

// Every allocation of the embedding fails once in turn: the loader gives nullptr with the
// error reported once, and the document still frees everything (the sanitizer build checks).
TEST(PngPassThroughPaperTest, ReportsAFailedAllocationOnce) {
    TempFolder folder;
    for (const PaperImage& kind : {PaperImage{"gray", Spec(PNG_COLOR_TYPE_GRAY), true},
                                   PaperImage{"palette", Spec(PNG_COLOR_TYPE_PALETTE), true}}) {
        const std::string path = WriteImage(folder, kind);
        int failures = 0;
        // Budget 0 fails the first allocation of the load, budget 1 the second, and so on until
        // the image is made. Each budget gets a new document.
        for (long budget = 0;; ++budget) {
            SCOPED_TRACE(kind.name + ", allocations allowed: " + std::to_string(budget));
            ASSERT_LT(budget, 1000);
            ErrorLog log;
            // Created before the limit is set, so the document's own allocations are not counted
            // and failures come from the load.
            HPDF_Doc doc = HPDF_NewEx(RecordError, LimitedAlloc, PlainFree, 0, &log);
            ASSERT_NE(doc, nullptr);
            testing::allocationsLeft = budget;
            HPDF_Image image = LoadPngPassThrough(doc, path);
            // Lifted straight after the load, as the next round has to create a document without a
            // limit.
            testing::allocationsLeft = -1;
            // A failed load must report exactly one error and leave the allocation error in the
            // document; a successful one reports none.
            EXPECT_EQ(log.count, image ? 0 : 1);
            EXPECT_EQ(HPDF_GetError(doc), image ? HPDF_OK : HPDF_FAILD_TO_ALLOC_MEM);
            HPDF_Free(doc);
            if (image) {
                break;
            }
            ++failures;
        }
        EXPECT_GE(failures, 4); // the dictionary, its entry list, the length, their table entries
    }
}

TEST(PngPassThroughPaperTest, EmbedsTheFileAgainAtEveryLoad) {
    TempFolder folder;
    const std::string rgb = WriteImage(folder, {"rgb", Spec(PNG_COLOR_TYPE_RGB), true});
    Document document;
    const HPDF_UINT objects = document.ObjectCount();
    // The loader does not look for an earlier image of the same file, so the second load returns
    // an object of its own and the document grows again by two.
    HPDF_Image first = LoadPngPassThrough(document.doc, rgb);
    HPDF_Image second = LoadPngPassThrough(document.doc, rgb);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Each image is its stream object and the indirect length of the stream.
    EXPECT_EQ(document.ObjectCount(), objects + 4);
}

} // namespace
} // namespace quorvane
