// Chapter files of an eBook: the XHTML template, paragraphs as blocks with their classes,
// border boxes, shading, HTML lists and horizontal rules, and the runs of a paragraph with
// the links, anchors and note numbers its range objects make.
#include "engine/writers/epub/EbookChapterWriter.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/BorderSets.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/fields/FieldResults.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/writers/html/HtmlWriter.h"
#include "engine/writers/epub/EbookBuild.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

// Brackets finished markup inside PendingRun. Each occurrence switches between text and markup, so
// they must come in pairs; AddMarkup adds both, and WriteRun takes them out again.
constexpr char16_t kProtect = 0x0001;
constexpr const char* kNoBreakSpace = "&#160;";

bool ChapterDefined(int32_t value) { return value != kUndefined32; }

// An undefined level counts as 0, a paragraph outside tables.
int32_t ChapterTableLevel(const TPar& par) {
  const int32_t level = GetParFormatField(par.Format, TParProp::TableLevel);
  return level == kUndefined32 ? 0 : level;
}

// AddSpecial asks this about the character after a line break, to decide whether the new line
// needs a no-break space to hold it open.
bool IsBreakOrObject(char16_t c) { return c >= 2 && c <= 8; }

// One item of a paragraph's text: a literal run or a tag, with what the writer needs to look
// ahead at the next character.
struct TChapterItem {
  bool IsTag = false;
  // Meaningful when IsTag is set; otherwise Text holds the item's content.
  TTag Tag{};
  String Text;
  // The item's byte offset in the paragraph's data. ApplyMarkFormat starts from it to read the
  // tags that follow.
  size_t Offset = 0;
};

// Splits the paragraph into a list of copies, so that the writer can look ahead with FirstCharOf,
// which a single pass of callbacks would not allow. Both callbacks return true to go through to
// the end.
std::vector<TChapterItem> ChapterItems(const TPar& par) {
  std::vector<TChapterItem> items;
  const uint8_t* data = par.Text.Data();
  ForEachTextItem(
      data, par.Text.Size(),
      [&](size_t offset, size_t units, int32_t) {
        TChapterItem item;
        item.Text.resize(units);
        // The offset counts bytes and a UTF-16 unit takes two, hence 2 * k.
        for (size_t k = 0; k < units; ++k) item.Text[k] = ReadUnitAt(data, offset + 2 * k);
        item.Offset = offset;
        items.push_back(std::move(item));
        return true;
      },
      [&](size_t offset, const TTag& tag, int32_t) {
        TChapterItem item;
        item.IsTag = true;
        item.Tag = tag;
        item.Offset = offset;
        items.push_back(std::move(item));
        return true;
      });
  return items;
}

// Tags that stand for no character, such as formatting, are passed over. The result is 0 when no
// character follows.
char16_t FirstCharOf(const std::vector<TChapterItem>& items, size_t from) {
  for (size_t i = from; i < items.size(); ++i) {
    if (!items[i].IsTag) return items[i].Text.empty() ? 0 : items[i].Text.front();
    if (IsObjectTag(items[i].Tag.Kind)) return ObjectTagChar(items[i].Tag);
  }
  return 0;
}

// Decides between "ul" and "ol". OpenListItem and CloseLists must both go by it, or the opening
// and closing tags would not match.
bool IsBulletNumberStyle(int32_t style) { return style >= 23 && style != 255; }

}  // namespace

std::string EbookXmlEscape(StringView text) {
  // XML 1.0 allows no control characters but the blanks.
  String allowed;
  // A line feed inside a title, for example, is dropped without a blank in its place. Filtering
  // comes first, since the escaping that follows is about markup characters.
  for (const char16_t c : text)
    if (c >= 0x20 || c == u'\t') allowed += c;
  return HtmlAttrText(allowed);
}

TEbookChapterWriter::TEbookChapterWriter(TEbookBuild& build, size_t entry) : Build(build), Doc(build.Doc), Entry(entry) {
  // Entries from NotesFirst on are notes files. WriteNoteBackLink writes nothing in other files.
  NotesFile = build.NotesFirst >= 0 && static_cast<int32_t>(entry) >= build.NotesFirst;
  CoverEntry = build.IsCoverEntry(entry);
  // The file shows the flagged cover alone when it opens with the cover paragraph (after a
  // skipped one at most).
  const int32_t first = build.Entries[entry].First;
  const int32_t coverPar = build.Prepared.CoverPar;
  CoverFile = build.Prepared.CoverFlagged && coverPar >= 0 && build.CoverPars.count(coverPar) &&
              (first == coverPar || (first + 1 == coverPar && build.IsSkippedParagraph(first))) &&
              ChapterTableLevel(Doc.Paragraph(coverPar)) == 0;
}

