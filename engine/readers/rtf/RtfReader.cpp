/*
 * Turns the tokens of an RTF document into the paragraphs, formats and tags of a TDoc. ReadRtf
 * builds a reader, runs it and finishes the document; Run pulls tokens through Next and gives them
 * to HandleBodyToken, which appends text, recurses into groups or sends a word down a chain of
 * handlers. Character settings live in CurChar and are mirrored as tags in the current paragraph,
 * while paragraph settings go straight into its format; a body group saves both when it opens and
 * restores both when it closes. Tabs and paragraph borders collect apart and reach a format only
 * when a group opens or a paragraph ends. Body bytes are decoded by the character set of the
 * current font, so font words, groups and text share Charset.
 */
#include "engine/readers/rtf/RtfReader.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/readers/loader/InputSource.h"
#include "engine/readers/rtf/RtfReaderState.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/WordChars.h"
#include "platform/CodePages.h"

#include <algorithm>
#include <cstring>

namespace qlx {

// The id is a constant expression, so the plain int a token carries can be compared in case
// labels.
#define KW(name) RtfKeywordId(TRtfKw::name)

namespace {

// Bytes 0x80-0xFF of the Macintosh character set as Windows-1252 bytes.
constexpr std::array<uint8_t, 128> kMacBytes = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0xA0, 0xB0, 0xA2, 0xA3, 0xA7, 0xA5, 0xB6, 0xDF, 0xAE, 0xA9, 0xAA, 0xB4, 0xA8, 0xAD, 0xC6, 0xD8,
    0xB0, 0xB1, 0xB2, 0xB3, 0xA5, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xAA, 0xBA, 0xBD, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0xC3, 0xC4, 0xC5, 0xC6, 0xAB, 0xBB, 0xC9, 0xA0, 0xC0, 0xC3, 0xD5, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xF7, 0xD7, 0xFF, 0xD9, 0xDA, 0xA4, 0xDC, 0xDD, 0xDE, 0xDF,
    0xE0, 0xB7, 0xE2, 0xE3, 0xE4, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xF0, 0xD2, 0xDA, 0xDB, 0xD9, 0xF5, 0xF6, 0xF7, 0xAF, 0xF9, 0xFA, 0xFB, 0xB8, 0xFD, 0xFE, 0xFF};

// Text in this character set is decoded as page 1252, and codes from the 0xF000 range are shifted
// down to single-byte values.
constexpr int kCharsetSymbol = 2;

// AppendEscapedBytes asks this to decide whether 0xA0 ends a run: in these pages it may be half of
// a character and must stay with its neighbour.
bool IsDoubleByteCodePage(int cp) {
  return cp == 932 || cp == 936 || cp == 949 || cp == 950 || (cp >= 10001 && cp <= 10003) || cp == 10008;
}

// A text byte of a run: not a control byte and not the non-breaking space of the
// single-byte pages (in the double-byte pages 0xA0 may be the second byte of a character).
bool IsRunByte(uint8_t b, bool doubleByte) { return b >= 0x20 && (doubleByte || b != 0xA0); }

// Returns a copy with the same length. Bytes below 0x80 are kept; a higher byte b reads entry b -
// 0x80, so 0x80 takes entry 0 and 0xFF entry 127, the last one.
std::string Translated(std::string_view bytes, bool mac) {
  std::string out(bytes);
  if (mac)
    for (char& c : out) {
      const auto b = static_cast<uint8_t>(c);
      if (b >= 0x80) c = static_cast<char>(kMacBytes[b - 0x80]);
    }
  return out;
}

}  // namespace

// A code page the reader may decode with: supported, and not the symbol or UTF-8 page, which
// no font character set of a document means.
int RtfUsableCodePage(int cp) {
  // Anything refused becomes 1252, so callers always get a page they can pass to the decoder
  // without another check.
  if (cp == 0 || cp == platform::kCodePageSymbol || cp == platform::kCodePageUtf8 || !platform::IsSupportedCodePage(cp))
    return 1252;
  return cp;
}

// The edge and margins start undefined instead of 0, so that a 0 written by the file can be told
// from a value that was not given.
TTableCell NewRtfTableCell() {
  TTableCell cell;
  cell.Right = kUndefined32;
  cell.Margins = {kUndefined32, kUndefined32, kUndefined32, kUndefined32};
  for (TBorder& border : cell.Borders) border.Color = static_cast<int32_t>(kColorAuto);
  cell.Shading = kColorAuto;
  cell.PatternColor = static_cast<uint32_t>(kUndefined32);
  cell.ShadingPercent = -1;
  return cell;
}

// The shading percent of a row starts as kUndefined32, while that of a cell starts as -1; a test
// for "not set" has to use the mark of the right one.
std::unique_ptr<TTableRow> NewRtfTableRow() {
  auto row = std::make_unique<TTableRow>();
  for (TBorder& border : row->Format.Borders) border.Color = static_cast<int32_t>(kColorAuto);
  row->Format.Shading = kColorAuto;
  row->Format.PatternColor = static_cast<uint32_t>(kUndefined32);
  row->Format.ShadingPercent = kUndefined32;
  return row;
}

TRtfReader::TRtfReader(TDoc& doc, TInputBuffer& input, const TRtfReadOptions& options, TRtfReadResult& result)
    : Doc(doc), Lex(input), Options(options), Result(result) {
  // Groups beyond the lexer's depth limit give no brace tokens, so OpenGroup cannot recognise a
  // destination there; the lexer needs the same test to skip such a group whole.
  Lex.SetDestinationTest(&TRtfReader::IsDestination);
  CurChar = DefaultCharFormat();
  // A zero or negative option counts as not given. The value is also what \plain restores until a
  // \deflang word replaces it.
  DefaultLanguage = options.DefaultLanguage > 0 ? options.DefaultLanguage : 1033;
  DefaultFont.Number = 0x7FFFFFFF;
  DefaultFont.Name = u"Times New Roman";
  if (const TFontManager* fonts = GetFontManager()) DefaultFont.Font = fonts->TimesNewRomanFont();
  // Reading continues in the last paragraph the main story already has; new ones are appended
  // after it.
  CurPar = &Doc.Paragraph(Doc.GetStoryEnd(TStory::Main));
  ListDefs.push_back(NewAutoList());
  // Border words keep a pointer into the levels, so they never move.
  TableLevels.reserve(kMaxTableNesting);
  Level(1);
  CurSection().PageFormat.EndnotesNotAtSectionEnd = 1;
  InitBorderSet(PendingBorders);
  if (TStyleManager* styles = GetStyleManager(); styles && Doc.Styles.Count() == 0)
    styles->EnsureNormalStyle(Doc.Styles);
}

