/*
 * Rewrites text one UTF-16 unit at a time and stores it back as same-length replacements, so
 * offsets taken before a change still fit after it. ConvertSelectedText settles the layouts first,
 * gathers the target ranges, or the word or sentence at the caret, trims their final marks and
 * hands the text on paragraph by paragraph. Sentence and heading case then work on one sentence at
 * a time, because what happens to a word depends on whether its sentence has lower-case letters;
 * the other modes map each character by itself. The layout chooser is state shared by the whole
 * program.
 */
#include "engine/operations/text/CaseConversion.h"
#include "platform/HookRegistry.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/CharFormatRuns.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/SubOperation.h"
#include "engine/operations/text/TextBoundaries.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/text/WordChars.h"
#include "platform/Locale.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr uint8_t kFirstCaseUndoName = 28;

// One character's case; characters whose mapping is not a single unit keep their form, so
// the text keeps its length and every tag its place.
char16_t UpperOf(char16_t c) {
  const String s = platform::ToUpper(StringView(&c, 1));
  return s.size() == 1 ? s[0] : c;
}
char16_t LowerOf(char16_t c) {
  const String s = platform::ToLower(StringView(&c, 1));
  return s.size() == 1 ? s[0] : c;
}
// Lower case here means having a different single-unit capital, so digits, signs and letters
// without such a capital do not count.
bool IsLowerLetter(char16_t c) { return UpperOf(c) != c; }
bool IsAlphanumeric(char16_t c) { return UpperOf(c) != c || LowerOf(c) != c || (c >= u'0' && c <= u'9'); }
// Units below 32 end a word just as separators do, so a word never runs across an object character
// or a mark.
bool IsCaseWordChar(char16_t c) { return c >= 32 && IsWordSeparator(c) == 0; }

// The sentence case of one sentence's text (all of it inside the range).
void SentenceCase(String& s) {
  std::size_t first = 0;
  while (first < s.size() && !IsCaseWordChar(s[first])) ++first;
  // Taken before any letter is changed. A sentence without lower-case letters gives no hint which
  // capitals are meant, so its words are lowered: "HELLO WORLD" becomes "Hello world", while
  // "hello NASA World" becomes "Hello NASA World".
  const bool hasLower = std::any_of(s.begin(), s.end(), IsLowerLetter);
  bool capitalised = false;
  std::size_t i = 0;
  while (i < s.size()) {
    if (!IsCaseWordChar(s[i])) {
      if (i >= first && !capitalised && IsAlphanumeric(s[i])) {
        s[i] = UpperOf(s[i]);
        capitalised = true;
      } else {
        s[i] = LowerOf(s[i]);
      }
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < s.size() && IsCaseWordChar(s[end])) ++end;
    const bool wordHasLower = std::any_of(s.begin() + static_cast<std::ptrdiff_t>(i),
                                          s.begin() + static_cast<std::ptrdiff_t>(end), IsLowerLetter);
    for (std::size_t k = i; k < end; ++k) {
      // A digit also uses up the sentence's one capital: where digits are word characters, "3rd
      // place" stays as it is.
      if (k >= first && !capitalised && IsAlphanumeric(s[k])) {
        s[k] = UpperOf(s[k]);
        capitalised = true;
      } else if (hasLower && (k == i || !wordHasLower)) {
        // A word's first letter, and a word all in capitals, stay as written.
      } else {
        s[k] = LowerOf(s[k]);
      }
    }
    i = end;
  }
}