// The lines are gathered in Lines and joined at the end. CurrentFile is set for the duration of
// the pass, so that links into this same file leave out the file name, and it is cleared before
// returning.
std::string TEbookChapterWriter::Write() {
  const TEbookEntry& entry = Build.Entries[Entry];
  Build.CurrentFile = entry.Name;
  Lines.push_back("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
  Lines.push_back("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">");
  Lines.push_back("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"" + Build.Language + "\">");
  Lines.push_back("<head>");
  Lines.push_back("<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/>");
  Lines.push_back("<meta name=\"Generator\" content=\"Quillora Word Processor 1.0\"/>");
  Lines.push_back(std::string("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + (CoverFile ? "cover.css" : "style.css") +
                  "\"/>");
  Lines.push_back("<title>" + EbookXmlEscape(entry.Title) + "</title>");
  Lines.push_back("</head>");
  Lines.push_back("<body>");
  WriteParagraphs(entry.First, Build.LastParagraphOfEntry(Entry));
  // Anchors left by skipped paragraphs at the end of the file found no block to move into. They
  // get a paragraph of their own, or links to them would lead nowhere.
  if (!PendingAnchors.empty()) {
    std::string anchors;
    for (const std::string& id : PendingAnchors) anchors += "<a id=\"" + id + "\"></a>";
    Lines.push_back("<p>" + anchors + "</p>");
    PendingAnchors.clear();
  } else if (Blocks == 0) {
    // The XHTML body must hold at least one block, so a file that wrote none gets an empty
    // paragraph.
    Lines.push_back("<p></p>");
  }
  Lines.push_back("</body>");
  Lines.push_back("</html>");
  Build.CurrentFile.clear();
  std::string text;
  for (const std::string& line : Lines) text += line + "\r\n";
  return text;
}

void TEbookChapterWriter::EndLine() {
  Lines.push_back(std::move(Line));
  // A moved-from string has no specified content, so it is cleared before the next block is built
  // in it.
  Line.clear();
}

void TEbookChapterWriter::WriteParagraphs(int32_t first, int32_t last) {
  for (int32_t r = first; r <= last;) {
    if (ChapterTableLevel(Doc.Paragraph(r)) > 0) {
      // A table is a block of its own: lists and boxes around it close first.
      CloseLists(0);
      CloseBorderBox();
      // WriteTable takes in all the paragraphs it handles and returns the index at which the loop
      // goes on.
      r = WriteTable(r, last);
      continue;
    }
    WriteParagraph(r++);
  }
  CloseLists(0);
  CloseBorderBox();
}

// An inner list sits inside an item of the list around it, so closing it closes that item too.
// Going from depth 3 to 1 writes the end of a list and of an item, twice, and leaves the outermost
// list open.
void TEbookChapterWriter::CloseLists(size_t depth) {
  while (OpenLists.size() > depth) {
    const bool bullets = IsBulletNumberStyle(OpenLists.back());
    OpenLists.pop_back();
    LastNumbers.pop_back();
    Lines.push_back(bullets ? "</ul>" : "</ol>");
    if (!OpenLists.empty()) Lines.push_back("</li>");
  }
}

// Neighbouring paragraphs with the same border set share one box, and BorderGroup remembers which
// set is open, with 0 for none. A different set closes the old box before a new one opens.
void TEbookChapterWriter::OpenBorderBox(int32_t index) {
  const int32_t set = GetParFormatField(Doc.Paragraph(index).Format, TParProp::Borders);
  const int32_t group = ChapterDefined(set) ? set : 0;
  if (group != BorderGroup) CloseBorderBox();
  if (group == 0) return;
  const TBorderSet& borders = GetBorderSet(group);
  // The box is already open, so this paragraph continues it. All that may be added is the line the
  // set asks for between paragraphs, drawn by an empty block.
  if (group == BorderGroup) {
    const TBorder& between = borders[TBorderSide::Between];
    if (between.Style != kBorderStyleNone)
      Lines.push_back("<div style=\"" + EbookBorderToCss(between, "border-top") + "padding-bottom:" +
                      TwipsToEm(between.Space, 22) + "\"></div>");
    return;
  }
  BorderGroup = group;
  const TBorder& left = borders[TBorderSide::Left];
  const TBorder& right = borders[TBorderSide::Right];
  const TBorder& top = borders[TBorderSide::Top];
  const TBorder& bottom = borders[TBorderSide::Bottom];
  Lines.push_back("<div style=\"" + EbookBorderSetToCss(left, right, top, bottom) +
                  EbookPaddingToCss(left.Space, right.Space, top.Space, bottom.Space) + "\">");
}

// Does nothing when no box is open, so callers need not check first.
void TEbookChapterWriter::CloseBorderBox() {
  if (BorderGroup != 0) Lines.push_back("</div>");
  BorderGroup = 0;
}

void TEbookChapterWriter::OpenListItem(int32_t index) {
  const TEbookListRecord record = Build.ListRecordOf(index);
  const TPar& par = Doc.Paragraph(index);
  // Levels count from 0, so an item of level 2 needs three open lists.
  const size_t depth = static_cast<size_t>(record.Level) + 1;
  const bool numbered = !IsBulletNumberStyle(record.NumberStyle);
  // A list of another kind, or a number that does not follow on, starts a new list.
  const bool restart = !OpenLists.empty() && depth <= OpenLists.size() &&
                       (OpenLists[depth - 1] != record.NumberStyle ||
                        (numbered && par.ListNumber != LastNumbers[depth - 1] + 1));
  // After the numbers 1 and 2 an item numbered 5 is not 2 + 1, so every open list is closed and
  // fresh ones are started. Without a restart, the next call merely closes lists deeper than this
  // item.
  if (restart) CloseLists(0);
  CloseLists(depth);
  // Missing outer levels are opened as well, each inner list wrapped in an item of class "linone".
  // A first item of level 2 opens three lists and two such wrappers, which CloseLists ends again.
  while (OpenLists.size() < depth) {
    if (!OpenLists.empty()) Lines.push_back("<li class=\"linone\">");
    Lines.push_back(numbered ? "<ol>" : "<ul>");
    OpenLists.push_back(record.NumberStyle);
    // Starting from 0 lets an item numbered 1 at an outer level continue the list opened there on
    // the way to a deeper one, provided its number style is the same.
    LastNumbers.push_back(0);
  }
  LastNumbers[depth - 1] = par.ListNumber;
  // This opens the item's line, and WriteParagraph adds the content and the closing tag. A record
  // that is not found gives -1 and falls back to class 0.
  Line = "<li class=\"li" + std::to_string(std::max(0, Build.Styles.Lists.Find(record))) + "\">";
}

void TEbookChapterWriter::WriteRule(int32_t index, TShape& rule) {
  // A rule is an empty element and cannot hold anchors, so the waiting ones become empty blocks in
  // front of it.
  for (const std::string& id : PendingAnchors) Lines.push_back("<div id=\"" + id + "\"></div>");
  PendingAnchors.clear();
  const TShapeProps& props = rule.Props;
  const int32_t base = Build.Styles.Groups[static_cast<size_t>(Group)].BaseSize();
  std::string width;
  const int32_t percent = props.GetProp(ShapeProp::PctHR);
  if (percent >= 10 && percent <= 1000) {
    // PctHR counts tenths of a percent: 500 gives a width of 50% with margins of 25% on both
    // sides, which centres the rule. Values outside 10 to 1000 leave the width to WidthHR.
    const int32_t margin = std::max(0, 100 - percent / 10) / 2;
    width = std::to_string(percent / 10) + "%;margin-left:" + std::to_string(margin) + "%;margin-right:" +
            std::to_string(margin) + "%;";
  } else {
    const int32_t twips = props.GetProp(ShapeProp::WidthHR);
    width = twips < 1 ? std::string("100%;") : TwipsToEm(twips, base) + ";";
  }
  std::string align;
  // The alignment is put at the end of the css text. There its margin overrides the centring
  // margin set with a percentage width, as the later of two equal declarations wins.
  switch (props.GetProp(ShapeProp::AlignHR)) {
    case 0: align = ";text-align:left;margin-left:0"; break;
    case 2: align = ";text-align:right;margin-right:0"; break;
    default: break;
  }
  int32_t height = props.GetProp(ShapeProp::HeightHR);
  // A height outside 2 to 31680 twips is replaced by 30, which is one and a half points.
  if (height < 2 || height > 31680) height = 30;
  const int32_t fill = props.GetProp(ShapeProp::FillColor);
  std::string css = "width:" + width + "height:" + TwipsToEm(height, base) + ";background:" +
                    HtmlColor(static_cast<uint32_t>(fill == kUndefined32 ? 0x808080 : fill)) + ";border:0" + align;
  // Starting from an undefined format and copying two fields keeps the rest of the paragraph's
  // formatting, such as indents, out of the rule's css.
  TParFormat spaces = UndefinedParFormat();
  const TParFormat record = Build.ParagraphRecordOf(index, false);
  CopyParFormatField(spaces, static_cast<int>(TParProp::SpaceBefore), record);
  CopyParFormatField(spaces, static_cast<int>(TParProp::SpaceAfter), record);
  const std::string spaceCss = ParFormatToCss(spaces, base);
  if (!spaceCss.empty()) css += ";" + spaceCss;
  Lines.push_back("<hr class=\"hr" + std::to_string(InternCssText(Build.RuleClasses, css)) + "\"/>");
  ++Blocks;
}

// Decides whether WriteContent goes through the items or writes an empty line. Length includes the
// paragraph's end, so 2 means a single character, and a lone page or column break does not count
// as content.
bool TEbookChapterWriter::HasContent(int32_t index) const {
  const TPar& par = Doc.Paragraph(index);
  if (par.Length > 2) return true;
  if (par.Length == 2 && par.GetChar(0) != SpecialChar::ColumnBreak && par.GetChar(0) != SpecialChar::PageBreak) return true;
  if (GetParFormatField(par.Format, TParProp::List) > 0 || !par.Shapes.empty()) return true;
  if (!Doc.IsInNoteStory(index)) return false;
  bool noteStart = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
      [&](size_t, const TTag& tag, int32_t) {
        if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin))
          if (const TField* f = Doc.RangeObjectOf(tag.Value); f && f->Kind == TRangeKind::NoteContainer) noteStart = true;
        // Returning false stops the scan as soon as the start of a note is found. Such a paragraph
        // counts as content because the path for empty ones handles bookmarks alone and would miss
        // the note's anchor.
        return !noteStart;
      });
  return noteStart;
}

