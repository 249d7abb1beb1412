// The body of the ODT reader: paragraphs and headings with their lists and master-page
// changes, text, spans, breaks, tabs and spaces, links, bookmarks, fields, notes, frames,
// sections, tables and the metadata elements, appended to the document as they come.
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldTypes.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/shapes/ShapeProps.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/readers/odt/OdtReaderState.h"
#include "engine/readers/odt/OdtUnits.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/text/WordChars.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace qlx {

namespace {

// Kinds that steer ReadChild. ClassifyOdtName turns an element name into one of these numbers, and
// ReadChild casts the Kind of a node back to this type. A kind that needs its own handling
// therefore needs an entry here, a name in the table of OdtElementOf and a case in ReadChild.
enum class TOdtElement : uint8_t {
  Unknown, Text, P, H, Span, S, Tab, LineBreak, Link, Bookmark, BookmarkStart, BookmarkEnd, List, ListItem,
  ListHeader, Note, Section, Toc, Frame, Table, Chapter, PageNumber, PageCount, WordCount, CharacterCount, Title,
  Subject, InitialCreator, Keywords, Description, Creator, FileName, CreationDate, ModificationDate, PrintDate,
  Date, Time, DcTitle, DcSubject, DcDescription, DcCreator, MetaInitialCreator, MetaKeyword, DcDate,
  MetaCreationDate, MetaPrintDate, MetaEditingDuration, Transparent, Drawing,
};

// The table is built once, on the first call, and its keys view string literals, so they outlive
// each lookup. Several names may share a kind: the creation date and creation time elements both
// become CreationDate, and the table, row, cell and column elements all become Table.
TOdtElement OdtElementOf(std::string_view name) {
  static const std::unordered_map<std::string_view, TOdtElement> table = [] {
    using E = TOdtElement;
    std::unordered_map<std::string_view, TOdtElement> t = {
        {"content:qlx", E::Text}, {"text:p", E::P}, {"text:h", E::H}, {"text:span", E::Span}, {"text:s", E::S},
        {"text:tab", E::Tab}, {"text:line-break", E::LineBreak}, {"text:a", E::Link}, {"draw:a", E::Link},
        {"text:bookmark", E::Bookmark}, {"text:bookmark-start", E::BookmarkStart},
        {"text:bookmark-end", E::BookmarkEnd}, {"text:list", E::List}, {"text:list-item", E::ListItem},
        {"text:list-header", E::ListHeader}, {"text:note", E::Note}, {"text:section", E::Section},
        {"text:table-of-content", E::Toc}, {"draw:frame", E::Frame}, {"table:table", E::Table},
        {"table:table-row", E::Table}, {"table:table-cell", E::Table}, {"table:table-column", E::Table},
        {"table:table-header-rows", E::Table}, {"text:chapter", E::Chapter}, {"text:page-number", E::PageNumber},
        {"text:page-count", E::PageCount}, {"text:word-count", E::WordCount},
        {"text:character-count", E::CharacterCount}, {"text:title", E::Title}, {"text:subject", E::Subject},
        {"text:initial-creator", E::InitialCreator}, {"text:keywords", E::Keywords},
        {"text:description", E::Description}, {"text:creator", E::Creator}, {"text:file-name", E::FileName},
        {"text:creation-date", E::CreationDate}, {"text:creation-time", E::CreationDate},
        {"text:modification-date", E::ModificationDate}, {"text:modification-time", E::ModificationDate},
        {"text:print-date", E::PrintDate}, {"text:print-time", E::PrintDate}, {"text:date", E::Date},
        {"text:time", E::Time}, {"dc:title", E::DcTitle}, {"dc:subject", E::DcSubject},
        {"dc:description", E::DcDescription}, {"dc:creator", E::DcCreator},
        {"meta:initial-creator", E::MetaInitialCreator}, {"meta:keyword", E::MetaKeyword}, {"dc:date", E::DcDate},
        {"meta:creation-date", E::MetaCreationDate}, {"meta:print-date", E::MetaPrintDate},
        {"meta:editing-duration", E::MetaEditingDuration}};
    // Elements whose current text stays, without a field of their own.
    for (std::string_view name :
         {"text:index-body", "text:index-title", "text:numbered-paragraph", "text:sequence",
          "text:user-field-get", "text:text-input", "text:conditional-text", "text:drop-down", "text:reference-ref",
          "text:bookmark-ref", "text:note-ref", "text:sequence-ref", "text:page-continuation", "text:template-name",
          "text:printed-by", "text:editing-cycles", "text:editing-duration", "text:author-name",
          "text:author-initials", "text:bibliography-mark", "text:user-defined", "text:paragraph-count",
          "text:table-count", "text:image-count", "text:object-count", "text:sender-city", "text:sender-company",
          "text:sender-country", "text:sender-email", "text:sender-fax", "text:sender-firstname",
          "text:sender-initials", "text:sender-lastname", "text:sender-phone-private", "text:sender-phone-work",
          "text:sender-position", "text:sender-postal-code", "text:sender-state-or-province", "text:sender-street",
          "text:sender-title"})
      t.emplace(name, E::Transparent);
    // A group of shapes and the drawn shapes: their pictures and text boxes are read as frames
    // are, and the text a shape holds joins the flow as a text box's does.
    for (std::string_view name :
         {"draw:g", "draw:custom-shape", "draw:rect", "draw:ellipse", "draw:circle", "draw:polygon", "draw:polyline",
          "draw:path", "draw:regular-polygon", "draw:caption", "draw:line", "draw:connector", "draw:measure"})
      t.emplace(name, E::Drawing);
    return t;
  }();
  // A name that is not in the table gives Unknown, which makes ReadChild ask
  // OdtElementHoldsNoFlowText whether to read the content or drop it.
  const auto found = table.find(name);
  return found == table.end() ? TOdtElement::Unknown : found->second;
}

// Whether an element the reader has no rule for holds no text of the flow: drawings, forms,
// annotations, tracked changes, declarations, index templates and hidden text. Every other
// one (a bibliography, an alphabetical index, a group of table rows, a ruby's base) keeps its
// text as ordinary content.
bool OdtElementHoldsNoFlowText(std::string_view name) {
  // For "draw:control" the prefix is "draw" and the element is dropped. A name without a colon
  // gets an empty prefix, which matches none in the list. Names with a rule of their own, such as
  // "draw:frame" or "dc:title", are classified before this is asked, so dropping the whole prefix
  // does not touch them.
  const size_t colon = name.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  for (std::string_view drawingOrMeta : {"office", "draw", "svg", "form", "script", "chart", "math", "dr3d",
                                         "presentation", "anim", "smil", "dc", "meta", "config", "style", "number"})
    if (prefix == drawingOrMeta) return true;
  // The endings catch whole families of names, such as "text:table-of-content-source", whose text
  // describes how an index is built and would otherwise turn up in the flow.
  if (name.ends_with("-source") || name.ends_with("-decls")) return true;
  for (std::string_view hidden : {"text:tracked-changes", "text:hidden-text", "text:hidden-paragraph", "text:script",
                                  "text:ruby-text", "text:soft-page-break"})
    if (name == hidden) return true;
  return false;
}

String OdtKeyword(uint8_t type) { return platform::Utf8ToUtf16(FieldTypeKeyword(type)); }

// The result of OdtNumFormat is the index into this array, so the order has to follow that
// function's numbering. Index 3, for example, gives "roman".
constexpr std::u16string_view kOdtNumberSwitchNames[] = {u"Arabic", u"alphabetic", u"ALPHABETIC", u"roman", u"ROMAN"};

// Whether an element of this kind may start content of the main text after a section.
bool OdtStartsMainContent(TOdtElement e, const TXmlNode& child) {
  // Used to decide when a pending section end must be settled. Text counts when it holds at least
  // one character, so an empty text node does not start a new section on its own.
  switch (e) {
    case TOdtElement::P:
    case TOdtElement::H:
    case TOdtElement::List:
    case TOdtElement::Section:
    case TOdtElement::Frame:
    case TOdtElement::Table:
    case TOdtElement::Toc: return true;
    case TOdtElement::Text: return !child.Text.empty();
    default: return false;
  }
}

}  // namespace