TRtfReader::~TRtfReader() = default;

// Reads one top-level group and then settles what could not be known while reading. Input that
// does not start with a brace is read as body text at depth 1. The body ends at the close of the
// outer group, so anything behind that brace is not read.
void TRtfReader::Run() {
  const TRtfToken first = Next();
  if (first.Kind == TRtfTokenKind::GroupOpen) {
    ParseBody(first.Depth);
  } else if (HandleBodyToken(first, 1)) {
    ParseBody(1);
  }
  CloseOpenFields();
  ResolveListPictures();
  // Styles name lists by their override numbers, which the list tables after the style sheet
  // define; a number no list carries leaves the style without a list.
  for (const auto& [index, number] : StyleListNumbers)
    if (TStyle* style = Doc.Styles.At(index)) SetParFormatField(style->ParFormat, TParProp::List, ListOfOverride(number));
  // Must follow the parsing: HyperlinkGuardHolds looks styles up through ImportStyles while words
  // are handled, and the move leaves the reader without them.
  Result.ImportStyles = std::move(ImportStyles);
  // Only a failed read clears Ok. Input that ends with groups still open counts as read, because
  // End finishes a body just as a closing brace does.
  Result.Ok = !Lex.Failed();
}

// --- tokens and groups ---

const TRtfToken& TRtfReader::Next() {
  // A token that was put back comes before the lexer is asked again. The returned reference is to
  // Cur, which the next call overwrites, so callers that read on must copy the token first.
  if (HasPending) {
    HasPending = false;
    Cur = Pending;
    return Cur;
  }
  Cur = Lex.Next();
  return Cur;
}

// There is one slot, so a second call before Next would lose the first token. The views in the
// token stay valid because Next hands it out again without moving the lexer.
void TRtfReader::PutBack(const TRtfToken& token) {
  Pending = token;
  HasPending = true;
}

// Skips what is left of the group opened at depth, including its closing brace. A token put back
// is dropped first, as the lexer has already passed it: if it was that group's own close, skipping
// more would swallow part of the parent.
void TRtfReader::SkipGroupAt(int depth) {
  if (HasPending) {
    HasPending = false;
    if (Pending.Kind == TRtfTokenKind::End) return;
    if (Pending.Kind == TRtfTokenKind::GroupClose && Pending.Depth < depth) return;
  }
  // Each pass closes one level. If the dropped token had opened a group at depth 6 while depth is
  // 5, the lexer stands at 6 and two passes bring it to 4. A pass that does not lower the depth
  // has to stop the loop, or it would spin at the end of the input.
  while (Lex.Depth() >= depth && depth > 0) {
    const int before = Lex.Depth();
    Lex.SkipGroup();
    if (Lex.Depth() >= before) break;  // the input ended
  }
}

// Called right after a GroupOpen token, with the depth of the new group. The first word decides
// its kind, or the second after "\*": a destination goes to its handler, an unknown starred group
// is skipped, and anything else is body text between PushState and PopState. A destination name
// met later in the group is not treated as one here.
void TRtfReader::OpenGroup(int depth) {
  const TRtfToken first = Next();
  if (first.Kind == TRtfTokenKind::ControlSymbol && first.Symbol == '*') {
    const TRtfToken word = Next();
    if (word.Kind == TRtfTokenKind::ControlWord) {
      if (IsDestination(word.Keyword)) {
        HandleDestination(word.Keyword, depth);
        return;
      }
      if (word.Keyword == kRtfUnknownKeyword && word.Word == "nesttableprops") {
        // The definition of a nested row: its words define the row at the paragraph's level.
        PushState();
        const int32_t saved = DefinitionNesting;
        // At least 1, because the definition may come while the paragraph has no table level yet.
        // The old value is put back afterwards, so that definitions inside one another do not
        // disturb the outer one.
        DefinitionNesting = std::max<int32_t>(CurrentTableLevel(), 1);
        ParseBody(depth);
        DefinitionNesting = saved;
        PopState();
        return;
      }
    }
    if (word.Kind == TRtfTokenKind::End) return;
    // In "{\*}" the closing brace is already consumed, so nothing is left to skip.
    if (word.Kind == TRtfTokenKind::GroupClose && word.Depth < depth) return;
    PutBack(word);
    SkipGroupAt(depth);
    return;
  }
  if (first.Kind == TRtfTokenKind::ControlWord) {
    if (IsDestination(first.Keyword)) {
      HandleDestination(first.Keyword, depth);
      return;
    }
    // The flat fallback text that writers put beside nested tables.
    if (first.Keyword == kRtfUnknownKeyword && first.Word == "nonesttables") {
      // No state has been pushed at this point, so none may be popped.
      SkipGroupAt(depth);
      return;
    }
  }
  PushState();
  // The token already taken has to be handled before the loop goes on. For "{}" it is the closing
  // brace itself, the handler returns false, and ParseBody must not run, as it would read on into
  // the parent group.
  if (HandleBodyToken(first, depth)) ParseBody(depth);
  PopState();
}

void TRtfReader::ParseBody(int depth) {
  for (;;) {
    // A copy, not a reference: handling a GroupOpen reads further tokens and overwrites Cur.
    const TRtfToken token = Next();
    if (!HandleBodyToken(token, depth)) return;
  }
}

// Returns false only at the end of the input or at a closing brace. The braces of inner groups are
// consumed by the recursion through OpenGroup, so a close seen here belongs to the body being
// parsed.
bool TRtfReader::HandleBodyToken(const TRtfToken& token, int depth) {
  (void)depth;
  switch (token.Kind) {
    case TRtfTokenKind::End:
    case TRtfTokenKind::GroupClose:
      return false;
    case TRtfTokenKind::GroupOpen:
      OpenGroup(token.Depth);
      return true;
    case TRtfTokenKind::ControlWord:
      HandleControlWord(token);
      return true;
    case TRtfTokenKind::ControlSymbol:
      switch (token.Symbol) {
        case '~': AppendSpecial(SpecialChar::NonBreakingSpace); break;
        case '-': AppendSpecial(SpecialChar::OptionalHyphen); break;
        case '_': AppendSpecial(SpecialChar::NonBreakingHyphen); break;
        case '\\':
        case '{':
        case '}':
          // AppendUnit does not look at SkipText, so the test is made here; AppendSpecial makes
          // its own.
          if (!SkipText) AppendUnit(static_cast<char16_t>(token.Symbol));
          break;
        default: break;
      }
      return true;
    case TRtfTokenKind::Text:
      AppendTextBytes(token.Bytes);
      return true;
    case TRtfTokenKind::HexBytes:
      AppendEscapedBytes(token.Bytes);
      return true;
    case TRtfTokenKind::Unicode:
      AppendUnicode(token.Code);
      return true;
    case TRtfTokenKind::Special:
      AppendSpecial(token.Symbol == '\t' ? SpecialChar::Tab : SpecialChar::NonBreakingSpace);
      return true;
    case TRtfTokenKind::Binary:
      return true;  // data outside a picture means nothing
  }
  return true;
}