void TEbookChapterWriter::WriteParagraph(int32_t index) {
  CurrentPar = index;
  TPar& par = Doc.Paragraph(index);
  Group = Build.HeadingStyleLevel(index);
  if (Build.IsSkippedParagraph(index)) {
    // A skipped paragraph writes no block, but links may still point into it. Its anchors wait in
    // PendingAnchors for the next block, rule or end of file.
    if (Build.AnchorPars.count(index)) PendingAnchors.push_back("ncx" + std::to_string(index));
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t) {
          if (tag.Kind != static_cast<uint8_t>(TTagKind::RangeBegin)) return true;
          const TField* f = Doc.RangeObjectOf(tag.Value);
          if (f && (f->Kind == TRangeKind::Bookmark || f->Kind == TRangeKind::NoteReference) &&
              !(f->Flags & (FieldFlag::TypingMark | FieldFlag::NavigationMark)))
            PendingAnchors.push_back("a" + std::to_string(tag.Value));
          return true;
        });
    return;
  }
  const bool listItem = !CoverFile && Build.IsHtmlListItem(index);
  // Lists must be closed before a box or a shading block opens, or that block would land between
  // the items of a list.
  if (!listItem) CloseLists(0);
  // Boxes and shading wrap whole blocks; inside a list they would break the list's markup.
  const int32_t shading = GetParFormatField(par.Format, TParProp::Shading);
  const bool shaded = !listItem && ChapterDefined(shading) && shading >= 0 && static_cast<uint32_t>(shading) != kColorAuto;
  if (!listItem) OpenBorderBox(index);
  if (shaded) Lines.push_back("<div style=\"background:" + HtmlColor(static_cast<uint32_t>(shading)) + "\">");

  TShape* rule = par.Length >= 2 && par.GetChar(0) == SpecialChar::InlineObject ? InlineShapeAt(Doc, par, 0) : nullptr;
  if (rule && rule->IsHorizontalRule()) {
    WriteRule(index, *rule);
  } else {
    const std::string tag = GroupTag(Group);
    if (listItem) {
      OpenListItem(index);
    } else if (CoverFile) {
      Line = "<" + tag + " class=\"p0\">";
    } else {
      // The record is looked up among those collected for the same group. One that is not found
      // gives -1 and falls back to class 0.
      const int32_t record = Build.Styles.Groups[static_cast<size_t>(Group)].Pars.Find(
          Build.ParagraphRecordOf(index, Build.CoverPars.count(index) != 0));
      Line = "<" + tag + " class=\"" + tag + std::to_string(std::max(0, record)) + "\">";
    }
    // Anchors from skipped paragraphs go at the head of the first block after them, which is the
    // nearest place a link can lead to.
    for (const std::string& id : PendingAnchors) Line += "<a id=\"" + id + "\"></a>";
    PendingAnchors.clear();
    if (Build.AnchorPars.count(index)) Line += "<a id=\"ncx" + std::to_string(index) + "\"></a>";
    WriteContent(index, listItem);
    Line += listItem ? "</li>" : "</" + tag + ">";
    EndLine();
    ++Blocks;
  }
  // The shading block was opened inside the border box, so it has to close before the box does.
  if (shaded) Lines.push_back("</div>");
  if (!listItem) {
    const int32_t set = GetParFormatField(par.Format, TParProp::Borders);
    // The bound is tested first, so no paragraph after LastNotePar is read. While the next
    // paragraph has the same border set, the box stays open for OpenBorderBox to continue.
    const bool groupEnds = index + 1 > Build.LastNotePar ||
                           GetParFormatField(Doc.Paragraph(index + 1).Format, TParProp::Borders) != set;
    if (groupEnds) CloseBorderBox();
  }
}

