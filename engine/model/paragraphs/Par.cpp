/*
 * Implements a paragraph whose text is one buffer of literal UTF-16 runs mixed with tags. A
 * literal unit or an object tag takes one character position, while property and range tags take
 * none, so most queries walk the buffer with ForEachTextItem, whose callbacks return false to
 * stop. Plain and ANSI text come from a stack of shared buffers, or from one pinned copy of each
 * kind that is matched by paragraph address. Code that changes the text must therefore drop the
 * pinned copies, keep Length in step and note the change.
 */
#include "engine/model/paragraphs/Par.h"
#include "platform/HookRegistry.h"

#include "engine/model/paragraphs/LanguageCodePages.h"
#include "engine/model/paragraphs/ParChangeLog.h"
#include "engine/model/paragraphs/ParOwner.h"
#include "engine/model/paragraphs/TextBufferStack.h"
#include "foundation/text/WordChars.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qlx {

static_assert(std::endian::native == std::endian::little,
              "literal runs of the little-endian text are copied as char16_t arrays");

namespace {

THook<TLineReleaser> gLineReleaser{"paragraphs: their laid-out lines released", THookFiller::Engine};

void ReleaseLines(std::vector<TLine*>& lines) {
  // The vector holds plain pointers, so the hook has to see the lines before clear() forgets them.
  if (!lines.empty() && gLineReleaser) gLineReleaser(lines);
  lines.clear();
}

// Writes the plain text of tagged text to out (room for one unit per two bytes) and returns
// its length.
std::size_t WritePlainText(const TMemory& text, char16_t* out) {
  // No terminator is written; callers that need one put it at the returned length.
  std::size_t n = 0;
  ForEachTextItem(
      text.Data(), text.Size(),
      [&](std::size_t o, std::size_t run, int32_t) {
        std::memcpy(out + n, text.Data() + o, run * 2);
        n += run;
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        // One unit for each object tag keeps the index in the output equal to the character
        // position. Other tags leave nothing behind.
        if (IsObjectTag(tag.Kind)) out[n++] = ObjectTagChar(tag);
        return true;
      });
  return n;
}

// Writes the ANSI text, one byte per character, each literal in the code page of the language
// in force at it.
std::size_t WriteAnsiText(const TMemory& text, char* out) {
  std::size_t n = 0;
  // Text before the first language tag is in the default language, so the walk starts with that
  // code page.
  int codePage = AnsiCodePageOfLanguage(static_cast<uint16_t>(DefaultCharFormat()[TCharProp::Language]));
  ForEachTextItem(
      text.Data(), text.Size(),
      [&](std::size_t o, std::size_t run, int32_t) {
        // The conversion goes unit by unit, so a surrogate pair yields two bytes and byte n still
        // belongs to character n.
        for (std::size_t i = 0; i < run; ++i) out[n++] = ToAnsiByte(ReadUnitAt(text.Data(), o + 2 * i), codePage);
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TCharProp::Language))
          codePage = AnsiCodePageOfLanguage(static_cast<uint16_t>(tag.Value));
        else if (IsObjectTag(tag.Kind))
          out[n++] = static_cast<char>(ObjectTagChar(tag));
        return true;
      });
  return n;
}

bool IsApostrophe(char16_t c) { return c == 0x27 || c == 0x60 || c == 0x91 || c == 0x92 || c == 0xB4; }

}  // namespace

void SetLineReleaser(TLineReleaser releaser) { gLineReleaser = releaser; }

TPar::TPar(IParOwner* owner) : Owner_(owner) { NoteParChanged(this); }

// Objects() goes through Owner_, so when shapes are still anchored here the owner must be alive.
TPar::~TPar() {
  NoteParChanged(this);
  ReleaseLines(Lines);
  // Shapes outlive their paragraphs (an undo record holds a deleted one): none may keep
  // this address as its anchor.
  if (!AnchoredShapes.empty())
    if (IDocObjects* objects = Objects())
      for (const TObjHandle shape : AnchoredShapes) objects->ForgetAnchorParagraph(shape, *this);
  // A pinned text names its paragraph by address: forget it before the address is reused.
  if (PinnedPlainText().Par == this) ClearParPlainTextCache();
  if (PinnedAnsiText().Par == this) ClearParAnsiTextCache();
}

