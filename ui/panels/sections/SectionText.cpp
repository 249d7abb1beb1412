/*
 * Turns one section's stored settings into a single markup string for a hypertext box, group by
 * group. BuildSectionText checks the index and hands over to a TSectionTextWriter, whose Build
 * walks the groups, writes their headers and calls the matching method only where the group's bit
 * is set. Those methods append to one shared string, so the order of the calls is the order on
 * screen. A break is stored on the section it ends, so whatever concerns the break before section
 * K is read from section K - 1. ProvidingSection and IsBlankContainer decide how a header or
 * footer is described.
 */
#include "ui/panels/sections/SectionText.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/formatting/HeaderFooterOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "foundation/controls/HyperBox.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/units/PaperSizes.h"
#include "platform/Unicode.h"

#include <array>
#include <string>

namespace qlx {

namespace {

// Indexed by the group number, which is also the bit in the expanded mask and the case in Build,
// so a title moved here must move in both.
constexpr std::array<const char16_t*, kSectionGroupCount> kSectionGroupTitles = {
    u"Breaks", u"Page Settings", u"Column Settings", u"Page Numbering", u"Line Numbers", u"Headers/Footers",
    u"Footnotes/Endnotes"};
// Indexed by kind, and a kind is cast straight to THeaderFooterSlot, so the order must stay that
// of the slots. IsFooterKind and the tests in InheritedLine rely on the same order.
constexpr std::array<const char*, 6> kKindNames = {"Even Page header", "Odd Page header",  "Even Page footer",
                                                   "Odd Page footer",  "First Page header", "First Page footer"};
// The kinds in the order the description lists them: odd, even, first.
constexpr std::array<int, 6> kKindOrder = {1, 3, 0, 2, 4, 5};
constexpr std::array<const char*, 4> kBreakNames = {"continuous section break", "next page section break",
                                                    "even page section break", "odd page section break"};

String U(const std::string& text) { return platform::Utf8ToUtf16(text); }
String Num(int64_t n) { return platform::Widen(std::to_string(n)); }
// The same code switches bold on and off, so the text must not hold a Bold code of its own. Inside
// Greyed it is fine, because that uses a different code.
String Bold(const String& text) { return HyperCode::Bold + text + HyperCode::Bold; }
String Greyed(const String& text) { return HyperCode::AltColor + text + HyperCode::AltColor; }
String SectionCaption(int32_t index) { return U("Section " + std::to_string(index + 1)); }
// Section links are open-ended: 46 plus the index, so Section 3 (index 2) is link 48. A new fixed
// identifier above 46 would collide with them.
String SectionLinkText(int32_t index) { return FormatHyperBoxLinkId(SectionLink::Section + index, SectionCaption(index)); }
String CheckLink(int32_t id, bool on) {
  return FormatHyperBoxLinkId(id, String(1, on ? HyperCode::Checked : HyperCode::Unchecked));
}
String Change(int32_t id) { return FormatHyperBoxLinkId(id, u"Change..."); }
// A kind outside 0 to 3 is worded as SectionBreak::NewPage instead of reading past the table.
String BreakName(int32_t kind) {
  return U(kBreakNames[static_cast<std::size_t>(kind >= 0 && kind <= 3 ? kind : SectionBreak::NewPage)]);
}

// "1, 2, 3, ..." written in a numbering style.
template <class TFormat>
String NumbersSample(int32_t count, TFormat format) {
  String out;
  for (int32_t n = 1; n <= count; ++n) out += format(n) + u", ";
  return out + u"...";
}

// Good for one description: Out is never cleared, so a second Build would append to the first
// text. The document, its section list and the page query are held by reference and must stay
// unchanged while it runs. The index must be valid, since Build and At read the list unchecked.
class TSectionTextWriter {
 public:
  TSectionTextWriter(TDoc& doc, int32_t index, uint8_t expanded, const TContainerShown& shown)
      : Doc(doc), Sections(doc.SectionsInOrder()), K(index), Expanded(expanded), Shown(shown) {}

