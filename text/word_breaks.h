// An object's text with the word breaks the page's text page finds in it:
// blanks where kerning opens a gap of a good part of a space, and a break at
// the object's end. Pure: it sees only the two texts.
#ifndef VORLAN_TEXT_WORD_BREAKS_H_
#define VORLAN_TEXT_WORD_BREAKS_H_

#include <string>

namespace vorlan::text {

struct ReadText {
  std::u16string text;
  // The text page puts a break right after the object's last character.
  bool breakAfter = false;
};

// `textPageText` is the object's text as the text page reads it, `own` the
// text the object holds. The result is the text page's reading with:
//  - its line breaks ("\r\n") as line feeds and the line-end hyphen it marks
//    (U+0002) as the hyphen it stands for;
//  - the blank it adds after the object's last character taken out and
//    reported as `breakAfter`; an object of blanks alone that it reads as
//    nothing is a break too;
//  - no blank between two CJK ideographs (kana, full-width forms, their
//    punctuation) unless the object's own text has one between them: those
//    scripts set no spaces between words, so a gap there is spacing.
ReadText WithWordBreaks(const std::u16string& own, const std::u16string& textPageText);

// Han ideographs, kana, bopomofo, CJK symbols and punctuation, full-width
// forms, and the surrogates of the supplementary ideograph planes; not
// Hangul, whose words are separated by spaces.
bool IsCjkUnit(char16_t unit);

}  // namespace vorlan::text

#endif  // VORLAN_TEXT_WORD_BREAKS_H_
