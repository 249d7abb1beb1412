/*
 * Answers questions about text positions: which word, address, file path or sentence lies around a
 * place, where the neighbouring words start, and how a span reads as plain or ANSI text. The
 * scanning helpers walk a paragraph by offset through TParText, which holds its plain text and
 * symbol positions. Sentence detection is built on the word steps: GetSentenceRange moves word by
 * word until IsSentenceStart agrees. Shared state lies outside the functions: optional hooks in
 * TextBoundaryServices, and the word character classes and path mode, which some questions change
 * for a moment and then put back.
 */
#include "engine/operations/text/TextBoundaries.h"

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/ModelConstants.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "foundation/text/NumberTexts.h"
#include "foundation/text/WordChars.h"
#include "platform/CharClass.h"
#include "platform/Locale.h"

#include <algorithm>
#include <set>
#include <string>

namespace qlx {

// The hooks in here may be unset; each is tested before it is called, and without it the code
// takes a default or finds nothing.
TTextBoundaryServices gTextBoundaryServices;
TTextBoundaryServices& TextBoundaryServices() { return gTextBoundaryServices; }

namespace {

// One paragraph's plain text with its symbol positions, read once per question.
struct TParText {
  TParText(TDoc& doc, int32_t par) : Par(par), Owned(doc.Paragraph(par).PlainText()), Text(Owned) { AddSymbols(doc); }
  // Over a plain text of the paragraph the caller already holds (a pass reading word after
  // word of one paragraph copies its text once, not once a word).
  TParText(TDoc& doc, int32_t par, StringView plainText) : Par(par), Text(plainText) { AddSymbols(doc); }
  // Text may view this object's own Owned string, so a copy would be left pointing into the
  // source.
  TParText(const TParText&) = delete;
  TParText& operator=(const TParText&) = delete;
  void AddSymbols(TDoc& doc) {
    const std::vector<int32_t> symbols = doc.Paragraph(Par).GetSymbolPositions();
    Symbols.insert(symbols.begin(), symbols.end());
  }
  int32_t Length() const { return static_cast<int32_t>(Text.size()); }
  // The offset of the final mark (0 for an empty paragraph).
  int32_t Mark() const { return std::max(Length() - 1, 0); }
  // Returns 0 outside the text, which lets the scans look one place before or after a span without
  // a bounds check of their own.
  char16_t At(int32_t i) const { return i >= 0 && i < Length() ? Text[static_cast<std::size_t>(i)] : char16_t(0); }
  bool IsSymbol(int32_t i) const { return Symbols.count(i) != 0; }
  bool IsSeparator(int32_t i) const { return IsWordSeparator(At(i)) != 0 || IsSymbol(i); }

