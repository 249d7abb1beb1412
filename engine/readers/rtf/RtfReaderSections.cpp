// Sections and document settings of the RTF reader: section breaks and their kinds, page
// settings, columns, line and page numbering, note options, and the words that set up the
// document as a whole.
#include "engine/readers/rtf/RtfReaderState.h"

#include <algorithm>

namespace qlx {

// Applies section and document-setting words to the document's sections and to the settings of the
// read result. Section words mostly act on the last entry of SectionList, which is loaded from the
// document on first use and grows with each \sect that is accepted as a real break. A new section
// starts as a copy of the one it follows, and \sectd then returns it to defaults, apart from a few
// settings that are carried over. Both word handlers return false for a word that is not theirs.
#define KW(name) RtfKeywordId(TRtfKw::name)

namespace {

// A section break costs a few bytes of input and a whole section record; past this many the
// breaks only end their paragraphs.
constexpr size_t kMaxSections = 4096;

}  // namespace

// The list is loaded on first use, and back() needs the document to hold at least one section by
// then.
TSection& TRtfReader::CurSection() {
  if (SectionList.empty()) SectionList = Doc.SectionsInOrder();
  return *SectionList.back();
}

TSection* TRtfReader::SectionBefore() {
  CurSection();
  return SectionList.size() >= 2 ? SectionList[SectionList.size() - 2] : nullptr;
}

void TRtfReader::SectionBreak() {
  if (FieldInstruction || InDestinationText) return;
  // In a table, note, header or other side story, and once the section limit is reached, the break
  // is reduced to a paragraph end, and the section words after it go on changing the same section.
  const bool plain = Options.PasteInNoteOrHeaderFooter || Options.PasteInTable || InTable() || InNote ||
                     InHeaderFooter || Side != nullptr || SectionList.size() >= kMaxSections;
  if (plain) {
    EndParagraph(true);
    return;
  }
  TSection& ended = CurSection();
  // The tag carries the handle of the section that ends here, not of the one that starts.
  CurPar->AppendTag(TTagKind::SectionBreak, Doc.HandleOf(&ended));
  TSection* next = Doc.SectionOf(Doc.AddSection());
  next->Assign(ended);
  SectionList.push_back(next);
  Doc.MarkSectionBoundsStale();
  CurrentColumn = 0;
  // Pending tabs and borders belong to the paragraph that holds the break, so they must be stored
  // before CurPar moves on.
  CommitPendingTabsAndBorders(CurPar->Format);
  StartNewParagraph();
}

void TRtfReader::ResetSection() {
  // The first section is never reset, so page settings read at the head of the file survive a
  // \sectd that follows them.
  if (SectionList.size() < 2 || InNote || InHeaderFooter) return;
  TSection& s = CurSection();
  const TNoteOptions footnotes = s.Footnotes, endnotes = s.Endnotes;
  const int8_t mirror = s.PageFormat.MirrorMargins, facing = s.PageFormat.FacingPages;
  s.SetDefaults();
  s.Footnotes = footnotes;
  s.Endnotes = endnotes;
  s.PageFormat.MirrorMargins = mirror;
  s.PageFormat.FacingPages = facing;
  // Page size and margins come from the first section, not from the one before. If section 1 is
  // 12240 wide and section 2 was set to 15840, section 3 starts at 15840 by copying, and \sectd
  // brings it back to 12240.
  const TPageFormat& first = SectionList.front()->PageFormat;
  s.PageFormat.PageWidth = first.PageWidth;
  s.PageFormat.PageHeight = first.PageHeight;
  s.PageFormat.LeftMargin = first.LeftMargin;
  s.PageFormat.RightMargin = first.RightMargin;
  s.PageFormat.TopMargin = first.TopMargin;
  s.PageFormat.BottomMargin = first.BottomMargin;
}

bool TRtfReader::HandleSectionWord(int kw, const TRtfToken& t) {
  const int32_t n = t.Number;
  switch (kw) {
    case KW(Sect): SectionBreak(); return true;
    case KW(Sectd): ResetSection(); return true;
    case KW(Sbknone):
    case KW(Sbkpage):
    case KW(Sbkeven):
    case KW(Sbkodd):
      // The kind of a break is kept on the section it ends, while the word arrives in the section
      // after it: with three sections read, \sbkeven sets kind 2 on the second. While there is
      // only one section the word has no effect.
      if (TSection* before = SectionBefore())
        before->Columns.BreakKind = kw == KW(Sbknone) ? 0 : kw == KW(Sbkpage) ? 1 : kw == KW(Sbkeven) ? 2 : 3;
      return true;
    // This word and the next write to the first section, whichever is current; CurSection() is
    // called so that front() has an entry.
    case KW(Margmirror): CurSection(), SectionList.front()->PageFormat.MirrorMargins = 1; return true;
    case KW(Facingp): CurSection(), SectionList.front()->PageFormat.FacingPages = 1; return true;
    default: break;
  }
  TSection& s = CurSection();
  TPageFormat& page = s.PageFormat;
  TSectColumns& columns = s.Columns;
  TNoteOptions& fn = s.Footnotes;
  TNoteOptions& en = s.Endnotes;
  switch (kw) {
    case KW(Paperw):
    case KW(Pgwsxn): page.PageWidth = ClampTwips(n, 0); return true;
    case KW(Paperh):
    case KW(Pghsxn): page.PageHeight = ClampTwips(n, 0); return true;
    case KW(Margl):
    case KW(Marglsxn): page.LeftMargin = ClampTwips(n); return true;
    case KW(Margr):
    case KW(Margrsxn): page.RightMargin = ClampTwips(n); return true;
    case KW(Margt):
    case KW(Margtsxn): page.TopMargin = ClampTwips(n); return true;
    case KW(Margb):
    case KW(Margbsxn): page.BottomMargin = ClampTwips(n); return true;
    case KW(Landscape):
    case KW(Lndscpsxn): page.Landscape = 1; return true;
    case KW(Headery): page.HeaderDistance = ClampTwips(n, 0); return true;
    case KW(Footery): page.FooterDistance = ClampTwips(n, 0); return true;
    case KW(Titlepg): page.DifferentFirstPage = 1; return true;
    case KW(Endnhere): page.EndnotesNotAtSectionEnd = 0; return true;
    case KW(Sectfullsaved): s.SavedInFull = 1; return true;
    case KW(Cols): columns.ColumnCount = std::clamp<int32_t>(n, 1, kMaxSectionColumns); return true;
    // The limit is the column count known so far, so \cols has to come first: after \cols2,
    // \colno5 selects column 2. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    case KW(Colno): CurrentColumn = std::clamp<int32_t>(n, 1, std::max(columns.ColumnCount, 1)); return true;
    case KW(Colw):
    case KW(Colsr):
      // CurrentColumn counts from 1 and is 0 after a section break, so widths and gaps are ignored
      // until a \colno selects a column. One explicit width or gap is enough to end equal columns.
      if (CurrentColumn >= 1 && CurrentColumn <= kMaxSectionColumns) {
        TColumnGeometry& column = columns.Columns[static_cast<size_t>(CurrentColumn - 1)];
        (kw == KW(Colw) ? column.Width : column.Gap) = ClampTwips(n, 0);
        columns.EqualColumns = 0;
      }
      return true;
    case KW(Colsx): columns.ColumnSpacing = ClampTwips(n, 0); return true;
    case KW(Linebetcol): columns.SeparatorLine = 1; return true;
    // Out-of-range values fall back to 0, not to the nearest limit, so 101 gives 0 and not 100.
    case KW(Linemod): page.LineNumberingCountBy = n >= 0 && n <= 100 ? n : 0; return true;
    case KW(Linex): page.LineNumberingDistance = n >= 0 && n <= kMaxTwips ? n : 0; return true;
    case KW(Linestarts): page.LineNumberingStart = n >= 1 && n <= 32767 ? n : 1; return true;
    // These codes differ from those of note numbering below: here 0 is per page and 2 continuous,
    // there 0 is continuous and 2 per page.
    case KW(Linerestart): page.LineNumberingRestart = 1; return true;
    case KW(Lineppage): page.LineNumberingRestart = 0; return true;
    case KW(Linecont): page.LineNumberingRestart = 2; return true;
    // -1 stands for continued numbering, so a negative number in the file is raised to 0.
    case KW(Pgnstarts): s.PageNumberStart = std::clamp<int32_t>(n, 0, 32767); return true;
    case KW(Pgncont): s.PageNumberStart = -1; return true;
    case KW(Pgnrestart): s.PageNumberStart = 1; return true;
    case KW(Pgndec): s.PageNumberFormat = 0; return true;
    case KW(Pgnlcltr): s.PageNumberFormat = 1; return true;
    case KW(Pgnucltr): s.PageNumberFormat = 2; return true;
    case KW(Pgnlcrm): s.PageNumberFormat = 3; return true;
    case KW(Pgnucrm): s.PageNumberFormat = 4; return true;
    case KW(Ftnbj):
    case KW(Sftnbj): fn.Position = 1; return true;
    case KW(Ftntj):
    case KW(Sftntj): fn.Position = 2; return true;
    case KW(Ftnnar):
    case KW(Sftnnar): fn.NumberFormat = 0; return true;
    case KW(Ftnnruc):
    // Notes number Roman before letters and upper case before lower; the page number formats above
    // do the reverse, so the codes cannot be shared.
    case KW(Sftnnruc): fn.NumberFormat = 1; return true;
    case KW(Ftnnrlc):
    case KW(Sftnnrlc): fn.NumberFormat = 2; return true;
    case KW(Ftnnauc):
    case KW(Sftnnauc): fn.NumberFormat = 3; return true;
    case KW(Ftnnalc):
    case KW(Sftnnalc): fn.NumberFormat = 4; return true;
    case KW(Ftnnchi):
    case KW(Sftnnchi): fn.NumberFormat = 9; return true;
    case KW(Ftnstart):
    case KW(Sftnstart): fn.Start = std::clamp<int32_t>(n, 1, 16383); return true;
    case KW(Ftnrstcont):
    case KW(Sftnrstcont): fn.Restart = 0; return true;
    case KW(Ftnrestart):
    case KW(Sftnrestart): fn.Restart = 1; return true;
    case KW(Ftnrstpg):
    case KW(Sftnrstpg): fn.Restart = 2; return true;
    case KW(Aendnotes): en.Position = 0; return true;
    case KW(Aenddoc): en.Position = 3; return true;
    case KW(Aftnnar):
    case KW(Saftnnar): en.NumberFormat = 0; return true;
    case KW(Aftnnruc):
    case KW(Saftnnruc): en.NumberFormat = 1; return true;
    case KW(Aftnnrlc):
    case KW(Saftnnrlc): en.NumberFormat = 2; return true;
    case KW(Aftnnauc):
    case KW(Saftnnauc): en.NumberFormat = 3; return true;
    case KW(Aftnnalc):
    case KW(Saftnnalc): en.NumberFormat = 4; return true;
    case KW(Aftnnchi):
    case KW(Saftnnchi): en.NumberFormat = 9; return true;
    case KW(Aftnstart):
    case KW(Saftnstart): en.Start = std::clamp<int32_t>(n, 1, 16383); return true;
    case KW(Aftnrstcont):
    case KW(Saftnrstcont): en.Restart = 0; return true;
    case KW(Aftnrestart):
    case KW(Saftnrestart): en.Restart = 1; return true;
    default: return false;
  }
}

bool TRtfReader::HandleSettingWord(int kw, const TRtfToken& t) {
  const int32_t n = t.Number;
  TRtfDocumentSettings& s = Result.Settings;
  switch (kw) {
    case KW(Ansicpg): DocCodePage = RtfUsableCodePage(n); return true;
    // An interval below 1 becomes 720 twips, half an inch, so the stored interval is always
    // positive.
    case KW(Deftab): Doc.DefaultTabInterval = n < 1 ? 720 : std::min(n, kMaxTwips); return true;
    case KW(Deflangcoding): s.DefaultLanguageCoding = n; return true;
    case KW(Hyphauto): Doc.AutoHyphenation = t.Param() != 0 ? 1 : 0; return true;
    case KW(Hyphcaps): Doc.HyphenationCapitals = t.Param() != 0 ? 1 : 0; return true;
    case KW(Hyphconsec): Doc.HyphenationLimit = std::clamp<int32_t>(n, 0, 32767); return true;
    case KW(Hyphhotz): Doc.HyphenationZone = std::clamp<int32_t>(n, 0, kMaxTwips); return true;
    case KW(Nofchars): s.Characters = n; return true;
    case KW(Nofcharsws): s.CharactersWithSpaces = n; return true;
    case KW(Nofwords): s.Words = n; return true;
    case KW(Nofpages): s.Pages = n; return true;
    case KW(Version): s.Version = n; return true;
    case KW(Edmins): s.EditingMinutes = n; return true;
    case KW(Viewscale): s.ViewScale = n; return true;
    case KW(Viewzk):
      // The kinds are renumbered: the file's 1, 2 and 3 become 3, 1 and 2. Other values leave the
      // earlier setting in place.
      if (n >= 0 && n <= 3) s.ViewZoomKind = n == 0 ? 0 : n == 1 ? 3 : n == 2 ? 1 : 2;
      return true;
    case KW(Widowctrl):
      WidowDefault = true;
      s.WidowControl = true;
      // The main story's first paragraph already exists by now, so it is given the property
      // directly.
      SetParFormatField(Doc.Paragraph(Doc.GetStoryStart(TStory::Main)).Format, TParProp::WidowControl, 1);
      return true;
    case KW(Wrttarg): s.WritingTarget = n; return true;
    case KW(Wrttargrelto): s.WritingTargetReference = n; return true;
    case KW(Wrttargtype): s.WritingTargetKind = n; return true;
    case KW(Tblseltype): s.TableSelectionKind = n; return true;
    case KW(Dskparnr): s.CaretPar = std::max<int32_t>(n, 0); return true;
    case KW(Dskcharnr): s.CaretOffset = std::max<int32_t>(n, 0); return true;
    case KW(Scrapobank): s.ClipBank = true; return true;
    case KW(Shpsel): s.ShapeSelected = !(InNote || Options.PasteInNoteStory); return true;
    case KW(Ftnalt): NoteIsEndnote = true; return true;
    case KW(Mac): MacBytes = true; return true;
    default: return false;
  }
}

}  // namespace qlx
