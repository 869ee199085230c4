// Owners for engine handles that PDFium's own scoped handles do not cover,
// and a holder for process-wide tables of them that is never destroyed.
// Every owner closes its handle in its destructor, so it must be destroyed
// under the EngineLock.
#ifndef VORLAN_CORE_ENGINE_HANDLES_H_
#define VORLAN_CORE_ENGINE_HANDLES_H_

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "cpp/fpdf_scopers.h"
#include "fpdf_edit.h"
#include "fpdf_ppo.h"
#include "fpdf_vorlan_ext.h"

namespace vorlan {

struct FPDFXObjectCloser {
  void operator()(FPDF_XOBJECT xobject) const { FPDF_CloseXObject(xobject); }
};
using ScopedFPDFXObject = std::unique_ptr<std::remove_pointer_t<FPDF_XOBJECT>, FPDFXObjectCloser>;

struct FPDFPageSnapshotDestroyer {
  void operator()(FPDF_PAGESNAPSHOT snapshot) const { FPDFPage_DestroySnapshot(snapshot); }
};
using ScopedFPDFPageSnapshot =
    std::unique_ptr<std::remove_pointer_t<FPDF_PAGESNAPSHOT>, FPDFPageSnapshotDestroyer>;

struct FPDFRedactionScrubDestroyer {
  void operator()(FPDF_REDACTIONSCRUB plan) const { FPDFPage_DestroyRedactionScrub(plan); }
};
using ScopedRedactionScrub =
    std::unique_ptr<std::remove_pointer_t<FPDF_REDACTIONSCRUB>, FPDFRedactionScrubDestroyer>;

struct FPDFObjectTextsCloser {
  void operator()(FPDF_OBJECTTEXTS texts) const { FPDFText_CloseObjectTexts(texts); }
};
using ScopedFPDFObjectTexts =
    std::unique_ptr<std::remove_pointer_t<FPDF_OBJECTTEXTS>, FPDFObjectTextsCloser>;

// A value built on first use and never destroyed: tables that own engine
// handles must not close them at process exit, after the engine may have
// been stopped.
template <typename T>
class NeverDestroyed {
 public:
  template <typename... Args>
  explicit NeverDestroyed(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;
  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace vorlan

#endif  // VORLAN_CORE_ENGINE_HANDLES_H_