// --- paragraphs and stories ---

TPar& TOdtReader::AppendPar(std::unique_ptr<TPar> par) {
  // While Side is set, as it is during a note, new paragraphs go to that list instead of the main
  // story. The list owns its paragraphs through pointers, so the returned reference stays good
  // when the list grows.
  if (Side) {
    Side->push_back(std::move(par));
    return *Side->back();
  }
  return Doc.AppendParagraph(TStory::Main, std::move(par));
}

// Gives the paragraph in front of the open one, which is the last finished paragraph, since the
// reader keeps an unfinished one at the end. With a single paragraph in the story there is none
// before it and the result is null, which callers have to check.
TPar* TOdtReader::PreviousPar() {
  if (Side) return Side->size() >= 2 ? (*Side)[Side->size() - 2].get() : nullptr;
  const int32_t last = Doc.GetStoryEnd(TStory::Main);
  return last > Doc.GetStoryStart(TStory::Main) ? &Doc.Paragraph(last - 1) : nullptr;
}

// The open paragraph is counted too, so a story in which nothing is finished yet reports 1, not 0.
int32_t TOdtReader::ParCountOfStory() const {
  return Side ? static_cast<int32_t>(Side->size()) : Doc.MainParagraphCount();
}

// Swaps the closing paragraph mark for a section break that carries the section's handle, so the
// paragraph ends in one terminator instead of two. A paragraph without a mark simply gets the
// break appended.
void TOdtReader::EndParWithSection(TPar& par, TObjHandle section) {
  if (par.Length > 0 && par.GetLastChar() == SpecialChar::ParagraphMark) {
    const size_t at = par.BufferOffsetOfChar(par.Length - 1);
    // The last character is trusted to be a mark only if a tag really starts at its buffer offset.
    // Cutting kTagSize units anywhere else would tear the text.
    if (IsTagAt(par.Text.Data(), par.Text.Size(), at)) {
      par.Text.Delete(at, kTagSize);
      par.TextChanged();
      par.RecountLength();
    }
  }
  par.AppendTag(TTagKind::SectionBreak, section);
}

// The reverse of EndParWithSection: the section break at the end becomes an ordinary paragraph
// mark again. A paragraph that does not end in a section break tag is left as it is, so calling
// this twice does no more than calling it once.
void TOdtReader::UndoSectionEnd(TPar& par) {
  if (par.Length == 0 || par.GetLastChar() != SpecialChar::SectionBreak) return;
  const size_t at = par.BufferOffsetOfChar(par.Length - 1);
  if (!IsTagAt(par.Text.Data(), par.Text.Size(), at)) return;
  par.Text.Delete(at, kTagSize);
  par.TextChanged();
  par.RecountLength();
  par.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
}

// Needs at least one section in Sections, as an empty list has no back element.
TSection& TOdtReader::LastSection() { return *Sections.back(); }

// Returns null once kMaxOdtSections have been made, so every caller has to check before it closes
// a paragraph with a break. The new section becomes what LastSection returns, and a caller that
// needs the section being ended must fetch it first.
TSection* TOdtReader::AppendSection() {
  if (SectionsMade >= kMaxOdtSections) return nullptr;
  ++SectionsMade;
  TSection* section = Doc.SectionOf(Doc.AddSection());
  Sections.push_back(section);
  return section;
}

// A section ended by "text:section" is closed only when main text follows it, so a section
// that ends the document stays the last section instead of leaving an empty one behind.
void TOdtReader::SettlePendingSectionEnd() {
  // The pending paragraph is cleared before anything else, so the end is handled once even when no
  // further section can be made. In that case no break is written and the text that follows stays
  // in the ended section.
  if (!PendingSectionEnd.Par) return;
  TPar* par = PendingSectionEnd.Par;
  PendingSectionEnd.Par = nullptr;
  TSection& ended = LastSection();
  TSection* next = AppendSection();
  if (!next) return;
  EndParWithSection(*par, Doc.HandleOf(&ended));
  // The new section takes the settings that ReadSection copied before it applied the columns of
  // the ended one, so the text after it returns to the earlier layout.
  next->Assign(*PendingSectionEnd.Copy);
  PendingSectionEnd.Copy.reset();
}

// Closes the open paragraph and starts the next at once, so CurPar points to a paragraph that can
// take text between elements too. The cost is an empty paragraph left at the end of a story, which
// ReadNote removes from its own list.
void TOdtReader::EndParagraphHere() {
  CurPar->AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  CurPar = &AppendPar(Doc.CreatePar());
  // The next paragraph element sets the real format; one that never comes leaves the defaults.
  CurPar->Format = C.ParFmt;
}

// --- text and formats ---

void TOdtReader::EmitRunFormat() {
  // Writes tags just for the properties whose wanted value differs from the last one written. The
  // run's value counts first and the base fills in where the run is undefined: with run undefined,
  // base 24 and emitted 20, a tag for 24 is added and 24 is remembered. A property undefined in
  // both gets no tag, so the value in force stays.
  for (int p = kCharPropCount - 1; p >= 0; --p) {
    const int32_t value = RunFmt[p] == kUndefined32 ? BaseFmt[p] : RunFmt[p];
    if (value == kUndefined32 || value == EmittedFmt[p]) continue;
    CurPar->AppendTag(static_cast<uint8_t>(p), value);
    EmittedFmt[p] = value;
  }
}