  int32_t Par;
  // Must stay declared before Text: members are initialised in declaration order, and the first
  // constructor makes Text a view of this string.
  String Owned;
  StringView Text;
  std::set<int32_t> Symbols;
};

bool IsSpace(char16_t c) { return SpaceChars().Contains(c); }
bool IsWhitespace(char16_t c) { return ObjectOrSpaceChars().Contains(c); }
// The break codes end just below the tab (9), so a tab never stops a word step as a break does.
bool IsBreak(char16_t c) { return c >= 2 && c <= 8; }
bool IsQuote(char16_t c) { return QuoteChars().Contains(c); }
bool IsQuoteOrInverted(char16_t c) { return IsQuote(c) || c == u'\u00A1' || c == u'\u00BF'; }
bool IsAlnum(char16_t c) { return platform::IsCharAlphaNumeric(c); }
bool IsSentenceEnd(char16_t c) { return c == u'!' || c == u'.' || c == u'?'; }
// A word separator that is not a space, or a symbol character.
bool IsPunctuationAt(const TParText& t, int32_t i) {
  return t.IsSymbol(i) || (IsWordSeparator(t.At(i)) != 0 && !IsSpace(t.At(i)));
}

// Characters cut from the ends of an address. The slash (0x2F) falls between the ranges, so an
// address keeps a final one.
bool IsUrlTrim(char16_t c) {
  return c == 0x21 || c == 0x22 || c == 0x25 || c == 0x26 || c == 0x28 || c == 0x29 || (c >= 0x2B && c <= 0x2E) ||
         (c >= 0x3A && c <= 0x3C) || (c >= 0x3E && c <= 0x40);
}
// Cuts more than IsUrlTrim does, but slash (0x2F), backslash (0x5C) and underscore (0x5F) stay, as
// a path may begin or end with them.
bool IsFileNameTrim(char16_t c) {
  return (c >= 0x21 && c <= 0x2E) || (c >= 0x3A && c <= 0x40) || c == 0x5B || c == 0x5D || c == 0x5E || c == 0x60 ||
         (c >= 0x7B && c <= 0x7D);
}

TDocRange NavigationRangeOf(TDoc& doc) {
  const TTextBoundaryServices& s = TextBoundaryServices();
  if (s.NavigationRange) return s.NavigationRange(doc);
  // Without a hook the range is the whole document, ending behind the last paragraph's final mark.
  TDocRange r{};
  const int32_t last = doc.ParagraphCount() - 1;
  MakeRange(0, 0, last, doc.Paragraph(last).Length, r);
  return r;
}

bool IsHidden(TDoc& doc, int32_t par) {
  const TTextBoundaryServices& s = TextBoundaryServices();
  return s.IsParagraphHidden && s.IsParagraphHidden(doc, par);
}

// A reversed pair gives length 0, which callers read as "nothing found", just as they do for
// NoSpan.
TTextSpan SpanOf(int32_t par, int32_t from, int32_t to) { return TTextSpan{par, from, std::max(to - from, 0)}; }
TTextSpan NoSpan(const TDocPos& pos) { return TTextSpan{pos.Par, pos.Offset, 0}; }

bool ValidPos(TDoc& doc, const TDocPos& pos) { return pos.Par >= 0 && pos.Par < doc.ParagraphCount(); }

// The word around an offset, as double-click takes it (no address rule).
TTextSpan PlainWordAt(const TParText& t, int32_t at) {
  // Grows from the offset in both directions, never over the final mark. On a separator right
  // behind a word the result is that word: in "ab cd", offset 2 gives 0 to 2. Between two
  // separators it is empty.
  int32_t start = std::clamp(at, 0, t.Mark());
  int32_t end = start;
  while (end < t.Mark() && !t.IsSeparator(end)) ++end;
  while (start > 0 && !t.IsSeparator(start - 1)) --start;
  return SpanOf(t.Par, start, end);
}

TTextSpan UrlAt(const TParText& t, int32_t at) {
  const TTextSpan none{t.Par, at, 0};
  auto inUrl = [&](int32_t i) { return IsAlnum(t.At(i)) || UrlChars().Contains(t.At(i)); };
  // Takes the widest run of address characters around the offset, trims punctuation from both
  // ends, and lets the LooksLikeUrl hook decide. A plus sign is in the trim set but is kept at the
  // front.
  int32_t start = std::clamp(at, 0, t.Mark());
  int32_t end = start;
  while (end < t.Mark() && inUrl(end)) ++end;
  while (start > 0 && inUrl(start - 1)) --start;
  while (end > start && IsUrlTrim(t.At(end - 1))) --end;
  while (start < end && IsUrlTrim(t.At(start)) && t.At(start) != u'+') ++start;
  // Trimming may have cut the run away from the asked offset, which then lies outside the address.
  // An offset directly behind the last character still counts.
  if (start == end || at < start || at > end) return none;
  const TTextBoundaryServices& s = TextBoundaryServices();
  const StringView text(t.Text.data() + start, static_cast<std::size_t>(end - start));
  if (!s.LooksLikeUrl || !s.LooksLikeUrl(text)) return none;
  return SpanOf(t.Par, start, end);
}

// Ctrl+Left inside a paragraph (offset above 0), without the address rule.
int32_t PreviousWordStartIn(const TParText& t, int32_t from) {
  // Expects from to be above 0. In "ab cd" a start at 5 gives 3, and a start at 3 skips the space
  // and gives 0.
  int32_t a = from - 1;
  while (a > 0 && IsSpace(t.At(a))) --a;
  int32_t passed = 0;
  bool stoppedAtBreak = false;
  // Both neighbours must be punctuation, so the walk rests on the first mark of a run: in "ab...",
  // 5 leads to 2 and not into the word.
  while (a > 0 && IsPunctuationAt(t, a) && IsPunctuationAt(t, a - 1)) {
    // A line or paragraph break ends the walk after it, so the caret stays on its line.
    if (IsBreak(t.At(a - 1))) {
      stoppedAtBreak = true;
      break;
    }
    --a;
    ++passed;
  }
  if (passed == 0 && !stoppedAtBreak)
    while (a > 0 && !t.IsSeparator(a) && IsAlnum(t.At(a - 1))) --a;
  // A walk that ended on a separator directly before a word character moves on to that character.
  // With only one character passed, this would lead back to from and the caret would never
  // advance.
  if (from - a > 1 && t.IsSeparator(a) && a + 1 < t.Length() && !t.IsSeparator(a + 1)) ++a;
  return a;
}

TDocPos PreviousWordStart(TDoc& doc, const TDocPos& pos, bool addressRule) {
  if (!ValidPos(doc, pos)) return pos;
  // At a paragraph's start the step goes to the final mark of the nearest shown paragraph before
  // it, within the navigation range. Where there is none, pos comes back unchanged, which callers
  // take as the end of the walk.
  if (pos.Offset <= 0) {
    const TDocRange nav = NavigationRangeOf(doc);
    if (pos.Par <= nav.Start.Par) return pos;
    for (int32_t p = pos.Par - 1; p >= nav.Start.Par; --p)
      if (!IsHidden(doc, p)) {
        TDocPos out{};
        MakePos(p, std::max(doc.Paragraph(p).Length - 1, 0), out);
        return out;
      }
    return pos;
  }
  const TParText t(doc, pos.Par);
  int32_t a = PreviousWordStartIn(t, std::min(pos.Offset, t.Length()));
  if (addressRule && TextBoundaryServices().TreatAddressesAsWords) {
    // If the start found lies inside an address, the step goes on to the beginning of that
    // address.
    const TTextSpan url = UrlAt(t, a);
    if (url.Length > 0 && url.Offset < a) a = url.Offset;
  }
  TDocPos out{};
  MakePos(pos.Par, a, out);
  return out;
}

// The next shown paragraph after par within the navigation range, -1 when none.
int32_t NextShownParagraph(TDoc& doc, int32_t par, const TDocRange& nav) {
  for (int32_t p = par + 1; p <= nav.End.Par && p < doc.ParagraphCount(); ++p)
    if (!IsHidden(doc, p)) return p;
  return -1;
}

// heldText: the plain text of pos's paragraph when the caller holds it, else null.
TDocPos NextWordStart(TDoc& doc, const TDocPos& pos, bool addressRule, const StringView* heldText = nullptr) {
  if (!ValidPos(doc, pos)) return pos;
  const TDocRange nav = NavigationRangeOf(doc);
  const int32_t navLastLength = doc.Paragraph(nav.End.Par).Length;
  // At or behind the end of the navigation range there is nowhere to go, so pos comes back
  // unchanged.
  if (pos.Par > nav.End.Par || (pos.Par == nav.End.Par && pos.Offset >= navLastLength)) return pos;
  TDocPos cur = pos;
  const int32_t length = doc.Paragraph(cur.Par).Length;
  // On the final mark, the next stop is the start of the next shown paragraph, or the place behind
  // the mark in the last one. An offset already behind the mark enters the next paragraph and goes
  // on walking from there.
  if (cur.Offset == length - 1 || cur.Offset >= length) {
    const bool atMark = cur.Offset == length - 1;
    if (cur.Par == nav.End.Par) {
      MakePos(cur.Par, length, cur);
      return cur;
    }
    const int32_t next = NextShownParagraph(doc, cur.Par, nav);
    if (next < 0) return pos;
    MakeParStartPos(next, cur);
    if (atMark) return cur;
  }
  // The held text describes only the paragraph of pos, so after a move to another one the text is
  // read again. Both branches create the object in place, which is why the deleted copy
  // constructor does no harm.
  const TParText t = heldText && cur.Par == pos.Par ? TParText(doc, cur.Par, *heldText) : TParText(doc, cur.Par);
  int32_t a = cur.Offset;
  bool passedWord = false;
  // Passes either a word or a run of punctuation, then the spaces behind it. In "ab, cd" with the
  // comma as a separator, 0 leads to 2 and 2 leads to 4.
  while (a < t.Mark() && !t.IsSeparator(a)) {
    ++a;
    passedWord = true;
    // A word character that is neither letter nor digit ends the step right after itself.
    if (!IsAlnum(t.At(a - 1))) break;
  }
  if (!passedWord) {
    bool passed = false;
    while (a < t.Mark() && IsPunctuationAt(t, a)) {
      // A break is a stop of its own: it is stepped over when it comes first, but after other
      // punctuation the walk halts in front of it.
      if (IsBreak(t.At(a))) {
        if (!passed) ++a;
        break;
      }
      ++a;
      passed = true;
    }
  }
  while (a < t.Mark() && IsSpace(t.At(a))) ++a;
  TDocPos out{};
  MakePos(cur.Par, a, out);
  if (addressRule && TextBoundaryServices().TreatAddressesAsWords && cur.Par == pos.Par) {
    const TTextSpan url = UrlAt(t, pos.Offset);
    const int32_t urlEnd = url.Offset + url.Length;
    // The step ended within the address, so it is repeated from the address's last character.
    // Passing false turns the address rule off there and limits the recursion to one level.
    if (url.Length > 0 && a < urlEnd) {
      TDocPos last{};
      MakePos(cur.Par, urlEnd - 1, last);
      return NextWordStart(doc, last, false);
    }
  }
  return out;
}

// Keeps a word character class change for the life of one question.
class TWordCharOverride {
 public:
  // The classes belong to no object here, so every IsWordSeparator call sees the change until the
  // destructor runs. The characters must differ: a repeated one would be saved the second time in
  // its changed state.
  TWordCharOverride(std::initializer_list<char16_t> chars) {
    for (char16_t c : chars) {
      Saved.emplace_back(c, IsWordSeparator(c) != 0);
      SetWordSeparator(c, TWordCharClass::Word);
    }
  }
  ~TWordCharOverride() {
    for (const auto& [c, separator] : Saved) SetWordSeparator(c, separator ? TWordCharClass::Separator : TWordCharClass::Word);
  }
  // A copy would write the saved classes back a second time, possibly over a later change.
  TWordCharOverride(const TWordCharOverride&) = delete;
  TWordCharOverride& operator=(const TWordCharOverride&) = delete;

