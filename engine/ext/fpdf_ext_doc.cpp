// Document-level extensions: information dictionary editing; the names of
// named destinations; the number of the encryption dictionary and the
// password a document was opened with; the source file's cross-reference
// form.
#include <algorithm>

#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_parser.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_string.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// Returns the document's information dictionary, creating it as a new
// indirect object referenced from the trailer when the file has none.
RetainPtr<CPDF_Dictionary> GetOrCreateInfo(CPDF_Document* doc) {
  if (RetainPtr<CPDF_Dictionary> info = doc->GetInfo()) {
    return info;
  }
  CPDF_Parser* parser = doc->GetParser();
  if (!parser || !parser->GetTrailer()) {
    return nullptr;
  }
  auto info = doc->NewIndirect<CPDF_Dictionary>();
  // The parser hands out its trailer as const, but it owns a mutable
  // dictionary; the writer copies from this dictionary when it saves.
  auto* trailer = const_cast<CPDF_Dictionary*>(parser->GetTrailer());
  trailer->SetNewFor<CPDF_Reference>("Info", doc, info->GetObjNum());
  return doc->GetInfo();
}

// The name `key` of `dict` holds when it is a name or a string, as
// NUL-terminated bytes.
unsigned long DestNameOf(const CPDF_Dictionary* dict, const char* key, void* buffer,
                         unsigned long length) {
  if (!dict) return 0;
  RetainPtr<const CPDF_Object> dest = dict->GetDirectObjectFor(key);
  if (!dest || !(dest->IsString() || dest->IsName())) return 0;
  const ByteString name = dest->GetString();
  const unsigned long needed = static_cast<unsigned long>(name.GetLength()) + 1;
  if (buffer && length >= needed) {
    auto* out = static_cast<char*>(buffer);
    std::copy(name.c_str(), name.c_str() + name.GetLength(), out);
    out[name.GetLength()] = '\0';
  }
  return needed;
}

}  // namespace

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFLink_GetDestName(FPDF_LINK link, void* buffer,
                                                             unsigned long length) {
  return DestNameOf(CPDFDictionaryFromFPDFLink(link), "Dest", buffer, length);
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDFAction_GetDestName(FPDF_ACTION action, void* buffer,
                                                               unsigned long length) {
  return DestNameOf(CPDFDictionaryFromFPDFAction(action), "D", buffer, length);
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_SetMetaText(FPDF_DOCUMENT document, FPDF_BYTESTRING key,
                                                     FPDF_WIDESTRING value) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc || !key || !key[0]) {
    return false;
  }
  if (!value) {
    RetainPtr<CPDF_Dictionary> info = doc->GetInfo();
    if (info) {
      info->RemoveFor(key);
    }
    return true;
  }
  RetainPtr<CPDF_Dictionary> info = GetOrCreateInfo(doc);
  if (!info) {
    return false;
  }
  // SAFETY: the caller passes a NUL-terminated string.
  WideString text = UNSAFE_BUFFERS(WideStringFromFPDFWideString(value));
  info->SetNewFor<CPDF_String>(key, text.AsStringView());
  return true;
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetEncryptObjectNumber(FPDF_DOCUMENT document) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
  if (!parser) return 0;
  RetainPtr<const CPDF_Dictionary> dict = parser->GetEncryptDict();
  return dict ? dict->GetObjNum() : 0;
}

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetOpenPassword(FPDF_DOCUMENT document, char* buffer,
                                                             unsigned long length) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  const CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
  if (!parser) return 0;
  const ByteString password = parser->GetPassword();
  const unsigned long needed = static_cast<unsigned long>(password.GetLength()) + 1;
  if (buffer && length >= needed) {
    std::copy_n(password.c_str(), needed, buffer);
  }
  return needed;
}

FPDF_EXPORT FPDF_BOOL FPDF_CALLCONV FPDF_HasObjectStreams(FPDF_DOCUMENT document) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  const CPDF_Parser* parser = doc ? doc->GetParser() : nullptr;
  if (!parser) return false;
  if (parser->IsXRefStream()) return true;
  // A hybrid file has a classic table last and its packed objects listed in
  // an older cross-reference stream; the merged table knows them. The
  // parser offers the table only through its testing accessor.
  const CPDF_CrossRefTable* table = parser->GetCrossRefTableForTesting();
  if (!table) return false;
  for (const auto& [number, info] : table->objects_info()) {
    if (info.type == CPDF_CrossRefTable::ObjectType::kCompressed) return true;
  }
  return false;
}
