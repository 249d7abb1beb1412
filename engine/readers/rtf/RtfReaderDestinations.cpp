// Destinations of the RTF reader: the dispatch of destination groups, and the tables that
// define the document's fonts, colours, styles and lists, with old-style numbering.
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/readers/rtf/RtfReaderState.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/text/NumberStyles.h"
#include "platform/CodePages.h"

#include <algorithm>

namespace qlx {

// The keyword reaches HandleDestination as a plain int, so the enumerators are turned into their
// integer ids here to serve as case labels.
#define KW(name) RtfKeywordId(TRtfKw::name)


namespace {

// Limits on what one file may define: beyond them further definitions are ignored, so a small
// file cannot make the registries (which outlive the document) or the lists grow without bound.
constexpr size_t kMaxFontEntries = 4096;
// Applied twice and separately: to the document's styles through StyleNumbers, whose size includes
// the styles already there, and to the character styles in ImportStyles. Entries past the limit
// are still parsed, so the reading position stays right, but are not stored.
constexpr size_t kMaxStyles = 4096;
// Caps ListDefs and DocLists separately: the definitions read from the list table, and the lists
// actually created in the document.
constexpr size_t kMaxListDefinitions = 4096;
constexpr size_t kMaxColors = 65536;

// Both halves mark a word as a destination alike; what happens to it is decided by the switch in
// HandleDestination. Words such as \list, \leveltext or \pntxta have no case there: they are read
// by the loop of the table that encloses them, and are skipped when met anywhere else.
constexpr TRtfKw kDestinationWords[] = {
    // Read.
    TRtfKw::Fonttbl, TRtfKw::Colortbl, TRtfKw::Stylesheet, TRtfKw::Listtable, TRtfKw::List, TRtfKw::Listlevel,
    TRtfKw::Leveltext, TRtfKw::Lfolevel, TRtfKw::Listoverridetable, TRtfKw::Listoverride, TRtfKw::Listpicture,
    TRtfKw::Pn, TRtfKw::Pntxta, TRtfKw::Pntxtb, TRtfKw::Info, TRtfKw::Title, TRtfKw::Subject, TRtfKw::Author,
    TRtfKw::Manager, TRtfKw::Company, TRtfKw::Category, TRtfKw::Keywords, TRtfKw::Doccomm, TRtfKw::Operator,
    TRtfKw::Creatim, TRtfKw::Revtim, TRtfKw::Printim, TRtfKw::Autosavedorigname, TRtfKw::Autosavedorigfmt,
    TRtfKw::Field, TRtfKw::Fldinst, TRtfKw::Fldrslt, TRtfKw::Result, TRtfKw::Object, TRtfKw::Bkmkstart,
    TRtfKw::Bkmkend, TRtfKw::Footnote, TRtfKw::Ftnsep, TRtfKw::Aftnsep, TRtfKw::Header, TRtfKw::Headerl,
    TRtfKw::Headerr, TRtfKw::Headerf, TRtfKw::Footer, TRtfKw::Footerl, TRtfKw::Footerr, TRtfKw::Footerf,
    TRtfKw::Xe, TRtfKw::Upr, TRtfKw::Ud, TRtfKw::Pict, TRtfKw::Shp, TRtfKw::Shpinst, TRtfKw::Sp, TRtfKw::Sn,
    TRtfKw::Sv, TRtfKw::Shptxt, TRtfKw::Shppict, TRtfKw::Picprop, TRtfKw::Jpegdata,
    // Passed over whole.
    TRtfKw::Aftncn, TRtfKw::Aftnsepc, TRtfKw::Annotation, TRtfKw::Atnauthor, TRtfKw::Atnicn, TRtfKw::Atnid,
    TRtfKw::Atnref, TRtfKw::Atntime, TRtfKw::Atrfend, TRtfKw::Atrfstart, TRtfKw::Buptim, TRtfKw::Comment,
    TRtfKw::Datafield, TRtfKw::Do, TRtfKw::Dptxbxtext, TRtfKw::Falt, TRtfKw::File, TRtfKw::Filetbl,
    TRtfKw::Fnetwork, TRtfKw::Fontemb, TRtfKw::Fontfile, TRtfKw::Ftncn, TRtfKw::Ftnsepc, TRtfKw::Generator,
    TRtfKw::Levelnumbers, TRtfKw::Listtext, TRtfKw::Nextfile, TRtfKw::Nonshppict, TRtfKw::Objalias,
    TRtfKw::Objclass, TRtfKw::Objdata, TRtfKw::Objname, TRtfKw::Objsect, TRtfKw::Objtime, TRtfKw::Pnseclvl,
    TRtfKw::Pntext, TRtfKw::Revtbl, TRtfKw::Rxe, TRtfKw::Shprslt, TRtfKw::Tc, TRtfKw::Template, TRtfKw::Txe,
};

// The word list expanded at compile time into one flag per keyword id, so that IsDestination is a
// single array access instead of a search.
constexpr auto kIsDestination = [] {
  std::array<bool, kRtfKeywordCount> table{};
  for (const TRtfKw kw : kDestinationWords) table[static_cast<size_t>(kw)] = true;
  return table;
}();

// The words that a list level applies to its own number format and level format.
constexpr TRtfKw kLevelWords[] = {
    TRtfKw::B, TRtfKw::Caps, TRtfKw::Cf, TRtfKw::Charscalex, TRtfKw::Dn, TRtfKw::Embo, TRtfKw::Expnd,
    TRtfKw::Expndtw, TRtfKw::F, TRtfKw::Fi, TRtfKw::Fs, TRtfKw::Hyphpar, TRtfKw::I, TRtfKw::Impr,
    TRtfKw::Jclisttab, TRtfKw::Keep, TRtfKw::Keepn, TRtfKw::Keepnoff, TRtfKw::Keepoff, TRtfKw::Kerning,
    TRtfKw::Li, TRtfKw::Nosupersub, TRtfKw::Nowidctlpar, TRtfKw::Outl, TRtfKw::Pagebb, TRtfKw::Pagebboff,
    TRtfKw::Plain, TRtfKw::Qc, TRtfKw::Qj, TRtfKw::Ql, TRtfKw::Qr, TRtfKw::Ri, TRtfKw::Sa, TRtfKw::Sb,
    TRtfKw::Scaps, TRtfKw::Shad, TRtfKw::Sl, TRtfKw::Slmult, TRtfKw::Strike, TRtfKw::Striked, TRtfKw::Sub,
    TRtfKw::Super, TRtfKw::Tb, TRtfKw::Tldot, TRtfKw::Tlhyph, TRtfKw::Tlul, TRtfKw::Tqc, TRtfKw::Tqdec,
    TRtfKw::Tqr, TRtfKw::Tx, TRtfKw::Ul, TRtfKw::Ulc, TRtfKw::Uld, TRtfKw::Uldash, TRtfKw::Uldashd,
    TRtfKw::Uldashdd, TRtfKw::Uldb, TRtfKw::Ulhwave, TRtfKw::Ulldash, TRtfKw::Ulnone, TRtfKw::Ulth,
    TRtfKw::Ulthd, TRtfKw::Ulthdash, TRtfKw::Ulthdashd, TRtfKw::Ulthdashdd, TRtfKw::Ulthldash,
    TRtfKw::Ululdbwave, TRtfKw::Ulw, TRtfKw::Ulwave, TRtfKw::Up, TRtfKw::Widctlpar,
};

// The same kind of flag table for ReadListLevel. A word without a flag, such as \pard, is ignored
// inside a level instead of being handed to HandleControlWord.
constexpr auto kIsLevelWord = [] {
  std::array<bool, kRtfKeywordCount> table{};
  for (const TRtfKw kw : kLevelWords) table[static_cast<size_t>(kw)] = true;
  return table;
}();


// Cuts separators and control characters from the end only, so "Arial ; " becomes "Arial" while
// leading blanks stay. A name made only of such characters ends up empty, and the font table drops
// an entry with an empty name.
void TrimName(String& name) {
  while (!name.empty() && (name.back() < 0x0E || name.back() == u' ' || name.back() == u';')) name.pop_back();
}

// The override levels start with nothing defined.
TListLevel UndefinedLevel() {
  TListLevel level;
  // These markers are compared literally in ReadListOverride, where a field still holding its
  // marker leaves the list definition's value in place. Changing a marker here means changing it
  // there as well.
  level.Start = kUndefined32;
  level.Style = kUndefined32;
  // 255 lies outside the 0 to 2 and 0 to 1 that ReadListLevel stores in these bytes, so a value
  // read from the file cannot pass for an undefined one.
  level.Alignment = level.Follow = level.NoRestart = 255;
  return level;
}

// Shared by list levels, override levels and old-style numbering, so every start value stored here
// obeys the same range; a negative start becomes 0.
int32_t ClampListStart(int32_t n) { return std::clamp<int32_t>(n, 0, kMaxListStart); }

}  // namespace

// The range check must come before the cast: a negative id turned into size_t would index far
// outside the table.
bool TRtfReader::IsDestination(int kw) { return kw >= 0 && kw < kRtfKeywordCount && kIsDestination[static_cast<size_t>(kw)]; }

// Called with the destination word already consumed and `depth` the depth of its group. The reader
// chosen here gets that depth so that it can tell the brace closing its own group from those of
// nested groups.
void TRtfReader::HandleDestination(int kw, int depth) {
  switch (kw) {
    case KW(Fonttbl): ReadFontTable(depth); return;
    case KW(Colortbl): ReadColorTable(depth); return;
    case KW(Stylesheet): ReadStyleSheet(depth); return;
    case KW(Listtable): ReadListTable(depth); return;
    case KW(Listoverridetable): ReadListOverrideTable(depth); return;
    case KW(Pn): ReadPn(depth); return;
    case KW(Info): ReadInfo(depth); return;
    case KW(Title): Result.Info.Title = ReadText(depth); return;
    case KW(Subject): Result.Info.Subject = ReadText(depth); return;
    case KW(Author):
      // Kept in two places, the result for the caller and the document itself. The same holds for
      // the operator and the three dates, while title, subject, manager and the other texts go to
      // the result alone.
      Result.Info.Author = ReadText(depth);
      Doc.Author = Result.Info.Author;
      return;
    case KW(Manager): Result.Info.Manager = ReadText(depth); return;
    case KW(Company): Result.Info.Company = ReadText(depth); return;
    case KW(Category): Result.Info.Category = ReadText(depth); return;
    case KW(Keywords): Result.Info.Keywords = ReadText(depth); return;
    case KW(Doccomm): Result.Info.Comments = ReadText(depth); return;
    case KW(Operator):
      Result.Info.LastEditor = ReadText(depth);
      Doc.LastSavedBy = Result.Info.LastEditor;
      return;
    case KW(Creatim):
      ReadInfoDate(depth, Result.Info.CreationTime);
      Doc.CreationTime = Result.Info.CreationTime;
      return;
    case KW(Revtim):
      ReadInfoDate(depth, Result.Info.RevisionTime);
      Doc.ModificationTime = Result.Info.RevisionTime;
      return;
    case KW(Printim):
      ReadInfoDate(depth, Result.Info.PrintTime);
      Doc.PrintTime = Result.Info.PrintTime;
      return;
    case KW(Autosavedorigname):
      // Only a name to show: nothing is opened or checked through it.
      Result.Info.AutosavedOriginalName = ReadText(depth);
      Result.Info.HasAutosavedOriginalName = true;
      return;
    case KW(Autosavedorigfmt): {
      const String name = ReadText(depth);
      std::string ascii;
      // Each UTF-16 unit outside ASCII becomes one '?', because a plain narrowing cast could turn
      // it into a different ASCII letter and so into the name of another format.
      for (const char16_t c : name) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
      Result.Info.NewDocFormat = FormatCodeFromName(ascii);
      return;
    }
    case KW(Field): ReadField(depth); return;
    case KW(Fldrslt):
      // The result text may change the formatting as it goes; the push and pop bring back the
      // state from before it for whatever follows.
      PushState();
      ParseBody(depth);
      PopState();
      return;
    case KW(Result): ParseBody(depth); return;
    case KW(Bkmkstart): ReadBookmarkStart(depth); return;
    case KW(Bkmkend): ReadBookmarkEnd(depth); return;
    case KW(Footnote): ReadNote(depth); return;
    case KW(Ftnsep): ReadNoteSeparator(depth, false); return;
    case KW(Aftnsep): ReadNoteSeparator(depth, true); return;
    case KW(Header):
    case KW(Headerl):
    case KW(Headerr):
    case KW(Headerf):
    case KW(Footer):
    case KW(Footerl):
    case KW(Footerr):
    case KW(Footerf): ReadHeaderFooter(kw, depth); return;
    case KW(Xe): ReadIndexEntry(depth); return;
    case KW(Upr): ReadUnicodeAlternates(depth); return;
    case KW(Ud): ReadUd(depth); return;
    case KW(Pict): ReadPict(depth); return;
    case KW(Shp): ReadShape(depth); return;
    case KW(Shpinst):
    case KW(Sp):
    // These groups are only containers, so their content is parsed as a body, which lets groups
    // inside them such as \sn, \sv and \pict reach their own cases.
    case KW(Shppict): ParseBody(depth); return;
    case KW(Sn): ReadShapePropName(depth); return;
    case KW(Sv): ReadShapePropValue(depth); return;
    case KW(Shptxt): ReadShapeText(depth); return;
    case KW(Listpicture): ReadListPictures(depth); return;
    default:
      // Pictures, shapes and objects are read elsewhere; every other destination (and the
      // table parts met outside their tables) is passed over.
      SkipGroupAt(depth);
      return;
  }
}

// --- fonts ---

void TRtfReader::ReadFontTable(int depth) {
  // Each \fcharset below changes DocCodePage to decode the font's name. The document's own page
  // has to be put back after the loop, or body text would be decoded with the page of the last
  // font.
  const int savedCodePage = DocCodePage;
  TRtfFontEntry entry;
  // Undefined tells a missing \fcharset from an explicit 0; `finish` turns it into 0 when the
  // entry is stored.
  entry.Charset = kUndefined32;
  TCodePageText name(DocCodePage);
  int entryDepth = 0;  // the depth of a braced entry, 0 between entries
  bool nameDone = false;
  std::vector<TRtfFontEntry> read;
  // Ends the current entry: stores it if it has a name and there is room, then resets everything
  // for the next one. Calling it again with nothing gathered stores nothing, which is why a ';'
  // and the closing brace after it can both call it.
  const auto finish = [&]() {
    String text = name.Take();
    TrimName(text);
    if (!text.empty() && !nameDone && read.size() < kMaxFontEntries) {
      entry.Name = std::move(text);
      if (entry.Charset == kUndefined32) entry.Charset = 0;
      read.push_back(entry);
    }
    entry = TRtfFontEntry{};
    entry.Charset = kUndefined32;
    name = TCodePageText(DocCodePage);
    nameDone = false;
  };
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) {
      // Catches a last entry that was not ended by a ';'.
      finish();
      break;
    }
    switch (t.Kind) {
      case TRtfTokenKind::GroupClose:
        // The brace that ends a braced entry. If the ';' was missing the name is stored now;
        // otherwise this call only clears nameDone, so that the next entry can gather its name.
        if (entryDepth != 0 && t.Depth < entryDepth) {
          finish();
          entryDepth = 0;
        }
        break;
      case TRtfTokenKind::GroupOpen: {
        // Looks one token ahead and puts it back. Only an unstarred group directly below the table
        // starts an entry; groups nested in an entry, such as {\*\falt ...}, are skipped whole so
        // that their text does not join the font name.
        const TRtfToken w = Next();
        PutBack(w);
        if (!IsStarred(w) && entryDepth == 0 && t.Depth == depth + 1) {
          entryDepth = t.Depth;
        } else {
          SkipGroupAt(t.Depth);
        }
        break;
      }
      case TRtfTokenKind::ControlWord:
        if (t.Is(TRtfKw::F)) {
          entry.Number = t.Number;
        } else if (t.Is(TRtfKw::Fcharset)) {
          // The charset is cast to uint8_t when the font is registered, so it is clamped first:
          // 300 becomes 255, where the cast alone would give 44.
          entry.Charset = t.Number == 77 ? 0 : std::clamp<int32_t>(t.Number, 0, 255);
          if (entry.Charset != 2) {
            const int cp = platform::CodePageFromCharset(entry.Charset);
            // A charset without a code page leaves the current page in force. The page is also set
            // on the name being gathered, since the name's bytes follow \fcharset in the entry.
            if (cp != 0) DocCodePage = RtfUsableCodePage(cp);
            name.SetCodePage(DocCodePage);
          }
        }
        break;
      case TRtfTokenKind::Text:
        for (const char c : t.Bytes) {
          if (c == ';') {
            // `finish` clears nameDone, so the flag has to be set after this call. In {\f0
            // Arial;extra} the entry is stored at the ';' and "extra" is dropped, while in an
            // unbraced table the text after the ';' begins the next name.
            finish();
            // In a braced entry what follows the name up to the brace is ignored.
            nameDone = entryDepth != 0;
          } else if (!nameDone) {
            name.AddByte(static_cast<uint8_t>(c));
          }
        }
        break;
      case TRtfTokenKind::HexBytes:
        if (!nameDone)
          for (const char c : t.Bytes) name.AddByte(static_cast<uint8_t>(c));
        break;
      case TRtfTokenKind::Unicode:
        if (!nameDone && t.Code >= 32) name.AddUnit(static_cast<char16_t>(t.Code));
        break;
      case TRtfTokenKind::ControlSymbol:
        // An escaped backslash or brace stands for the character itself; other control symbols add
        // nothing to a name.
        if (!nameDone && (t.Symbol == '\\' || t.Symbol == '{' || t.Symbol == '}')) name.AddByte(static_cast<uint8_t>(t.Symbol));
        break;
      default: break;
    }
  }
  DocCodePage = savedCodePage;
  // A table without a usable entry leaves the fonts and the default font of an earlier table
  // untouched.
  if (read.empty()) return;
  TFontManager* fonts = GetFontManager();
  for (TRtfFontEntry& e : read)
    e.Font = fonts ? fonts->FindOrAddFont(e.Name, static_cast<uint8_t>(e.Charset)) : kNoFont;
  Fonts = std::move(read);
  // Must be taken before the sort, because the default is the first font in file order, not the
  // one with the lowest number. With \f5 listed before \f0, the default is font 5.
  DefaultFont = Fonts.front();
  // Sorted for the binary search in FontEntry. The sort is stable, so of two entries with the same
  // number the one written first is found.
  std::stable_sort(Fonts.begin(), Fonts.end(), [](const auto& a, const auto& b) { return a.Number < b.Number; });
  // While a style or list level is collecting the formatting, the current text must not change.
  // Otherwise the default font goes into both the running character state and the current
  // paragraph's tags, which have to agree, and Charset follows it.
  if (!Overridden()) {
    CurChar[TCharProp::Font] = DefaultFont.Font;
    CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Font), DefaultFont.Font);
    Charset = DefaultFont.Charset;
  }
}

