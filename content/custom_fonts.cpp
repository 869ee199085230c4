#include "content/custom_fonts.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/font_cmap.h"
#include "content/font_kind.h"
#include "content/font_subset.h"
#include "content/to_unicode_cmap.h"
#include "core/document_state.h"
#include "core/log.h"
#include "core/platform.h"
#include "fpdf_edit.h"

namespace vorlan {
namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  const platform::UniqueFile file = platform::OpenFile(path.c_str(), "rb");
  if (!file) return false;
  bytes->clear();
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) {
    bytes->insert(bytes->end(), chunk, chunk + got);
  }
  return !std::ferror(file.get());
}

// Steps shared by both loaders once the program is in the data cache.
FPDF_FONT LoadCachedProgram(FPDF_DOCUMENT document, const std::string& key) {
  auto& cache = EmbeddedFontDataCache();
  auto entry = cache.find(key);
  if (entry == cache.end()) return nullptr;
  // The engine copies the program; the cache keeps its own.
  std::vector<uint8_t> program = entry->second;
  // A FontFile2 stream holds one font: a collection is embedded as its first
  // face, made a standalone font (the face glyph lookups read too).
  if (IsFontCollection(program)) {
    program = CollectionFace(program, 0);
    if (program.empty()) {
      LogLine("LoadCustomFont: Failed for '%s': cannot take the first face of the collection",
              key.c_str());
      return nullptr;
    }
  }
  const int kind = DetectFontType(program.data(), program.size(), key);
  if (kind == kFontUnusable) {
    cache.erase(key);
    return nullptr;
  }
  if (program.size() > UINT32_MAX) return nullptr;
  const uint32_t size = static_cast<uint32_t>(program.size());
  ScopedFPDFFont font;
  if (kind == kFontTrueType && !IsComplexScriptKey(key)) {
    const std::vector<uint8_t> cidToGid = BuildCidToGidMap(program);
    font.reset(FPDFText_LoadCidType2Font(document, program.data(), size,
                                         IdentityToUnicodeCMap().c_str(), cidToGid.data(),
                                         static_cast<uint32_t>(cidToGid.size())));
  }
  if (!font) font.reset(FPDFText_LoadFont(document, program.data(), size, kind, 1));
  if (!font) font.reset(FPDFText_LoadFont(document, program.data(), size, kind, 0));
  if (!font) {
    // The size is printed as %zu would print it (the format is checked as
    // the C runtime's, which on Windows knows no %zu).
    LogLine("LoadCustomFont: Failed for '%s' type=%d size=%s err=%lu", key.c_str(), kind,
            std::to_string(program.size()).c_str(), FPDF_GetLastError());
    return nullptr;
  }
  return StoreDocumentFont(document, key, std::move(font));
}

}  // namespace

FPDF_FONT LoadCustomFont(FPDF_DOCUMENT document, const std::string& key, const uint8_t* bytes,
                         size_t length) {
  if (FPDF_FONT font = FindDocumentFont(document, key)) return font;
  auto& cache = EmbeddedFontDataCache();
  if (!cache.count(key)) {
    // Checked before cache[key], which would insert an empty entry that later calls would take for
    // a known program.
    if (!bytes || length == 0) return nullptr;
    cache[key].assign(bytes, bytes + length);
  }
  return LoadCachedProgram(document, key);
}

FPDF_FONT LoadCustomFontFile(FPDF_DOCUMENT document, const std::string& path) {
  if (FPDF_FONT font = FindDocumentFont(document, path)) return font;
  std::vector<uint8_t> bytes;
  // Reading into a local vector leaves the bytes cached earlier for this path untouched when the
  // read fails.
  if (!ReadWholeFile(path, &bytes) || bytes.empty()) return nullptr;
  EmbeddedFontDataCache()[path] = std::move(bytes);
  return LoadCachedProgram(document, path);
}

ScopedFPDFFont LoadStandardFontFor(FPDF_DOCUMENT document, const std::string& name) {
  ScopedFPDFFont font(FPDFText_LoadStandardFont(document, name.c_str()));
  // The two symbol fonts get no substitute, since a text font would show different characters for
  // the same codes; the result may then be null.
  if (font || name == "Symbol" || name == "ZapfDingbats") return font;
  const char* fallback = "Helvetica";
  // Matching is case-sensitive and Times is tested first: an unknown "DejaVu Sans Mono" becomes
  // Courier, while "courier new" falls to Helvetica.
  if (name.find("Times") != std::string::npos) {
    fallback = "Times-Roman";
  } else if (name.find("Courier") != std::string::npos || name.find("Mono") != std::string::npos) {
    fallback = "Courier";
  }
  font.reset(FPDFText_LoadStandardFont(document, fallback));
  return font;
}

}  // namespace vorlan