 private:
  std::vector<std::pair<char16_t, bool>> Saved;
};

// "U.S.", "e.g.": non-digits and full stops alternating, ending in a full stop, two or more.
bool IsInitialsAbbreviation(StringView word) {
  // Stops must sit at the odd indexes and other characters at the even ones. "U.S." has them at 1
  // and 3 and passes; "A." is too short, and "1.2." fails on its digits.
  if (word.size() < 4 || word.back() != u'.') return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const bool stop = word[i] == u'.';
    if (stop != (i % 2 == 1)) return false;
    if (!stop && word[i] >= u'0' && word[i] <= u'9') return false;
  }
  return true;
}

bool IsListNumberTokenIn(const TParText& t, const TTextSpan& span) {
  if (span.Length <= 0) return false;
  // A list number stands at the paragraph's start or directly after a break, so "see 12)" does not
  // count.
  if (span.Offset > 0 && !IsBreak(t.At(span.Offset - 1))) return false;
  const String token(t.Text.substr(static_cast<std::size_t>(span.Offset), static_cast<std::size_t>(span.Length)));
  // A lone letter is accepted whatever its Roman value, so "b)" is a list number; a lone digit
  // passes by the digits test below.
  const bool singleLetter = span.Length == 1 && IsAlnum(token[0]) && !(token[0] >= u'0' && token[0] <= u'9');
  if (!singleLetter) {
    const bool digits = std::all_of(token.begin(), token.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    std::string upper;
    // std::toupper is defined only for unsigned char values and EOF, so characters from 128 up are
    // replaced instead of passed on.
    for (char16_t c : token) upper += c < 128 ? static_cast<char>(std::toupper(static_cast<int>(c))) : '?';
    if (!digits && RomanToInt(upper, -1) <= 0) return false;
  }
  const char16_t after = t.At(span.Offset + span.Length);
  return after == u')' || after == u'.';
}

}  // namespace

// --- text ---

String GetSpanText(TDoc& doc, const TTextSpan& span, uint32_t flags) {
  using namespace SpanTextFlag;
  String out;
  // A paragraph out of range or an empty span gives an empty string. Where flags compete,
  // CaretCodes wins over SpecialNames, and that over BreaksAsSpaces. One character may yield
  // several or none, so offsets in the result do not match those in the paragraph.
  if (span.Par < 0 || span.Par >= doc.ParagraphCount() || span.Length <= 0) return out;
  const TParText t(doc, span.Par);
  const int32_t from = std::clamp(span.Offset, 0, t.Length());
  const int32_t to = std::clamp(span.Offset + span.Length, from, t.Length());
  for (int32_t i = from; i < to; ++i) {
    const char16_t c = t.At(i);
    // Remembers where this character's output begins, so that the star step at the end of the loop
    // overwrites just that part.
    const std::size_t before = out.size();
    bool named = false;
    switch (c) {
      case 2: case 3: case 6: case 7: case 8: case 9: {
        // Both tables are indexed by the character code itself; the empty entries belong to codes
        // that do not reach this case.
        static constexpr const char16_t* kCaret[] = {u"", u"", u"^p", u"^b", u"", u"", u"^n", u"^l", u"^m", u"^t"};
        static constexpr const char16_t* kNames[] = {u"", u"", u"<paragraph end mark>", u"<section break>", u"", u"",
                                                     u"<column break>", u"<line break>", u"<page break>",
                                                     u"<tab character>"};
        if (flags & CaretCodes) out += kCaret[c];
        else if (flags & SpecialNames) {
          // A paragraph mark is named only when it is all that is read.
          if (c != 2 || out.empty()) out += kNames[c];
          // Keeps a spelled-out name from being turned into stars when the character is also a
          // symbol.
          named = true;
        } else if (flags & BreaksAsSpaces) out += u' ';
        else if (c == 8) out += u'\f';
        else if (c == 9) out += u'\t';
        else out += u"\r\n";
        break;
      }
      // These two breaks have neither a caret code nor a name, so only BreaksAsSpaces affects
      // them.
      case 4: case 5:
        out += (flags & BreaksAsSpaces) ? u" " : u"\r\n";
        break;
      case 10:
        if (flags & CaretCodes) out += u"^g";
        else if (flags & SpecialNames) {
          out += u"<picture>";
          named = true;
        } else out += u' ';
        break;
      case 11:
        out += (flags & (NoBreakSpaceAsNbsp | CaretCodes)) ? u'\u00A0' : u' ';
        break;
      case 12:
        out += (flags & (HyphensAsUnicode | CaretCodes)) ? u'\u2011' : u'-';
        break;
      // An optional hyphen leaves nothing in the text unless one of the two flags asks for it.
      case 15:
        if (flags & HyphensAsUnicode) out += u'\u00AD';
        else if (flags & OptionalHyphenAsSpace) out += u' ';
        break;
      case u'^':
        out += (flags & CaretCodes) ? u"^^" : u"^";
        break;
      case 0x2002: case 0x2003: case 0x2005:
        out += (flags & BreaksAsSpaces) ? u' ' : c;
        break;
      default:
        out += (c < 32 && (flags & (CaretCodes | BreaksAsSpaces | SpecialNames))) ? u' ' : c;
        break;
    }
    if ((flags & SymbolsAsStars) && !named && t.IsSymbol(i))
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), u'*');
  }
  return out;
}