// Remembers the paragraph that got a tab, because ReadLineBreak adds one of its own only to a
// paragraph that has none yet.
void TOdtReader::AppendSpecial(char16_t code) {
  CurPar->AppendTag(TTagKind::Special, code);
  if (code == SpecialChar::Tab) TabSeenIn = CurPar;
}

// Splits the text at characters that have a special code, since those must become tags rather than
// plain characters. If the third of five characters has such a code, the first two are appended,
// then the tag, then the last two. Going through AppendSpecial also keeps the record of tabs
// right.
void TOdtReader::AppendText(StringView text) {
  size_t runStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t code = SpecialCharCode(text[i]);
    if (code == 0) continue;
    if (i > runStart) CurPar->AppendText(text.substr(runStart, i - runStart));
    AppendSpecial(code);
    runStart = i + 1;
  }
  if (runStart < text.size()) CurPar->AppendText(text.substr(runStart));
}

// --- the element handler ---

uint16_t ClassifyOdtName(std::string_view name) { return static_cast<uint16_t>(OdtElementOf(name)); }

void TOdtReader::ReadBody(const TXmlNode& container) {
  for (const auto& child : container.Children) ReadChild(*child);
}

// Central dispatch: containers come back here through ReadBody, so state such as CurPar, the list
// and the run format is shared through members and saved by the method that changes it.
void TOdtReader::ReadChild(const TXmlNode& child) {
  const TOdtElement e = static_cast<TOdtElement>(child.Kind);
  // This has to run before the child is read, so that its text lands in the new section. It is
  // held back inside notes, headers and a section being read, because their paragraphs do not
  // follow the ended section in the main text.
  if (Mode == TOdtMode::Main && !Side && !InSection && OdtStartsMainContent(e, child)) SettlePendingSectionEnd();
  switch (e) {
    case TOdtElement::Text: AppendText(child.Text); break;
    case TOdtElement::P:
    case TOdtElement::H: ReadParagraph(child); break;
    case TOdtElement::Span: ReadSpan(child); break;
    case TOdtElement::S: ReadSpaces(child); break;
    case TOdtElement::Tab: AppendSpecial(SpecialChar::Tab); break;
    case TOdtElement::LineBreak: ReadLineBreak(); break;
    case TOdtElement::Link: ReadHyperlink(child); break;
    case TOdtElement::Bookmark: ReadBookmark(child, true, true); break;
    case TOdtElement::BookmarkStart: ReadBookmark(child, true, false); break;
    case TOdtElement::BookmarkEnd: ReadBookmark(child, false, true); break;
    case TOdtElement::List: ReadListElement(child); break;
    case TOdtElement::ListItem: ReadListItem(child); break;
    // Paragraphs below a list header get the indents of the list level but no number, which
    // ApplyListMembership decides by this flag. The old value is put back so that nested headers
    // do not switch it off early.
    case TOdtElement::ListHeader: {
      const bool saved = ListHeader;
      ListHeader = true;
      ReadBody(child);
      ListHeader = saved;
      break;
    }
    case TOdtElement::Note: {
      const StringView* noteClass = child.FindAttribute("text:note-class");
      // Any class other than "footnote" makes an endnote. Without a class attribute the whole note
      // is skipped, its body included.
      if (noteClass) ReadNote(child, *noteClass == u"footnote" ? TOdtMode::Footnote : TOdtMode::Endnote);
      break;
    }
    case TOdtElement::Section: ReadSection(child); break;
    case TOdtElement::Toc: ReadToc(child); break;
    case TOdtElement::Frame: ReadFrame(child); break;
    case TOdtElement::Table: ReadTablePart(child); break;
    case TOdtElement::Chapter: {
      // The chapter becomes a reference to a heading style: outline level 2 gives STYLEREF
      // "Heading 2", and a missing level counts as 1.
      const String level = child.Attribute("text:outline-level").value_or(u"1");
      const TObjHandle field = StartField(static_cast<uint8_t>(TFieldType::StyleRef), u"STYLEREF \"Heading " + level + u"\"");
      ReadFieldResult(child, field);
      HasChapterField = true;
      break;
    }
    case TOdtElement::PageNumber: ReadNumberedField(child, static_cast<uint8_t>(TFieldType::Page)); break;
    case TOdtElement::PageCount: ReadNumberedField(child, static_cast<uint8_t>(TFieldType::NumPages)); break;
    case TOdtElement::WordCount: ReadNumberedField(child, static_cast<uint8_t>(TFieldType::NumWords)); break;
    case TOdtElement::CharacterCount: ReadNumberedField(child, static_cast<uint8_t>(TFieldType::NumChars)); break;
    case TOdtElement::Title: ReadPlainField(child, static_cast<uint8_t>(TFieldType::Title)); break;
    case TOdtElement::Subject: ReadPlainField(child, static_cast<uint8_t>(TFieldType::Subject)); break;
    case TOdtElement::InitialCreator: ReadPlainField(child, static_cast<uint8_t>(TFieldType::Author)); break;
    case TOdtElement::Keywords: ReadPlainField(child, static_cast<uint8_t>(TFieldType::Keywords)); break;
    case TOdtElement::Description: ReadPlainField(child, static_cast<uint8_t>(TFieldType::Comments)); break;
    case TOdtElement::Creator: ReadPlainField(child, static_cast<uint8_t>(TFieldType::LastSavedBy)); break;
    case TOdtElement::FileName: {
      String code = OdtKeyword(static_cast<uint8_t>(TFieldType::FileName));
      if (child.Attribute("text:display") == u"full") code += u" \\p";
      ReadFieldResult(child, StartField(static_cast<uint8_t>(TFieldType::FileName), code));
      break;
    }
    case TOdtElement::CreationDate: ReadDateField(child, static_cast<uint8_t>(TFieldType::CreateDate)); break;
    case TOdtElement::ModificationDate: ReadDateField(child, static_cast<uint8_t>(TFieldType::SaveDate)); break;
    case TOdtElement::PrintDate: ReadDateField(child, static_cast<uint8_t>(TFieldType::PrintDate)); break;
    case TOdtElement::Date: ReadDateField(child, static_cast<uint8_t>(TFieldType::Date)); break;
    case TOdtElement::Time: ReadDateField(child, static_cast<uint8_t>(TFieldType::Time)); break;
    case TOdtElement::DcTitle: Doc.Title = child.Text; break;
    case TOdtElement::DcSubject: Doc.Subject = child.Text; break;
    case TOdtElement::DcDescription: Doc.Comments = child.Text; break;
    case TOdtElement::DcCreator: Doc.LastSavedBy = child.Text; break;
    case TOdtElement::MetaInitialCreator: Doc.Author = child.Text; break;
    case TOdtElement::MetaKeyword:
      // Each keyword element adds to the list, so "red" followed by "blue" gives "red, blue". The
      // first one is stored without a separator.
      Doc.Keywords = Doc.Keywords.empty() ? String(child.Text) : Doc.Keywords + u", " + String(child.Text);
      break;
    case TOdtElement::DcDate:
      // A date that cannot be parsed leaves the document's value as it was, and the same holds for
      // the other dates and the editing time below.
      if (const auto when = OdtDateTime(child.Text)) Doc.ModificationTime = *when;
      break;
    case TOdtElement::MetaCreationDate:
      if (const auto when = OdtDateTime(child.Text)) {
        Doc.CreationTime = *when;
        C.ReadCreationTime = *when;
      }
      break;
    case TOdtElement::MetaPrintDate:
      if (const auto when = OdtDateTime(child.Text)) Doc.PrintTime = *when;
      break;
    case TOdtElement::MetaEditingDuration:
      if (const auto minutes = OdtDurationMinutes(child.Text)) SetFileEditingMinutes(Doc, *minutes);
      break;
    case TOdtElement::Transparent:
    case TOdtElement::Drawing: ReadBody(child); break;
    case TOdtElement::Unknown:
      // An element without a rule keeps its text unless it is of a sort that holds none of the
      // flow, so the content of unfamiliar containers is not lost.
      if (!OdtElementHoldsNoFlowText(child.Name)) ReadBody(child);
      break;
  }
}

