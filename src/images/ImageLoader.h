#pragma once

namespace quorvane {

// Which PNG loader the drawing pass uses.
enum class ImageLoader {
    PassThrough, // compressed PNG data embedded unchanged where the file allows it, every
                 // other file decoded with libpng and embedded as 8-bit samples
    Library,     // every file decoded and embedded as 8-bit samples, as the library's own
                 // PNG loader embedded them (that loader itself is no longer used)
};

} // namespace quorvane