// Moves the collected tabs and borders into the format and empties the collectors, so that the
// next paragraph does not add them a second time. Nothing is written when no tab or border word
// came, which leaves inherited values alone.
void TRtfReader::CommitPendingTabsAndBorders(TParFormat& format) {
  if (!Tabs.empty()) {
    SortTabStops(Tabs);
    if (TTabManager* tabs = GetTabManager()) SetParFormatField(format, TParProp::TabTable, tabs->InternTable(Tabs));
    Tabs.clear();
  }
  if (BorderPending) {
    SetParFormatField(format, TParProp::Borders, InternBorderSet(PendingBorders));
    InitBorderSet(PendingBorders);
    BorderPending = false;
    // Without this a later width or color word would still write into the border set that has just
    // been reset.
    PendingBorder = nullptr;
  }
}

// Pending tabs and borders are committed before the save because they belong to the outer group.
// Left pending, they could be committed by a paragraph end inside the group and then be lost when
// PopState puts the saved format back.
void TRtfReader::PushState() {
  CommitPendingTabsAndBorders(ParTarget());
  Stack.push_back({CurChar, Charset, CurPar->Format, SkipText});
}

// Undoes the changes of a group. The text already written cannot be changed, so each differing
// character property gets a new tag: after "{\b x}" bold goes from 1 back to 0 and a bold tag with
// 0 follows the x. The saved paragraph format goes to whichever paragraph is current now, even if
// the group began in an earlier one.
void TRtfReader::PopState() {
  if (Stack.empty()) return;
  const TRtfGroupState saved = Stack.back();
  Stack.pop_back();
  for (int p = kCharPropCount - 1; p >= 0; --p) {
    if (CurChar[p] == saved.Char[p]) continue;
    CurChar[p] = saved.Char[p];
    CurPar->AppendTag(static_cast<uint8_t>(p), CurChar[p]);
  }
  // Charset goes back together with the font property, otherwise the bytes after the group would
  // be decoded with the inner font's page.
  Charset = saved.Charset;
  SkipText = saved.SkipText;
  CurPar->Format = saved.Par;
}

// Collects the plain text of a destination up to its closing brace or, if terminator is not 0, up
// to that character, which is kept as the last one returned. GroupEnded tells the caller which it
// was: true when the close or the end of the input has been consumed, false when the group is
// still open. Bytes are decoded with the document's page, not with the font's.
String TRtfReader::ReadText(int depth, char16_t terminator) {
  // Words met in a destination's text never write document text or end its paragraphs.
  struct TDestinationText {
    bool& Flag;
    bool Saved;
    // The old value is kept, not assumed false, so a nested call does not switch the flag off for
    // the outer one; the destructor covers each return of the function.
    explicit TDestinationText(bool& flag) : Flag(flag), Saved(flag) { Flag = true; }
    ~TDestinationText() { Flag = Saved; }
  } destination(InDestinationText);
  GroupEnded = false;
  TCodePageText text(DocCodePage);
  String out;
  int local = 0;
  // Decodes what has been collected and tells whether the text now ends with the terminator. A
  // matching byte alone proves nothing, since it may be the second half of a double-byte
  // character.
  const auto flushEnds = [&]() {
    out += text.Take();
    return terminator != 0 && !out.empty() && out.back() == terminator;
  };
  for (;;) {
    const TRtfToken token = Next();
    switch (token.Kind) {
      case TRtfTokenKind::End:
        flushEnds();
        GroupEnded = true;
        while (local-- > 0) PopState();
        return out;
      case TRtfTokenKind::GroupClose:
        if (local == 0) {
          flushEnds();
          GroupEnded = true;
          return out;
        }
        --local;
        PopState();
        break;
      case TRtfTokenKind::GroupOpen: {
        // The group's first token is needed to tell its kind. Starred groups are skipped in any
        // text; other destinations only inside a field instruction, elsewhere their text is
        // collected too.
        const TRtfToken word = Next();
        const bool starred = word.Kind == TRtfTokenKind::ControlSymbol && word.Symbol == '*';
        const bool destination = word.Kind == TRtfTokenKind::ControlWord && IsDestination(word.Keyword);
        if (starred || (FieldInstruction && destination)) {
          PutBack(word);
          SkipGroupAt(token.Depth);
          break;
        }
        // The token may be the closing brace of "{}". Put back, it comes again after local has
        // been raised, so push and pop stay paired.
        PutBack(word);
        PushState();
        ++local;
        break;
      }
      case TRtfTokenKind::ControlWord:
        if (token.Is(TRtfKw::Tab) && FieldInstruction) {
          if (!SkipText) text.AddUnit(u'\t');
        } else {
          // Formatting words still take effect on the reader's state here; InDestinationText is
          // what keeps words such as \par from writing into the document.
          HandleControlWord(token);
        }
        break;
      case TRtfTokenKind::ControlSymbol:
        if (token.Symbol == '\\' || token.Symbol == '{' || token.Symbol == '}') text.AddUnit(static_cast<char16_t>(token.Symbol));
        break;
      case TRtfTokenKind::Text:
        for (const char c : token.Bytes) {
          text.AddByte(static_cast<uint8_t>(c));
          if (terminator != 0 && static_cast<char16_t>(static_cast<uint8_t>(c)) == terminator && static_cast<uint8_t>(c) < 0x80) {
            if (flushEnds()) {
              // The rest of the run belongs to what follows the terminator.
              const size_t used = static_cast<size_t>(&c - token.Bytes.data()) + 1;
              // With ";" as terminator and the run "Arial;Times", used is 6 and "Times" is put
              // back, to be the next token. Groups still open inside the text are popped before
              // returning so that the stack matches the caller's.
              if (used < token.Bytes.size()) {
                TRtfToken rest = token;
                rest.Bytes = token.Bytes.substr(used);
                PutBack(rest);
              }
              while (local-- > 0) PopState();
              return out;
            }
          }
        }
        break;
      case TRtfTokenKind::HexBytes:
        // Escaped bytes are not compared with the terminator, so one written as \'hh does not stop
        // the reading.
        for (const char c : token.Bytes) text.AddByte(static_cast<uint8_t>(c));
        break;
      case TRtfTokenKind::Unicode:
        if (token.Code >= 32) text.AddUnit(static_cast<char16_t>(token.Code));
        break;
      case TRtfTokenKind::Special:
        if (token.Symbol == '\t' && FieldInstruction) text.AddUnit(u'\t');
        break;
      case TRtfTokenKind::Binary:
        break;
    }
  }
}