  String Build() {
    const TSection& s = *Sections[static_cast<std::size_t>(K)];
    bool first = true;
    for (int group = 0; group < kSectionGroupCount; ++group) {
      // A document with a single section has no section break to describe. Skipping before `first`
      // is cleared also keeps a rule from being drawn above Page Settings.
      if (group == 0 && Sections.size() < 2) continue;
      Out += HyperCode::LineBreak;
      if (!first) {
        Out += HyperCode::Rule;
        Out += HyperCode::LineBreak;
      }
      first = false;
      // The shift binds tighter than the mask, so this tests bit `group`: a value of 5 (binary
      // 101) opens groups 0 and 2, Breaks and Column Settings.
      const bool open = (Expanded >> group & 1) != 0;
      Out += FormatHyperBoxGroupHeader(group, kSectionGroupTitles[static_cast<std::size_t>(group)], open);
      if (!open) continue;
      Out += HyperCode::LineBreak;
      switch (group) {
        case 0: Breaks(s); break;
        case 1: PageSettings(s); break;
        case 2: Columns(s); break;
        case 3: PageNumbering(s); break;
        case 4: LineNumbers(s); break;
        case 5: HeadersFooters(s); break;
        default: Notes(s); break;
      }
    }
    Out += HyperCode::LineBreak;
    Out += HyperCode::LineBreak;
    return Out;
  }

 private:
  const TSection& At(int32_t i) const { return *Sections[static_cast<std::size_t>(i)]; }
  bool Last() const { return K + 1 == static_cast<int32_t>(Sections.size()); }
  // K > 0 is tested first because the first section has no predecessor and At(-1) would read
  // outside the list. Where this returns true, callers may use K - 1 freely.
  bool FollowsContinuousBreak() const { return K > 0 && At(K - 1).Columns.BreakKind == SectionBreak::Continuous; }
  // The count must not be negative: the cast would turn it into a huge length.
  void Break(int n = 1) { Out.append(static_cast<std::size_t>(n), HyperCode::LineBreak); }

  void Breaks(const TSection& s) {
    if (K > 0) {
      Out += FormatHyperBoxLinkId(SectionLink::BreakBefore, BreakName(At(K - 1).Columns.BreakKind)) + u" before.";
      // The flag sits on the section that holds the footnotes, which here is the previous one, so
      // the note names K - 1 as the cause and this section as the one pushed to a new page.
      if (At(K - 1).ForcesNextPageForFootnotes) {
        Break(2);
        Out += Bold(u"Note:") + u" " + SectionLinkText(K - 1) +
               u" includes bottom-aligned footnotes on its last page. To avoid mixing footnotes from different "
               u"sections on the same page, Section " + U(std::to_string(K + 1)) +
               u" will start on a new page despite the fact that a continuous section break precedes it.";
      }
    }
    if (!Last()) {
      if (K > 0) Break();
      Out += FormatHyperBoxLinkId(SectionLink::BreakAfter, BreakName(s.Columns.BreakKind)) + u" after.";
      // Here this section holds the footnotes and the next one moves. For K = 1 the note says that
      // Section 2 includes them and links to Section 3; K + 1 exists because the last section
      // never gets here.
      if (s.ForcesNextPageForFootnotes) {
        Break(2);
        Out += Bold(u"Note:") + u" Section " + U(std::to_string(K + 1)) +
               u" includes bottom-aligned footnotes on its last page. To avoid mixing footnotes from different "
               u"sections on the same page, " + SectionLinkText(K + 1) +
               u" will start on a new page despite the fact that a continuous section break precedes it.";
      }
    }
  }

  void PageSettings(const TSection& s) {
    const TPageFormat& f = s.PageFormat;
    const bool landscape = f.Landscape != 0;
    // The size is looked up from width and height, and when no known paper matches, the two
    // measurements are written out instead of a name.
    const int32_t paper = FindPaperSize(f.PageWidth, f.PageHeight);
    const String name = paper == kCustomPaperSize
                            ? U("custom, " + FormatMeasurement(f.PageWidth) + " x " + FormatMeasurement(f.PageHeight))
                            : U(GetPaperSizeName(paper, landscape));
    Out += u"Paper format: " + name + u", " + (landscape ? u"landscape orientation" : u"portrait orientation") + u". " +
           Change(SectionLink::Paper);
    Break(2);
    Out += U("Margins: left " + FormatMeasurement(f.LeftMargin) + ", top " + FormatMeasurement(f.TopMargin) + ", right " +
             FormatMeasurement(f.RightMargin) + ", bottom " + FormatMeasurement(f.BottomMargin) + ", header " +
             FormatMeasurement(f.HeaderDistance) + ", footer " + FormatMeasurement(f.FooterDistance) + ". ") +
           Change(SectionLink::Margins);
    // The values above are the section's own, but after a continuous break its pages can take
    // their format from another section. The note explains the difference, so that editing these
    // values without visible effect does not puzzle the user.
    if (FollowsContinuousBreak()) {
      const TSection* governing = Doc.GetPageFormatSection(s.FirstPar);
      // The document tells which section governs the page on which this one starts; without an
      // answer the note falls back to this section itself.
      const int32_t g = governing ? governing->Index : K;
      const String k = Num(K + 1);
      Break(2);
      Out += Bold(u"Note:") + u" The above settings are those of Section " + k + u". Even so, the pages of Section " + k +
             u" currently display with the margins and page format of " + SectionLinkText(g) + u". This is because Section " +
             k + u" is separated from " + SectionLinkText(K - 1) + u" by " + Bold(u"continuous") +
             u" section break(s). If you want the Section " + k +
             u" pages to display with their own individual settings, you need to change the type of section break "
             u"separating Section " + k + u" from " + SectionLinkText(K - 1) + u".";
      Break();
      // Carries the same identifier as the link in the Breaks group, so the break can be changed
      // from here even while that group is collapsed.
      Out += FormatHyperBoxLinkId(SectionLink::BreakBefore, u"Click here to change break type.");
    }
    Break(2);
    Out += CheckLink(SectionLink::MirrorMargins, f.MirrorMargins != 0) + u" Mirror margins in all the document sections";
  }