// Binary search, so Fonts must be sorted by number. An unknown number, or any number before a font
// table was read, yields DefaultFont. The reference may point into Fonts, so it must not be kept
// across another ReadFontTable, which replaces that vector.
const TRtfFontEntry& TRtfReader::FontEntry(int32_t number) const {
  const auto it = std::lower_bound(Fonts.begin(), Fonts.end(), number,
                                   [](const TRtfFontEntry& e, int32_t n) { return e.Number < n; });
  if (it != Fonts.end() && it->Number == number) return *it;
  return DefaultFont;
}

// --- colours ---

void TRtfReader::ReadColorTable(int depth) {
  // A later colour table replaces an earlier one instead of adding to it, since \cf numbers index
  // the table from its start.
  Colors.clear();
  int32_t red = 0, green = 0, blue = 0;
  // Set once a control word was seen since the last ';'. It separates an empty entry, which means
  // the automatic colour, from an explicit black whose components are all 0.
  bool real = false;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    switch (t.Kind) {
      case TRtfTokenKind::GroupOpen: SkipGroupAt(t.Depth); break;
      case TRtfTokenKind::ControlWord:
        real = true;
        // Each component is cut to one byte so that it cannot spill into its neighbour when the
        // three are combined; 256 wraps to 0.
        if (t.Is(TRtfKw::Red)) red = t.Number & 0xFF;
        else if (t.Is(TRtfKw::Green)) green = t.Number & 0xFF;
        else if (t.Is(TRtfKw::Blue)) blue = t.Number & 0xFF;
        break;
      case TRtfTokenKind::Text:
        for (const char c : t.Bytes) {
          // Only the ';' completes a colour, so components left without one at the end of the
          // group are dropped. For ";\red16\green32\blue64;" entry 0 is automatic and entry 1 is
          // 16 + 32 * 256 + 64 * 65536 = 4202512.
          if (c != ';') continue;
          if (Colors.size() < kMaxColors)
            Colors.push_back(real ? red + green * 256 + blue * 65536 : static_cast<int32_t>(kColorAuto));
          red = green = blue = 0;
          real = false;
        }
        break;
      default: break;
    }
  }
}