void TOdtReader::ReadSpaces(const TXmlNode& element) {
  int32_t count = 1;
  if (const StringView* c = element.FindAttribute("text:c")) {
    // A count that is not a number, or lies outside 1 to 65535, adds no space at all, unlike a
    // missing count, which means one.
    const std::optional<int32_t> n = ParseXmlInteger(*c);
    if (!n || *n < 1 || *n > 65535) return;
    count = *n;
  }
  // Runs of spaces are cheap to ask for and costly to keep: past the budget each is one space.
  if (SpaceRunsAdded + static_cast<uint64_t>(count) > kMaxOdtSpaceRuns) count = 1;
  // What is charged is the count after the reduction. A run that would pass the budget costs one
  // space, so a shorter run later may still fit and be kept whole. The sum is made in 64 bits and
  // cannot wrap at the sizes allowed here.
  SpaceRunsAdded += static_cast<uint64_t>(count);
  CurPar->AppendText(String(static_cast<size_t>(count), u' '));
}

void TOdtReader::ReadLineBreak() {
  // A justified line that a break ends would be stretched; a tab in front keeps it as typed.
  const int32_t tabs = GetParFormatField(CurPar->Format, TParProp::TabTable);
  // The tab is added when the paragraph is justified, has no tab stops of its own and has had no
  // tab so far. AppendSpecial then records the tab, so a second break in the same paragraph does
  // not bring another one.
  if (GetParFormatField(CurPar->Format, TParProp::Alignment) == 3 && (tabs == 0 || tabs == kUndefined32) &&
      TabSeenIn != CurPar)
    AppendSpecial(SpecialChar::Tab);
  AppendSpecial(SpecialChar::LineBreak);
}

// --- paragraphs ---

void TOdtReader::ReadParagraph(const TXmlNode& element) {
  // A paragraph cannot open inside another, so one met there is queued and read after the outer
  // one has ended. The queue holds pointers to nodes, which means the XML tree has to live until
  // ReadDeferred is done.
  if (InsidePar) {
    Deferred.push_back(&element);
    FirstParOfItem = false;
    return;
  }
  MakeParFormatUndefined(CurPar->Format);
  const bool heading = element.Name == "text:h";
  // Levels run from 0 to 8 for headings, and 9 stands for body text. An outline level of "3" gives
  // 2, "0" is raised to 0 and "12" is held at 9. A value that is not a number gives 9, even on a
  // heading.
  int32_t level = heading ? 0 : 9;
  if (const StringView* outline = element.FindAttribute("text:outline-level")) {
    const std::optional<int32_t> n = ParseXmlInteger(*outline);
    level = n ? std::clamp(*n - 1, 0, 9) : 9;
  }
  String styleName = element.Attribute("text:style-name").value_or(String());
  // A heading without a style name takes the built-in one for its level, so level 2 looks for
  // "Heading 3".
  if (heading && styleName.empty() && level < 9) styleName = u"Heading " + platform::Utf8ToUtf16(std::to_string(level + 1));
  // The search goes from the document's styles to the automatic paragraph styles and then to the
  // document's first style. If that is missing too, the reader's default formats are used below.
  const TStyle* style = Doc.Styles.At(FindStyle(Doc.Styles, false, styleName));
  if (!style) style = AutoParStyles.At(FindStyle(AutoParStyles, true, styleName));
  if (!style) style = Doc.Styles.At(0);
  CurPar->Format = style ? style->ResolvedParFormat : C.ParFmt;
  // Set after the style's format has been copied in, which would overwrite it. The element's level
  // thus wins over the one in the style.
  SetParFormatField(CurPar->Format, TParProp::OutlineLevel, level);
  BaseFmt = style ? style->ResolvedCharFormat : C.CharFmt;
  ApplyListMembership(style);
  // Each paragraph starts over from the default character format, so its tags have to state
  // everything that differs from it. Without this reset, a property left over from the paragraph
  // before would count as already written and its tag would be missing here.
  EmittedFmt = DefaultCharFormat();
  RunFmt = BaseFmt;
  EmitRunFormat();
  // Left by ReadNote for the first paragraph of a note: the range starts and the note's mark. It
  // is copied as raw buffer content, tags included, so the length has to be counted again.
  // Clearing it keeps the mark out of the note's later paragraphs.
  if (NotePrefix) {
    CurPar->Text.Append(NotePrefix->Data(), NotePrefix->Size());
    CurPar->TextChanged();
    CurPar->RecountLength();
    NotePrefix.reset();
    if (GetParFormatField(CurPar->Format, TParProp::FirstIndent) != 0) AppendSpecial(SpecialChar::Tab);
  }
  // This comes before the content is read, because a change of master page may end the section at
  // the paragraph in front of this one.
  if (Mode == TOdtMode::Main && !Side) ApplyPendingMasterPage(style);
  InsidePar = true;
  ReadBody(element);
  InsidePar = false;
  EndParagraphHere();
  // The queue is worked off once the outer paragraph is closed. While ReadDeferred runs, its
  // paragraphs do not start another round; what they queue is picked up by the loop already
  // running.
  if (!ProcessingDeferred && !Deferred.empty()) ReadDeferred();
}

