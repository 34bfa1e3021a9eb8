#pragma once

// Internal to the paper library: the image XObject of a pass-through PNG as the document keeps
// it until the save. The library's own objects for an image (a dictionary entry of 136 bytes
// per key, a name object per name, a memory stream) cost some kilobytes each, which a paper of
// thousands of images cannot afford; here the library holds an empty dictionary and the length
// object only, and this object writes the entries and the data when the document is saved.

#include "images/PngChunks.h"
#include "images/PngFileData.h"

#include <hpdf.h>

#include <string>
#include <vector>

namespace quorvane {

// Adds the image XObject of png to doc, its data read at the save from the file. The document
// gets the image and its length as two objects, numbered and written as the library numbers
// and writes a stream dictionary, with the same bytes. nullptr when the library cannot
// allocate: its error has then been set on the document, not yet reported.
HPDF_Image NewPassThroughImage(HPDF_Doc doc, const PngLayout& png, PngFileData data);

// The same with the data held in memory (the IDAT chunks' data, concatenated).
HPDF_Image NewPassThroughImage(HPDF_Doc doc, const PngLayout& png, std::string data);

// The identity of the file whose data image reads at the save; nullptr when image is no
// pass-through image or holds its data in memory.
const FileIdentity* PassThroughImageFile(HPDF_Image image);

// The file data of doc's pass-through images in the order a save writes them (the order of the
// document's objects), each image whose data the save reads once.
std::vector<const PngFileData*> PassThroughFileData(HPDF_Doc doc);

// A new image object of doc with the same entries and data as image, a pass-through image of
// doc: what NewPassThroughImage made of the same file. nullptr as NewPassThroughImage gives.
HPDF_Image CopyPassThroughImage(HPDF_Doc doc, HPDF_Image image);

} // namespace quorvane
