#include "core/progressive_renders.h"

#include <unordered_map>

#include "core/registry.h"
#include "fpdf_progressive.h"

namespace vorlan {
namespace {

// Guarded by the EngineLock.
std::unordered_map<FPDF_PAGE, uint64_t>& InFlight() {
  static std::unordered_map<FPDF_PAGE, uint64_t> renders;
  return renders;
}

uint64_t g_nextToken = 1;

}  // namespace

std::optional<PageMark> MarkOf(FPDF_PAGE page) {
  std::optional<PageInfo> entry = LookupPage(page);
  if (!entry) return std::nullopt;
  return PageMark{entry->document, entry->changeCount};
}

uint64_t BeginProgressiveRender(FPDF_PAGE page) {
  const uint64_t token = g_nextToken++;
  InFlight()[page] = token;
  return token;
}

bool IsProgressiveRenderCurrent(FPDF_PAGE page, uint64_t token) {
  auto it = InFlight().find(page);
  return it != InFlight().end() && it->second == token;
}

void EndProgressiveRender(FPDF_PAGE page) {
  auto it = InFlight().find(page);
  if (it == InFlight().end()) return;
  InFlight().erase(it);
  // A page closed since keeps no render state; only a live one is touched.
  if (IsPageLive(page)) FPDF_RenderPage_Close(page);
}

void ForgetProgressiveRender(FPDF_PAGE page, uint64_t token) {
  if (IsProgressiveRenderCurrent(page, token)) InFlight().erase(page);
}

}  // namespace vorlan
