// What the plain-text tests of the readers and writers share: a sample per encoding that only
// that encoding reads right, UTF-16 bytes in either order, and a document's main story as text.
#pragma once

#include "engine/model/document/Doc.h"
#include "platform/Types.h"

#include <string>
#include <vector>

namespace qlx::test {

// Text of each encoding (numbered as the text encodings are) that the encoding can hold and
// that tells it apart; long enough for the code-page guess.
inline String SampleText(int encoding) {
  switch (encoding) {
    case 4: return u"Příliš žluťoučký kůň úpěl ďábelské ódy";
    case 5: return u"Съешь же ещё этих мягких булок";
    case 6: return u"Voilà l'été, señor Müller";
    case 7: return u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία";
    case 8: return u"Pijamalı hasta yağız şoföre çabucak güvendi";
    case 9: return u"דג סקרן שט בים מאוכזב";
    case 10: return u"نص حكيم له سر قاطع";
    case 11: return u"Įlinkdama fechtuotojo špaga sublykčiojusi";
    default: return u"Grüße, 𝄞 and € in Unicode";
  }
}

inline Bytes Utf16(StringView text, bool bigEndian) {
  Bytes out;
  for (const char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// The main story as plain text per paragraph, objects as their control codes.
inline std::vector<String> MainTexts(const TDoc& doc) {
  std::vector<String> texts;
  for (int32_t i = doc.GetStoryStart(TStory::Main); i <= doc.GetStoryEnd(TStory::Main); ++i)
    texts.push_back(doc.Paragraph(i).PlainText());
  return texts;
}

// The main story's paragraphs as a reader sees them: control codes at each end dropped, and
// the empty paragraphs at the end left out.
inline std::vector<String> TrimmedMainTexts(const TDoc& doc) {
  std::vector<String> texts;
  for (int32_t i = 0; i < doc.MainParagraphCount(); ++i) {
    String text = doc.Paragraph(i).PlainText();
    while (!text.empty() && text.back() < u' ') text.pop_back();
    texts.push_back(text);
  }
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  return texts;
}

}  // namespace qlx::test
