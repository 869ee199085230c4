// Right-to-left text: which characters read right to left, and the repair
// of a right-to-left line whose pieces the engine handed over as they stand
// on the page, so that the document holds them in reading (logical) order.
#ifndef VORLAN_DOCX_BIDI_H_
#define VORLAN_DOCX_BIDI_H_

#include <cstdint>
#include <string>

#include "docx/layout_records.h"

namespace vorlan::docx {

// Hebrew and the Arabic blocks.
bool IsRightToLeftChar(uint32_t codePoint);

enum class TextDirection : uint8_t { kNeutral, kLeftToRight, kRightToLeft };
// kRightToLeft when the text holds a right-to-left character, else
// kLeftToRight when it holds a letter or digit of a left-to-right script,
// else kNeutral (spaces, punctuation, symbols).
TextDirection DirectionOf(const std::string& text);
// The same with digits taken as neutral: which way the letters of a text
// read (a number reads the same in a table of either direction).
TextDirection LetterDirectionOf(const std::string& text);

// Text without right-to-left characters that stands in a right-to-left line,
// from its visual order (left to right on the page) to its reading order:
// the stretches from one left-to-right letter or digit to the last one keep
// their order ("2020", "Hello world"), everything else reverses around them,
// and the brackets between them, which the page shows mirrored, are turned
// back (visual ".2020" is "2020.", "(12)" stays "(12)").
std::string LogicalFromVisual(const std::string& text);

// A right-to-left line whose spans stand right to left: the pieces of
// left-to-right text among them go back to left to right (with the neutral
// spans between them), spans without right-to-left characters get their
// reading order, and all but the left-to-right ones are marked
// kRightToLeft.
void OrderRightToLeftLine(Line& line);

// A paragraph most of whose lines read right to left.
bool ReadsRightToLeft(const Paragraph& paragraph);

// Engines and producers disagree on which character a mirrored bracket
// glyph stands for, so a right-to-left paragraph may come out with its
// brackets turned (")word("). When its right-to-left brackets pair up only
// once mirrored, they are mirrored back; brackets that pair up either way,
// or neither way (a lone "1)"), are left as they are.
void RepairMirroredBrackets(Paragraph& paragraph);

}  // namespace vorlan::docx

#endif  // VORLAN_DOCX_BIDI_H_
