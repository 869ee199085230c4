/*
 * Interns names in the thread's innermost pool; each pool saves the previous pointer and restores
 * it when destroyed, so pools must end in reverse order on the thread that made them.
 */
#include "docx/family_name.h"

namespace vorlan::docx {
namespace {

thread_local FamilyNamePool* currentPool = nullptr;

}  // namespace

FamilyName::FamilyName(const std::string& name) {
  if (name.empty()) return;
  if (FamilyNamePool* pool = FamilyNamePool::Current()) {
    name_ = pool->Intern(name);
  } else {
    name_ = std::make_shared<const std::string>(name);
  }
}

FamilyNamePool::FamilyNamePool() : outer_(currentPool) { currentPool = this; }

FamilyNamePool::~FamilyNamePool() { currentPool = outer_; }

FamilyNamePool* FamilyNamePool::Current() { return currentPool; }

std::shared_ptr<const std::string> FamilyNamePool::Intern(const std::string& name) {
  auto [it, added] = names_.try_emplace(name);
  // A new key starts with a null pointer; a repeated one keeps its string.
  if (added) it->second = std::make_shared<const std::string>(name);
  return it->second;
}

}  // namespace vorlan::docx