void TEbookChapterWriter::WriteContent(int32_t index, bool listItem) {
  TPar& par = Doc.Paragraph(index);
  const uint32_t autoColor = Build.AutoTextColor(index);
  // An empty paragraph keeps its bookmarks as anchors and gets a no-break space, without which a
  // reader would show no line for it.
  if (!HasContent(index)) {
    ForEachTextItem(
        par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
        [&](size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin))
            if (const TField* f = Doc.RangeObjectOf(tag.Value); f && f->Kind == TRangeKind::Bookmark)
              Line += "<a id=\"a" + std::to_string(tag.Value) + "\"></a>";
          return true;
        });
    // The paragraph's end character decides the format of the empty line. Automatic colour is
    // replaced by the real one first, as in the run loop below, so that the same record is looked
    // up.
    TCharFormat end = par.CharFormatAt(std::max(0, par.Length - 1));
    if (static_cast<uint32_t>(end[TCharProp::Color]) == kColorAuto) end[TCharProp::Color] = static_cast<int32_t>(autoColor);
    const TEbookGroup& group = Build.Styles.Groups[static_cast<size_t>(Group)];
    const int32_t run = group.Runs.Find(Build.RunRecordOf(end, index));
    if (run >= 0 && run != group.Runs.MostUsed() && !group.Excluded[static_cast<size_t>(run)] && !CoverFile)
      Line += "<span class=\"t" + (Group == 0 ? std::string() : GroupTag(Group)) + std::to_string(run) + "\">" +
              kNoBreakSpace + "</span>";
    else
      Line += kNoBreakSpace;
    return;
  }
  // These belong to a single paragraph and are reset here. CurrentNote is not, because a note may
  // run over several paragraphs; WriteRangeEnd clears it.
  OpenLink = nullptr;
  SymbolField = nullptr;
  InDropCap = false;
  InNoteMark = false;
  // A manual list shows its label as text in front of the paragraph.
  if (!listItem && par.Label()) {
    Doc.RefreshListNumbering();
    // The label starts from the format of the paragraph's first character, and property tags
    // inside the label change it from there.
    Running = par.CharFormatAt(0);
    LineStart = true;
    for (const TChapterItem& item : ChapterItems(*par.Label())) {
      if (!item.IsTag) {
        AddLiteralText(item.Text);
      } else if (IsPropertyTag(item.Tag.Kind)) {
        FlushTextRun();
        Running.Props[item.Tag.Kind] = item.Tag.Value;
      } else if (item.Tag.Kind == static_cast<uint8_t>(TTagKind::Special)) {
        AddSpecial(static_cast<char16_t>(item.Tag.Value & 0xFF), 0);
      } else if (item.Tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
        FlushTextRun();
        if (TShape* shape = Doc.ShapeOf(item.Tag.Value)) WritePicture(*shape);
      }
    }
    FlushTextRun();
  }
  // The label's formatting must not leak into the text, so Running starts over and the paragraph's
  // own property tags build it up again.
  Running = DefaultCharFormat();
  Running[TCharProp::Color] = static_cast<int32_t>(autoColor);
  LineStart = true;
  // Floating pictures go in front of all text of the paragraph that anchors them.
  for (const TObjHandle handle : par.Shapes)
    if (TShape* shape = Doc.ShapeOf(handle); shape && shape->Props.IsFloating()) WritePicture(*shape);
  const std::vector<TChapterItem> items = ChapterItems(par);
  for (size_t i = 0; i < items.size(); ++i) {
    const TChapterItem& item = items[i];
    if (!item.IsTag) {
      AddLiteralText(item.Text);
      continue;
    }
    const TTag& tag = item.Tag;
    if (IsPropertyTag(tag.Kind)) {
      // The waiting text belongs to the old format and has to be written before the property
      // changes. The same holds wherever something is added straight to Line: text still in
      // PendingRun would come out after it.
      FlushTextRun();
      // The drop cap is placed by its floating span, so a vertical offset from the text is ignored
      // there.
      if (InDropCap && tag.Kind == static_cast<uint8_t>(TCharProp::Offset)) continue;
      Running.Props[tag.Kind] = tag.Kind == static_cast<uint8_t>(TCharProp::Color) &&
                                        static_cast<uint32_t>(tag.Value) == kColorAuto
                                    ? static_cast<int32_t>(autoColor)
                                    : tag.Value;
    } else if (tag.Kind == static_cast<uint8_t>(TTagKind::Special)) {
      const char16_t code = static_cast<char16_t>(tag.Value & 0xFF);
      // A note's own automatic number (no mark of its own around it) links back to its reference.
      if (code == SpecialChar::AutoNoteNumber && !OpenLink && CurrentNote && CurrentNote->Linked() && !InNoteMark)
        WriteNoteBackLink(*CurrentNote->Linked(), nullptr, par, item.Offset);
      else
        AddSpecial(code, FirstCharOf(items, i + 1));
    } else if (tag.Kind == static_cast<uint8_t>(TTagKind::InlineObject)) {
      if (TShape* shape = Doc.ShapeOf(tag.Value)) WritePicture(*shape);
      // Spaces after a picture are treated like spaces at the start of a line and become no-break
      // spaces.
      LineStart = true;
    } else if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin)) {
      if (const TField* field = Doc.RangeObjectOf(tag.Value)) WriteRangeBegin(*field, par, item.Offset);
    } else if (tag.Kind == static_cast<uint8_t>(TTagKind::RangeEnd)) {
      if (const TField* field = Doc.RangeObjectOf(tag.Value)) WriteRangeEnd(*field);
    } else {
      LineStart = true;  // the paragraph's own end
    }
  }
  FlushTextRun();
  // OpenLink does not outlive the paragraph. If the range ends in a later one, WriteRangeEnd no
  // longer finds it open and writes nothing for it.
  if (OpenLink) {
    Line += "</a>";
    OpenLink = nullptr;
  }
  if (InDropCap) Line += "</span>";
  InDropCap = false;
  SymbolField = nullptr;
}

