// The objects a page takes with it when it is imported into another document
// (what CPDF_PageOrganizer copies: everything its dictionary reaches, other
// pages, the page tree and /Parent, /Prev, /First aside), with the bytes each
// takes in a saved file. Sizes are counted, never serialised into memory: a
// stream counts its dictionary and its raw data length.
#include <set>
#include <vector>

#include "core/fpdfapi/parser/cpdf_array.h"
#include "core/fpdfapi/parser/cpdf_dictionary.h"
#include "core/fpdfapi/parser/cpdf_document.h"
#include "core/fpdfapi/parser/cpdf_reference.h"
#include "core/fpdfapi/parser/cpdf_stream.h"
#include "core/fxcrt/fx_stream.h"
#include "fpdf_vorlan_ext.h"
#include "fpdfsdk/cpdfsdk_helpers.h"

namespace {

// "N 0 obj\r\n", "\r\nendobj\r\n" and the cross-reference entry.
constexpr unsigned long kObjectFrame = 12 + 10 + 20;
// "stream\r\n" and "\r\nendstream".
constexpr unsigned long kStreamFrame = 8 + 11;
constexpr int kMaxDepth = 200;

class CountingArchive final : public IFX_ArchiveStream {
 public:
  bool WriteBlock(pdfium::span<const uint8_t> data) override {
    size_ += static_cast<FX_FILESIZE>(data.size());
    return true;
  }
  FX_FILESIZE CurrentOffset() const override { return size_; }

 private:
  FX_FILESIZE size_ = 0;
};

unsigned long DirectSize(const CPDF_Object* object) {
  CountingArchive counter;
  if (const CPDF_Stream* stream = object->AsStream()) {
    stream->GetDict()->WriteTo(&counter, nullptr);
    return static_cast<unsigned long>(counter.CurrentOffset()) + kStreamFrame +
           static_cast<unsigned long>(stream->GetRawSize());
  }
  object->WriteTo(&counter, nullptr);
  return static_cast<unsigned long>(counter.CurrentOffset());
}

struct Walk {
  CPDF_Document* doc;
  std::set<uint32_t> seen;
  std::vector<std::pair<uint32_t, unsigned long>> found;

  void Visit(const CPDF_Object* object, int depth) {
    if (!object || depth > kMaxDepth) return;
    switch (object->GetType()) {
      case CPDF_Object::kReference: {
        const uint32_t number = object->AsReference()->GetRefObjNum();
        if (!seen.insert(number).second) return;
        RetainPtr<const CPDF_Object> target = doc->GetOrParseIndirectObject(number);
        if (!target) return;
        if (const CPDF_Dictionary* dict = target->AsDictionary()) {
          const ByteString type = dict->GetNameFor("Type");
          if (type == "Page" || type == "Pages") return;
        }
        found.push_back({number, DirectSize(target.Get()) + kObjectFrame});
        Visit(target.Get(), depth + 1);
        return;
      }
      case CPDF_Object::kDictionary: {
        CPDF_DictionaryLocker locker(pdfium::WrapRetain(object->AsDictionary()));
        for (const auto& it : locker) {
          if (it.first == "Parent" || it.first == "Prev" || it.first == "First") continue;
          Visit(it.second.Get(), depth + 1);
        }
        return;
      }
      case CPDF_Object::kArray: {
        CPDF_ArrayLocker locker(pdfium::WrapRetain(object->AsArray()));
        for (const auto& item : locker) Visit(item.Get(), depth + 1);
        return;
      }
      case CPDF_Object::kStream:
        Visit(object->AsStream()->GetDict().Get(), depth + 1);
        return;
      default:
        return;
    }
  }
};

}  // namespace

FPDF_EXPORT unsigned long FPDF_CALLCONV FPDF_GetPageFootprint(FPDF_DOCUMENT document,
                                                              int page_index, unsigned int* objects,
                                                              unsigned long* sizes,
                                                              unsigned long capacity) {
  CPDF_Document* doc = CPDFDocumentFromFPDFDocument(document);
  if (!doc || page_index < 0 || page_index >= doc->GetPageCount()) return 0;
  RetainPtr<const CPDF_Dictionary> page = doc->GetPageDictionary(page_index);
  if (!page) return 0;
  Walk walk{doc, {page->GetObjNum()}, {}};
  // The page itself (object number 0 stands for it: its copy is new).
  walk.found.push_back({0, DirectSize(page.Get()) + kObjectFrame});
  walk.Visit(page.Get(), 0);
  // Resources the page inherits from the page tree are copied into it.
  if (!page->KeyExist("Resources")) {
    RetainPtr<const CPDF_Dictionary> node = page->GetDictFor("Parent");
    for (int depth = 0; node && depth < kMaxDepth; ++depth, node = node->GetDictFor("Parent")) {
      if (RetainPtr<const CPDF_Object> resources = node->GetObjectFor("Resources")) {
        walk.found[0].second += DirectSize(resources->GetDirect().Get());
        walk.Visit(resources.Get(), 0);
        break;
      }
    }
  }
  if (objects && sizes) {
    for (unsigned long i = 0; i < capacity && i < walk.found.size(); ++i) {
      objects[i] = walk.found[i].first;
      sizes[i] = walk.found[i].second;
    }
  }
  return static_cast<unsigned long>(walk.found.size());
}