// --- styles ---

int32_t TRtfReader::StyleIndexOfNumber(int32_t number) const {
  // StyleNumbers runs parallel to Doc.Styles, so the position found is the style's index in the
  // document. Searching from the end lets the last of several styles with one number win, and an
  // unknown number falls back to style 0.
  for (size_t i = StyleNumbers.size(); i-- > 0;)
    if (StyleNumbers[i] == number) return static_cast<int32_t>(i);
  return 0;
}

void TRtfReader::ReadStyleSheet(int depth) {
  // Style 0 must exist before any entry is read: the code below writes to Doc.Styles[0] and
  // StyleNumbers[0] without checking.
  if (Doc.Styles.Count() == 0) {
    auto normal = std::make_unique<TStyle>(&Doc.Styles);
    normal->Name = u"Normal";
    normal->StyleId = 0;
    Doc.Styles.AddStyle(std::move(normal));
  }
  // Styles already in the document keep their places but get no file number, so the positions of
  // the two lists stay in step when new styles are appended to both.
  StyleNumbers.assign(static_cast<size_t>(Doc.Styles.Count()), kUndefined32);
  StyleNumbers[0] = 0;
  InStyleSheet = true;
  // A style sheet normally spells out full formats; a \stloverrides group in one of its entries
  // sets this back to true.
  Result.Settings.StylesAreRelative = false;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind != TRtfTokenKind::GroupOpen) continue;
    const TRtfToken w = Next();
    if (IsStarred(w)) {
      // Character styles are written as starred groups; other starred groups mean nothing here.
      const TRtfToken word = Next();
      PutBack(word);
      // The word was put back, so ReadStyleEntry meets \cs itself and learns from it that the
      // entry is a character style and what its number is.
      if (!word.Is(TRtfKw::Cs)) {
        SkipGroupAt(t.Depth);
        continue;
      }
    } else {
      PutBack(w);
    }
    auto style = std::make_unique<TStyle>(&Doc.Styles);
    // Undefined means that the entry named no such style. Until FinishStyleSheet runs, both fields
    // hold numbers of the file, not indexes into the document.
    style->Next = kUndefined32;
    style->BasedOn = kUndefined32;
    bool isChar = false, isSection = false;
    int32_t charNumber = 0;
    ReadStyleEntry(t.Depth, *style, isChar, isSection, charNumber);
    // Tabs and borders gather in the reader while the entry is read. They have to be moved into
    // this style before it is stored and before the next ReadStyleEntry clears them.
    CommitPendingTabsAndBorders(style->ParFormat);
    if (style->Name == u"Normal") {
      TStyle& normal = Doc.Styles[0];
      // Normal is recognised by name and always fills slot 0, whatever its number in the file.
      // With \s5 on Normal, StyleNumbers[0] becomes 5, so text that uses \s5 finds style 0. The
      // number is read first because the Style field is then overwritten with the index.
      const int32_t number = GetParFormatField(style->ParFormat, TParProp::Style);
      normal.Assign(*style);
      StyleNumbers[0] = number == kUndefined32 ? 0 : number;
      SetParFormatField(normal.ParFormat, TParProp::Style, 0);
      normal.BasedOn = kNoStyle;
      continue;
    }
    if (isChar) {
      style->SourceNumber = charNumber;
      // Character styles stay out of Doc.Styles, so they take no index there and no place in
      // StyleNumbers.
      if (static_cast<size_t>(ImportStyles->Count()) < kMaxStyles) ImportStyles->AddStyle(std::move(style));
      continue;
    }
    const int32_t number = GetParFormatField(style->ParFormat, TParProp::Style);
    // Text can refer to a paragraph style only by its number, so an entry without one is dropped,
    // as section styles are.
    if (isSection || number == kUndefined32 || StyleNumbers.size() >= kMaxStyles) continue;
    style->SourceNumber = number;
    const int32_t index = Doc.Styles.AddStyle(std::move(style));
    StyleNumbers.push_back(number);
    // ReadStyleEntry leaves the entry's \ls number in EntryListNumber. Only the pair is remembered
    // here, without looking up the list, since the list tables can come later in the file.
    if (EntryListNumber != kUndefined32) StyleListNumbers.emplace_back(index, EntryListNumber);
  }
  InStyleSheet = false;
  // Has to wait for the last entry, as \sbasedon and \snext may name styles that are defined
  // further on.
  FinishStyleSheet();
}