// Markup put into PendingRun keeps its place among the text and passes through the small capitals,
// capitals and escaping steps unchanged. Text inside it must already be escaped, as the callers
// do.
void TEbookChapterWriter::AddMarkup(const std::string& markup) {
  PendingRun += kProtect;
  PendingRun += platform::Utf8ToUtf16(markup);
  PendingRun += kProtect;
}

void TEbookChapterWriter::AddLiteralText(StringView text) {
  const int32_t font = SymbolField ? SymbolFont : Running[TCharProp::Font];
  const bool symbol = ChapterDefined(font) && font != kNoFont && Doc.IsSymbolFont(font);
  size_t from = 0;
  // HTML collapses spaces at the start of a line, so they become no-break spaces. If the text
  // holds nothing else, LineStart stays set and spaces in the next item are treated the same way.
  if (LineStart) {
    while (from < text.size() && text[from] == u' ') {
      PendingRun += u'\u00A0';
      ++from;
    }
    if (from < text.size()) LineStart = false;
  }
  if (from >= text.size()) return;
  if (!symbol) {
    PendingRun += text.substr(from);
    return;
  }
  // Symbol pictures are added straight to Line, so the text waiting before them has to be written
  // first.
  FlushTextRun();
  TCharFormat format = Running;
  format[TCharProp::Font] = font;
  for (size_t k = from; k < text.size(); ++k) {
    const std::string name = SymbolGlyphImage(format, text[k]);
    if (name.empty()) {
      // Without a picture the letter the symbol stands for is shown.
      const char16_t c = text[k] >= 0xF000 && text[k] <= 0xF0FF ? static_cast<char16_t>(text[k] & 0xFF) : text[k];
      Line += EbookXmlEscape(StringView(&c, 1));
      continue;
    }
    Line += "<img src=\"images/" + name + "\" alt=\"" + name + "\"/>";
  }
}

void TEbookChapterWriter::AddSpecial(char16_t code, char16_t next) {
  switch (code) {
    case SpecialChar::LineBreak:
      AddMarkup("<br/>");
      // A line followed directly by another break or an object would otherwise be empty and could
      // collapse.
      if (IsBreakOrObject(next)) PendingRun += u'\u00A0';
      LineStart = true;
      return;
    case SpecialChar::Tab: PendingRun += u' '; break;
    case SpecialChar::NonBreakingSpace: PendingRun += u'\u00A0'; break;
    case SpecialChar::NonBreakingHyphen: PendingRun += u'\u2011'; break;
    case SpecialChar::ColumnBreak:
    // Page and column breaks write nothing, but the text after them counts as the start of a line.
    // Unknown codes below leave LineStart as it was.
    case SpecialChar::PageBreak: LineStart = true; return;
    default: return;
  }
  LineStart = false;
}

std::string TEbookChapterWriter::Brackets(bool open) const {
  if (!Build.Settings.NoteBrackets) return {};
  return open ? "{" : "}";
}