String GetRangeText(TDoc& doc, const TDocRange& range, uint32_t flags) {
  if (!ValidPos(doc, range.Start)) return {};
  const int32_t length = doc.Paragraph(range.Start.Par).Length;
  // Reads the first paragraph only. A range that ends in a later one is cut before the first
  // paragraph's final mark.
  const int32_t end = range.End.Par == range.Start.Par ? range.End.Offset : length - 1;
  return GetSpanText(doc, SpanOf(range.Start.Par, range.Start.Offset, end), flags);
}

String GetFullRangeText(TDoc& doc, const TDocRange& range, uint32_t flags) {
  String out;
  const int32_t last = std::min(range.End.Par, doc.ParagraphCount() - 1);
  for (int32_t p = std::max(range.Start.Par, 0); p <= last; ++p) {
    const int32_t from = p == range.Start.Par ? range.Start.Offset : 0;
    const int32_t to = p == range.End.Par ? range.End.Offset : doc.Paragraph(p).Length;
    // Each paragraph is a separate read, so with SpecialNames the mark of an empty paragraph is
    // still named, even in the middle of a range.
    out += GetSpanText(doc, SpanOf(p, from, to), flags);
  }
  return out;
}

std::string GetSpanTextAnsi(TDoc& doc, const TTextSpan& span) {
  std::string out;
  if (span.Par < 0 || span.Par >= doc.ParagraphCount() || span.Length <= 0) return out;
  const TPar& par = doc.Paragraph(span.Par);
  // The plain text is kept beside the ANSI bytes because the clean-up compares them index by
  // index; this relies on one byte per character.
  const String plain = par.PlainText();
  const int32_t length = static_cast<int32_t>(plain.size());
  const int32_t from = std::clamp(span.Offset, 0, length);
  const int32_t to = std::clamp(span.Offset + span.Length, from, length);
  {
    const char* ansi = par.GetAnsiText();
    const TTextBufferGuard release;
    // The bytes are copied while the guard is alive; the pointer must not be used after this
    // block.
    out.assign(ansi + from, ansi + to);
  }
  // From the end, so that removing a byte leaves the positions still to visit in place.
  for (int32_t i = to - from - 1; i >= 0; --i) {
    const char16_t source = plain[static_cast<std::size_t>(from + i)];
    const auto c = static_cast<unsigned char>(out[static_cast<std::size_t>(i)]);
    // A question mark whose source is a different character is the conversion's substitute and
    // becomes a space. Tabs and the breaks from 6 to 9 do too, so "a", tab, "b" reads "a b".
    // Control bytes not caught by these tests are removed.
    if ((source >= 6 && source <= 9) || IsSpace(source) || (c == '?' && source != u'?')) {
      out[static_cast<std::size_t>(i)] = ' ';
    } else if (DashChars().Contains(source) && source != SpecialChar::OptionalHyphen) {
      out[static_cast<std::size_t>(i)] = '-';
    } else if (c < 32) {
      out.erase(static_cast<std::size_t>(i), 1);
    }
  }
  return out;
}