void TRtfReader::ReadStyleEntry(int depth, TStyle& style, bool& isChar, bool& isSection, int32_t& charNumber) {
  // Drops what an earlier entry, or text before the style sheet, left pending; it would otherwise
  // be committed into this style.
  Tabs.clear();
  InitBorderSet(PendingBorders);
  BorderPending = false;
  PendingBorder = nullptr;
  TCharFormat* savedChar = CharOverride;
  TParFormat* savedPar = ParOverride;
  // From here until the pointers are restored, formatting words sent to HandleControlWord fill
  // this style instead of the current text.
  CharOverride = &style.CharFormat;
  ParOverride = &style.ParFormat;
  TCodePageText name(DocCodePage);
  // Counts the open plain groups inside the entry, so a closing brace ends the entry only when the
  // count is 0. Starred groups are consumed whole, with their own closing braces, and are not
  // counted.
  int local = 0;
  int32_t listNumber = kUndefined32;
  for (;;) {
    const TRtfToken t = Next();
    if (t.Kind == TRtfTokenKind::End) break;
    if (t.Kind == TRtfTokenKind::GroupClose) {
      if (local == 0) break;
      --local;
      continue;
    }
    switch (t.Kind) {
      case TRtfTokenKind::GroupOpen: {
        const TRtfToken w = Next();
        if (!IsStarred(w)) {
          PutBack(w);
          ++local;  // its text belongs to the name
          break;
        }
        const TRtfToken word = Next();
        if (word.Is(TRtfKw::Keycode)) {
          ReadKeyCode(t.Depth, style);
        } else if (word.Is(TRtfKw::Pn)) {
          ReadPn(t.Depth);
        } else if (word.Is(TRtfKw::Stloverrides)) {
          Result.Settings.StylesAreRelative = true;
          // The full format read so far is thrown away and replaced by the differences this group
          // lists. The style number is saved around the reset, because without it ReadStyleSheet
          // could no longer file the style.
          const int32_t index = GetParFormatField(style.ParFormat, TParProp::Style);
          MakeCharFormatUndefined(style.CharFormat);
          MakeParFormatUndefined(style.ParFormat);
          SetParFormatField(style.ParFormat, TParProp::Style, index);
          for (;;) {
            const TRtfToken o = Next();
            if (ClosesGroup(o, t.Depth)) break;
            if (o.Kind == TRtfTokenKind::GroupOpen) SkipGroupAt(o.Depth);
            else if (o.Kind == TRtfTokenKind::ControlWord) HandleControlWord(o);
          }
        } else {
          PutBack(word);
          SkipGroupAt(t.Depth);
        }
        break;
      }
      case TRtfTokenKind::ControlWord:
        if (t.Is(TRtfKw::Cs)) {
          isChar = true;
          charNumber = t.Number;
        } else if (t.Is(TRtfKw::Sbasedon)) {
          style.BasedOn = t.Number;
        } else if (t.Is(TRtfKw::Snext)) {
          style.Next = t.Number;
        } else if (t.Is(TRtfKw::Ds)) {
          isSection = true;
        } else if (t.Is(TRtfKw::Ls)) {
          // Kept out of HandleControlWord and handed to ReadStyleSheet through EntryListNumber,
          // since this number still has to be resolved to a list.
          listNumber = t.Number;
        } else {
          HandleControlWord(t);
        }
        break;
      case TRtfTokenKind::Text:
        for (const char c : t.Bytes) name.AddByte(static_cast<uint8_t>(c));
        break;
      case TRtfTokenKind::HexBytes:
        for (const char c : t.Bytes) name.AddByte(static_cast<uint8_t>(c));
        break;
      case TRtfTokenKind::Unicode:
        if (t.Code >= 32) name.AddUnit(static_cast<char16_t>(t.Code));
        break;
      default: break;
    }
  }
  CharOverride = savedChar;
  ParOverride = savedPar;
  String text = name.Take();
  TrimName(text);
  if (text.size() > 255) text.resize(255);
  style.Name = text;
  EntryListNumber = listNumber;
}