  void Columns(const TSection& s) {
    const TSectColumns& c = s.Columns;
    // A count of 0 or less also reads as one column, and width and separator are left out because
    // they mean nothing there.
    if (c.ColumnCount <= 1) {
      Out += u"1 column. " + Change(SectionLink::Columns);
      return;
    }
    Out += Num(c.ColumnCount) + u" columns; " +
           (c.EqualColumns != 0 ? u"equal column width" : u"columns can have different widths") +
           (c.SeparatorLine != 0 ? u"; line between columns" : u"") + u". " + Change(SectionLink::Columns);
  }

  void PageNumbering(const TSection& s) {
    const int style = s.PageNumberFormat;
    // A negative start means that numbering continues, so 0 is a real starting number. The sample
    // and the start use the same style, so they match.
    Out += u"Default number format: " + NumbersSample(5, [style](int32_t n) { return FormatNumber(n, style); }) + u"; " +
           (s.PageNumberStart < 0 ? u"numbering continues from previous section"
                                  : u"numbering starts at " + FormatNumber(s.PageNumberStart, style)) +
           u". " + Change(SectionLink::PageNumbering);
  }

  void LineNumbers(const TSection& s) {
    const TPageFormat& f = s.PageFormat;
    // The count-by value doubles as the switch: 0 or less means no line numbers, and the other
    // settings are then not shown.
    if (f.LineNumberingCountBy > 0) {
      static constexpr std::array<const char16_t*, 3> kRestart = {u"restart numbering each page",
                                                                  u"restart numbering each section", u"continuous numbering"};
      // A stored distance of 0 stands for automatic, not for numbers touching the text.
      const String distance = f.LineNumberingDistance == 0 ? String(u"Auto") : U(FormatMeasurement(f.LineNumberingDistance));
      // A restart value outside 0 to 2 reads as 0, restarting on each page.
      Out += u"Start at: " + Num(f.LineNumberingStart) + u"; distance from text: " + distance + u"; count by: " +
             Num(f.LineNumberingCountBy) + u"; " +
             kRestart[static_cast<std::size_t>(f.LineNumberingRestart >= 0 && f.LineNumberingRestart <= 2 ? f.LineNumberingRestart : 0)] +
             u". ";
    } else {
      Out += u"No line numbers. ";
    }
    Out += Change(SectionLink::LineNumbers);
  }

  // Packs kind and action into one identifier, four per kind. Deleting the First Page footer (kind
  // 5, action 3) gives 18 + 20 + 3 = 41, the last one before DifferentFirstPage at 42, so neither
  // a seventh kind nor a fifth action fits.
  static int32_t KindLink(int kind, int32_t action) { return SectionLink::HeadersFooters + 4 * kind + action; }
  static String Kind(int kind) { return U(kKindNames[static_cast<std::size_t>(kind)]); }
  static String Noun(int kind) { return IsFooterKind(kind) ? u"footer" : u"header"; }
  static String ViewEdit() {
    return String(u"View") + HyperCode::NoBreakSpace + u"/" + HyperCode::NoBreakSpace + u"Edit";
  }