TDoc* TPar::Doc() const { return Owner_ ? Owner_->Document() : nullptr; }

IDocObjects* TPar::Objects() const { return Owner_ ? &Owner_->Objects() : nullptr; }

int32_t TPar::GetIndex() const {
  if (!Owner_) return -1;
  // The remembered index may lie beyond the end after removals, hence the clamp; an empty document
  // gives 0 and the search below ends at once with -1.
  const int32_t count = Owner_->ParagraphCount();
  // Edits move a paragraph only by the paragraphs inserted or removed before it, so the
  // search widens outward from the remembered index: a walk over the document after an
  // edit near its start stays linear instead of searching from the start for each one.
  const int32_t hint = std::clamp(CachedIndex, 0, std::max(count - 1, 0));
  // With a hint of 10 the order tried is 10, 11, 9, 12, 8 and so on, until both sides have left
  // the document.
  for (int32_t d = 0; hint - d >= 0 || hint + d < count; ++d) {
    if (hint + d < count && Owner_->ParagraphAt(hint + d) == this) return CachedIndex = hint + d;
    if (d > 0 && hint - d >= 0 && Owner_->ParagraphAt(hint - d) == this) return CachedIndex = hint - d;
  }
  return -1;
}

TParFormat& TPar::EditFormat() {
  // The change is noted when the reference is handed out, not when it is written through. A caller
  // that keeps the reference for later edits reports nothing more.
  NoteParChanged(this);
  return Format;
}

// Length is not touched here: callers bring it up to date themselves, as AppendTag and AppendText
// do.
void TPar::NoteTextChange() {
  NoteParChanged(this);
  Flags &= static_cast<uint16_t>(~ParFlag::TagsNormalized);
  // The words may have changed, and so may their languages (tags carry them).
  Spelling.MakeStale();
  // A pinned text would no longer match the paragraph.
  if (PinnedPlainText().Par == this) ClearParPlainTextCache();
  if (PinnedAnsiText().Par == this) ClearParAnsiTextCache();
}

void TPar::TextChanged() { NoteTextChange(); }

TParWordList& TPar::WordList() {
  // Created on first use, so callers need no null check.
  if (!WordList_) WordList_ = std::make_unique<TParWordList>();
  return *WordList_;
}

void TPar::AppendTag(uint8_t kind, int32_t value) {
  AppendFormatTag(Text, kind, value);
  if (IsObjectTag(kind)) ++Length;
  NoteTextChange();
}

void TPar::AppendText(StringView text) {
  Length += static_cast<int32_t>(AppendTextUnits(Text, text));
  NoteTextChange();
}

void TPar::RecountLength() {
  // Counts afresh what the append methods keep up step by step: "ab", a font tag, "c" and an
  // object tag give 4. It does not note a change, so code that altered Text must still do that.
  int32_t n = 0;
  ForEachTextItem(
      Text.Data(), Text.Size(), [&](std::size_t, std::size_t run, int32_t) { n += static_cast<int32_t>(run); return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (IsObjectTag(tag.Kind)) ++n;
        return true;
      });
  Length = n;
}

const char16_t* TPar::GetPlainText() const {
  const TPinnedText& pinned = PinnedPlainText();
  if (pinned.Par == this) {
    // The depth rises here as it does when a buffer is acquired, so callers unwind both paths in
    // the same way.
    RaiseTextBufferDepth();
    return reinterpret_cast<const char16_t*>(pinned.Buffer.Data());
  }
  // Every character takes at least two bytes of tagged text, so this is always enough.
  TMemory& buffer = AcquireTextBuffer((Text.Size() / 2 + 1) * sizeof(char16_t));
  auto* out = reinterpret_cast<char16_t*>(buffer.Data());
  out[WritePlainText(Text, out)] = 0;
  return out;
}

