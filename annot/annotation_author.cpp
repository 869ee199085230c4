#include "annot/annotation_author.h"

#include <mutex>

#include "core/engine_handles.h"

namespace vorlan::annot {

namespace {

// Never destroyed: an exit handler of the host may still create annotations.
std::mutex& AuthorMutex() {
  static NeverDestroyed<std::mutex> mutex;
  return mutex.get();
}

std::string& Author() {
  static NeverDestroyed<std::string> author;
  return author.get();
}

}  // namespace

void SetAnnotationAuthor(const char* author) {
  std::string copy = author ? author : "";
  std::lock_guard<std::mutex> hold(AuthorMutex());
  Author().swap(copy);
}

std::string CopyAnnotationAuthor() {
  std::lock_guard<std::mutex> hold(AuthorMutex());
  return Author();
}

}  // namespace vorlan::annot