// --- text ---

int TRtfReader::TextCodePage() const {
  // The symbol set has no page of its own here; 1252 gives usable units for its bytes.
  if (Charset == kCharsetSymbol) return 1252;
  int cp = platform::CodePageFromCharset(Charset);
  // A character set that names no page is read with the system's page, and RtfUsableCodePage then
  // has the last word.
  if (cp == 0) cp = platform::SystemAnsiCodePage();
  return RtfUsableCodePage(cp);
}

// A Mac font character set names its page; text in the default character set follows the
// page the file named with \ansicpg. Pages glibc lacks fall back to the Roman table, as
// before the file named them.
int TRtfReader::MacTextCodePage() const {
  // 0 tells the caller to decode with TextCodePage instead, after Translated if the file has Mac
  // bytes. Mac Roman itself also gives 0, because its bytes go through kMacBytes.
  if (!MacBytes || Charset == kCharsetSymbol) return 0;
  int cp = platform::MacCodePageFromCharset(Charset);
  if (cp == 0 && (Charset == 0 || Charset == 1)) cp = DocCodePage;
  if (!platform::IsMacCodePage(cp) || cp == platform::kCodePageMacRoman || !platform::IsSupportedCodePage(cp)) return 0;
  return cp;
}

// A Text token holds no control bytes and no 0xA0, so the run can be decoded in one call without
// looking for special characters.
void TRtfReader::AppendTextBytes(std::string_view bytes) {
  if (SkipText || bytes.empty()) return;
  if (const int mac = MacTextCodePage()) {
    CurPar->AppendText(platform::DecodeCodePage(mac, bytes));
    return;
  }
  // Only Mac Roman bytes need a translated copy.
  const String text = MacBytes ? platform::DecodeCodePage(TextCodePage(), Translated(bytes, true))
                               : platform::DecodeCodePage(TextCodePage(), bytes);
  CurPar->AppendText(text);
}

// Escapes can hold any byte value, so the data is cut into runs of ordinary bytes and single
// others. The bytes 41 09 42 give the run "A", then 09 alone, then the run "B".
void TRtfReader::AppendEscapedBytes(std::string_view bytes) {
  if (SkipText) return;
  const int mac = MacTextCodePage();
  // The translation comes before the cutting, because the run test has to see the bytes in the
  // page they are decoded with.
  const std::string translated = Translated(bytes, MacBytes && mac == 0);
  const int cp = mac != 0 ? mac : TextCodePage();
  const bool doubleByte = IsDoubleByteCodePage(cp);
  size_t i = 0;
  while (i < translated.size()) {
    size_t end = i;
    while (end < translated.size() && IsRunByte(static_cast<uint8_t>(translated[end]), doubleByte)) ++end;
    if (end > i) {
      // The run is decoded as a whole so that both bytes of a double-byte character reach the
      // decoder together.
      CurPar->AppendText(platform::DecodeCodePage(cp, std::string_view(translated).substr(i, end - i)));
      i = end;
      continue;
    }
    const String one = platform::DecodeCodePage(cp, std::string_view(translated).substr(i, 1));
    ++i;
    // A lone byte that does not decode to exactly one unit is dropped.
    if (one.size() != 1) continue;
    char16_t c = one[0];
    if (const uint8_t special = SpecialCharCode(c)) {
      AppendSpecial(special);
    } else if (c >= 32) {
      if (Charset == kCharsetSymbol && c >= 0xF020) c = static_cast<char16_t>(c - 0xF000);
      AppendUnit(c);
    }
  }
}

void TRtfReader::AppendUnicode(uint16_t code) {
  if (SkipText) return;
  char16_t c = static_cast<char16_t>(code);
  // This test has to come first: the one below drops the remaining codes under 32.
  if (const uint8_t special = SpecialCharCode(c)) {
    AppendSpecial(special);
    return;
  }
  if (c < 32) return;
  if (Charset == kCharsetSymbol && c > 0xF000) c = static_cast<char16_t>(c - 0xF000);
  AppendUnit(c);
}

// Special characters are stored as tags, not as text units, which is why the text functions sort
// them out before they append.
void TRtfReader::AppendSpecial(char16_t code) {
  if (SkipText) return;
  CurPar->AppendTag(TTagKind::Special, code);
}

void TRtfReader::AppendUnit(char16_t unit) { CurPar->AppendText(StringView(&unit, 1)); }

// --- paragraphs ---

TPar& TRtfReader::AppendPar(std::unique_ptr<TPar> par) {
  // While Side is set, new paragraphs go there and the main story is left alone. The reference is
  // to the paragraph object, not to the vector's slot, so it stays valid when the vector grows.
  if (Side) {
    Side->Pars.push_back(std::move(par));
    return *Side->Pars.back();
  }
  return Doc.AppendParagraph(TStory::Main, std::move(par));
}

// The paragraph before the last one of the current target, or null if there is only one.
TPar* TRtfReader::PreviousPar() {
  if (Side) return Side->Pars.size() >= 2 ? Side->Pars[Side->Pars.size() - 2].get() : nullptr;
  const int32_t last = Doc.GetStoryEnd(TStory::Main);
  return last > Doc.GetStoryStart(TStory::Main) ? &Doc.Paragraph(last - 1) : nullptr;
}

bool TRtfReader::CurParIsOnly() const {
  if (Side) return Side->Pars.size() == 1;
  return Doc.MainParagraphCount() == 1;
}

bool TRtfReader::IsTablePar(const TPar& par) const {
  // An undefined level means outside a table, so it is ruled out before the comparison.
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  return level != kUndefined32 && level > 0;
}

bool TRtfReader::InTable() const { return IsTablePar(*CurPar); }

