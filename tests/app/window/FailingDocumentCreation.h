#pragma once

namespace quorvane::testing {

// While on, the PDF library refuses to create a document, as it does when it runs out of
// memory; every other call is the library's own.
void FailDocumentCreation(bool fail);

} // namespace quorvane::testing
