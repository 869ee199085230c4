// Whole files into new files: several PDFs merged into one, and chosen
// pages of one PDF extracted into a new one, each written by the full save
// pipeline. Callers hold the EngineLock and have checked their pointers.
#ifndef VORLAN_ASSEMBLY_MERGE_EXTRACT_H_
#define VORLAN_ASSEMBLY_MERGE_EXTRACT_H_

#include "fpdfview.h"

namespace vorlan::assembly {

// The pages of `paths` (`count` files; `passwords` may be null, as may any
// entry) in order, written to `outputPath`. Nothing is written when a source
// cannot be opened ("MergeDocuments: Failed to load source doc: %s") or
// imported ("MergeDocuments: Failed to import pages from: %s").
bool MergeFiles(const char* const* paths, const char* const* passwords, int count,
                const char* outputPath, bool watermark);

// Pages `indices` (`count`, zero-based, in the order given) of the file at
// `sourcePath`, written to `outputPath`.
bool ExtractFilePages(const char* sourcePath, const char* password, const int* indices, int count,
                      const char* outputPath, bool watermark);

}  // namespace vorlan::assembly

#endif  // VORLAN_ASSEMBLY_MERGE_EXTRACT_H_
