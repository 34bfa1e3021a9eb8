#include "FailingDocumentCreation.h"

#include <hpdf.h>

#include <dlfcn.h>

namespace {

bool failing = false;

} // namespace

void quorvane::testing::FailDocumentCreation(bool fail) {
    failing = fail;
}

// The test program's own definition comes first for the composer; the library's is the next
// one of that name.
extern "C" HPDF_Doc HPDF_New(HPDF_Error_Handler handler, void* userData) {
    if (failing) {
        return nullptr;
    }
    using CreateDocument = HPDF_Doc (*)(HPDF_Error_Handler, void*);
    static const auto libraryNew = reinterpret_cast<CreateDocument>(dlsym(RTLD_NEXT, "HPDF_New"));
    return libraryNew(handler, userData);
}