void TRtfReader::StartNewParagraph() {
  // The finished paragraph's text is complete: drop the slack its doubling growth left,
  // which a long document would otherwise carry for its whole life.
  CurPar->Text.ShrinkToFit();
  // RTF paragraph settings hold until \pard, so the new paragraph starts with the format of the
  // finished one.
  const TParFormat previous = CurPar->Format;
  CurPar = &AppendPar(Doc.CreatePar());
  CurPar->Format = previous;
  // A paragraph's text starts from the default character format. Properties that differ are
  // written again as tags, otherwise bold running over a \par would be lost in the second
  // paragraph.
  const TCharFormat& base = DefaultCharFormat();
  for (int p = kCharPropCount - 1; p >= 0; --p)
    if (CurChar[p] != base[p]) CurPar->AppendTag(static_cast<uint8_t>(p), CurChar[p]);
}

// Ends the current paragraph and starts the next. Inside a field instruction it does nothing, and
// in skipped text only a section end still counts.
void TRtfReader::EndParagraph(bool bySection) {
  if (FieldInstruction) return;
  if (SkipText && !bySection) return;
  const bool restricted = Options.PasteInNoteOrHeaderFooter || Options.PasteInTable;
  // A drop cap stands in a paragraph of its own in RTF but is a range at the start of the
  // following text here. The text so far is wrapped in a DropCap range and the function returns
  // without a paragraph mark, so what follows lands in the same paragraph.
  if ((DropCapType == 1 || DropCapType == 2) && CurPar->Length > 0 && !InTable() && !InNote && !InHeaderFooter &&
      !restricted) {
    auto field = NewField(TRangeKind::DropCap);
    field->DropCap = std::make_unique<TDropCap>();
    field->DropCap->Position = static_cast<uint8_t>(DropCapType);
    field->DropCap->Lines = static_cast<uint8_t>(std::clamp<int32_t>(DropCapLines, 1, 10));
    field->DropCap->Distance = static_cast<int16_t>(DropCapDistance);
    const int32_t spacing = GetParFormatField(CurPar->Format, TParProp::LineSpacing);
    const int32_t multiple = GetParFormatField(CurPar->Format, TParProp::LineSpacingMultiple);
    // Negative spacing with multiple 0 is RTF's exact line height; only that is handed to the drop
    // cap.
    if (multiple == 0 && spacing < 0 && spacing != kUndefined32) field->DropCap->LineSpacing = spacing;
    const TObjHandle handle = AddRangeObject(std::move(field));
    // The begin tag goes in front of text already written, straight into CurPar->Text, so
    // TextChanged has to tell the paragraph about it before the end tag is appended.
    InsertFormatTag(CurPar->Text, 0, static_cast<uint8_t>(TTagKind::RangeBegin), handle);
    CurPar->TextChanged();
    CurPar->AppendTag(TTagKind::RangeEnd, handle);
    // Cleared so that the next \par ends the joined paragraph normally instead of wrapping it
    // again.
    DropCapType = 0;
    return;
  }
  CurPar->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  // Has to run before StartNewParagraph, which copies this format: the finished paragraph gets its
  // tabs and borders and the next one inherits them.
  CommitPendingTabsAndBorders(CurPar->Format);
  StartNewParagraph();
}

// --- character and paragraph words ---

int32_t TRtfReader::ColorAt(int32_t index) const {
  // A negative or too large index from the file gives the automatic color, so color words need no
  // range check of their own.
  if (index < 0 || static_cast<size_t>(index) >= Colors.size()) return static_cast<int32_t>(kColorAuto);
  return Colors[static_cast<size_t>(index)];
}

// True if the current character style is the imported "hyperlink" style and already holds this
// value. Setting it directly would only repeat the style, so the caller leaves the word out.
bool TRtfReader::HyperlinkGuardHolds(TCharProp prop, int32_t value) const {
  if (!HyperlinkGuard) return false;
  const int32_t style = CurChar[TCharProp::CharStyle];
  if (style == -1 || style == kUndefined32) return false;
  // The search runs from the end, so of several styles with the same number the last one decides,
  // whether its name matches or not.
  for (int32_t i = ImportStyles->Count() - 1; i >= 0; --i) {
    const TStyle& s = (*ImportStyles)[i];
    if (s.SourceNumber != style) continue;
    String lower = s.Name;
    for (char16_t& c : lower)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return s.CharFormat[prop] == value && lower == u"hyperlink";
  }
  return false;
}

// Writes to the current target, and adds a tag to the text only if that target is the running
// text; inside an override the value changes the format alone. With onlyWhenChanged a repeated
// value adds no tag, without it the tag is written again.
void TRtfReader::SetCharProp(TCharProp prop, int32_t value, bool guarded, bool onlyWhenChanged) {
  TCharFormat& target = CharTarget();
  if (onlyWhenChanged && target[prop] == value) return;
  if (guarded && !Overridden() && HyperlinkGuardHolds(prop, value)) return;
  target[prop] = value;
  if (!Overridden()) CurPar->AppendTag(static_cast<uint8_t>(prop), value);
}

// Resets properties 0 to 22: the font from the default font, 1 to 21 from the default format, and
// the language from DefaultLanguage. Only the language gets its tag even when unchanged.
void TRtfReader::ApplyPlain() {
  TCharFormat& target = CharTarget();
  const TCharFormat& base = DefaultCharFormat();
  const auto set = [&](int p, int32_t value, bool always) {
    if (!always && target[p] == value) return;
    target[p] = value;
    if (!Overridden()) CurPar->AppendTag(static_cast<uint8_t>(p), value);
  };
  set(0, DefaultFont.Font, false);
  for (int p = 1; p <= 21; ++p) set(p, base[p], false);
  set(22, DefaultLanguage, true);
  // The font has just changed without an \f word, so its character set has to be set here for the
  // bytes that follow.
  if (!Overridden()) Charset = DefaultFont.Charset;
  CharShading = 0;
  CharPatternColor = static_cast<int32_t>(kColorAuto);
}

void TRtfReader::ApplyPard() {
  // Tabs and borders not yet committed are thrown away: they were meant for the format that is
  // being reset.
  Tabs.clear();
  InitBorderSet(PendingBorders);
  BorderPending = false;
  PendingBorder = nullptr;
  TParFormat& target = ParTarget();
  // A paragraph that already has content keeps its page break, since the break was set for that
  // content; in an empty one \pard clears it like the rest.
  const int32_t pageBreak = GetParFormatField(target, TParProp::PageBreakBefore);
  target = DefaultParFormat();
  if (!Overridden() && CurPar->Length > 0) SetParFormatField(target, TParProp::PageBreakBefore, pageBreak);
  else SetParFormatField(target, TParProp::PageBreakBefore, 0);
  SetParFormatField(target, TParProp::WidowControl, WidowDefault ? 1 : 0);
  ParShading = 0;
  ParPatternColor = static_cast<int32_t>(kColorAuto);
  // Because of this reset, drop cap words count only if they come after the \pard of their
  // paragraph.
  DropCapType = DropCapLines = DropCapDistance = 0;
}