String TEbookChapterWriter::NoteNumberText(const TField& reference) const {
  if (Build.Settings.ContinuousNotes) {
    const auto count = Build.NoteCounts.find(&reference);
    // With continuous numbering the count made while the formats were collected is used, and the
    // number stored in the reference serves if there is none. The format comes from the first
    // section for all notes, so it does not change within the book.
    const int32_t n = count != Build.NoteCounts.end() ? count->second : reference.Number;
    const TField* container = reference.Linked();
    const bool endnote = container && container->NoteKind == kEndnote;
    const std::vector<TSection*>& sections = Doc.SectionsInOrder();
    int32_t format = endnote ? 2 : 0;
    if (!sections.empty())
      format = endnote ? sections.front()->Endnotes.NumberFormat : sections.front()->Footnotes.NumberFormat;
    return FormatNumberByNumbering(n, format);
  }
  // Otherwise the text the laid-out document shows comes first, then the reference's own mark
  // text, then its plain number.
  const auto shown = Build.Prepared.ShownNoteNumbers.find(&reference);
  if (shown != Build.Prepared.ShownNoteNumbers.end()) return shown->second;
  return reference.MarkText.empty() ? platform::Utf8ToUtf16(std::to_string(reference.Number)) : reference.MarkText;
}

// The caller writes the number while still at the begin tag, before the main loop reaches these
// tags, so they are applied ahead of time. Reading stops at the first text or other tag.
void TEbookChapterWriter::ApplyMarkFormat(const TPar& par, size_t offset) {
  // The property tags right after the mark's begin tag give the number its formatting.
  const uint8_t* data = par.Text.Data();
  for (size_t o = offset + kTagSize; IsTagAt(data, par.Text.Size(), o); o += kTagSize) {
    const TTag tag = ReadTagAt(data, o);
    if (!IsPropertyTag(tag.Kind)) break;
    // Running already holds the resolved automatic colour, which the raw value would overwrite.
    if (tag.Kind == static_cast<uint8_t>(TCharProp::Color) && static_cast<uint32_t>(tag.Value) == kColorAuto) continue;
    Running.Props[tag.Kind] = tag.Value;
  }
}

void TEbookChapterWriter::OpenLinkOfField(const TField& field, const TPar& par, size_t offset) {
  FlushTextRun();
  std::string href;
  const TField* noteTarget = nullptr;
  const TFieldType type = field.FieldType();
  if (type == TFieldType::Hyperlink) {
    const THyperlink link = ParseHyperlinkFieldCode(field.Code);
    if (link.Target.empty() && !link.Bookmark.empty()) {
      href = Build.BookmarkHref(link.Bookmark);
    } else {
      const std::string target = platform::Utf16ToUtf8(link.Target);
      std::string url;
      if (target.starts_with("www.")) url = "http://" + target;
      else if (target.starts_with("http") || target.find('@') != std::string::npos) url = target;
      if (!url.empty()) {
        if (!link.Bookmark.empty()) url += "#" + platform::Utf16ToUtf8(link.Bookmark);
        // Only web and mail addresses: a scheme that would run script never becomes a link.
        href = LinkTarget(platform::Utf8ToUtf16(url));
      }
    }
  } else if (type == TFieldType::PageRef) {
    href = Build.BookmarkHref(ParsePageRefFieldCode(field.Code).Bookmark);
  } else {
    noteTarget = field.FindTargetField(Doc.RangeObjects());
    if (noteTarget && noteTarget->Kind == TRangeKind::NoteReference) href = Build.FieldTargetHref(*noteTarget);
    else noteTarget = nullptr;
  }
  // Links cannot be nested in XHTML, so a field inside an open link adds no tag of its own.
  const bool linked = !href.empty() && !OpenLink;
  if (linked) Line += "<a href=\"" + EbookXmlEscape(platform::Utf8ToUtf16(href)) + "\">";
  if (type == TFieldType::NoteRef && noteTarget && (noteTarget->Flags & FieldFlag::AutoNumbered)) {
    ApplyMarkFormat(par, offset);
    AddMarkup(EbookXmlEscape(platform::Utf8ToUtf16(Brackets(true))));
    PendingRun += NoteNumberText(*noteTarget);
    AddMarkup(EbookXmlEscape(platform::Utf8ToUtf16(Brackets(false))));
    // The number has to be written before OpenLink is set to this field. From then on FlushTextRun
    // drops the field's text, which is the old result that this number replaces.
    FlushTextRun();
  } else if (type == TFieldType::NoteRef) {
    // A mark that is not numbered automatically is kept as the text inside the field;
    // WriteRangeEnd adds the closing bracket after it.
    PendingRun += platform::Utf8ToUtf16(Brackets(true));
  }
  if (!OpenLink) OpenLink = &field;
}

