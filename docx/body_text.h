// The text of the document body as the writer appends it, of which only the
// part after what was handed on is held. Positions are counted from the
// start of the whole body, handed-on part included, so that code that notes
// where something ended and looks at it again later works unchanged; it may
// only look at or insert into the part still held.
#ifndef VORLAN_DOCX_BODY_TEXT_H_
#define VORLAN_DOCX_BODY_TEXT_H_

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlan::docx {

class BodyText {
 public:
  // Length of the whole body so far.
  size_t size() const { return handedOn_ + held_.size(); }
  bool empty() const { return size() == 0; }

  BodyText& operator+=(std::string_view text) {
    held_.append(text);
    return *this;
  }

  void insert(size_t at, const std::string& text) { held_.insert(Held(at), text); }
  int compare(size_t at, size_t length, const std::string& text) const {
    return held_.compare(Held(at), length, text);
  }

  // The part still held: the whole body until something is handed on.
  const std::string& Held() const { return held_; }
  size_t HandedOn() const { return handedOn_; }

  // Passes the body up to position `upTo` (clamped to what is held) to
  // `take` and stops holding it.
  template <typename Take>
  void HandOn(size_t upTo, Take&& take) {
    if (upTo <= handedOn_) return;
    const size_t length = std::min(upTo - handedOn_, held_.size());
    take(std::string_view(held_).substr(0, length));
    held_.erase(0, length);
    handedOn_ += length;
  }

 private:
  size_t Held(size_t at) const {
    // A position in the part handed on can no longer be changed: a fault in
    // the writer, which the conversion reports as a failure.
    if (at < handedOn_ || at - handedOn_ > held_.size()) {
      throw std::logic_error("document body position already written");
    }
    return at - handedOn_;
  }

  std::string held_;
  size_t handedOn_ = 0;
};

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_BODY_TEXT_H_