// Returns true when the word is a character word, also if its value is refused, so that the later
// handlers do not try it again.
bool TRtfReader::HandleCharWord(int kw, const TRtfToken& t) {
  const int32_t n = t.Number;
  const auto toggle = [&](TCharProp prop) { SetCharProp(prop, t.Param(), true, true); };
  const auto underline = [&](int32_t kind) { SetCharProp(TCharProp::Underline, kind, true); };
  switch (kw) {
    case KW(F): {
      const TRtfFontEntry& entry = FontEntry(n);
      // When the guard leaves the font out, Charset stays as it is too, since the two have to
      // describe the same font.
      if (HyperlinkGuardHolds(TCharProp::Font, entry.Font) && !Overridden()) return true;
      SetCharProp(TCharProp::Font, entry.Font, false);
      if (!Overridden()) Charset = entry.Charset;
      return true;
    }
    case KW(Fs):
      // The unit is half a point, so \fs24 is 12 points and the accepted range is 1 to 1000
      // points. Other values leave the size unchanged.
      if (n >= 2 && n <= 2000) SetCharProp(TCharProp::Size, n, true);
      return true;
    case KW(B): toggle(TCharProp::Bold); return true;
    case KW(I): toggle(TCharProp::Italic); return true;
    case KW(Strike): toggle(TCharProp::Strike); return true;
    case KW(Scaps): toggle(TCharProp::SmallCaps); return true;
    case KW(Caps): toggle(TCharProp::AllCaps); return true;
    case KW(Shad): toggle(TCharProp::Shadow); return true;
    case KW(Outl): toggle(TCharProp::Outline); return true;
    case KW(Embo): toggle(TCharProp::Emboss); return true;
    case KW(Impr): toggle(TCharProp::Engrave); return true;
    // Unlike the toggles above, this word needs a parameter other than 0 to switch on; a bare
    // \striked sets 0.
    case KW(Striked): SetCharProp(TCharProp::DoubleStrike, t.HasParam && n != 0 ? 1 : 0, true); return true;
    case KW(Ul): underline(t.Param() != 0 ? 1 : 0); return true;
    case KW(Ulnone): underline(0); return true;
    case KW(Ulw): underline(2); return true;
    case KW(Uldb): underline(3); return true;
    case KW(Uld): underline(4); return true;
    case KW(Ulth): underline(6); return true;
    case KW(Uldash): underline(7); return true;
    case KW(Uldashd): underline(9); return true;
    case KW(Uldashdd): underline(10); return true;
    case KW(Ulwave): underline(11); return true;
    case KW(Ulthd): underline(20); return true;
    case KW(Ulthdash): underline(23); return true;
    case KW(Ulthdashd): underline(25); return true;
    case KW(Ulthdashdd): underline(26); return true;
    case KW(Ulhwave): underline(27); return true;
    case KW(Ulldash): underline(39); return true;
    case KW(Ululdbwave): underline(43); return true;
    case KW(Ulthldash): underline(55); return true;
    case KW(Ulc): SetCharProp(TCharProp::UnderlineColor, ColorAt(n), true); return true;
    case KW(Cs):
      SetCharProp(TCharProp::CharStyle, n, false);
      return true;
    case KW(Cf): SetCharProp(TCharProp::Color, ColorAt(n), true); return true;
    case KW(Highlight): SetCharProp(TCharProp::Highlight, ColorAt(n), false); return true;
    case KW(Chcbpat):
      // The background color serves as highlight only while no shading amount or pattern color has
      // been given, so those words count only if they come before this one.
      if (CharShading == 0 && CharPatternColor == static_cast<int32_t>(kColorAuto))
        SetCharProp(TCharProp::Highlight, ColorAt(n), false);
      return true;
    case KW(Chshdng): CharShading = n; return true;
    case KW(Chcfpat): CharPatternColor = ColorAt(n); return true;
    case KW(Super): SetCharProp(TCharProp::Script, 1, true); return true;
    case KW(Sub): SetCharProp(TCharProp::Script, 2, true); return true;
    case KW(Nosupersub): SetCharProp(TCharProp::Script, 0, true); return true;
    case KW(Charscalex):
      if (n >= 1 && n <= 600) SetCharProp(TCharProp::HScale, n, true);
      return true;
    case KW(Expnd):
      // The parameter is in quarter points, which is 5 twips each: \expnd4 gives 20, or one point.
      // The product is made in 64 bits because a large number from the file would overflow 32.
      SetCharProp(TCharProp::Spacing, static_cast<int32_t>(std::clamp<int64_t>(int64_t{n} * 5, -kMaxTwips, kMaxTwips)), true);
      return true;
    case KW(Expndtw): SetCharProp(TCharProp::Spacing, std::clamp<int32_t>(n, -kMaxTwips, kMaxTwips), true); return true;
    case KW(Up): SetCharProp(TCharProp::Offset, n / 2, true); return true;
    case KW(Dn): SetCharProp(TCharProp::Offset, n == INT32_MIN ? 0 : -(n / 2), true); return true;
    case KW(Kerning):
      if (n == 0 || (n >= 2 && n <= 2000)) SetCharProp(TCharProp::Kerning, n, true);
      return true;
    case KW(Lang): SetCharProp(TCharProp::Language, NormalizeLanguageId(n, DefaultLanguage), false); return true;
    case KW(Deflang):
      // The new default also reaches later \plain words, which restore the language from it.
      DefaultLanguage = NormalizeLanguageId(n, DefaultLanguage);
      SetCharProp(TCharProp::Language, DefaultLanguage, false);
      return true;
    case KW(Plain): ApplyPlain(); return true;
    default: return false;
  }
}