  // Words a container the section itself has. A blank one in a later section still replaces what
  // would be inherited, so it can be viewed or deleted; in the first section it counts as none and
  // Create is offered, which agrees with ProvidingSection.
  void OwnLine(int kind, TObjHandle own) {
    if (IsBlankContainer(Doc, own)) {
      if (K > 0) {
        Out += u"Blank " + Kind(kind) + u". " + FormatHyperBoxLinkId(KindLink(kind, SectionLink::View), ViewEdit()) + u" or " +
               FormatHyperBoxLinkId(KindLink(kind, SectionLink::Delete), u"Delete");
      } else {
        Out += u"No own " + Kind(kind) + u". " + FormatHyperBoxLinkId(KindLink(kind, SectionLink::Create), u"Create");
      }
      return;
    }
    Out += Kind(kind) + u". " + FormatHyperBoxLinkId(KindLink(kind, SectionLink::View), ViewEdit()) + u" or " +
           FormatHyperBoxLinkId(KindLink(kind, SectionLink::Delete), u"Delete");
    // The query may be empty, and calling an empty std::function throws, so it is tested before
    // use.
    if (Shown && !Shown(own))
      Out += Greyed(u" " + Bold(u"Note:") + u" currently, none of the document pages use this " + Noun(kind) + u".");
  }

  // Words a kind the section lacks. For Section 3 without an Odd Page header, where Section 1 has
  // the nearest one, K is 2, `from` is 0 and the text links to Section 1 and offers an own copy.
  // With no provider there is nothing to copy, so plain Create is offered.
  void InheritedLine(int kind) {
    const int32_t from = ProvidingSection(Doc, K, kind);
    if (from < 0) {
      Out += u"No own " + Kind(kind) + u". " + FormatHyperBoxLinkId(KindLink(kind, SectionLink::Create), u"Create");
      return;
    }
    const String k = Num(K + 1);
    // Kinds 4 and 5 are the first-page ones; among the rest 0 and 2 are even, which leaves 1 and 3
    // for odd.
    const bool firstPage = kind >= 4;
    const String parity = kind == 0 || kind == 2 ? u"Even" : u"Odd";
    const String pages = firstPage ? u"The First page of Section " + k + u" is currently using"
                                   : u"The " + parity + u" pages of Section " + k + u" are currently using";
    Out += u"Section " + k + u" has no defined individual " + Kind(kind) + u". " + pages + u" the " + Kind(kind) + u" of " +
           SectionLinkText(from) + u". " +
           FormatHyperBoxLinkId(KindLink(kind, SectionLink::CreateOwnCopy), u"Create own " + Kind(kind) + u" for Section " + k) +
           u".";
  }

  void HeadersFooters(const TSection& s) {
    const String k = Num(K + 1);
    // After a continuous break the section's own headers and footers go unused, so they are merely
    // listed for viewing or deletion. Creating one and the first-page choice are not offered.
    if (FollowsContinuousBreak()) {
      Out += u"The document pages of Section " + k +
             u" use headers and footers of previous section because Section " + k +
             u" is separated from previous section by a " + Bold(u"Continuous") + u" Section Break.";
      // Makes the introducing sentence appear once, before the first container found, and not at
      // all when there is none.
      bool any = false;
      for (int kind : kKindOrder) {
        const TObjHandle own = OwnContainer(Doc, s, static_cast<THeaderFooterSlot>(kind));
        if (own == kNoObject) continue;
        if (!any) Out += u" But Section " + k + u" still has its own headers/footers that aren't used by any of the document pages:";
        any = true;
        Break();
        Out += Kind(kind) + u". " + FormatHyperBoxLinkId(KindLink(kind, SectionLink::View), u"View") + u" or " +
               FormatHyperBoxLinkId(KindLink(kind, SectionLink::Delete), u"Delete");
      }
      Break(2);
      // Applies to the whole document, so the tick is read from the first section whichever one is
      // described.
      Out += CheckLink(SectionLink::DifferentOddEven, FirstFormat().FacingPages != 0) +
             u" Different headers/footers on odd and even pages in all the document sections";
      return;
    }
    bool firstKind = true;
    for (int kind : kKindOrder) {
      if (!firstKind) Break();
      firstKind = false;
      const TObjHandle own = OwnContainer(Doc, s, static_cast<THeaderFooterSlot>(kind));
      if (own != kNoObject) OwnLine(kind, own);
      else InheritedLine(kind);
    }
    Break(2);
    Out += CheckLink(SectionLink::DifferentFirstPage, s.PageFormat.DifferentFirstPage != 0) +
           u" Different header and footer on the first page of Section " + k;
    Break(2);
    Out += CheckLink(SectionLink::DifferentOddEven, FirstFormat().FacingPages != 0) +
           u" Different headers/footers on odd and even pages in all the document sections";
  }