// Paragraphs and lists met inside a paragraph (text boxes of frames) follow it.
void TOdtReader::ReadDeferred() {
  // Queued content is not part of the list around the paragraph it came from, so it is read with
  // no list and the old state is put back afterwards.
  const TObjHandle savedList = CurList;
  const int32_t savedDepth = ListDepth;
  CurList = kNoObject;
  ListDepth = -1;
  ProcessingDeferred = true;
  // The loop goes by index and asks for the size each time, because reading an element can add to
  // the queue and move its storage. That would break iterators, while the nodes themselves stay
  // where they are.
  for (size_t i = 0; i < Deferred.size(); ++i) {
    const TXmlNode& element = *Deferred[i];
    if (element.Name == "text:list") ReadListElement(element);
    else ReadParagraph(element);
  }
  Deferred.clear();
  ProcessingDeferred = false;
  CurList = savedList;
  ListDepth = savedDepth;
}

void TOdtReader::ApplyListMembership(const TStyle* style) {
  TAutoList* list = Doc.List(CurList);
  // A list has nine levels, 0 to 8. Anything deeper is formatted as the ninth.
  const int32_t depth = std::clamp(ListDepth, 0, 8);
  const bool first = FirstParOfItem;
  // The flag is used up here even when there is no list, so a second paragraph of the same item is
  // not numbered.
  FirstParOfItem = false;
  if (!list) return;
  // Only the first paragraph of an item outside a list header is numbered, and only such a
  // paragraph makes its list the latest one of its style and of any style.
  if (first && !ListHeader) {
    SetParFormatField(CurPar->Format, TParProp::List, CurList);
    SetParFormatField(CurPar->Format, TParProp::ListLevel, depth);
    const String& styleName = ListStyleNames[CurList];
    LastListOfStyle[styleName] = CurList;
    LastListOfAnyStyle = CurList;
  }
  const TParFormat& levelFormat = list->Levels[static_cast<size_t>(depth)].LevelFormat;
  const int32_t levelLeft = GetParFormatField(levelFormat, TParProp::LeftIndent);
  // For these levels the list's indent is added to the paragraph's own: 360 in the paragraph and
  // 720 in the level give 1080. An undefined paragraph indent counts as 0. The first line indent
  // is not touched on this path.
  if (IndentPositionedLevels.contains({CurList, depth})) {
    const int32_t left = GetParFormatField(CurPar->Format, TParProp::LeftIndent);
    if (levelLeft != kUndefined32)
      SetParFormatField(CurPar->Format, TParProp::LeftIndent,
                        std::clamp((left == kUndefined32 ? 0 : left) + levelLeft, -31680, 31680));
    return;
  }
  // On the other levels a left indent in the style's own format wins over the list's. The resolved
  // format is not asked, so an indent that shows up only there does not hold the list's indent
  // back.
  if (style && !IsParFormatFieldUndefined(style->ParFormat, static_cast<int>(TParProp::LeftIndent))) return;
  if (levelLeft != kUndefined32) SetParFormatField(CurPar->Format, TParProp::LeftIndent, levelLeft);
  // The first line indent belongs to the line with the number, so further paragraphs of the item
  // keep their own.
  if (first && !IsParFormatFieldUndefined(levelFormat, static_cast<int>(TParProp::FirstIndent)))
    CopyParFormatField(CurPar->Format, static_cast<int>(TParProp::FirstIndent), levelFormat);
}

void TOdtReader::ApplyPendingMasterPage(const TStyle* style) {
  // A master page already set by a table comes first. Otherwise the style's own is taken, and
  // "Standard" serves for the first paragraph of the document and for a page break before the
  // paragraph when the current section has a master page already.
  if (PendingMasterPage.empty()) {
    const bool breakBefore = style && GetParFormatField(style->ResolvedParFormat, TParProp::PageBreakBefore) == 1;
    if (style && !style->MasterPageName.empty())
      PendingMasterPage = style->MasterPageName;
    else if ((breakBefore && MasterPageNames.contains(&LastSection())) || Doc.MainParagraphCount() == 1)
      PendingMasterPage = u"Standard";
  }
  if (PendingMasterPage.empty()) return;
  // From the second paragraph on, a new master page needs a new section that starts on a new page.
  // If the paragraph before already ends in a section break, the last section is fresh and is used
  // as it is.
  if (Doc.MainParagraphCount() > 1) {
    TPar* before = PreviousPar();
    if (before && before->GetLastChar() != SpecialChar::SectionBreak) {
      TSection& ended = LastSection();
      if (TSection* next = AppendSection()) {
        EndParWithSection(*before, Doc.HandleOf(&ended));
        next->Columns.BreakKind = SectionBreak::NewPage;
      }
    }
  }
  // Fetched again because AppendSection may have made a new last section, and the master page
  // belongs to that one.
  TSection& section = LastSection();
  MasterPageNames[&section] = PendingMasterPage;
  // The master page is read in the middle of a paragraph whose formats and list are already set
  // up. They are kept aside and put back, so that nothing read for the page leaks into the
  // paragraph's text.
  const TCharFormat run = RunFmt, base = BaseFmt, emitted = EmittedFmt;
  const TObjHandle list = CurList;
  const int32_t depth = ListDepth;
  CurList = kNoObject;
  ListDepth = -1;
  const String name = PendingMasterPage;
  PendingMasterPage.clear();
  ReadMasterPage(name, section);
  RunFmt = run;
  BaseFmt = base;
  EmittedFmt = emitted;
  CurList = list;
  ListDepth = depth;
}

// --- lists ---

void TOdtReader::ReadListElement(const TXmlNode& element) {
  // Lists in a text box wait in the same queue as paragraphs, which keeps the two in document
  // order.
  if (InsidePar) {
    Deferred.push_back(&element);
    return;
  }
  // The list is restored from a saved copy, but the depth is just counted down by one after the
  // body. Both have to balance what ReadList does on the way in, whichever items the list holds.
  const TObjHandle saved = CurList;
  ReadList(element);
  ReadBody(element);
  --ListDepth;
  CurList = saved;
}

// Marks the next paragraph as the one to number. The flag is cleared after the body as well, so an
// item without paragraphs does not hand its number to whatever follows the list.
void TOdtReader::ReadListItem(const TXmlNode& element) {
  if (CurList != kNoObject && ListDepth >= 0 && ListDepth <= 8) {
    FirstParOfItem = true;
    ReadBody(element);
    FirstParOfItem = false;
  } else {
    ReadBody(element);
  }
}

// --- spans and links ---