const char* TPar::GetAnsiText() const {
  const TPinnedText& pinned = PinnedAnsiText();
  if (pinned.Par == this) {
    RaiseTextBufferDepth();
    return reinterpret_cast<const char*>(pinned.Buffer.Data());
  }
  // One byte for every two bytes of tagged text is enough, plus one for the terminator.
  TMemory& buffer = AcquireTextBuffer(Text.Size() / 2 + 1);
  auto* out = reinterpret_cast<char*>(buffer.Data());
  out[WriteAnsiText(Text, out)] = 0;
  return out;
}

String TPar::PlainText() const {
  // The result is a string of its own, independent of the shared buffers and the pinned copy, so
  // it can be kept across edits. It is sized for the worst case and then cut to the real length.
  String s(Text.Size() / 2, u'\0');
  s.resize(WritePlainText(Text, s.data()));
  return s;
}

void CacheParPlainText(const TPar& par) {
  TPinnedText& pinned = PinnedPlainText();
  // An already pinned paragraph is not compared with its text again. This relies on text changes
  // clearing the pin. Pinning another paragraph replaces the current one.
  if (pinned.Par == &par) return;
  pinned.Buffer.SetSize((par.Text.Size() / 2 + 1) * sizeof(char16_t));
  auto* out = reinterpret_cast<char16_t*>(pinned.Buffer.Data());
  const std::size_t n = WritePlainText(par.Text, out);
  out[n] = 0;
  // The exact size matters because GetChar derives the character count from it: "abc" leaves 8
  // bytes, and 8 / 2 - 1 is 3.
  pinned.Buffer.SetSize((n + 1) * sizeof(char16_t));
  pinned.Par = &par;
}

void CacheParAnsiText(const TPar& par) {
  TPinnedText& pinned = PinnedAnsiText();
  if (pinned.Par == &par) return;
  pinned.Buffer.SetSize(par.Text.Size() / 2 + 1);
  auto* out = reinterpret_cast<char*>(pinned.Buffer.Data());
  const std::size_t n = WriteAnsiText(par.Text, out);
  out[n] = 0;
  // Trimmed to the text and its terminator, since GetAnsiChar takes the size less one as the
  // character count.
  pinned.Buffer.SetSize(n + 1);
  pinned.Par = &par;
}

char16_t TPar::GetChar(int32_t n) const {
  if (n < 0) return 0;
  // Without a pinned text each call walks from the start of the paragraph, so pin it before
  // reading many characters. Positions outside the text give 0.
  const TPinnedText& pinned = PinnedPlainText();
  if (pinned.Par == this) {
    const std::size_t count = pinned.Buffer.Size() / 2 - 1;
    return static_cast<std::size_t>(n) < count ? reinterpret_cast<const char16_t*>(pinned.Buffer.Data())[n] : 0;
  }
  char16_t found = 0;
  ForEachTextItem(
      Text.Data(), Text.Size(),
      [&](std::size_t o, std::size_t run, int32_t pos) {
        // A run of 3 units at position 5 covers 5 to 7: n = 8 moves on, while n = 7 reads the unit
        // 4 bytes into the run.
        if (n >= pos + static_cast<int32_t>(run)) return true;
        found = ReadUnitAt(Text.Data(), o + 2 * static_cast<std::size_t>(n - pos));
        return false;
      },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (!IsObjectTag(tag.Kind) || pos != n) return true;
        found = ObjectTagChar(tag);
        return false;
      });
  return found;
}