// Works on the current target, the paragraph or the format that overrides it. As with character
// words, true means that the word is used up, even if it changed nothing.
bool TRtfReader::HandleParWord(int kw, const TRtfToken& t) {
  TParFormat& f = ParTarget();
  const int32_t n = t.Number;
  const auto set = [&](TParProp p, int32_t v) { SetParFormatField(f, p, v); };
  switch (kw) {
    case KW(Fi): set(TParProp::FirstIndent, n); return true;
    case KW(Li): set(TParProp::LeftIndent, n); return true;
    case KW(Ri): set(TParProp::RightIndent, n); return true;
    case KW(Sl):
      set(TParProp::LineSpacing, n == 0 || n == 1000 ? 240 : n);
      set(TParProp::LineSpacingMultiple, 0);
      return true;
    case KW(Slmult): {
      // Exact spacing cannot also be a multiple: \sl-240\slmult1 stores 0, \sl360\slmult1 stores
      // 1. \sl resets the multiple, so \slmult only counts after it.
      const int32_t spacing = GetParFormatField(f, TParProp::LineSpacing);
      set(TParProp::LineSpacingMultiple, n != 0 && spacing < 0 && spacing != kUndefined32 ? 0 : n);
      return true;
    }
    case KW(Ql): set(TParProp::Alignment, 0); return true;
    case KW(Qc): set(TParProp::Alignment, 1); return true;
    case KW(Qr): set(TParProp::Alignment, 2); return true;
    case KW(Qj): set(TParProp::Alignment, 3); return true;
    case KW(Keepn): set(TParProp::KeepWithNext, 1); return true;
    case KW(Keepnoff): set(TParProp::KeepWithNext, 0); return true;
    case KW(Keep): set(TParProp::KeepTogether, 1); return true;
    case KW(Keepoff): set(TParProp::KeepTogether, 0); return true;
    case KW(Pagebb): set(TParProp::PageBreakBefore, 1); return true;
    case KW(Pagebboff): set(TParProp::PageBreakBefore, 0); return true;
    case KW(Widctlpar): set(TParProp::WidowControl, 1); return true;
    case KW(Nowidctlpar): set(TParProp::WidowControl, 0); return true;
    // The property has the opposite sense, so the low bit is flipped: \hyphpar stores 0 and
    // \hyphpar0 stores 1.
    case KW(Hyphpar): set(TParProp::NoHyphenation, (t.Param() & 1) ^ 1); return true;
    case KW(Sb): set(TParProp::SpaceBefore, n); return true;
    case KW(Sa): set(TParProp::SpaceAfter, n); return true;
    case KW(Sbauto):
    case KW(Saauto): {
      const TParProp p = kw == KW(Sbauto) ? TParProp::SpaceBefore : TParProp::SpaceAfter;
      // -20 marks automatic spacing. Switching it off clears only that mark, so \sb120\sbauto0
      // keeps 120.
      if (n == 1) set(p, -20);
      else if (GetParFormatField(f, p) == -20) set(p, 0);
      return true;
    }
    case KW(Contextualspace): set(TParProp::NoSpaceBetweenSameStyle, t.Param()); return true;
    case KW(Noline): set(TParProp::SuppressLineNumbers, t.Param()); return true;
    case KW(S):
      set(TParProp::Style, InStyleSheet ? n : StyleIndexOfNumber(n));
      return true;
    case KW(Outlinelevel): {
      // Only the low byte counts; a negative parameter or a result above 9 gives 9.
      const int32_t low = n & 0xFF;
      set(TParProp::OutlineLevel, low > 9 || n < 0 ? 9 : low);
      return true;
    }
    case KW(Ls):
      // The number means three things. In a list override it is the override's own number; in the
      // style sheet it is stored as it is, since the lists come later and Run resolves it; in body
      // text it is looked up at once, and an unknown number leaves the list unchanged.
      if (InListOverride) {
        OverrideNumber = RtfOverrideNumber(n);
      } else if (InStyleSheet) {
        set(TParProp::List, n);
      } else if (const TObjHandle list = ListOfOverride(n); list != kNoObject) {
        set(TParProp::List, list);
      }
      return true;
    case KW(Ilvl): set(TParProp::ListLevel, std::clamp<int32_t>(n, 0, 8)); return true;
    case KW(Intbl):
      if (Options.TablesNotAllowed || Overridden()) return true;
      // Only a paragraph outside a table is raised to level 1, so a deeper level already set is
      // kept.
      if (CurrentTableLevel() < 1) SetParFormatField(CurPar->Format, TParProp::TableLevel, 1);
      Result.Settings.HasTables = true;
      Doc.SetModeFlag(DocMode::ReaderMetTable, true);
      return true;
    case KW(Collapsedh):
      if (Options.PasteInNoteOrHeaderFooter || Options.PasteInTable || !Options.AllowCollapsedHeadings) return true;
      SetParFormatField(CurPar->Format, TParProp::Collapsed, 1);
      Result.Settings.HasCollapsedHeadings = true;
      return true;
    case KW(Cbpat): {
      const int32_t color = ColorAt(n);
      // A plain background applies only if neither a shading amount nor a pattern color came
      // before it, and an automatic color does not replace what is set.
      if (ParShading == 0 && ParPatternColor == static_cast<int32_t>(kColorAuto) &&
          color != static_cast<int32_t>(kColorAuto))
        set(TParProp::Shading, color);
      return true;
    }
    case KW(Shading): ParShading = n; return true;
    case KW(Cfpat): ParPatternColor = ColorAt(n); return true;
    case KW(Pard): ApplyPard(); return true;
    // Tab stops.
    case KW(Tqc): PendingTabKind = 1; return true;
    case KW(Tqr): PendingTabKind = 2; return true;
    case KW(Tqdec): PendingTabKind = 3; return true;
    case KW(Jclisttab): PendingTabKind = 6; return true;
    case KW(Tldot): PendingTabLeader = 1; return true;
    case KW(Tlhyph): PendingTabLeader = 2; return true;
    case KW(Tlul): PendingTabLeader = 3; return true;
    case KW(Tx):
      // Tabs of kind 6 and negative positions are dropped. For \tqr\tldot\tx9000 the stop at 9000
      // gets kind 2 and leader 1.
      if (PendingTabKind != 6 && n >= 0) AddTabStopParts(Tabs, n, PendingTabKind, PendingTabLeader);
      // Kind and leader hold for one stop, so they are cleared even if that stop was dropped.
      PendingTabKind = PendingTabLeader = 0;
      return true;
    case KW(Tb):
      if (n >= 0) AddTabStopParts(Tabs, n, 4, 0);
      return true;
    // Paragraph borders.
    case KW(Brdrl): SelectBorder(&PendingBorders[TBorderSide::Left]); BorderPending = true; return true;
    // Selecting a side is enough to mark the set as pending; the style, width, space and color
    // words that follow write into the selected side.
    case KW(Brdrt): SelectBorder(&PendingBorders[TBorderSide::Top]); BorderPending = true; return true;
    case KW(Brdrr): SelectBorder(&PendingBorders[TBorderSide::Right]); BorderPending = true; return true;
    case KW(Brdrb): SelectBorder(&PendingBorders[TBorderSide::Bottom]); BorderPending = true; return true;
    case KW(Brdrbtw): SelectBorder(&PendingBorders[TBorderSide::Between]); BorderPending = true; return true;
    case KW(Dropcapt): DropCapType = n; return true;
    case KW(Dropcapli): DropCapLines = n; return true;
    case KW(Dxfrtext): DropCapDistance = static_cast<int16_t>(n); return true;
    default: return false;
  }
}

