// The one way into the library: every export that works on the engine reads
//
//   return ExportCall("GetPageSize", VorlanBool{0})
//       .Page(page)
//       .Require(width && height)
//       .Run([&] { ... the export's own logic ... });
//
// Run makes the checks in a fixed order: the argument checks and null handles
// first (the failure result, without the lock, and the line of the first
// failing check that has one), then the EngineLock in the
// export's lane, then every named handle against the registry (a stale one
// gives the failure result, and the line the export reports for it, if any),
// and only then the body, inside the exception barrier (GuardedExport). The
// lock is held until the body returns.
#ifndef VORLAN_CORE_EXPORT_CALL_H_
#define VORLAN_CORE_EXPORT_CALL_H_

#include <array>
#include <cstddef>
#include <utility>

#include "core/engine_lock.h"
#include "core/export_guard.h"
#include "fpdfview.h"

namespace vorlan {

// What a stale handle writes: nothing, "<export>: STALE HANDLE detected", or
// that line with the closed page's address, "... (page %p already closed)".
// An export with a line of its own passes a function.
using StaleReport = void (*)(const char* exportName, const void* handle);

namespace stale {
void Plain(const char* exportName, const void* handle);
void PageClosed(const char* exportName, const void* handle);
}  // namespace stale

namespace export_call {

enum class HandleKind { kDocument, kPage, kTextPage, kTextSearch, kAnnotation, kForm, kFormOfPage };

struct HandleCheck {
  HandleKind kind;
  const void* handle;
  StaleReport report;
  // kFormOfPage: the page the form handle must belong to.
  const void* page = nullptr;
};

// The registry's verdict on one handle; the caller holds the EngineLock.
bool IsLive(const HandleCheck& check);

}  // namespace export_call

// The builder shared by the two forms of ExportCall below.
template <typename Self>
class ExportChecks {
 public:
  // Short interactive queries take the priority lane.
  Self& Priority() {
    lane_ = Lane::kPriority;
    return self();
  }
  // Argument checks that need no engine: false gives the failure result
  // before the lock is taken.
  Self& Require(bool ok) {
    ok_ = ok_ && ok;
    return self();
  }
  // The same, with the line the export writes when this is the first check
  // that fails: `report` is a callable (a lambda calling LogLine) that Run
  // calls inside the barrier, before the lock. It is kept by address, so it
  // must live as long as the call: a lambda written in the one statement
  // `return ExportCall(...)...Run(...);` does.
  template <typename Report>
  Self& Require(bool ok, const Report& report) {
    if (ok_ && !ok) {
      failureReport_ = &report;
      failureThunk_ = [](const void* r) { (*static_cast<const Report*>(r))(); };
    }
    return Require(ok);
  }
  // The handles the export works on: null gives the failure result before
  // the lock, one the registry no longer knows gives it under the lock, with
  // `report`'s line.
  Self& Document(FPDF_DOCUMENT document, StaleReport report = nullptr) {
    return Handle(export_call::HandleKind::kDocument, document, report);
  }
  Self& Page(FPDF_PAGE page, StaleReport report = nullptr) {
    return Handle(export_call::HandleKind::kPage, page, report);
  }
  Self& TextPage(FPDF_TEXTPAGE text, StaleReport report = nullptr) {
    return Handle(export_call::HandleKind::kTextPage, text, report);
  }
  Self& TextSearch(FPDF_SCHHANDLE search, StaleReport report = nullptr) {
    return Handle(export_call::HandleKind::kTextSearch, search, report);
  }
  // A stale annotation always writes "<export>: STALE HANDLE detected".
  Self& Annotation(FPDF_ANNOTATION annotation) {
    return Handle(export_call::HandleKind::kAnnotation, annotation, stale::Plain);
  }
  // A live form-fill handle; with a page, also that page live and the form
  // its document's (IsFormHandleForPage). Both are silent when stale.
  Self& Form(FPDF_FORMHANDLE form) { return Handle(export_call::HandleKind::kForm, form, nullptr); }
  Self& FormOfPage(FPDF_FORMHANDLE form, FPDF_PAGE page) {
    if (!page) ok_ = false;
    return Handle(export_call::HandleKind::kFormOfPage, form, nullptr, page);
  }

 protected:
  explicit ExportChecks(const char* exportName) : name_(exportName) {}

  // Under the lock: every named handle live, or the first stale one's line
  // and false.
  bool HandlesLive() const {
    for (size_t i = 0; i < count_; ++i) {
      if (export_call::IsLive(checks_[i])) continue;
      if (checks_[i].report) checks_[i].report(name_, checks_[i].handle);
      return false;
    }
    return true;
  }

  // Before the lock: whether every argument check passed; if not, the first
  // failing check's line, if it has one.
  bool ArgumentsOk() const {
    if (!ok_ && failureThunk_) failureThunk_(failureReport_);
    return ok_;
  }

  const char* name_;
  Lane lane_ = Lane::kNormal;
  bool ok_ = true;

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Self& Handle(export_call::HandleKind kind, const void* handle, StaleReport report,
               const void* page = nullptr) {
    if (!handle || count_ == checks_.size()) {
      ok_ = false;
    } else {
      checks_[count_++] = {kind, handle, report, page};
    }
    return self();
  }

  std::array<export_call::HandleCheck, 3> checks_{};
  size_t count_ = 0;
  const void* failureReport_ = nullptr;
  void (*failureThunk_)(const void*) = nullptr;
};

template <typename Result>
class [[nodiscard]] ExportCall : public ExportChecks<ExportCall<Result>> {
 public:
  ExportCall(const char* exportName, Result failure)
      : ExportChecks<ExportCall<Result>>(exportName), failure_(failure) {}

  // The checks, the lock, and `body` inside the exception barrier; the
  // body's result converts to the export's.
  template <typename Body>
  Result Run(Body&& body) noexcept {
    return GuardedExport(this->name_, failure_, [&]() -> Result {
      if (!this->ArgumentsOk()) return failure_;
      EngineLockGuard lock(this->lane_);
      if (!this->HandlesLive()) return failure_;
      return static_cast<Result>(std::forward<Body>(body)());
    });
  }

 private:
  Result failure_;
};

// Exports without a result.
template <>
class [[nodiscard]] ExportCall<void> : public ExportChecks<ExportCall<void>> {
 public:
  explicit ExportCall(const char* exportName) : ExportChecks<ExportCall<void>>(exportName) {}

  template <typename Body>
  void Run(Body&& body) noexcept {
    GuardedExport(name_, [&] {
      if (!ArgumentsOk()) return;
      EngineLockGuard lock(lane_);
      if (!HandlesLive()) return;
      std::forward<Body>(body)();
    });
  }
};

ExportCall(const char*)->ExportCall<void>;

}  // namespace vorlan

#endif  // VORLAN_CORE_EXPORT_CALL_H_