// Packs a style's shortcut into one value: modifier flags in the low byte (shift 1, alt 2, ctrl 4)
// and the key code in the next. Ctrl+Shift+F5 gives flags 5 and key 5 + 111 = 116, so HotKey is 5
// + 116 * 256 = 29701.
void TRtfReader::ReadKeyCode(int depth, TStyle& style) {
  uint32_t flags = 0, key = 0;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind == TRtfTokenKind::GroupOpen) {
      SkipGroupAt(t.Depth);
    } else if (t.Is(TRtfKw::Shift)) {
      flags |= 1;
    } else if (t.Is(TRtfKw::Alt)) {
      flags |= 2;
    } else if (t.Is(TRtfKw::Ctrl)) {
      flags |= 4;
    } else if (t.Is(TRtfKw::Fn)) {
      key = static_cast<uint32_t>(std::clamp<int32_t>(t.Number, 1, 24) + 111);
    } else if (t.Kind == TRtfTokenKind::Text && !t.Bytes.empty()) {
      // Only the last byte counts, so in a longer text, or one with a leading blank, the final
      // character is the key.
      key = static_cast<uint8_t>(t.Bytes.back());
    }
  }
  style.HotKey = flags | ((key & 0xFF) << 8);
}

void TRtfReader::FinishStyleSheet() {
  TStyleList& styles = Doc.Styles;
  const int32_t count = styles.Count();
  // The links are resolved into a separate table first, so that cycles are cut with all of them
  // known and no style ever holds a half-checked parent.
  std::vector<int32_t> basedOn(static_cast<size_t>(count), kNoStyle);
  for (int32_t i = 0; i < count; ++i) {
    TStyle& style = styles[i];
    // A style that names no successor is followed by itself.
    if (style.Next == kUndefined32) style.Next = i;
    else style.Next = static_cast<int32_t>(FindStyleIndexById(StyleNumbers, style.Next));
    const int32_t b = style.BasedOn;
    // Style 0 is the root and is never based on another. A missing or negative number, or 222,
    // means no parent; a style that resolves to itself is treated the same way below.
    if (i == 0 || b == kUndefined32 || b == 222 || b < 0) {
      basedOn[static_cast<size_t>(i)] = kNoStyle;
    } else {
      const auto index = static_cast<int32_t>(FindStyleIndexById(StyleNumbers, b));
      basedOn[static_cast<size_t>(i)] = index == i ? kNoStyle : index;
    }
    // Replaces the file's number with the document index, so from here on StyleNumbers alone still
    // knows the file's numbering.
    SetParFormatField(style.ParFormat, TParProp::Style, i);
  }
  CutBasedOnCycles(basedOn);
  for (int32_t i = 0; i < count; ++i) styles[i].BasedOn = basedOn[static_cast<size_t>(i)];
  styles.RepairNames();
  RecognizeBuiltInStyles(styles);
}