void TOdtReader::ReadSpan(const TXmlNode& element) {
  const String name = element.Attribute("text:style-name").value_or(String());
  // Automatic text styles are searched before the named ones. A span whose style is in neither
  // still gives its text, in the format around it.
  const TStyle* style = AutoTextStyles.At(FindStyle(AutoTextStyles, true, name));
  if (!style) style = C.ImportStyles->At(FindStyle(*C.ImportStyles, false, name));
  if (!style) {
    ReadBody(element);
    return;
  }
  const TCharFormat savedBase = BaseFmt, savedRun = RunFmt;
  // Merges only the properties the style defines, so nested spans build on each other.
  ApplyDefinedCharProps(RunFmt, style->CharFormat);
  // A relative size is relative to the text around the span.
  if (RunFmt[TCharProp::Size] != kUndefined32 && RunFmt[TCharProp::Size] < 0) {
    // A negative size is a percentage: -50 inside text of size 24 gives 12. The size around the
    // span is the run's, then the base's, then 20 if both are undefined, and the result is kept
    // between 1 and 3276.
    const int32_t around = savedRun[TCharProp::Size] == kUndefined32 ? BaseFmt[TCharProp::Size] : savedRun[TCharProp::Size];
    RunFmt[TCharProp::Size] = std::clamp(OdtRatio(around == kUndefined32 ? 20 : around, -RunFmt[TCharProp::Size], 100), 1, 3276);
  }
  EmitRunFormat();
  ReadBody(element);
  // Putting the formats back and emitting again writes tags for the properties that the span
  // changed and leaves the others alone.
  BaseFmt = savedBase;
  RunFmt = savedRun;
  EmitRunFormat();
}

void TOdtReader::ReadHyperlink(const TXmlNode& element) {
  const StringView* href = element.FindAttribute("xlink:href");
  if (!href) {
    ReadBody(element);
    return;
  }
  const size_t hash = href->find(u'#');
  // The part before the first "#" is the target and the rest the bookmark: "a.odt#part" gives
  // "a.odt" and "part", while "#part" gives an empty target. Without a "#" everything is the
  // target.
  const String target(href->substr(0, hash));
  const String bookmark = hash == String::npos ? String() : String(href->substr(hash + 1));
  auto field = NewFieldOfType(TFieldType::Hyperlink);
  field->Code = BuildHyperlinkFieldCode(target, bookmark, u"");
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  // Keeps the outline limit in force when the link was made, since TocOutlineLimit can change with
  // the next table of contents.
  LinkOutlineLimits[handle] = TocOutlineLimit;
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  const TCharFormat savedBase = BaseFmt, savedRun = RunFmt;
  // Links in a table of contents keep the look of their entries. Elsewhere they take the underline
  // and colour from the edit options.
  if (!InToc) {
    RunFmt[TCharProp::Underline] = EditOptions().HLinkULine;
    RunFmt[TCharProp::Color] = EditOptions().HLinkColor;
  }
  EmitRunFormat();
  const TPar* before = CurPar;
  const int32_t length = CurPar->Length;
  ReadBody(element);
  // A link without any content gets one space, so its range is not empty. Comparing the paragraph
  // as well as the length matters because the content may have ended one paragraph and begun
  // another.
  if (CurPar == before && CurPar->Length == length) CurPar->AppendText(u" ");
  BaseFmt = savedBase;
  RunFmt = savedRun;
  // The old format is written before the range end, so the tags that undo the link's look stay
  // inside its range.
  EmitRunFormat();
  CurPar->AppendTag(TTagKind::RangeEnd, handle);
}

// --- bookmarks ---

