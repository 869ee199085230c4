#include "core/form_handles.h"

#include <optional>
#include <unordered_map>

#include "core/engine_lock.h"
#include "core/registry.h"

namespace vorlan {
namespace {

std::unordered_map<FPDF_FORMHANDLE, std::unique_ptr<FormEnvironment>>& Registry() {
  static std::unordered_map<FPDF_FORMHANDLE, std::unique_ptr<FormEnvironment>> map;
  return map;
}

}  // namespace

void RegisterFormHandle(FPDF_FORMHANDLE handle, std::unique_ptr<FormEnvironment> env) {
  if (!handle || !env) return;
  Registry()[handle] = std::move(env);
}

bool IsFormHandleLive(FPDF_FORMHANDLE handle) { return handle && Registry().count(handle) != 0; }

bool IsFormHandleForPage(FPDF_FORMHANDLE handle, FPDF_PAGE page) {
  if (!handle) return false;
  auto it = Registry().find(handle);
  if (it == Registry().end()) return false;
  const std::optional<PageInfo> info = LookupPage(page);
  return info && info->document && info->document == it->second->document;
}

std::vector<FPDF_FORMHANDLE> FormHandlesOfDocument(FPDF_DOCUMENT document) {
  std::vector<FPDF_FORMHANDLE> result;
  for (const auto& [handle, env] : Registry()) {
    if (env->document == document) result.push_back(handle);
  }
  return result;
}

void ReleaseFormHandle(FPDF_FORMHANDLE handle) {
  VORLAN_REQUIRE_ENGINE_LOCK();
  if (!handle) return;
  FPDFDOC_ExitFormFillEnvironment(handle);
  Registry().erase(handle);
}

}  // namespace vorlan