// --- lists ---

TObjHandle TRtfReader::ListOfOverride(int32_t number) const {
  // Searches from the newest list back, so the latest list that claims the number wins. One list
  // may carry several override numbers, hence the search within FileListNumbers; kNoObject means
  // that no list has this one.
  for (size_t i = DocLists.size(); i-- > 0;) {
    const TAutoList* list = Doc.List(DocLists[i]);
    if (list && std::find(list->FileListNumbers.begin(), list->FileListNumbers.end(), number) != list->FileListNumbers.end())
      return DocLists[i];
  }
  return kNoObject;
}

TObjHandle TRtfReader::AddDocList(std::unique_ptr<TAutoList> list) {
  // At the limit the list is destroyed on return and the caller gets kNoObject, which it must
  // check before storing the handle in a format.
  if (DocLists.size() >= kMaxListDefinitions) return kNoObject;
  const TObjHandle handle = Doc.AddList(std::move(list));
  DocLists.push_back(handle);
  return handle;
}

void TRtfReader::ReadListTable(int depth) {
  // Stray text of the table lands in a paragraph that is thrown away.
  std::unique_ptr<TPar> scratch = Doc.CreatePar();
  TPar* saved = CurPar;
  CurPar = scratch.get();
  InListTable = true;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind != TRtfTokenKind::GroupOpen) continue;
    TRtfToken w = Next();
    if (IsStarred(w)) {
      w = Next();
      // \listpicture is the one starred group let through; `w` then holds the word after the star,
      // as it does for an unstarred group.
      if (!w.Is(TRtfKw::Listpicture)) {
        PutBack(w);
        SkipGroupAt(t.Depth);
        continue;
      }
    }
    if (w.Is(TRtfKw::List)) {
      ReadList(t.Depth);
    } else if (w.Is(TRtfKw::Listpicture)) {
      ReadListPictures(t.Depth);
    } else {
      // The token can itself be a brace, so it goes back before the skip; consumed here, it would
      // be missing from the skip's count of open groups.
      PutBack(w);
      SkipGroupAt(t.Depth);
    }
  }
  InListTable = false;
  // Must happen before the function returns, because `scratch` is destroyed then and CurPar would
  // be left pointing at a dead paragraph.
  CurPar = saved;
}

void TRtfReader::ReadList(int depth) {
  auto list = NewAutoList();
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Is(TRtfKw::Listid)) {
      list->ListId = t.Number;
    } else if (t.Is(TRtfKw::Listsimple)) {
      list->SingleLevel = t.Param() != 0 ? 1 : 0;
    } else if (t.Is(TRtfKw::Listhybrid)) {
      list->SingleLevel = 0;
    } else if (t.Kind == TRtfTokenKind::GroupOpen) {
      const TRtfToken w = Next();
      // Levels are filled in file order. Further \listlevel groups, once all the slots are taken,
      // are skipped instead of overwriting the last one.
      if (w.Is(TRtfKw::Listlevel) && list->LevelsRead < kListLevelCount) {
        ReadListLevel(t.Depth, list->Levels[list->LevelsRead]);
        ++list->LevelsRead;
      } else {
        PutBack(w);
        SkipGroupAt(t.Depth);
      }
    }
  }
  // This only keeps the definition. A document list comes from it when an entry of the override
  // table refers to its ListId, since text names lists by override number.
  if (ListDefs.size() < kMaxListDefinitions) ListDefs.push_back(std::move(list));
}

