/*
 * Keeps each sheet size's name and measures in one table and derives the page layout from it.
 * PageSizeName and PageLayoutOf look a size up through InfoOf, while PageSizeFromName searches the
 * same table by name.
 */
#include "layout/PageSize.h"

#include "layout/PaperGeometry.h"

#include <algorithm>
#include <cctype>

namespace quorvane {

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;

// An inch is 25.4 mm or 72 points, so B4's 257 mm become about 728.5 points.
constexpr double Millimetres(double millimetres) {
    return millimetres * kPointsPerInch / kMillimetresPerInch;
}

struct PageSizeInfo {
    PageSize size;
    std::string_view name;
    double width;  // PDF points
    double height; // PDF points
};

constexpr PageSizeInfo kPageSizes[] = {
    {PageSize::A4, "A4", kPageWidth, kPageHeight},
    {PageSize::B4, "B4", Millimetres(257.0), Millimetres(364.0)},
    {PageSize::A3, "A3", Millimetres(297.0), Millimetres(420.0)},
    {PageSize::Letter, "Letter", 8.5 * kPointsPerInch, 11.0 * kPointsPerInch},
};

const PageSizeInfo& InfoOf(PageSize size) {
    for (const PageSizeInfo& info : kPageSizes) {
        if (info.size == size) {
            return info;
        }
    }
    // A value without a row gets the first one, so A4 has to stay at the top of the table.
    return kPageSizes[0];
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char may hold, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string_view PageSizeName(PageSize size) {
    return InfoOf(size).name;
}

std::optional<PageSize> PageSizeFromName(std::string_view name) {
    for (const PageSizeInfo& info : kPageSizes) {
        if (SameIgnoringCase(info.name, name)) {
            return info.size;
        }
    }
    return std::nullopt;
}

double PageLayout::TopLift() const {
    // Letter is 612 by 792 points, a height of about 1.29 widths against A4's 1.41, so at equal
    // width it is shorter and the lift is negative.
    return UnitHeight() - kPageHeight;
}

PageLayout PageLayoutOf(PageSize size) {
    const PageSizeInfo& info = InfoOf(size);
    // A4's own width divided by itself: exactly 1, so its layout is that of the fixed page.
    return PageLayout{info.width, info.height, info.width / kPageWidth};
}

} // namespace quorvane