void HeadingCase(String& s) {
  const bool hasLower = std::any_of(s.begin(), s.end(), IsLowerLetter);
  std::size_t i = 0;
  while (i < s.size()) {
    if (!IsCaseWordChar(s[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < s.size() && IsCaseWordChar(s[end])) ++end;
    const bool wordHasLower = std::any_of(s.begin() + static_cast<std::ptrdiff_t>(i),
                                          s.begin() + static_cast<std::ptrdiff_t>(end), IsLowerLetter);
    // Words wholly in capitals are kept when the sentence has lower-case letters elsewhere: "the
    // NASA report" becomes "The NASA Report", but "THE REPORT" becomes "The Report".
    if (wordHasLower || !hasLower) {
      std::size_t k = i;
      while (k < end && !IsAlphanumeric(s[k])) ++k;
      if (k < end) s[k] = UpperOf(s[k]);
      // Starts after the capital just set; for a word without letters or digits k is already at
      // the end and the loop does not run.
      for (++k; k < end; ++k) s[k] = LowerOf(s[k]);
    }
    i = end;
  }
}

// The two layouts of a mode-0 conversion.
struct TLayoutPair {
  int32_t From = 0;
  int32_t To = 0;
};

// The Convert Between Keyboard Layouts dialog, which the program's start-up installs.
THook<TKeyboardLayoutChooser> gLayoutChooser{"case conversion: the keyboard layouts to convert between", THookFiller::Program};

void ConvertChars(String& s, uint8_t mode, const TLayoutPair& layouts) {
  for (char16_t& c : s) {
    if (c < 32) continue;  // object characters
    switch (mode) {
      case CaseMode::KeyboardLayouts: c = LayoutManager().TranslateChar(c, layouts.From, layouts.To); break;
      case CaseMode::Upper: c = UpperOf(c); break;
      case CaseMode::Lower: c = LowerOf(c); break;
      // Characters without case equal their own lower form and have no other upper form, so they
      // come through unchanged; "aB" becomes "Ab".
      case CaseMode::Invert: c = LowerOf(c) == c ? UpperOf(c) : LowerOf(c); break;
      default: break;
    }
  }
}

// Converts [from, to) of a paragraph; sentence and heading case work sentence by sentence.
void ConvertPart(TDoc& doc, int32_t par, int32_t from, int32_t to, uint8_t mode, const TLayoutPair& layouts) {
  const String plain = doc.Paragraph(par).PlainText();
  to = std::min<int32_t>(to, static_cast<int32_t>(plain.size()));
  if (to <= from) return;
  String text = plain.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  if (mode == CaseMode::Sentence || mode == CaseMode::Heading) {
    int32_t at = from;
    while (at < to) {
      // The document is not touched until the replacement at the end, so sentence limits are found
      // in the original text.
      const TDocRange sentence = GetSentenceRange(doc, TDocPos{par, at});
      // The lower bound at + 1 makes the loop advance even if the sentence found ends at or before
      // at; the upper bound keeps the piece inside the range. With at 10 and to 20, an end of 25
      // gives 20 and an end of 10 gives 11.
      int32_t end = sentence.End.Par == par ? std::clamp(sentence.End.Offset, at + 1, to) : to;
      String piece = text.substr(static_cast<std::size_t>(at - from), static_cast<std::size_t>(end - at));
      if (mode == CaseMode::Sentence) SentenceCase(piece);
      else HeadingCase(piece);
      text.replace(static_cast<std::size_t>(at - from), piece.size(), piece);
      at = end;
    }
  } else {
    ConvertChars(text, mode, layouts);
  }
  // Unchanged text executes no operation.
  if (text == plain.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))) return;
  auto op = std::make_unique<TFastReplaceTextOperation>(doc);
  op->Par = par;
  op->Start = from;
  op->Text = text;
  Execute(std::move(op));
}

// A range without the paragraph marks at its end.
TDocRange WithoutFinalMarks(TDoc& doc, TDocRange r) {
  // Each pass removes one mark or steps back over one paragraph boundary. A range from paragraph 2
  // to offset 0 of paragraph 3, where paragraph 2 has length 6 with its mark, ends first at offset
  // 6 and then at 5. A range of marks alone shrinks to nothing.
  while (ComparePos(r.Start, r.End) < 0) {
    if (r.End.Offset > 0 && r.End.Offset >= doc.Paragraph(r.End.Par).Length &&
        doc.Paragraph(r.End.Par).GetChar(r.End.Offset - 1) < 32) {
      --r.End.Offset;
    } else if (r.End.Offset == 0 && r.End.Par > r.Start.Par) {
      --r.End.Par;
      r.End.Offset = doc.Paragraph(r.End.Par).Length;
    } else {
      break;
    }
  }
  return r;
}

}  // namespace