TCharFormat TPar::CharFormatAt(int32_t n) const {
  TCharFormat format = DefaultCharFormat();
  // Property tags are applied in order until the walk reaches character n, so tags behind it have
  // no effect. For n past the end the result is the format in force at the end of the text.
  ForEachTextItem(
      Text.Data(), Text.Size(), [&](std::size_t, std::size_t run, int32_t pos) { return n >= pos + static_cast<int32_t>(run); },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        // An object at n ends the walk just as a literal does; earlier objects are passed over.
        if (IsObjectTag(tag.Kind)) return pos < n;
        if (IsPropertyTag(tag.Kind)) format[tag.Kind] = tag.Value;
        return true;
      });
  return format;
}

int TPar::AnsiCodePageAt(int32_t n) const {
  return AnsiCodePageOfLanguage(static_cast<uint16_t>(CharFormatAt(n)[TCharProp::Language]));
}

char TPar::GetAnsiChar(int32_t n) const {
  const TPinnedText& pinned = PinnedAnsiText();
  if (pinned.Par == this && n >= 0) {
    const std::size_t count = pinned.Buffer.Size() - 1;
    return static_cast<std::size_t>(n) < count ? reinterpret_cast<const char*>(pinned.Buffer.Data())[n] : 0;
  }
  // Without a pinned ANSI text this may take two walks, one for the character and one for the
  // language in force at it.
  const char16_t c = GetChar(n);
  return c == 0 ? 0 : ToAnsiByte(c, AnsiCodePageAt(n));
}

char16_t TPar::GetLastChar() const {
  const uint8_t* d = Text.Data();
  std::size_t o = Text.Size();
  // Reads backwards from the end, stepping over tags that are not objects, so the cost does not
  // grow with the text before the last character. A buffer without any character gives 0.
  while (o >= 2) {
    if (!IsTagBefore(d, o)) return ReadUnitAt(d, o - 2);
    const TTag tag = ReadTagAt(d, o - kTagSize);
    if (IsObjectTag(tag.Kind)) return ObjectTagChar(tag);
    o -= kTagSize;
  }
  return 0;
}

std::size_t TPar::BufferOffsetOfChar(int32_t n) const {
  // Out-of-range positions are pulled to the nearest character: with Length 5, n = 9 becomes 4.
  // The end of the buffer is returned when there is no character to find.
  n = std::clamp(n, 0, std::max(Length - 1, 0));
  std::size_t found = Text.Size();
  ForEachTextItem(
      Text.Data(), Text.Size(),
      [&](std::size_t o, std::size_t run, int32_t pos) {
        if (n >= pos + static_cast<int32_t>(run)) return true;
        // The offset is that of the character itself, behind any format tags that precede it, so
        // text inserted there takes on their format.
        found = o + 2 * static_cast<std::size_t>(n - pos);
        return false;
      },
      [&](std::size_t o, const TTag& tag, int32_t pos) {
        if (!IsObjectTag(tag.Kind) || pos != n) return true;
        found = o;
        return false;
      });
  return found;
}

std::size_t TPar::BufferOffsetAfterChar(int32_t n) const {
  const std::size_t o = BufferOffsetOfChar(n);
  if (o >= Text.Size()) return o;
  // An object character occupies a whole tag, a literal one just its two bytes.
  return o + (IsTagAt(Text.Data(), Text.Size(), o) ? kTagSize : 2);
}

TObjHandle TPar::GetSectionBreak() const {
  const uint8_t* d = Text.Data();
  std::size_t o = Text.Size();
  while (IsTagBefore(d, o)) {
    const TTag tag = ReadTagAt(d, o - kTagSize);
    if (tag.Kind == static_cast<uint8_t>(TTagKind::SectionBreak)) return tag.Value;
    // Range tags may follow the section break and are skipped; a property tag, another object or
    // literal text ends the search.
    if (!IsRangeTag(tag.Kind)) break;
    o -= kTagSize;
  }
  return kNoObject;
}

const TStyle* TPar::GetStyle() const {
  return Owner_ ? Owner_->StyleAt(GetParFormatField(Format, TParProp::Style)) : nullptr;
}