void TEbookChapterWriter::WriteRangeBegin(const TField& field, const TPar& par, size_t offset) {
  const TObjHandle handle = Doc.HandleOf(&field);
  switch (field.Kind) {
    case TRangeKind::Field: {
      const TFieldType type = field.FieldType();
      if (type == TFieldType::Hyperlink ||
          ((type == TFieldType::PageRef || type == TFieldType::NoteRef) && field.IsHyperlinkedReference())) {
        OpenLinkOfField(field, par, offset);
      } else if (type == TFieldType::Symbol) {
        FlushTextRun();
        String fontName;
        ParseSymbolFieldCode(field.Code, fontName, [](StringView) { return true; });
        if (const TFontManager* fonts = GetFontManager(); fonts && !fontName.empty())
          if (const int32_t font = fonts->FindFont(fontName); font != kNoFont) {
            // The field is noted only when its font is found. Otherwise its text is written in the
            // running font like any other.
            SymbolField = &field;
            SymbolFont = font;
          }
      }
      return;
    }
    case TRangeKind::Bookmark:
    case TRangeKind::NoteContainer: {
      if (field.Kind == TRangeKind::NoteContainer) CurrentNote = &field;
      if (field.Flags & (FieldFlag::TypingMark | FieldFlag::NavigationMark)) return;
      FlushTextRun();
      const std::string id = "a" + std::to_string(handle);
      // Inside an open link the target has to be a span, since an anchor element may not contain
      // another.
      Line += OpenLink ? "<span id=\"" + id + "\"></span>" : "<a id=\"" + id + "\"></a>";
      return;
    }
    case TRangeKind::NoteReference: {
      // While this is set, an automatic number character is not taken for the note's own number,
      // so WriteContent makes no back link from it.
      InNoteMark = true;
      FlushTextRun();
      const std::string id = "a" + std::to_string(handle);
      if (OpenLink) {
        Line += "<span id=\"" + id + "\"></span>";
        return;
      }
      Line += "<a id=\"" + id + "\"></a>";
      const TField* container = field.Linked();
      const std::string href = container ? Build.FieldTargetHref(*container) : std::string();
      if (!href.empty()) Line += "<a href=\"" + EbookXmlEscape(platform::Utf8ToUtf16(href)) + "\">";
      if (field.Flags & FieldFlag::AutoNumbered) {
        ApplyMarkFormat(par, offset);
        AddMarkup(EbookXmlEscape(platform::Utf8ToUtf16(Brackets(true))));
        PendingRun += NoteNumberText(field);
        AddMarkup(EbookXmlEscape(platform::Utf8ToUtf16(Brackets(false))));
        // Script is switched off for the number alone and Running is put back after the flush, so
        // that the text after the mark keeps its setting.
        const TCharFormat saved = Running;
        Running[TCharProp::Script] = 0;
        FlushTextRun();
        Running = saved;
        if (!href.empty()) Line += "</a>";
      } else if (!href.empty()) {
        PendingRun += platform::Utf8ToUtf16(Brackets(true));
        // The mark is ordinary text here, so the link stays open while it is written and
        // WriteRangeEnd closes the bracket and the link.
        OpenLink = &field;
      }
      return;
    }
    case TRangeKind::NoteOwnMark: {
      // The mark may lie inside other ranges, so the parents are climbed up to the note. The
      // note's linked object is the reference in the text.
      const TField* container = field.Parent;
      while (container && container->Kind != TRangeKind::NoteContainer) container = container->Parent;
      if (container && container->Linked()) WriteNoteBackLink(*container->Linked(), &field, par, offset);
      return;
    }
    case TRangeKind::DropCap:
      // A drop cap inside another is ignored, so one span is opened and InDropCap is enough to
      // close it once.
      if (field.DropCap && !InDropCap) {
        FlushTextRun();
        Line += "<span style=\"float:left;margin-right:" +
                TwipsToEm(field.DropCap->Distance, Build.Styles.Groups[static_cast<size_t>(Group)].BaseSize()) + "\">";
        InDropCap = true;
      }
      return;
    default: return;
  }
}

void TEbookChapterWriter::WriteNoteBackLink(const TField& reference, const TField* ownMark, const TPar& par,
                                            size_t offset) {
  // A note starts with its number, linked back to where the text refers to it.
  if (!NotesFile) return;
  FlushTextRun();
  // Within a link that is already open, the number is written without a second one, and closing is
  // left to whoever opened it.
  const bool wasOpen = OpenLink != nullptr;
  if (!wasOpen) {
    const std::string file = Build.FileOfParagraph(reference.Range.Start.Par);
    Line += "<a href=\"" + EbookXmlEscape(platform::Utf8ToUtf16(file)) + "#a" + std::to_string(Doc.HandleOf(&reference)) +
            "\">";
  }
  // Without an own mark the call comes from a bare automatic number character, so the number is
  // written at once. An own mark that is not numbered automatically keeps the link open until its
  // range ends.
  if ((reference.Flags & FieldFlag::AutoNumbered) || !ownMark) {
    ApplyMarkFormat(par, offset);
    AddMarkup(EbookXmlEscape(platform::Utf8ToUtf16(Brackets(true))));
    PendingRun += NoteNumberText(reference);
    AddMarkup(EbookXmlEscape(platform::Utf8ToUtf16(Brackets(false))));
    FlushTextRun();
    if (!wasOpen) Line += "</a>";
  } else {
    PendingRun += platform::Utf8ToUtf16(Brackets(true));
    if (!wasOpen) OpenLink = ownMark;
  }
}

void TEbookChapterWriter::WriteRangeEnd(const TField& field) {
  switch (field.Kind) {
    case TRangeKind::NoteContainer:
      if (CurrentNote == &field) CurrentNote = nullptr;
      return;
    case TRangeKind::Field: {
      const TFieldType type = field.FieldType();
      if (type == TFieldType::Symbol && SymbolField == &field) {
        FlushTextRun();
        SymbolField = nullptr;
        return;
      }
      if (type != TFieldType::Hyperlink && type != TFieldType::PageRef && type != TFieldType::NoteRef) return;
      // Covers fields that opened inside another link and fields whose paragraph ended before
      // them: neither is the open link, so nothing is written.
      if (OpenLink != &field) return;
      FlushTextRun();
      if (type == TFieldType::NoteRef) {
        const TField* target = field.FindTargetField(Doc.RangeObjects());
        // This mirrors the test in OpenLinkOfField. An automatic number got both its brackets
        // there, so just the other kind still needs the closing one.
        if (!(target && target->Kind == TRangeKind::NoteReference && (target->Flags & FieldFlag::AutoNumbered))) {
          PendingRun += platform::Utf8ToUtf16(Brackets(false));
          FlushTextRun();
        }
      }
      const bool linked = Line.rfind("<a href=") != std::string::npos;
      if (linked) Line += "</a>";
      OpenLink = nullptr;
      return;
    }
    case TRangeKind::NoteReference:
    case TRangeKind::NoteOwnMark:
      if (field.Kind == TRangeKind::NoteReference) InNoteMark = false;
      if (OpenLink != &field) return;
      // The mark's text is written while OpenLink is still set, as FlushTextRun takes the missing
      // script setting from it. The closing bracket follows under the same condition, and then the
      // link ends.
      FlushTextRun();
      PendingRun += platform::Utf8ToUtf16(Brackets(false));
      FlushTextRun();
      Line += "</a>";
      OpenLink = nullptr;
      return;
    case TRangeKind::DropCap:
      if (InDropCap) {
        FlushTextRun();
        Line += "</span>";
        InDropCap = false;
      }
      return;
    default: return;
  }
}