std::string GetRangeTextAnsi(TDoc& doc, const TDocRange& range) {
  if (!ValidPos(doc, range.Start)) return {};
  const int32_t length = doc.Paragraph(range.Start.Par).Length;
  const int32_t end = range.End.Par == range.Start.Par ? range.End.Offset : length - 1;
  return GetSpanTextAnsi(doc, SpanOf(range.Start.Par, range.Start.Offset, end));
}

String GetNumberedParagraphText(TDoc& doc, int32_t par) {
  if (par < 0 || par >= doc.ParagraphCount()) return {};
  TPar& p = doc.Paragraph(par);
  String text = GetSpanText(doc, SpanOf(par, 0, p.Length - 1), SpanTextFlag::BreaksAsSpaces | SpanTextFlag::SymbolsAsStars);
  TDocRange whole{};
  MakeRange(par, 0, par, p.Length, whole);
  const TCharFormat common = GetCommonCharFormat(doc, nullptr, &whole);
  // An undefined or zero value counts as not set, so the text is raised to capitals only when the
  // format common to the whole paragraph has one of the two.
  auto set = [&](TCharProp prop) { return common[prop] != kUndefined32 && common[prop] != 0; };
  if (set(TCharProp::SmallCaps) || set(TCharProp::AllCaps)) text = platform::ToUpper(text);
  // Added after the change to capitals, so the label keeps its own case.
  text = p.GetListLabelText() + text;
  std::size_t first = 0, last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// --- words, addresses, paths ---

namespace {

TTextSpan WordOrAddressAtOffset(const TParText& t, int32_t offset) {
  if (TextBoundaryServices().TreatAddressesAsWords) {
    // The address is tried first, because the plain word at the same offset would be only a piece
    // of it.
    const TTextSpan url = UrlAt(t, offset);
    if (url.Length > 0) return url;
  }
  return PlainWordAt(t, offset);
}

}  // namespace

TTextSpan GetWordAtPos(TDoc& doc, const TDocPos& pos) {
  if (!ValidPos(doc, pos)) return NoSpan(pos);
  return WordOrAddressAtOffset(TParText(doc, pos.Par), pos.Offset);
}

TTextSpan GetWordAtPos(TDoc& doc, const TDocPos& pos, StringView plainText) {
  if (!ValidPos(doc, pos)) return NoSpan(pos);
  // The text passed in must be that of pos.Par, since the symbol positions are read from that
  // paragraph and share its offsets.
  return WordOrAddressAtOffset(TParText(doc, pos.Par, plainText), pos.Offset);
}

TDocPos GetPreviousWordStart(TDoc& doc, const TDocPos& pos) { return PreviousWordStart(doc, pos, true); }
TDocPos GetNextWordStart(TDoc& doc, const TDocPos& pos) { return NextWordStart(doc, pos, true); }
TDocPos GetNextWordStart(TDoc& doc, const TDocPos& pos, StringView plainText) {
  return NextWordStart(doc, pos, true, &plainText);
}

TTextSpan GetUrlAtPos(TDoc& doc, const TDocPos& pos) {
  if (!ValidPos(doc, pos)) return NoSpan(pos);
  return UrlAt(TParText(doc, pos.Par), pos.Offset);
}

TTextSpan GetFilePathAtPos(TDoc& doc, const TDocPos& pos) {
  if (!ValidPos(doc, pos)) return NoSpan(pos);
  const TParText t(doc, pos.Par);
  const bool wasPathMode = PathWordMode();
  // Path mode is a shared switch that outlives this call, so it is on only while the word is
  // measured and then returns to its earlier value.
  SetPathWordMode(true);
  TTextSpan word = PlainWordAt(t, pos.Offset);
  SetPathWordMode(wasPathMode);
  int32_t start = word.Offset, end = word.Offset + word.Length;
  // Strips quotes and punctuation from both ends, so "(report.txt)," comes down to "report.txt"
  // before its extension is tested.
  auto trimmed = [&](int32_t i) { return IsQuote(t.At(i)) || IsFileNameTrim(t.At(i)); };
  while (end > start && trimmed(end - 1)) --end;
  while (start < end && trimmed(start)) ++start;
  if (start == end || pos.Offset < start || pos.Offset > end) return NoSpan(pos);
  const StringView text(t.Text.data() + start, static_cast<std::size_t>(end - start));
  // A path from the root stands for one with a drive.
  if (text.front() == u'/') return SpanOf(pos.Par, start, end);
  const std::size_t dot = text.rfind(u'.');
  const TTextBoundaryServices& s = TextBoundaryServices();
  // A name that does not begin with a slash counts only if the hook knows the part behind its last
  // dot. Without a hook, only paths from the root are found.
  if (dot == StringView::npos || dot + 1 >= text.size() || !s.IsSupportedExtension ||
      !s.IsSupportedExtension(text.substr(dot + 1)))
    return NoSpan(pos);
  return SpanOf(pos.Par, start, end);
}

TTextSpan GetUrlOrPathAtPos(TDoc& doc, const TDocPos& pos) {
  const TTextSpan url = GetUrlAtPos(doc, pos);
  return url.Length > 0 ? url : GetFilePathAtPos(doc, pos);
}

TTextSpan GetWordUrlOrPathAtPos(TDoc& doc, const TDocPos& pos) {
  const TTextSpan found = GetUrlOrPathAtPos(doc, pos);
  return found.Length > 0 ? found : GetWordAtPos(doc, pos);
}

// --- list numbers and sentences ---

bool IsListNumberToken(TDoc& doc, const TTextSpan& span) {
  if (span.Par < 0 || span.Par >= doc.ParagraphCount()) return false;
  return IsListNumberTokenIn(TParText(doc, span.Par), span);
}

bool IsSentenceStart(TDoc& doc, const TDocPos& pos) {
  if (!ValidPos(doc, pos)) return false;
  const TParText t(doc, pos.Par);
  // Steps back over opening quotes and inverted marks first, so the place before or after an
  // opening quote gets the same answer.
  int32_t a = std::clamp(pos.Offset, 0, t.Length());
  while (a > 0 && IsQuoteOrInverted(t.At(a - 1))) --a;
  if (a == 0) return true;
  // A typed bullet: a symbol or "*" and a space or tab.
  if (a == 2 && (t.IsSymbol(0) || t.At(0) == u'*') && (t.At(1) == u' ' || t.At(1) == u'\t')) return true;
  // Something other than white space directly before the place means it lies inside or right
  // behind a word.
  if (!IsWhitespace(t.At(a - 1))) return false;
  while (a > 0 && (IsWhitespace(t.At(a - 1)) || IsQuote(t.At(a - 1)))) --a;
  if (a == 0) return true;
  // Offset just behind the last character before the blanks and closing quotes. In "Hello. World"
  // asked at 7 it is 6, and the stop at 5 is what gets judged.
  const int32_t afterWord = a;

  TDocPos here{};
  MakePos(pos.Par, afterWord, here);
  const TDocPos prev = PreviousWordStart(doc, here, false);
  if (prev.Par != pos.Par || prev.Offset == afterWord) return true;
  TTextSpan word;
  {
    // With stops and hyphens as word characters, an abbreviation is measured as one word: "e.g."
    // and not "g". The change ends with this block, so the word steps elsewhere keep their normal
    // classes.
    const TWordCharOverride dots{u'.', u'-', SpecialChar::NonBreakingHyphen};
    word = PlainWordAt(t, prev.Offset);
  }
  const StringView wordText(t.Text.data() + word.Offset, static_cast<std::size_t>(word.Length));
  // The word up to its first stop or blank, with the run of stops that follows.
  std::size_t measured = 0;
  while (measured < wordText.size() && !IsWhitespace(wordText[measured]) && !IsSentenceEnd(wordText[measured])) ++measured;
  // core ends before the first stop, measured after the run of stops. For "1." they are 1 and 2:
  // the list test takes the bare number, the exception hook the form with its stop.
  std::size_t core = measured;
  while (measured < wordText.size() && IsSentenceEnd(wordText[measured])) ++measured;
  // No word before the blanks, only a mark standing alone: a stop there ends a sentence, and a
  // note's number starts its text, but a comma, colon or semicolon ("met , hello") does not.
  if (measured == 0) {
    const char16_t mark = t.At(afterWord - 1);
    return IsSentenceEnd(mark) || (mark == SpecialChar::AutoNoteNumber && afterWord == 1);
  }
  if (IsListNumberTokenIn(t, SpanOf(pos.Par, word.Offset, word.Offset + static_cast<int32_t>(core)))) return true;
  // The first word of a note's text follows its number.
  if (t.At(0) == SpecialChar::AutoNoteNumber && word.Offset == 0) return true;

  const char16_t last = t.At(afterWord - 1);
  if (!IsSentenceEnd(last)) return false;
  // After "!" or "?" inside closing quotes the sentence goes on, as in "Stop!" he said. A full
  // stop before the quote is not covered by this rule.
  if (last != u'.' && IsQuote(t.At(afterWord))) return false;
  if (last == u'.') {
    // Three stops in a row are an ellipsis and do not end the sentence.
    if (afterWord >= 3 && t.At(afterWord - 2) == u'.' && t.At(afterWord - 3) == u'.') return false;
    TPar& par = doc.Paragraph(pos.Par);
    const int32_t language = par.CharFormatAt(afterWord - 1)[TCharProp::Language];
    // The same ellipsis written with blanks, ". . .", holds only for the one primary language
    // tested. With afterWord at 5, the stops are at 0, 2 and 4 and the blanks at 1 and 3. The mask
    // drops the sublanguage bits.
    if ((language & 0x3FF) == 9 && afterWord >= 5 && t.At(afterWord - 3) == u'.' && t.At(afterWord - 5) == u'.' &&
        IsSpace(t.At(afterWord - 2)) && IsSpace(t.At(afterWord - 4)))
      return false;
  }
  if (IsInitialsAbbreviation(wordText)) return false;
  const TTextBoundaryServices& s = TextBoundaryServices();
  // The word must begin the paragraph or follow white space; otherwise it is the tail of something
  // longer and the hook is not asked.
  if (s.IsCapitalisationException && (word.Offset == 0 || IsWhitespace(t.At(word.Offset - 1)))) {
    const uint16_t language =
        static_cast<uint16_t>(doc.Paragraph(pos.Par).CharFormatAt(word.Offset)[TCharProp::Language]);
    if (s.IsCapitalisationException(wordText.substr(0, measured), language)) return false;
  }
  return true;
}

TDocRange GetSentenceRange(TDoc& doc, const TDocPos& pos) {
  TDocRange out{};
  if (!ValidPos(doc, pos)) return out;
  const TParText t(doc, pos.Par);
  TDocPos at = pos;
  TTextSpan word = GetWordAtPos(doc, at);
  if (IsListNumberTokenIn(t, word)) {
    // On a list number, moves behind the number and its bracket or stop, so the search begins in
    // the item's text.
    MakePos(pos.Par, word.Offset + word.Length + 1, at);
    word = GetWordAtPos(doc, at);
  }
  int32_t start, end;
  if (word.Length == 0) {
    // No word at the position: starts from the next word, or from the final mark when the position
    // is at or behind it.
    start = at.Offset >= t.Mark() ? t.Mark() : NextWordStart(doc, at, true).Offset;
    end = start;
  } else {
    start = word.Offset;
    end = word.Offset + word.Length;
  }
  // Takes in one character behind the word, usually its punctuation, without leaving the
  // paragraph.
  end = std::min(end + 1, t.Length());

  auto posAt = [&](int32_t offset) {
    TDocPos p{};
    MakePos(pos.Par, offset, p);
    return p;
  };
  // Each round must move start down within this paragraph, or the loop ends. IsSentenceStart and
  // the word step each read the paragraph anew, so a long sentence costs many reads.
  while (start > 0 && !IsSentenceStart(doc, posAt(start))) {
    const TDocPos prev = PreviousWordStart(doc, posAt(start), true);
    if (prev.Par != pos.Par || prev.Offset >= start) break;
    start = prev.Offset;
  }
  if (start > 0) {
    // "1. Text": the number that opens the item belongs to its sentence.
    const TDocPos prev = PreviousWordStart(doc, posAt(start), false);
    if (prev.Par == pos.Par && prev.Offset < start) {
      const TTextSpan token = PlainWordAt(t, prev.Offset);
      if (IsListNumberTokenIn(t, token)) start = token.Offset;
    }
  }
  // start may have been moved without regard to end, so the range is kept from being reversed.
  end = std::max(end, start);
  while (start > 0 && IsQuoteOrInverted(t.At(start - 1))) --start;
  // Closing quotes after the sentence's last word go with it.
  while (end < t.Mark() && IsQuoteOrInverted(t.At(end))) ++end;
  // Goes forward to the next sentence start, then gives back the blanks between. In "One. Two."
  // from offset 1, end runs 4, 5 and stops there; trimming the space leaves 0 to 4.
  while (end < t.Mark() && !IsSentenceStart(doc, posAt(end))) {
    const TDocPos next = NextWordStart(doc, posAt(end), true);
    if (next.Par != pos.Par || next.Offset <= end) break;
    end = next.Offset;
  }
  while (end > start && IsWhitespace(t.At(end - 1))) --end;
  MakeRange(pos.Par, start, pos.Par, end, out);
  return out;
}

}  // namespace qlx