void TOdtReader::ReadBookmark(const TXmlNode& element, bool start, bool end) {
  const StringView* name = element.FindAttribute("text:name");
  if (!name) return;
  if (start) {
    // Bookmarks in headers and footers are not created. An end met there finds a match only if a
    // bookmark of that name is still open.
    if (Mode == TOdtMode::HeaderFooter) return;
    const TObjHandle handle = Doc.AddRangeObject(NewBookmark(*name));
    CurPar->AppendTag(TTagKind::RangeBegin, handle);
    // A point bookmark is closed on the spot. One with a separate end waits in OpenFields until
    // the element with the same name arrives.
    if (end) CurPar->AppendTag(TTagKind::RangeEnd, handle);
    else C.OpenFields.push_back(handle);
    return;
  }
  // Searching from the newest back closes the latest one opened when two share a name. An end
  // without an open start is ignored.
  for (size_t i = C.OpenFields.size(); i-- > 0;) {
    const TObjHandle handle = C.OpenFields[i];
    const TField* field = Doc.RangeObjectOf(handle);
    if (!field || field->Kind != TRangeKind::Bookmark || field->Code != *name) continue;
    TPar* target = CurPar;
    // An end at the very start of a paragraph is moved to the end of the one before, so the range
    // does not reach into an empty paragraph. It stays when the bookmark also begins here, because
    // the end would otherwise come in front of its start.
    if (CurPar->Length == 0 && !ParStartHasFieldBegin(*CurPar, handle))
      if (TPar* previous = PreviousPar()) target = previous;
    target->AppendTag(TTagKind::RangeEnd, handle);
    C.OpenFields.erase(C.OpenFields.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

// --- fields ---

TObjHandle TOdtReader::StartField(uint8_t type, StringView code) {
  // Opens the range of a field and returns its handle. The caller must pass that handle to
  // ReadFieldResult, which reads the shown text and closes the range.
  auto field = NewFieldOfType(type);
  field->Code = String(code);
  const TObjHandle handle = Doc.AddRangeObject(std::move(field));
  CurPar->AppendTag(TTagKind::RangeBegin, handle);
  return handle;
}

void TOdtReader::ReadFieldResult(const TXmlNode& element, TObjHandle field) {
  const TPar* before = CurPar;
  const int32_t length = CurPar->Length;
  ReadBody(element);
  // A field whose element holds no text gets a space as its result, so there is something between
  // its start and its end.
  if (CurPar == before && CurPar->Length == length) CurPar->AppendText(u" ");
  TPar* target = CurPar;
  // When the result ended with a whole paragraph, as in a table of contents, the open paragraph is
  // empty and the range is closed in the last finished one instead.
  if (CurPar->Length == 0)
    if (TPar* previous = PreviousPar()) target = previous;
  target->AppendTag(TTagKind::RangeEnd, field);
}

void TOdtReader::ReadPlainField(const TXmlNode& element, uint8_t type) {
  // StartField is an argument of the call, so it has run, and its start tag is in place, before
  // any of the result is read.
  ReadFieldResult(element, StartField(type, OdtKeyword(type)));
}

void TOdtReader::ReadNumberedField(const TXmlNode& element, uint8_t type) {
  String code = OdtKeyword(type);
  if (const StringView* format = element.FindAttribute("style:num-format"))
    code += u" \\* " + String(kOdtNumberSwitchNames[static_cast<size_t>(OdtNumFormat(*format))]);
  ReadFieldResult(element, StartField(type, code));
}

void TOdtReader::ReadDateField(const TXmlNode& element, uint8_t type) {
  String code = OdtKeyword(type);
  if (const StringView* dataStyle = element.FindAttribute("style:data-style-name"))
    code += u" \\@ \"" + BuildDateFormat(*dataStyle) + u"\"";
  ReadFieldResult(element, StartField(type, code));
}

String TOdtReader::BuildDateFormat(StringView name) const {
  // The date style is looked up in the content's automatic styles first and in those of the styles
  // document if it is not there.
  const TXmlNode* style = &Content.ChildByName("office:automatic-styles").ChildWithAttribute("number:date-style", "style:name", name);
  if (style->IsEmpty())
    style = &StylesRoot.ChildByName("office:automatic-styles").ChildWithAttribute("number:date-style", "style:name", name);
  // Found out before the loop, because the hours usually come ahead of the am/pm part and must
  // already be written as "h" or "H".
  const bool twelveHours = !style->ChildByName("number:am-pm").IsEmpty();
  String picture;
  // Parts are joined in the order they stand: a short day, the text "/", a long month, "/" and a
  // long year give "d/MM/yyyy". Only "short" gives the brief form. Capital M stands for months and
  // small m for minutes, so the case must be kept.
  for (const auto& part : style->Children) {
    const bool brief = part->Attribute("number:style") == u"short";
    const std::string_view n = part->Name;
    if (n == "number:day") picture += brief ? u"d" : u"dd";
    else if (n == "number:day-of-week") picture += brief ? u"ddd" : u"dddd";
    else if (n == "number:month")
      picture += part->Attribute("number:textual") == u"true" ? (brief ? u"MMM" : u"MMMM") : (brief ? u"M" : u"MM");
    else if (n == "number:year") picture += brief ? u"yy" : u"yyyy";
    else if (n == "number:hours") picture += twelveHours ? (brief ? u"h" : u"hh") : (brief ? u"H" : u"HH");
    else if (n == "number:minutes") picture += brief ? u"m" : u"mm";
    else if (n == "number:seconds") picture += brief ? u"s" : u"ss";
    else if (n == "number:am-pm") picture += u"tt";
    else if (n == "number:text")
      for (const auto& run : part->Children) picture += run->Text;
  }
  return picture;
}

void TOdtReader::ReadToc(const TXmlNode& element) {
  if (const StringView* limit = element.ChildByName("text:table-of-content-source").FindAttribute("text:outline-level")) {
    const std::optional<int32_t> n = ParseXmlInteger(*limit);
    // The limit is not written into the field code, which asks for levels 1 to 9 each time. It
    // reaches the links read below through LinkOutlineLimits.
    TocOutlineLimit = n ? std::clamp(*n, 0, 9) : 9;
  }
  const TObjHandle field = StartField(static_cast<uint8_t>(TFieldType::Toc), u"TOC \\h \\o \"1-9\"");
  const bool saved = InToc;
  InToc = true;
  ReadFieldResult(element, field);
  InToc = saved;
}

// --- notes ---

void TOdtReader::ReadNoteCitation(const TXmlNode& note, bool automatic) {
  // The citation is raised unless the text already is. The tags are added without changing
  // EmittedFmt, which is why the value before the citation can still be read from it at the end.
  const bool raise = EmittedFmt[TCharProp::Script] != 1;
  if (raise) CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Script), 1);
  if (automatic) {
    CurPar->AppendTag(TTagKind::Special, SpecialChar::AutoNoteNumber);
  } else {
    const int32_t length = CurPar->Length;
    ReadBody(note.ChildByName("text:note-citation"));
    // A label without text becomes "?", so the reference stays visible.
    if (CurPar->Length == length) CurPar->AppendText(u"?");
  }
  if (raise) CurPar->AppendTag(static_cast<uint8_t>(TCharProp::Script), EmittedFmt[TCharProp::Script]);
}

// Writes the reference into the main paragraph, then collects the note's paragraphs in a list of
// their own and hands them to the footnotes or endnotes. Mode, Side, CurPar and the formats are
// switched in between, so a new way out of the middle would have to restore them all.
void TOdtReader::ReadNote(const TXmlNode& element, TOdtMode kind) {
  if (Mode != TOdtMode::Main || Side) return;  // a note inside a note or a header disappears
  const bool savedInside = InsidePar;
  // The note sits inside a paragraph, but its own paragraphs must be read now and not queued as
  // those of a text box are.
  InsidePar = false;
  const bool automatic = element.ChildByName("text:note-citation").FindAttribute("text:label") == nullptr;
  auto reference = NewField(TRangeKind::NoteReference);
  if (automatic) reference->Flags |= FieldFlag::AutoNumbered;
  // Taken before the field is moved into the document, because LinkNoteObjects needs it later to
  // tie the note to its reference.
  TField& referenceField = *reference;
  const TObjHandle referenceHandle = Doc.AddRangeObject(std::move(reference));
  CurPar->AppendTag(TTagKind::RangeBegin, referenceHandle);
  ReadNoteCitation(element, automatic);
  CurPar->AppendTag(TTagKind::RangeEnd, referenceHandle);

  Mode = kind;
  std::vector<std::unique_ptr<TPar>> pars;
  TPar* const mainPar = CurPar;
  Side = &pars;
  CurPar = &AppendPar(Doc.CreatePar());
  auto container = NewField(TRangeKind::NoteContainer);
  LinkNoteObjects(*container, referenceField);
  TField& containerField = *container;
  const TObjHandle containerHandle = Doc.AddRangeObject(std::move(container));
  CurPar->AppendTag(TTagKind::RangeBegin, containerHandle);
  const TObjHandle ownMark = Doc.AddRangeObject(NewField(TRangeKind::NoteOwnMark));
  CurPar->AppendTag(TTagKind::RangeBegin, ownMark);
  ReadNoteCitation(element, automatic);
  CurPar->AppendTag(TTagKind::RangeEnd, ownMark);
  // What begins the note goes in front of its first paragraph, after that paragraph's format.
  NotePrefix = CurPar->Text;
  // The paragraph used to build the prefix is emptied and serves as the first one of the note.
  // ReadParagraph puts the prefix back into it.
  CurPar->Text.Clear();
  CurPar->TextChanged();
  CurPar->RecountLength();
  const TCharFormat run = RunFmt, base = BaseFmt, emitted = EmittedFmt;
  const TObjHandle list = CurList;
  const int32_t depth = ListDepth;
  const bool firstOfItem = FirstParOfItem;
  CurList = kNoObject;
  ListDepth = -1;
  FirstParOfItem = false;
  // Text boxes of the paragraph that holds the note follow that paragraph, not the note's.
  TDeferredScope deferred(*this);
  ReadBody(element.ChildByName("text:note-body"));
  RunFmt = run;
  BaseFmt = base;
  EmittedFmt = emitted;
  CurList = list;
  ListDepth = depth;
  FirstParOfItem = firstOfItem;
  // Each finished paragraph leaves an empty open one behind it, which is not part of the note. One
  // paragraph is kept in any case, as the range end needs a place.
  if (pars.size() > 1 && pars.back()->Length == 0) pars.pop_back();
  if (pars.size() == 1 && pars.back()->Length == 0 && NotePrefix) {
    // A note without paragraphs still shows its mark and keeps its range whole.
    TPar& only = *pars.back();
    only.Text = *NotePrefix;
    only.TextChanged();
    only.RecountLength();
    only.AppendText(u" ");
    only.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  }
  NotePrefix.reset();
  TPar& last = *pars.back();
  // Text that stood in the note without a paragraph element has no mark yet. The container's range
  // ends behind the mark, so it covers the last paragraph completely.
  if (last.GetLastChar() != SpecialChar::ParagraphMark) last.AppendTag(TTagKind::Special, SpecialChar::ParagraphMark);
  last.AppendTag(TTagKind::RangeEnd, containerHandle);
  Side = nullptr;
  CurPar = mainPar;
  if (kind == TOdtMode::Endnote) containerField.NoteKind = kEndnote;
  auto& story = C.StoryPars[static_cast<size_t>(kind == TOdtMode::Endnote ? TCollectedStory::Endnotes
                                                                             : TCollectedStory::Footnotes)];
  for (auto& par : pars) story.push_back(std::move(par));
  Mode = TOdtMode::Main;
  InsidePar = savedInside;
}

// --- sections, tables and frames ---

void TOdtReader::ReadSection(const TXmlNode& element) {
  // Sections inside a note, a header or another section are not made into sections; their content
  // is read as if the element were not there.
  if (Mode != TOdtMode::Main || Side || InSection) {
    ReadBody(element);
    return;
  }
  InSection = true;
  const int32_t before = Doc.MainParagraphCount();
  ReadBody(element);
  InSection = false;
  // Nothing is done if no paragraph was finished inside. Up to two sections are needed, one for
  // this content and one for what follows, so both must fit below the limit.
  if (Doc.MainParagraphCount() <= before || SectionsMade + 2 > kMaxOdtSections) return;
  if (before > 1) {
    // The count taken before includes the open paragraph, where the section's text began. With a
    // count of 4, offset 2 is the third paragraph, the last one finished ahead of the section.
    TPar& previous = Doc.Paragraph(Doc.GetStoryStart(TStory::Main) + before - 2);
    if (previous.GetLastChar() != SpecialChar::SectionBreak) {
      TSection& ended = LastSection();
      ended.Columns.BreakKind = SectionBreak::Continuous;
      if (TSection* copy = AppendSection()) {
        EndParWithSection(previous, Doc.HandleOf(&ended));
        copy->Assign(ended);
      }
    }
  }
  // The settings for the text after the section are copied before the columns are read, because
  // ReadColumns changes the last section itself. The copy waits in PendingSectionEnd until main
  // text follows.
  auto after = std::make_unique<TSection>(&Doc);
  after->Assign(LastSection());
  after->Columns.BreakKind = SectionBreak::Continuous;
  if (const StringView* styleName = element.FindAttribute("text:style-name")) {
    const TXmlNode& style = ContentAutomaticStyle(*styleName);
    const TXmlNode& properties = style.ChildByName("style:section-properties");
    if (!properties.IsEmpty()) ReadColumns(properties, LastSection());
  }
  PendingSectionEnd.Par = PreviousPar();
  PendingSectionEnd.Copy = std::move(after);
}

const TXmlNode& TOdtReader::ContentAutomaticStyle(StringView name) {
  // The automatic styles are indexed on the first request, so later lookups do not walk the list
  // again. A name that is not there gives the shared empty node, on which callers can go on asking
  // for children and attributes.
  if (!ContentAutomaticStylesIndexed) {
    ContentAutomaticStylesIndexed = true;
    for (const TXmlNode* style : Content.ChildByName("office:automatic-styles").Children) {
      if (style->Name != "style:style") continue;
      // The first of a name wins, as a search from the start finds it.
      if (const StringView* styleName = style->FindAttribute("style:name"))
        ContentAutomaticStyles.try_emplace(*styleName, style);
    }
  }
  const auto found = ContentAutomaticStyles.find(name);
  return found == ContentAutomaticStyles.end() ? TXmlNode::Empty() : *found->second;
}

void TOdtReader::ReadTablePart(const TXmlNode& element) {
  // Notes the page change that a table's style asks for. Nothing happens to the page yet: the next
  // paragraph of the main text applies it, ahead of its own style's master page. Cell text joins
  // the flow as ordinary paragraphs.
  if (Mode == TOdtMode::Main && !Side) {
    if (const StringView* styleName = element.FindAttribute("table:style-name")) {
      const TXmlNode& style = ContentAutomaticStyle(*styleName);
      if (const StringView* master = style.FindAttribute("style:master-page-name"))
        PendingMasterPage = *master;
      else if (style.ChildByName("style:table-properties").Attribute("fo:break-before") == u"page")
        PendingMasterPage = u"Standard";
    }
  }
  ReadBody(element);
}

void TOdtReader::ReadFrame(const TXmlNode& element) {
  const StringView* width = element.FindAttribute("svg:width");
  const StringView* height = element.FindAttribute("svg:height");
  const TXmlNode& image = element.ChildByName("draw:image");
  const StringView* href = image.FindAttribute("xlink:href");
  if (width && height && href) {
    {
      const TObjHandle handle = PictureFromEntry(*href);
      // An entry that gives no shape adds nothing to the paragraph, and the frame's text box is
      // still read.
      if (TShape* shape = Doc.ShapeOf(handle)) {
        const auto scale = [](int32_t frame, int32_t natural) {
          // The scale is a percentage of the picture's natural size: a frame of 1440 on a natural
          // 2880 gives 50. It is held between 1 and 1000, so a negative measure, taken as 0, ends
          // up at 1. Without a natural size the scale is 100, which also avoids a division by
          // zero.
          return natural > 0 ? std::clamp(OdtRatio(frame, 100, natural), 1, 1000) : 100;
        };
        shape->Props.ScaleX = scale(std::max(OdtMeasureToTwips(*width), 0), shape->Props.NaturalWidth);
        shape->Props.ScaleY = scale(std::max(OdtMeasureToTwips(*height), 0), shape->Props.NaturalHeight);
        shape->Props.Placement = TPlacementKind::Inline;
        CurPar->AppendTag(TTagKind::InlineObject, handle);
      }
    }
  }
  // Paragraphs of the text box are queued when the frame stands inside a paragraph, and read at
  // once when it does not.
  ReadBody(element.ChildByName("draw:text-box"));
}

}  // namespace qlx
