#pragma once

// Runs the PDF tools of the checks (poppler-utils, qpdf) on a written paper, and reads back
// the pixels of a rendered page.

#include <png.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::testing {

struct CommandOutput {
    int status = -1; // exit status; -1 when the command did not run or end normally
    std::string out; // standard output
};

// Runs a shell command and collects its standard output; standard error goes to the test log.
inline CommandOutput RunCommand(const std::string& command) {
    CommandOutput result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t size = 0;
    while ((size = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), size);
    }
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

// A gray image, one byte per pixel, 0 black and 255 white, rows from the top.
struct GrayImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t At(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

inline std::optional<GrayImage> ReadGrayPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_GRAY;
    GrayImage gray;
    gray.width = image.width;
    gray.height = image.height;
    gray.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, gray.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return gray;
}

// The smallest box around the pixels darker than a threshold inside a region; empty (count
// 0) when the region has no ink.
struct InkBox {
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0; // inclusive
    std::uint32_t count = 0;
};

inline InkBox FindInk(const GrayImage& image, std::uint32_t left, std::uint32_t top,
                      std::uint32_t right, std::uint32_t bottom) {
    constexpr std::uint8_t kInkBelow = 200;
    InkBox box;
    for (std::uint32_t y = top; y < bottom && y < image.height; ++y) {
        for (std::uint32_t x = left; x < right && x < image.width; ++x) {
            if (image.At(x, y) >= kInkBelow) {
                continue;
            }
            if (box.count == 0) {
                box = {x, y, x, y, 0};
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            ++box.count;
        }
    }
    return box;
}

} // namespace quorvane::testing