// The flag marks a paragraph that is itself a label (see SetLabel), and such a paragraph has no
// label of its own.
bool TPar::HasListLabel() const { return !(Flags & ParFlag::ListLabel) && Label_ != nullptr; }

namespace {
// The level a paragraph's label follows: level 0 of a single-level list, else its own level.
TListLevelInfo LabelLevelOf(const IParOwner& owner, const TParFormat& format) {
  const TObjHandle list = GetParFormatField(format, TParProp::List);
  if (list == kNoObject || list == kUndefined32) return {};
  const TListLevelInfo first = owner.ListLevel(list, 0);
  // In a single-level list the paragraph's own level property is ignored.
  if (!first.Exists || first.LevelCount == 1) return first;
  const int32_t level = GetParFormatField(format, TParProp::ListLevel);
  return owner.ListLevel(list, level == kUndefined32 ? 0 : level);
}
}  // namespace

bool TPar::HasNumberedLabel() const {
  if (!Owner_) return false;
  const TListLevelInfo info = LabelLevelOf(*Owner_, Format);
  return info.Exists && info.Numbered;
}

String TPar::GetListLabelText() {
  if (!HasNumberedLabel()) return {};
  // Label_ is tested and read after the refresh, because the label kept from before may be missing
  // or carry an outdated number.
  Owner_->RefreshListNumbering();
  if (!Label_) return {};
  const TListLevelInfo info = LabelLevelOf(*Owner_, Format);
  String text = Label_->PlainText();
  const bool followed = info.Follow != TListFollow::Nothing;
  if (followed && !text.empty()) text.pop_back();  // the tab or space after the number
  // The separator comes back as a plain space when the paragraph has more than one character: a
  // label "3." with a tab gives "3. " there, and "3." otherwise.
  if (followed && Length > 1) text += u' ';
  return text;
}

bool TPar::HasAutoNoteNumber() const {
  bool found = false;
  ForEachTextItem(
      Text.Data(), Text.Size(), [](std::size_t, std::size_t, int32_t) { return true; },
      [&](std::size_t, const TTag& tag, int32_t) {
        // Overwritten at each tag, but the walk stops at the first match, so a hit is not lost.
        found = tag.Kind == static_cast<uint8_t>(TTagKind::Special) && ObjectTagChar(tag) == SpecialChar::AutoNoteNumber;
        return !found;
      });
  return found;
}

bool TPar::EndsWithBreak(bool sectionBreakCounts) const {
  // Gives back the text buffer on each of the returns below.
  TTextBufferGuard guard;
  const char16_t* text = GetPlainText();
  const int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(text));
  if (sectionBreakCounts && n > 0 && text[n - 1] == SpecialChar::SectionBreak) return true;
  // A column or page break counts at any position, whereas a section break counts just as the last
  // character.
  for (int32_t i = n - 1; i >= 0; --i)
    if (text[i] == SpecialChar::ColumnBreak || text[i] == SpecialChar::PageBreak) return true;
  return false;
}

bool TPar::OnlyBreaksBefore(int32_t n) const {
  // Stays true when no character stands before n, as with n = 0.
  bool only = true;
  ForEachTextItem(
      Text.Data(), Text.Size(),
      [&](std::size_t, std::size_t, int32_t pos) {
        only = pos >= n;  // a literal before n is not a break
        return false;
      },
      [&](std::size_t, const TTag& tag, int32_t pos) {
        if (!IsObjectTag(tag.Kind)) return true;
        if (pos >= n) return false;
        const char16_t c = ObjectTagChar(tag);
        only = c == SpecialChar::ColumnBreak || c == SpecialChar::PageBreak;
        // The first object before n that is neither kind of break settles the answer and ends the
        // walk.
        return only;
      });
  return only;
}

