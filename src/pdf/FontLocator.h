#pragma once

#include <optional>
#include <string>

namespace quorvane {

// The TrueType file that fontconfig lists for exactly this family and style ("NanumGothic",
// "Bold"), read from the configuration in force at the call (FONTCONFIG_FILE included).
// nullopt when no TrueType font of that family and style is installed, or fontconfig cannot
// load its configuration; a look-alike that fontconfig would substitute is never taken.
std::optional<std::string> FindTrueTypeFont(const std::string& family, const std::string& style);

} // namespace quorvane