namespace {

// The source and target layouts of a request; false when the conversion cannot run.
bool ChooseLayouts(TDoc& doc, const TLayoutRequest& request, TLayoutPair& out) {
  TLayoutManager& layouts = LayoutManager();
  // Must come before the counts and indexes read below, which refer to the loaded list.
  layouts.LoadLayouts();
  // Going back to the layout before the current one needs two the user switches between; a
  // conversion whose layouts are chosen may use any the desktop has.
  const int32_t switching = layouts.SwitchingCount();
  if ((request.Kind == LayoutRequestKind::CurrentToPrevious ? switching : layouts.Count()) < 2) {
    ShowInformation("The \"convert between keyboard layouts\" operation requires at least two keyboard layouts to be "
                    "installed.");
    return false;
  }
  const int32_t count = layouts.Count();
  if (request.Kind == LayoutRequestKind::Explicit) {
    if (request.Source < 0 || request.Source >= count || request.Target < 0 || request.Target >= count) return false;
    out = {request.Source, request.Target};
    return out.From != out.To;
  }
  out.From = std::max(0, layouts.CurrentIndex());
  if (request.Kind == LayoutRequestKind::FromTypingLanguage) {
    const int32_t language = TypingFormatAt(doc)[TCharProp::Language];
    // An undefined or non-positive language keeps the current layout as the source.
    if (language != kUndefined32 && language > 0) out.From = layouts.IndexOfLanguage(static_cast<uint16_t>(language));
  }
  // The previous layout, wrapping round within those the user switches between: with three of
  // them, 0 goes to 2 and 2 goes to 1. A source outside that group goes to layout 0.
  if (out.From < switching && switching >= 2) out.To = out.From == 0 ? switching - 1 : out.From - 1;
  else out.To = out.From == 0 ? count - 1 : 0;
  if (request.Kind == LayoutRequestKind::FromTypingLanguage && gLayoutChooser && !gLayoutChooser(out.From, out.To))
    return false;
  // The chooser may have changed both indexes, and the language lookup may have found no usable
  // one, so the final pair is checked here.
  return out.From >= 0 && out.From < count && out.To >= 0 && out.To < count && out.From != out.To;
}

}  // namespace

void SetKeyboardLayoutChooser(TKeyboardLayoutChooser chooser) { gLayoutChooser = chooser; }

void ConvertSelectedText(TDoc& doc, const TConvertTextArgs& args) {
  if (args.Mode > CaseMode::Heading) return;
  TLayoutPair layouts;
  // Layouts are settled before any text changes, so a cancelled dialog leaves the document as it
  // was.
  if (args.Mode == CaseMode::KeyboardLayouts && !ChooseLayouts(doc, args.Layouts, layouts)) return;
  std::vector<TDocRange> ranges = TargetRanges(doc, args.Target);
  if (ranges.empty()) {
    const TDocPos at = doc.Caret;
    if (args.Mode == CaseMode::Sentence) {
      ranges.push_back(GetSentenceRange(doc, at));
    } else {
      const TTextSpan word = GetWordAtPos(doc, at);
      // With no word at the caret the list stays empty and no text is converted.
      if (word.Length > 0) ranges.push_back(TDocRange{{word.Par, word.Offset}, {word.Par, word.Offset + word.Length}});
    }
  }
  const TDocPos caret = doc.Caret;
  std::vector<TDocRange> converted;
  for (const TDocRange& raw : ranges) {
    const TDocRange r = WithoutFinalMarks(doc, raw);
    if (ComparePos(r.Start, r.End) >= 0) continue;
    // The first and last paragraphs are cut at the range's ends and those between are taken whole,
    // since a replacement covers one paragraph.
    for (int32_t p = r.Start.Par; p <= r.End.Par; ++p) {
      const int32_t from = p == r.Start.Par ? r.Start.Offset : 0;
      const int32_t to = p == r.End.Par ? r.End.Offset : doc.Paragraph(p).Length;
      ConvertPart(doc, p, from, to, args.Mode, layouts);
    }
    // The trimmed range is still valid for the language formatting below, because the conversion
    // kept the text's length.
    converted.push_back(r);
  }
  // When nothing was in range, neither the language nor the active layout is changed.
  if (args.Mode == CaseMode::KeyboardLayouts && !converted.empty()) {
    // The text is now in the target layout's language, and typing goes on in that layout.
    TCharFormat language = UndefinedCharRequest();
    language[TCharProp::Language] = LayoutManager().Language(layouts.To);
    FormatFontInRanges(doc, converted, language, 0);
    LayoutManager().ActivateLayout(layouts.To);
  }
  doc.Caret = caret;
  KeepCaretAfterStep(doc, (args.Options & 2) != 0);
}

void RegisterCaseConversionOperations() {
  RegisterOperation<TConvertTextArgs>(OpCode::ConvertSelectedText, ConvertSelectedText,
                                      [](const TConvertTextArgs& a) -> uint8_t {
                                        // Undo names follow the mode numbers: mode 0 gives 28 and
                                        // mode 5 gives 33, and higher modes are held at 33.
                                        return static_cast<uint8_t>(kFirstCaseUndoName + std::min<uint8_t>(a.Mode, 5));
                                      });
}

}  // namespace qlx