// Fills a level of a list definition or of an override. Only fields the file mentions are written,
// so an override level that starts undefined stays undefined everywhere else.
void TRtfReader::ReadListLevel(int depth, TListLevel& level) {
  TCharFormat* savedChar = CharOverride;
  TParFormat* savedPar = ParOverride;
  CharOverride = &level.NumberFormat;
  ParOverride = &level.LevelFormat;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind == TRtfTokenKind::GroupOpen) {
      const TRtfToken w = Next();
      if (w.Is(TRtfKw::Leveltext)) {
        String text = ReadText(t.Depth);
        // ReadText may stop before the closing brace; the rest is skipped so that the loop goes on
        // at its own depth.
        if (!GroupEnded) SkipGroupAt(t.Depth);
        // The ';' goes first, then the length. For \'02\'00.; the units are 2, 0, '.' and ';', and
        // what remains is 0 and '.': the placeholder of the first level's number followed by a
        // full stop.
        if (!text.empty() && text.back() == u';') text.pop_back();
        if (!text.empty()) text.erase(0, 1);  // the length prefix
        if (text.size() > 255) text.resize(255);
        level.LevelText = std::move(text);
      } else {
        PutBack(w);
        SkipGroupAt(t.Depth);
      }
      continue;
    }
    if (t.Kind != TRtfTokenKind::ControlWord) continue;
    const int32_t n = t.Number;
    if (t.Is(TRtfKw::Levelstartat)) level.Start = ClampListStart(n);
    else if (t.Is(TRtfKw::Levelnfc)) level.Style = std::clamp<int32_t>(n, 0, 255);
    else if (t.Is(TRtfKw::Leveljc)) level.Alignment = static_cast<uint8_t>(std::clamp<int32_t>(n, 0, 2));
    else if (t.Is(TRtfKw::Levelfollow)) level.Follow = static_cast<uint8_t>(std::clamp<int32_t>(n, 0, 2));
    else if (t.Is(TRtfKw::Levellegal)) level.Legal = t.Param() != 0 ? 1 : 0;
    else if (t.Is(TRtfKw::Levelnorestart)) level.NoRestart = t.Param() != 0 ? 1 : 0;
    else if (t.Is(TRtfKw::Levelpicture)) {
      // Picture bullets are resolved once pictures are read; the index waits here.
      level.PendingPicture = n;
      level.PicturePending = 1;
    } else if (t.Keyword >= 0 && kIsLevelWord[static_cast<size_t>(t.Keyword)]) {
      HandleControlWord(t);
    }
  }
  CharOverride = savedChar;
  ParOverride = savedPar;
  // Tab stops named inside the level gather in the same list as those of paragraphs, and are
  // dropped here so that they do not turn up in the next paragraph.
  Tabs.clear();
  PendingTabKind = PendingTabLeader = 0;
}

void TRtfReader::ReadListOverrideTable(int depth) {
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind != TRtfTokenKind::GroupOpen) continue;
    const TRtfToken w = Next();
    if (w.Is(TRtfKw::Listoverride)) {
      ReadListOverride(t.Depth);
    } else {
      PutBack(w);
      SkipGroupAt(t.Depth);
    }
  }
  Result.Settings.HasListOverrides = true;
}

void TRtfReader::ReadListOverride(int depth) {
  // The override fields are members reused for each entry, so all of them are reset; otherwise
  // levels or numbers of the previous override would carry over.
  OverrideLevels.fill(UndefinedLevel());
  OverrideLevel = 0;
  OverrideListId = kUndefined32;
  OverrideNumber = kUndefined32;
  OverrideStartAt = false;
  InListOverride = true;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Is(TRtfKw::Listid)) {
      OverrideListId = t.Number;
    } else if (t.Is(TRtfKw::Ls)) {
      OverrideNumber = RtfOverrideNumber(t.Number);
    } else if (t.Is(TRtfKw::Listoverridestartat)) {
      OverrideStartAt = true;
    } else if (t.Kind == TRtfTokenKind::GroupOpen) {
      const TRtfToken w = Next();
      if (!w.Is(TRtfKw::Lfolevel)) {
        PutBack(w);
        SkipGroupAt(t.Depth);
        continue;
      }
      TListLevel& level = OverrideLevels[static_cast<size_t>(OverrideLevel)];
      for (;;) {
        const TRtfToken l = Next();
        if (ClosesGroup(l, t.Depth)) break;
        if (l.Is(TRtfKw::Levelstartat)) {
          level.Start = ClampListStart(l.Number);
        } else if (l.Kind == TRtfTokenKind::GroupOpen) {
          const TRtfToken lw = Next();
          if (lw.Is(TRtfKw::Listlevel)) {
            ReadListLevel(l.Depth, level);
          } else {
            PutBack(lw);
            SkipGroupAt(l.Depth);
          }
        }
      }
      // Stops at the last slot, so surplus \lfolevel groups write to the last level and the index
      // never leaves the array.
      OverrideLevel = std::min(OverrideLevel + 1, kListLevelCount - 1);
    }
  }
  InListOverride = false;
  // Text refers to an override by its \ls number, so one without a number could never be used.
  if (OverrideNumber == kUndefined32) return;
  const TAutoList* definition = nullptr;
  // Searched from the end, so of two definitions with the same ListId the later one is taken.
  for (size_t i = ListDefs.size(); i-- > 1;)
    if (ListDefs[i]->ListId == OverrideListId) {
      definition = ListDefs[i].get();
      break;
    }
  if (!definition || DocLists.size() >= kMaxListDefinitions) return;
  // Tells whether a level changes anything besides its start value; Start is left out on purpose
  // of the test, so a level that only gives a start does not count as a format change.
  const auto formats = [](const TListLevel& o) {
    return o.Style != kUndefined32 || o.Alignment != 255 || o.Follow != 255 || o.NoRestart != 255 ||
           !o.LevelText.empty() || !IsCharFormatUndefined(o.NumberFormat) || !IsParFormatUndefined(o.LevelFormat);
  };
  // \listoverridestartat takes precedence: an override with both a restart and new formats is a
  // Restart. Its formats are not lost, as the function passed to Map below applies them whatever
  // the kind.
  const TListOverrideKind kind = OverrideStartAt ? TListOverrideKind::Restart
                                 : std::any_of(OverrideLevels.begin(), OverrideLevels.end(), formats)
                                     ? TListOverrideKind::FormatOnly
                                     : TListOverrideKind::Unchanged;
  const TObjHandle handle = ListOverrides.Map(Doc, *definition, OverrideNumber, kind, OverrideListId, [&](TAutoList& list) {
    // Copies only the defined fields over the list, so the rest keeps the definition's values. A
    // single-level list takes level 0 alone.
    const int levels = list.IsSingleLevel() ? 1 : kListLevelCount;
    for (int i = 0; i < levels; ++i) {
      const TListLevel& o = OverrideLevels[static_cast<size_t>(i)];
      TListLevel& l = list.Levels[static_cast<size_t>(i)];
      if (o.Start != kUndefined32) l.Start = o.Start;
      if (o.Style != kUndefined32) l.Style = o.Style;
      if (o.Alignment != 255) l.Alignment = o.Alignment;
      if (o.Follow != 255) l.Follow = o.Follow;
      if (o.NoRestart != 255) l.NoRestart = o.NoRestart;
      if (!o.LevelText.empty()) l.LevelText = o.LevelText;
      ApplyDefinedCharProps(l.NumberFormat, o.NumberFormat);
      ApplyDefinedParProps(l.LevelFormat, o.LevelFormat);
    }
  });
  // Several override numbers can map to one list, so its handle is added only if it is not there
  // yet.
  if (handle != kNoObject && std::find(DocLists.begin(), DocLists.end(), handle) == DocLists.end()) DocLists.push_back(handle);
}

