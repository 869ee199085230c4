// The process-wide author written into new annotations, behind a mutex of
// its own (never the EngineLock; taken inside it, never around it).
#ifndef VORLAN_ANNOT_ANNOTATION_AUTHOR_H_
#define VORLAN_ANNOT_ANNOTATION_AUTHOR_H_

#include <string>

namespace vorlan::annot {

// Null or "" clears the author.
void SetAnnotationAuthor(const char* author);
std::string CopyAnnotationAuthor();

}  // namespace vorlan::annot

#endif  // VORLAN_ANNOT_ANNOTATION_AUTHOR_H_