void TEbookChapterWriter::FlushTextRun() {
  if (PendingRun.empty()) return;
  // The text is taken out before anything else, so that text dropped below does not turn up again
  // at the next flush.
  String text = std::move(PendingRun);
  PendingRun.clear();
  // The result text of a note reference whose number was written already is dropped.
  if (OpenLink && OpenLink->Kind == TRangeKind::Field && OpenLink->FieldType() == TFieldType::NoteRef) {
    const TField* target = OpenLink->FindTargetField(Doc.RangeObjects());
    if (target && target->Kind == TRangeKind::NoteReference && (target->Flags & FieldFlag::AutoNumbered)) return;
  }
  TCharFormat format = Running;
  if (SymbolField) format[TCharProp::Font] = SymbolFont;
  if (OpenLink && (OpenLink->Kind == TRangeKind::NoteReference ||
                   (OpenLink->Kind == TRangeKind::Field && OpenLink->FieldType() == TFieldType::NoteRef)))
    format[TCharProp::Script] = 0;
  const bool smallCaps = format[TCharProp::SmallCaps] > 0;
  if (!smallCaps) {
    WriteRun(text, format);
    return;
  }
  // Small capitals: lower-case stretches become capitals at 80 percent of the size.
  TCharFormat small = format;
  // Integer arithmetic rounds down: a size of 22 becomes 1760 / 100 = 17.
  if (ChapterDefined(small[TCharProp::Size])) small[TCharProp::Size] = small[TCharProp::Size] * 80 / 100;
  String piece;
  bool pieceLower = false;
  bool inMarkup = false;
  const auto flushPiece = [&] {
    if (!piece.empty()) WriteRun(piece, pieceLower ? small : format);
    piece.clear();
  };
  // A letter counts as lower case when upper-casing changes it. "Abc" is written as "A" in full
  // size and "bc" in the small one; WriteRun makes the capitals. Markup does not split a piece, so
  // both its marks stay in the same one.
  for (const char16_t c : text) {
    if (c == kProtect) inMarkup = !inMarkup;
    const bool lower = !inMarkup && c != kProtect && platform::ToUpper(StringView(&c, 1)) != StringView(&c, 1);
    if (!inMarkup && c != kProtect && lower != pieceLower) {
      flushPiece();
      pieceLower = lower;
    }
    piece += c;
  }
  flushPiece();
}

void TEbookChapterWriter::WriteRun(StringView text, const TCharFormat& format) {
  const TEbookGroup& group = Build.Styles.Groups[static_cast<size_t>(Group)];
  const int32_t run = group.Runs.Find(Build.RunRecordOf(format, CurrentPar));
  // No span is written for a record that was not found, for the group's most used record or for an
  // excluded one, nor on the cover or inside a picture.
  const bool span = run >= 0 && run != group.Runs.MostUsed() && !group.Excluded[static_cast<size_t>(run)] && !CoverFile &&
                    !InPicture;
  const bool caps = format[TCharProp::SmallCaps] > 0 || format[TCharProp::AllCaps] > 0;
  // Capitals, then the first of every two spaces made a no-break space, outside markup.
  String out;
  bool inMarkup = false;
  String stretch;
  const auto flushStretch = [&] {
    // Capitals are made before the escaping below, or the names of entities such as "&amp;" would
    // be turned into capitals too.
    out += caps ? platform::ToUpper(stretch) : stretch;
    stretch.clear();
  };
  for (const char16_t c : text) {
    if (c == kProtect) {
      if (!inMarkup) flushStretch();
      else out += stretch, stretch.clear();
      inMarkup = !inMarkup;
      out += c;
      continue;
    }
    stretch += c;
  }
  flushStretch();
  // Of three spaces in a row the first two become no-break spaces and the last stays, so the width
  // is kept and the line can still wrap there.
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] == u' ' && out[i + 1] == u' ') out[i] = u'\u00A0';
  std::string bytes;
  inMarkup = false;
  size_t start = 0;
  // Running one step past the end handles the stretch after the last protect mark like the others.
  // Stretches alternate between text, which is escaped, and markup, which is copied as it is.
  for (size_t i = 0; i <= out.size(); ++i) {
    if (i < out.size() && out[i] != kProtect) continue;
    const StringView part = StringView(out).substr(start, i - start);
    if (inMarkup) {
      bytes += platform::Utf16ToUtf8(part);
    } else {
      for (const char c : platform::Utf16ToUtf8(part)) {
        if (c == '&') bytes += "&amp;";
        else if (c == '<') bytes += "&lt;";
        else if (c == '>') bytes += "&gt;";
        else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') bytes += c;
      }
    }
    inMarkup = !inMarkup;
    start = i + 1;
  }
  if (span) Line += "<span class=\"t" + (Group == 0 ? std::string() : GroupTag(Group)) + std::to_string(run) + "\">";
  Line += bytes;
  if (span) Line += "</span>";
}

int64_t TEbookBuild::WriteChapterFile(size_t entry) {
  TEbookChapterWriter writer(*this, entry);
  std::string text = writer.Write();
  // The size is read before the text is moved into Files and counts bytes of UTF-8, unlike the
  // entry's Size, which counts UTF-16 units.
  const int64_t size = static_cast<int64_t>(text.size());
  Files["Ops/" + Entries[entry].Name] = std::move(text);
  return size;
}

}  // namespace qlx