// --- old-style numbering ---

void TRtfReader::ReadPn(int depth) {
  TListLevel level;
  level.Start = 0;
  level.Style = NumberStyle::Decimal;
  // The level and the list handle are written straight into this format, while the numbering
  // itself gathers in `level` and becomes a list only at the end.
  TParFormat& target = ParTarget();
  String before, after;
  for (;;) {
    const TRtfToken t = Next();
    if (ClosesGroup(t, depth)) break;
    if (t.Kind == TRtfTokenKind::GroupOpen) {
      const TRtfToken w = Next();
      if (w.Is(TRtfKw::Pntxtb) || w.Is(TRtfKw::Pntxta)) {
        String text = ReadText(t.Depth);
        if (!GroupEnded) SkipGroupAt(t.Depth);
        (w.Is(TRtfKw::Pntxtb) ? before : after) = std::move(text);
      } else {
        PutBack(w);
        SkipGroupAt(t.Depth);
      }
      continue;
    }
    if (t.Kind != TRtfTokenKind::ControlWord) continue;
    if (t.Is(TRtfKw::Pnf)) {
      level.NumberFormat[TCharProp::Font] = FontEntry(t.Number).Font;
    } else if (t.Is(TRtfKw::Pnlvl)) {
      // The file counts levels from 1 and the model from 0: \pnlvl1 gives 0, and \pnlvl12 is held
      // at 8.
      SetParFormatField(target, TParProp::ListLevel, std::clamp<int32_t>(t.Number - 1, 0, 8));
    } else if (t.Is(TRtfKw::Pnlvlblt)) {
      level.Style = NumberStyle::Bullet;
      SetParFormatField(target, TParProp::ListLevel, 0);
    } else if (t.Is(TRtfKw::Pnprev)) {
      // The bare word switches the option on; only an explicit \pnprev0 switches it off.
      level.IncludePrevious = t.HasParam && t.Number == 0 ? 0 : 1;
    } else if (t.Is(TRtfKw::Pnstart)) {
      level.Start = ClampListStart(t.Number);
    } else if (t.Keyword == kRtfUnknownKeyword) {
      // The number styles and the body level are words the table does not name.
      static constexpr std::pair<std::string_view, int32_t> kStyles[] = {
          {"pndec", NumberStyle::Decimal},         {"pnucrm", NumberStyle::UpperRoman},
          {"pnlcrm", NumberStyle::LowerRoman},     {"pnucltr", NumberStyle::UpperLetter},
          {"pnlcltr", NumberStyle::LowerLetter},   {"pnord", NumberStyle::Ordinal},
          {"pncard", NumberStyle::CardinalText},   {"pnordt", NumberStyle::OrdinalText}};
      for (const auto& [word, style] : kStyles)
        if (t.Word == word) level.Style = style;
      if (t.Word == "pnlvlbody") SetParFormatField(target, TParProp::ListLevel, 0);
    }
  }
  const int32_t listLevel = GetParFormatField(target, TParProp::ListLevel);
  // Without a text before or after the number no list is made, though a level set above stays in
  // the target. The level may also be one the target already had, so it is checked before it
  // indexes Levels.
  if ((before.empty() && after.empty()) || listLevel < 0 || listLevel > 8) return;
  // Only the two indents pass from the paragraph to the level; everything else stays undefined.
  // They are copied after the loop, so they are the target's values once the whole group was read.
  level.LevelFormat = UndefinedParFormat();
  CopyParFormatField(level.LevelFormat, static_cast<int>(TParProp::FirstIndent), target);
  CopyParFormatField(level.LevelFormat, static_cast<int>(TParProp::LeftIndent), target);
  // The texts stay apart: the loader's merge of old-style numbering puts the number between
  // them when it builds the level texts.
  if (before.size() > 255) before.resize(255);
  if (after.size() > 255) after.resize(255);
  // Joined before the two texts are moved away: "(" and ")" give "()". Each part may have 255
  // units, so the joined text needs a limit of its own.
  level.LevelText = before + after;
  if (level.LevelText.size() > 255) level.LevelText.resize(255);
  level.NumberTextBefore = std::move(before);
  level.NumberTextAfter = std::move(after);
  auto list = NewAutoList();
  list->SingleLevel = 1;
  list->LevelsRead = 1;
  list->Levels[0] = level;
  // The level is stored in slot 0, the one a single-level list uses, and again at the paragraph's
  // own level, so that a paragraph at level 2 finds the same numbering in Levels[2].
  list->Levels[static_cast<size_t>(listLevel)] = level;
  const TObjHandle handle = AddDocList(std::move(list));
  // When the list limit is reached the target keeps whatever list it had.
  if (handle != kNoObject) SetParFormatField(target, TParProp::List, handle);
}

}  // namespace qlx