namespace {

// Line styles of the border words.
int32_t BorderLineStyle(int kw) {
  // -1 means that the word is no line style and the caller has to try its other handlers.
  // \brdrnone has a value of its own, 255, so it is written like the rest.
  switch (kw) {
    case KW(Brdrs): return 1;
    case KW(Brdrth): return 2;
    case KW(Brdrdb): return 3;
    case KW(Brdrtriple): return 10;
    case KW(Brdrhair): return 5;
    case KW(Brdrdot): return 6;
    case KW(Brdrdash): return 7;
    case KW(Brdrdashd): return 8;
    case KW(Brdrdashdd): return 9;
    case KW(Brdrtnthsg): return 11;
    case KW(Brdrthtnsg): return 12;
    case KW(Brdrtnthtnsg): return 13;
    case KW(Brdrtnthmg): return 14;
    case KW(Brdrthtnmg): return 15;
    case KW(Brdrtnthtnmg): return 16;
    case KW(Brdrtnthlg): return 17;
    case KW(Brdrthtnlg): return 18;
    case KW(Brdrtnthtnlg): return 19;
    case KW(Brdrwavy): return 20;
    case KW(Brdrwavydb): return 21;
    case KW(Brdrdashsm): return 22;
    case KW(Brdrdashdotstr): return 23;
    case KW(Brdremboss): return 24;
    case KW(Brdrengrave): return 25;
    case KW(Brdroutset): return 26;
    case KW(Brdrinset): return 27;
    case KW(Brdrnone): return 255;
    default: return -1;
  }
}

}  // namespace

// Offers the word to one group of handlers after the other and stops at the first that takes it.
// Text words come last, behind the test that blocks them in overrides and destination text, while
// formatting words still work there.
void TRtfReader::HandleControlWord(const TRtfToken& t) {
  const int kw = t.Keyword;
  if (kw == kRtfUnknownKeyword) {
    HandleNestedTableWord(t.Word, t);
    return;
  }
  if (HandleCharWord(kw, t) || HandleParWord(kw, t)) return;
  // Words that write into the selected border, each once per selection.
  const auto writeBorder = [&](uint8_t bit, auto&& write) {
    // Each kind of word has a bit: 1 style, 2 width, 4 space, 8 color. The first of a kind wins,
    // so \brdrt\brdrs\brdrdb keeps style 1. With no side selected the word is consumed without
    // effect.
    if (PendingBorder && !(BorderWritten & bit)) {
      write(*PendingBorder);
      BorderWritten |= bit;
    }
  };
  if (const int32_t style = BorderLineStyle(kw); style >= 0) {
    writeBorder(1, [&](TBorder& b) { b.Style = style; });
    return;
  }
  switch (kw) {
    case KW(Brdrw): writeBorder(2, [&](TBorder& b) { b.Width = std::clamp<int32_t>(t.Number, 0, kMaxTwips); }); return;
    case KW(Brsp): writeBorder(4, [&](TBorder& b) { b.Space = std::clamp<int32_t>(t.Number, 0, kMaxTwips); }); return;
    case KW(Brdrcf): writeBorder(8, [&](TBorder& b) { b.Color = ColorAt(t.Number); }); return;
    default: break;
  }
  if (HandleTableWord(kw, t) || HandleSectionWord(kw, t) || HandleSettingWord(kw, t) || HandleShapeWord(kw, t)) return;
  // Text words mean nothing inside a style, a list level or a destination's text.
  if (Overridden() || InDestinationText) return;
  const bool restricted = Options.PasteInNoteOrHeaderFooter || Options.PasteInTable;
  switch (kw) {
    case KW(Par): EndParagraph(); return;
    case KW(Tab): AppendSpecial(SpecialChar::Tab); return;
    case KW(Line): AppendSpecial(SpecialChar::LineBreak); return;
    case KW(Page):
    case KW(Column):
      if (FieldInstruction) return;
      // A table cell, or a target that allows no such breaks, gets a line break so that the text
      // still separates.
      if (InTable() || restricted) AppendSpecial(SpecialChar::LineBreak);
      else AppendSpecial(kw == KW(Page) ? SpecialChar::PageBreak : SpecialChar::ColumnBreak);
      return;
    case KW(Chftn): CurPar->AppendTag(TTagKind::Special, SpecialChar::AutoNoteNumber); return;
    case KW(Chpgn): AppendPageNumberField(); return;
    case KW(Bullet): if (!SkipText) AppendUnit(u'\u2022'); return;
    case KW(Emdash): if (!SkipText) AppendUnit(u'\u2014'); return;
    case KW(Endash): if (!SkipText) AppendUnit(u'\u2013'); return;
    case KW(Lquote): if (!SkipText) AppendUnit(u'\u2018'); return;
    case KW(Rquote): if (!SkipText) AppendUnit(u'\u2019'); return;
    case KW(Ldblquote): if (!SkipText) AppendUnit(u'\u201C'); return;
    case KW(Rdblquote): if (!SkipText) AppendUnit(u'\u201D'); return;
    // \deleted hides the text that follows and \deleted0 shows it again; the end of the group
    // restores the earlier state through PopState.
    case KW(Deleted): SkipText = (t.Param() & 0xFF) != 0; return;
    default: return;
  }
}

// --- entry points ---

TRtfReadResult ReadRtf(TDoc& doc, TInputBuffer& input, const TRtfReadOptions& options) {
  // The reader fills result by reference, so result is declared outside the block and outlives it.
  // The block ends the reader before FinishRtfDocument works on the document, which happens even
  // if a read failed; callers have to look at Ok.
  TRtfReadResult result;
  {
    TRtfReader reader(doc, input, options, result);
    reader.Run();
  }
  FinishRtfDocument(doc);
  return result;
}

TRtfReadResult ReadRtfFromMemory(TDoc& doc, std::string_view bytes, const TRtfReadOptions& options) {
  // The buffer lives until the reading is over, as the lexer keeps a reference to it.
  TInputBuffer input;
  input.AttachMemory(bytes);
  return ReadRtf(doc, input, options);
}

}  // namespace qlx