  const TPageFormat& FirstFormat() const { return At(0).PageFormat; }

  void Notes(const TSection& s) {
    static constexpr std::array<const char16_t*, 3> kFootnoteRestart = {
        u"numbering continues from previous section", u"numbering restarts with each new section",
        u"numbering restarts on each new page"};
    const TNoteOptions& fn = s.Footnotes;
    const TNoteOptions& en = s.Endnotes;
    auto sample = [](int32_t format) {
      return NumbersSample(4, [format](int32_t n) { return FormatNumberByNumbering(n, format); });
    };
    Out += u"Footnote location: " + String(fn.Position == 1 ? u"bottom of page" : u"below text") + u"; number format: " +
           sample(fn.NumberFormat) + u"; footnote numbering starts at: " + FormatNumberByNumbering(fn.Start, fn.NumberFormat) +
           u"; " + kFootnoteRestart[fn.Restart <= 2 ? fn.Restart : 0] + u". " + Change(SectionLink::Footnotes);
    Break(2);
    // Only position 3 and restart 1 are told apart; other endnote values read as end of section
    // and continued numbering.
    Out += u"Endnote location: " + String(en.Position == 3 ? u"end of document" : u"end of section") + u"; number format: " +
           sample(en.NumberFormat) + u"; endnote numbering starts at: " + FormatNumberByNumbering(en.Start, en.NumberFormat) +
           u"; " + (en.Restart == 1 ? u"numbering restarts with each new section" : u"numbering continues from previous section") +
           u". " + Change(SectionLink::Endnotes);
    Break(2);
    Out += CheckLink(SectionLink::SuppressEndnotes, s.PageFormat.EndnotesNotAtSectionEnd != 0) + u" Suppress endnotes";
    Break(2);
    // One document field holds both separator switches, bit 0 for footnotes and bit 1 for
    // endnotes: a value of 2 ticks only the endnote box.
    Out += CheckLink(SectionLink::FootnoteSeparators, (Doc.NoteSeparator & 1) != 0) +
           u" Footnote separators in all the document sections";
    Break(2);
    Out += CheckLink(SectionLink::EndnoteSeparators, (Doc.NoteSeparator & 2) != 0) +
           u" Endnote separators in all the document sections";
  }

  TDoc& Doc;
  const std::vector<TSection*>& Sections;
  int32_t K;
  uint8_t Expanded;
  const TContainerShown& Shown;
  String Out;
};

}  // namespace

// An unknown kind gives an empty string, never null, so the result can be used as text without a
// check.
const char* HeaderFooterKindName(int kind) { return kind >= 0 && kind < 6 ? kKindNames[static_cast<std::size_t>(kind)] : ""; }

bool IsFooterKind(int kind) { return kind == 2 || kind == 3 || kind == 5; }

// A missing container counts as blank. The paragraph's mark is part of its length, so an empty
// paragraph has length 1, while a single letter makes it 2 and the container no longer blank.
bool IsBlankContainer(TDoc& doc, TObjHandle container) {
  if (container == kNoObject) return true;
  const TDocRange range = FieldRange(doc, container);
  return range.Start.Par == range.End.Par && doc.Paragraph(range.Start.Par).Length <= 1;
}

// Looks only at sections before `index`, so the caller must already know that the section has none
// of its own, and index 0 gives -1.
int32_t ProvidingSection(TDoc& doc, int32_t index, int kind) {
  const std::vector<TSection*>& sections = doc.SectionsInOrder();
  for (int32_t i = index - 1; i >= 0; --i) {
    const TObjHandle own = OwnContainer(doc, *sections[static_cast<std::size_t>(i)], static_cast<THeaderFooterSlot>(kind));
    if (own == kNoObject) continue;
    // The search ends at the nearest container even when it is blank, because a blank one in a
    // later section still hides those before it. If Sections 1 and 3 have one, Section 4 gets
    // index 2; if only Section 1 has one and it is blank, the result is -1.
    return i == 0 && IsBlankContainer(doc, own) ? -1 : i;
  }
  return -1;
}

String BuildSectionText(TDoc& doc, int32_t index, uint8_t expandedGroups, const TContainerShown& shown) {
  // This check is what lets the writer index the list freely; it also covers -1 and a document
  // without sections.
  if (index < 0 || index >= static_cast<int32_t>(doc.SectionsInOrder().size())) return u"<No section selected>";
  return TSectionTextWriter(doc, index, expandedGroups, shown).Build();
}

}  // namespace qlx
