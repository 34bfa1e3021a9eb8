#pragma once

#include <string>

namespace quorvane {

// Checks the outline of a TrueType file before the PDF library reads it: the library trusts
// the file's table directory and crashes on a file that is no font at all. True when the file
// starts as a TrueType font (not a collection, not CFF outlines) whose table directory lies
// within the file and names, within the file, every table the library parses; else false
// with why set to one line. The tables' contents are not checked.
bool CheckTrueTypeFile(const std::string& path, std::string& why);

} // namespace quorvane
