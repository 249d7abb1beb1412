/*
 * Decides whether the word that overflows a line can be split, and prepares the run for laying it
 * out again with its hyphenation points. The search starts at the first character that did not fit
 * and may step back over punctuation, but not past the last break opportunity. On success the run
 * receives the word's start, its points and the flag that blocks a second attempt. Nothing is
 * rewound here, so the caller must act on a true result; on false the run is unchanged.
 */
#include "engine/layout/lines/LineFormatter.h"

#include "engine/layout/lines/LineFormatterState.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/fonts/SharedFont.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/units/IntMath.h"
#include "foundation/units/Scaling.h"
#include "platform/CharClass.h"

#include <algorithm>
#include <climits>

namespace qlx {

using namespace linefmt;

namespace {
bool IsQuoteChar(char16_t c) {
  return c == 0x22 || c == 0x27 || c == 0x60 || c == 0xAB || c == 0xBB || (c >= 0x2018 && c <= 0x2019) ||
         (c >= 0x201C && c <= 0x201E);
}
// Both halves of a surrogate pair count, so such a character does not cut a word in two.
bool IsWordUnit(char16_t c) {
  return c == SpecialChar::OptionalHyphen || platform::IsCharAlphaNumeric(c) || IsHighSurrogate(c) ||
         IsLowSurrogate(c);
}

}  // namespace

bool TLineFormatter::TryHyphenate(TRun& r) {
  TLine& L = r.L;
  IHyphenator* hyphenator = Services.Hyphenator;
  if (!hyphenator || !Doc || (r.Flags & kHyphenMode)) return false;
  if (ParProp(Par, TParProp::NoHyphenation, 0) != 0 || Doc->AutoHyphenation == 0) return false;
  if (Doc->HyphenationLimit > 0) {
    int32_t above = 0;
    for (int32_t i = L.Index - 1; i >= 0 && i < static_cast<int32_t>(Par.Lines.size()); --i) {
      if (!Par.Lines[static_cast<std::size_t>(i)]->Has(LineFlag::Hyphenated)) break;
      ++above;
    }
    if (above >= Doc->HyphenationLimit) return false;
  }
  const int32_t lineEnd = L.Start + L.Count;
  const int32_t breakAt = L.Start + r.LastBreak;
  int32_t back = 0;
  for (int guard = 0; guard < 64; ++guard) {
    const int32_t at = lineEnd - back;
    int32_t ws = at, we = at;
    if (at >= 0 && at < Par.Length && IsWordUnit(r.Text[at])) {
      while (ws > 0 && IsWordUnit(r.Text[ws - 1])) --ws;
      while (we < Par.Length && IsWordUnit(r.Text[we])) ++we;
    }
    // The word must begin on this line and reach beyond the last break opportunity; a single
    // character cannot be split.
    if (we - ws > 1 && ws < lineEnd && we > breakAt) {
      bool optionalInLine = false;
      String word;
      std::vector<int32_t> optional;
      for (int32_t i = ws; i < we; ++i) {
        if (r.Text[i] == SpecialChar::OptionalHyphen) {
          // Points count the word's characters without these, while the offsets here are the
          // paragraph's. With the word at 40 and an optional hyphen at 43, point 5 falls before
          // offset 46.
          optional.push_back(i);
          if (i < lineEnd) optionalInLine = true;
          continue;
        }
        word += r.Text[i];
      }
      // Addresses and paths are never hyphenated: the characters round the word tell.
      const bool address = (ws > 0 && (r.Text[ws - 1] == u'@' || r.Text[ws - 1] == u'/' || r.Text[ws - 1] == u'\\' ||
                                        r.Text[ws - 1] == u'.')) ||
                           (we < Par.Length && (r.Text[we] == u'@' || r.Text[we] == u'/' || r.Text[we] == u'\\'));
      // A full stop counts only in front of the word, so the last word of a sentence can still be
      // split.
      if (optionalInLine || address) return false;
      const uint16_t language =
          static_cast<uint16_t>(PropOr(Par.CharFormatAt(std::min(ws + 1, Par.Length - 1)), TCharProp::Language, 0));
      if (language == 0x400) return false;
      if ((language & 0x3FF) == 9 && word.size() > 2) {
        // English possessives and elisions: "dog's" hyphenates as "dog", "nothin'" as "nothing".
        const std::size_t n = word.size();
        if (IsQuoteChar(word[n - 2]) && (word[n - 1] == u's' || word[n - 1] == u'S')) word.resize(n - 2);
      }
      if (!word.empty() && IsQuoteChar(word.back())) {
        const bool afterN = word.size() > 1 && (word[word.size() - 2] == u'n' || word[word.size() - 2] == u'N');
        if (afterN) word.back() = u'g';
        else word.pop_back();
      }
      if (!hyphenator->HasData(language)) return false;
      if (word.empty() || static_cast<int32_t>(word.size()) > kMaxHyphenationWord) return false;
      std::vector<int32_t> points = hyphenator->Hyphenate(word, language);
      std::sort(points.begin(), points.end());  // the hit test searches them
      const bool allCaps = std::none_of(word.begin(), word.end(), [](char16_t c) { return IsLowerCaseLetter(c); });
      if (points.empty() || (allCaps && !Doc->HyphenationCapitals)) return false;
      r.WordStart = ws;
      r.Points = std::move(points);
      r.OptionalHyphens = std::move(optional);
      r.Flags |= kHyphenMode | kNoKern;
      return true;
    }
    // The overflow may have come on punctuation: try the word before the separators.
    if (ws > breakAt && ws > 0 && !IsWordUnit(r.Text[ws - 1]) && !IsBreakingBlank(r.Text[ws - 1])) {
      int32_t s = ws;
      while (s > breakAt && s > 0 && !IsWordUnit(r.Text[s - 1]) && !IsBreakingBlank(r.Text[s - 1])) --s;
      if (s <= breakAt || s >= ws) return false;
      // Resume on the character before the separators: with the line ending at 20 and separators
      // at 18 and 19, s is 18, back becomes 3 and the next pass looks at 17.
      back = lineEnd - (s - 1);
      continue;
    }
    return false;
  }
  return false;
}


}  // namespace qlx