std::vector<int32_t> TPar::GetSymbolPositions() {
  NormalizeTags();
  std::vector<int32_t> positions;
  if (!(Flags & ParFlag::HasSymbolText) || !Owner_) return positions;
  IDocObjects& objects = Owner_->Objects();
  int32_t font = DefaultCharFormat()[TCharProp::Font];
  int32_t savedFont = font;
  int symbolFieldDepth = 0;
  auto isSymbolField = [&](TObjHandle field) {
    const TRangeObjectInfo info = objects.RangeObject(field);
    return info.Exists && info.Kind == TRangeKind::Field && info.FieldType == 57;
  };
  ForEachTextItem(
      Text.Data(), Text.Size(),
      [&](std::size_t, std::size_t run, int32_t pos) {
        // Inside a SYMBOL field all literal text counts, whatever its font.
        if (symbolFieldDepth > 0 || Owner_->IsSymbolFont(font))
          for (std::size_t i = 0; i < run; ++i) positions.push_back(pos + static_cast<int32_t>(i));
        return true;
      },
      [&](std::size_t, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TCharProp::Font)) {
          // Inside a SYMBOL field the field's font rules; the tags only change what comes back.
          (symbolFieldDepth > 0 ? savedFont : font) = tag.Value;
        } else if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) && isSymbolField(tag.Value)) {
          // Fields may nest, so the font is saved at the outermost begin and restored at the
          // matching end. With font A before the field and a tag for font B inside it, savedFont
          // goes from A to B, and the text after the field is judged by B.
          if (symbolFieldDepth++ == 0) savedFont = font;
        } else if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd) && symbolFieldDepth > 0 && isSymbolField(tag.Value)) {
          if (--symbolFieldDepth == 0) font = savedFont;
        }
        return true;
      });
  return positions;
}

bool TPar::IsWordBreakAt(char16_t ch, int32_t n) const {
  if (IsWordSeparator(ch) != 0) return true;
  // Tested before the language, because CharFormatAt walks the paragraph and most characters are
  // not apostrophes.
  if (!IsApostrophe(ch)) return false;
  // The mask drops the sub-language, so 0x040C and 0x0C0C both give 12, and 0x0410 gives 16.
  const int primary = CharFormatAt(n)[TCharProp::Language] & 0x3FF;
  return primary == 12 || primary == 16;  // French and Italian elide with an apostrophe
}

void TPar::SetLabel(std::unique_ptr<TPar> label) {
  // A null label removes the current one. Otherwise this paragraph takes ownership, and the label
  // gets a plain pointer back to it.
  if (label) {
    label->Flags |= ParFlag::ListLabel;
    label->LabelOwner_ = this;
  }
  Label_ = std::move(label);
}

TParLayoutState TPar::SaveLayoutState() {
  TParLayoutState saved;
  // The lines are handed over rather than released, so they can be put back unchanged. The text is
  // copied instead, as the paragraph goes on using it.
  saved.Lines = std::move(Lines);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  Lines.clear();
  saved.Text = Text;
  saved.Length = Length;
  // Saved before LaidOut is cleared, so restoring brings that flag back together with the lines.
  saved.Flags = Flags;
  Flags &= static_cast<uint16_t>(~ParFlag::LaidOut);
  return saved;
}

void TPar::RestoreLayoutState(TParLayoutState saved) {
  // Lines laid out since the save must be released first, or the assignment below would lose their
  // pointers.
  ReleaseLines(Lines);
  Lines = std::move(saved.Lines);
  Text = std::move(saved.Text);
  Length = saved.Length;
  NoteParChanged(this);
  // The word list may have been rebuilt for the text of the moment.
  Flags = static_cast<uint16_t>(saved.Flags & ~ParFlag::WordListCurrent);
  // The widths were measured for the lines of the moment, not for the restored ones.
  WidthCache.clear();
  // Text was replaced here without NoteTextChange, so the pinned copies have to be dropped
  // separately.
  if (PinnedPlainText().Par == this) ClearParPlainTextCache();
  if (PinnedAnsiText().Par == this) ClearParAnsiTextCache();
}

}  // namespace qlx
