#pragma once

#include <opencv2/core.hpp>

#include <optional>
#include <string>

namespace quorvane {

// The text of the QR code in an 8-bit grey image, when one is found standing upright (a code
// read at a quarter or half turn is not taken: the sheet lies another way).
std::optional<std::string> ReadUprightQr(const cv::Mat& gray);

} // namespace quorvane
