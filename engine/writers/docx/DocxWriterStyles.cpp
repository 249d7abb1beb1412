// The parts that describe the document rather than its text: style identifiers and
// styles.xml (each style's own properties over its based-on style), the list definitions in
// numbering.xml with their picture bullets, the section properties and the header and
// footer parts each section references.
#include "engine/writers/docx/DocxWriterState.h"

#include "engine/model/formats/AutoList.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/model/formats/Style.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace qlx {

namespace {

// Codes given to the two note-reference styles that AssignStyleIds adds. Both lie in the 29 to 46
// range of DocxLowerCaseName, so "Footnote Reference" goes into styles.xml as "footnote
// reference".
constexpr int32_t kDocxFootnoteReferenceId = 38;
constexpr int32_t kDocxEndnoteReferenceId = 42;

// The name WordprocessingML gives a list level's number style. An unlisted code gives an empty
// view, on which WriteNumbering leaves w:numFmt out instead of writing an empty value.
std::string_view DocxNumberFormatName(int32_t style) {
  switch (style) {
    case 23: return "bullet";
    case 6: return "cardinalText";
    case 0: return "decimal";
    case 22: return "decimalZero";
    case 4: return "lowerLetter";
    case 2: return "lowerRoman";
    case 255: return "none";
    case 5: return "ordinal";
    case 7: return "ordinalText";
    case 3: return "upperLetter";
    case 1: return "upperRoman";
    default: return {};
  }
}

// The level text with its number placeholders as "%1" to "%9".
std::string DocxLevelText(StringView text) {
  String out;
  for (const char16_t c : text) {
    // Codes 0 to 8 stand for the numbers of levels 1 to 9: code 0 becomes "%1", code 8 becomes
    // "%9". The other codes below 0x20 are dropped, since they fit neither a placeholder nor an
    // XML text.
    if (c <= 8) {
      out += u'%';
      out += static_cast<char16_t>(u'1' + c);
    } else if (c >= 0x20) {
      out += c;
    }
  }
  return platform::Utf16ToUtf8(out);
}

// Built-in names are stored in lower case, except "Normal" and the note reference.
bool DocxLowerCaseName(int32_t builtIn) { return (builtIn >= 1 && builtIn <= 27) || (builtIn >= 29 && builtIn <= 46); }

bool DocxIsAsciiAlnum(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

// The object behind a handle, provided that its range is valid and begins and ends in the wanted
// story; otherwise null. Handle 0 means there is none. The index checks come before the story
// lookups, so those get existing paragraphs only, and a caller may index paragraphs by the
// result's range.
const TField* DocxStoryObject(const TDoc& doc, int32_t handle, TStory story) {
  const TField* f = handle ? doc.RangeObjectOf(handle) : nullptr;
  if (!f) return nullptr;
  const int32_t first = f->Range.Start.Par;
  const int32_t last = f->Range.End.Par;
  if (first < 0 || last >= doc.ParagraphCount() || first > last) return nullptr;
  if (doc.GetStoryOfParagraph(first) != story || doc.GetStoryOfParagraph(last) != story) return nullptr;
  return f;
}

}  // namespace

// Returns 0 for a list that is not in use. Real numbers start at 1, and w:numId 0 means "no list"
// in the format, so the two cannot be confused.
int32_t TDocxWriter::ListNumber(int32_t listHandle) const {
  const auto it = ListNumbers.find(listHandle);
  return it == ListNumbers.end() ? 0 : it->second;
}

// Returns a reference, so a bad index, such as the -1 of a note style that was not made, needs a
// string that outlives the call; the static empty one serves for that.
const std::string& TDocxWriter::StyleId(int32_t index) const {
  static const std::string kNone;
  return index >= 0 && index < static_cast<int32_t>(StyleIds.size()) ? StyleIds[static_cast<size_t>(index)] : kNone;
}

// Gathers the lists that styles or paragraphs name, then numbers them by handle: if only handles 5
// and 2 are in use, 2 becomes number 1 and 5 becomes number 2. It appends to UsedLists without
// clearing it, so it is to run once per write, before AssignStyleIds and WriteNumbering, which
// read its results.
void TDocxWriter::CollectUsedLists() {
  const auto use = [&](int32_t handle) {
    // The 0 is a placeholder until the numbering pass below; try_emplace keeps one entry however
    // many styles and paragraphs share the list.
    if (handle != 0 && handle != kUndefined32 && Doc.List(handle)) ListNumbers.try_emplace(handle, 0);
  };
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) use(GetParFormatField(Doc.Styles[i].ParFormat, TParProp::List));
  for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) use(GetParFormatField(Doc.Paragraph(i).Format, TParProp::List));
  // Used lists in the document's order are numbered 1, 2, 3 ...
  for (int32_t handle = 1; handle <= Doc.ListHandleCount(); ++handle) {
    const auto it = ListNumbers.find(handle);
    if (it == ListNumbers.end()) continue;
    UsedLists.push_back(handle);
    it->second = static_cast<int32_t>(UsedLists.size());
  }
}

// Gives each style an identifier and notes which style is linked to which list level. It needs
// ListNumbers filled, because a link to an uncollected list is skipped, and it has to run before
// WriteNumbering and WriteStyles, which name styles by these identifiers.
void TDocxWriter::AssignStyleIds() {
  // The note-reference styles exist for this write only; they are removed after the body.
  const auto addNoteStyle = [&](int32_t builtIn, const char16_t* name, const TCharFormat& format) {
    auto style = std::make_unique<TStyle>(&Doc.Styles);
    style->Name = name;
    style->StyleId = builtIn;
    style->CharacterStyle = 1;
    style->CharFormat = format;
    return Doc.Styles.AddStyle(std::move(style));
  };
  if (Context.HasFootnotes)
    FootnoteRefStyle = addNoteStyle(kDocxFootnoteReferenceId, u"Footnote Reference", Doc.FootnoteReferenceFormat);
  if (Context.HasEndnotes)
    EndnoteRefStyle = addNoteStyle(kDocxEndnoteReferenceId, u"Endnote Reference", Doc.EndnoteReferenceFormat);

  // Sized after the note styles are added, so that they get identifiers as well.
  StyleIds.assign(static_cast<size_t>(Doc.Styles.Count()), std::string());
  std::set<std::string> taken;
  int32_t counter = 0;
  // Going from last to first settles two kinds of clash. Of two styles whose names reduce to the
  // same identifier, the higher index keeps it; of two styles linked to the same list level, the
  // lower index is stored last in LevelStyles and wins.
  for (int32_t i = Doc.Styles.Count() - 1; i >= 0; --i) {
    const TStyle& style = Doc.Styles[i];
    std::string id;
    for (const char16_t c : style.Name)
      if (DocxIsAsciiAlnum(c)) id.push_back(static_cast<char>(c));
    // "Heading 1" becomes "Heading1". A name without ASCII letters or digits, or one whose reduced
    // form is taken, gets "Style0", "Style1" and so on; the loop also steps over a number that a
    // real style name already uses.
    if (id.empty() || taken.count(id)) {
      do id = "Style" + std::to_string(counter++);
      while (taken.count(id));
    }
    taken.insert(id);
    StyleIds[static_cast<size_t>(i)] = id;
    const int32_t list = GetParFormatField(style.ParFormat, TParProp::List);
    const int32_t level = GetParFormatField(style.ParFormat, TParProp::ListLevel);
    if (list != 0 && list != kUndefined32 && level >= 0 && level < kListLevelCount && ListNumbers.count(list))
      LevelStyles[{list, level}] = i;
  }
}

// Takes the two note-reference styles out of the document's own style list again. The one added
// last goes first, so that removing it does not disturb the index of the other. The indexes return
// to -1, which makes a second call do nothing.
void TDocxWriter::RemoveTemporaryStyles() {
  for (const int32_t index : {EndnoteRefStyle, FootnoteRefStyle})
    if (index >= 0) Doc.Styles.DeleteStyle(index);
  FootnoteRefStyle = EndnoteRefStyle = -1;
}

// Writes the picture as a VML shape, the form a w:numPicBullet holds. AddMedia ties the image to
// CurrentPart, so the caller must have set that to the part that contains `parent`.
void TDocxWriter::WriteVmlPicture(TShape& shape, TXml& parent) {
  TXml& vml = parent.AddWChild("pict").AddChild("v:shape");
  const TShapeProps& props = shape.Props;
  char style[96];
  // Sizes are in twentieths of a point and scales in percent: a natural width of 2880 at 50
  // percent gives 1440, times 0.05 is "72pt". The 64-bit factor keeps the product of size and
  // scale from overflowing.
  std::snprintf(style, sizeof style, "width:%gpt;height:%gpt", int64_t{props.NaturalWidth} * props.ScaleX / 100 * 0.05,
                int64_t{props.NaturalHeight} * props.ScaleY / 100 * 0.05);
  std::string text = style;
  // snprintf follows the C locale and may print a decimal comma, which a VML style does not
  // accept. The pattern has no comma of its own, so only decimal separators change.
  std::replace(text.begin(), text.end(), ',', '.');
  vml.AddAttributeBytes("style", text);
  TXml& image = vml.AddChild("v:imagedata");
  image.AddAttributeBytes("r:id", AddMedia(shape));
  image.AddAttributeBytes("o:title", "");
}

// Builds numbering.xml in the order the schema asks for: picture bullets, then definitions
// (w:abstractNum), then instances (w:num). Without used lists no part is made. The bullets come
// first for a second reason: writeLevel looks their numbers up in PictureBullets.
void TDocxWriter::WriteNumbering() {
  if (UsedLists.empty()) return;
  AddContentTypeOverride("/word/numbering.xml",
                         "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml");
  AddRelationship(*DocumentPart, "/numbering", "numbering.xml");
  TDocxWritePart& part = NewPart("word/numbering.xml", "w:numbering", false);
  TXml& root = *part.Root;
  static constexpr std::pair<std::string_view, std::string_view> kNamespaces[] = {
      {"xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
      {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
      {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
      {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      {"xmlns:v", "urn:schemas-microsoft-com:vml"},
      {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
      {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
      {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
      {"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
  };
  for (const auto& [name, value] : kNamespaces) root.AddAttributeBytes(name, value);
  // Picture bullets get their relationships in the numbering part's own file.
  CurrentPart = &part;
  int32_t bulletNumber = 0;
  for (auto it = UsedLists.rbegin(); it != UsedLists.rend(); ++it) {
    const TAutoList& list = *Doc.List(*it);
    for (int level = 0; level < list.LevelsInUse(); ++level) {
      const int32_t bullet = list.Levels[static_cast<size_t>(level)].PictureBullet;
      TShape* shape = bullet ? Doc.ShapeOf(bullet) : nullptr;
      // A bullet shared by several levels or lists is written once, keyed by its shape handle. A
      // handle without a shape is skipped, and its levels then get no w:lvlPicBulletId.
      if (!shape || PictureBullets.count(bullet)) continue;
      PictureBullets[bullet] = bulletNumber;
      TXml& picBullet = root.AddWChild("numPicBullet");
      picBullet.AddWIntAttribute("numPicBulletId", bulletNumber++);
      WriteVmlPicture(*shape, picBullet);
    }
  }
  // Definitions and instances go in number order, the order readers make their lists in.
  StylesMode = true;  // level formats name no paragraph style
  // An override's level leaves the start to its definition: a start there would read as a
  // restart to some readers.
  const auto writeLevel = [&](TXml& parent, int32_t handle, const TAutoList& list, int level, bool inOverride) {
    const TListLevel& l = list.Levels[static_cast<size_t>(level)];
    TXml& lvl = parent.AddWChild("lvl");
    lvl.AddWIntAttribute("ilvl", level);
    if (!inOverride) DocxValElement(lvl, "start", l.Start);
    if (const std::string_view format = DocxNumberFormatName(l.Style); !format.empty())
      DocxTextVal(lvl, "numFmt", format);
    // A w:lvlRestart of 0 tells readers never to restart this level after a higher one; without
    // the element they restart it.
    if (l.NoRestart) DocxValElement(lvl, "lvlRestart", 0);
    // The link back from the level to its paragraph style, found by the list's handle and not by
    // its written number.
    if (const auto linked = LevelStyles.find({handle, level}); linked != LevelStyles.end())
      DocxTextVal(lvl, "pStyle", StyleId(linked->second));
    if (l.Legal) lvl.AddWChild("isLgl");
    static constexpr std::string_view kFollows[] = {"tab", "space", "nothing"};
    // The clamp keeps an unexpected code inside the table: 0 is "tab", 1 is "space", and 2 or
    // above is "nothing". The alignment below is clamped the same way and ends at "right".
    DocxTextVal(lvl, "suff", kFollows[std::min<size_t>(l.Follow, 2)]);
    DocxTextVal(lvl, "lvlText", DocxLevelText(l.LevelText));
    if (const auto bullet = PictureBullets.find(l.PictureBullet); l.PictureBullet && bullet != PictureBullets.end())
      DocxValElement(lvl, "lvlPicBulletId", bullet->second);
    static constexpr std::string_view kAlignments[] = {"left", "center", "right"};
    DocxTextVal(lvl, "lvlJc", kAlignments[std::min<size_t>(l.Alignment, 2)]);
    // The properties are collected in a loose element first, so that a level format with nothing
    // to say leaves no empty w:pPr behind.
    TXml pPr;
    WriteParProps(l.LevelFormat, pPr, nullptr);
    if (!pPr.Children.empty()) {
      TXml& own = lvl.AddWChild("pPr");
      own.Children = std::move(pPr.Children);
    }
    WriteRunProps(l.NumberFormat, lvl);
  };
  for (auto it = UsedLists.begin(); it != UsedLists.end(); ++it) {
    const TAutoList& list = *Doc.List(*it);
    TXml& abstract = root.AddWChild("abstractNum");
    // Definition and instance of a list share one number, the one from ListNumber, which is also
    // what w:numId refers to.
    abstract.AddWIntAttribute("abstractNumId", ListNumber(*it));
    DocxTextVal(abstract, "multiLevelType", list.IsSingleLevel() ? "singleLevel" : "multilevel");
    for (int level = 0; level < list.LevelsInUse(); ++level) writeLevel(abstract, *it, list, level, false);
  }
  // A list that numbers on with another is an instance of that one's definition whose every
  // level is overridden in format only, so its labels count on with the other's.
  for (auto it = UsedLists.begin(); it != UsedLists.end(); ++it) {
    const TAutoList& list = *Doc.List(*it);
    // The other list must be in use itself, or its definition would not be in this part and the
    // reference would lead nowhere. In that case, or when the list names itself, it falls back to
    // its own definition.
    const bool countsOn = list.CountsWith != 0 && list.CountsWith != *it && ListNumbers.count(list.CountsWith);
    TXml& num = root.AddWChild("num");
    num.AddWIntAttribute("numId", ListNumber(*it));
    // With lists numbered 1 and 2, where the second counts on with the first, w:num 2 points to
    // w:abstractNum 1 and carries the second list's formats as overrides.
    DocxValElement(num, "abstractNumId", ListNumber(countsOn ? list.CountsWith : *it));
    if (!countsOn) continue;
    for (int level = 0; level < list.LevelsInUse(); ++level) {
      TXml& override = num.AddWChild("lvlOverride");
      override.AddWIntAttribute("ilvl", level);
      writeLevel(override, *it, list, level, true);
    }
  }
  // Both members are shared with the other steps of the write, so they are put back to neutral.
  // CurrentPart becomes null, not its earlier value, so this step must not run while another part
  // is being filled.
  StylesMode = false;
  CurrentPart = nullptr;
}

// Works in two passes over the styles. The first resolves each style's full format and stores it
// in the style; the second writes the style's own properties and compares them with the parent's
// resolved ones. They cannot be merged, because a style may be based on one with a higher index.
void TDocxWriter::WriteStyles() {
  StylesMode = true;
  AddContentTypeOverride("/word/styles.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml");
  AddRelationship(*DocumentPart, "/styles", "styles.xml");
  TXml& root = *NewPart("word/styles.xml", "w:styles", false).Root;
  root.AddAttributeBytes("xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
  root.AddAttributeBytes("xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main");

  // The defaults every style chain starts from: the engine's font, ten points (the format's
  // own default size, so not written), the language at the document's start.
  DefaultChars = DefaultCharFormat();
  // Counted in half-points, so 20 is the ten points named above.
  DefaultChars[TCharProp::Size] = 20;
  const TPar& first = Doc.Paragraph(0);
  const TCharFormat startChars = first.CharFormatAt(0);
  if (startChars[TCharProp::Language] != kUndefined32) DefaultChars[TCharProp::Language] = startChars[TCharProp::Language];
  // Everything but the font stays undefined, so the font is all that the run defaults state.
  TCharFormat defaultRun;
  MakeCharFormatUndefined(defaultRun);
  defaultRun[TCharProp::Font] = DefaultChars[TCharProp::Font];
  TXml& defaults = root.AddWChild("docDefaults");
  WriteRunProps(defaultRun, defaults.AddWChild("rPrDefault"));
  // The paragraph defaults are the format's own (single line spacing, no widow control),
  // which are the engine's with widow control off; saying them again would make readers
  // restate them in every style that starts a chain.
  defaults.AddWChild("pPrDefault").AddWChild("pPr");
  if (Doc.DefaultLanguage != 0) AddOwnRecord(defaults, "qlx:defLang", std::to_string(Doc.DefaultLanguage));

  // Resolved formats: what a reader of these defaults and the chain of own properties gets.
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
    TStyle& style = Doc.Styles[i];
    TCharFormat chars;
    ResolveStyleFormats(style, &chars, nullptr, ResolveFlag::FromUndefined | ResolveFlag::KeepLanguage);
    // Whatever the chain leaves open comes from the same defaults a reader will apply, so the
    // resolved format matches what the file will say.
    FillUndefinedCharProps(chars, DefaultChars);
    TParFormat par;
    ResolveStyleFormats(style, nullptr, &par, ResolveFlag::IndentsFromList);
    // Readers of the format take a style's outline level from its based-on chain, where ours
    // keeps it the style's own: paragraphs are written against the inherited one.
    std::vector<int32_t> chain;
    Doc.Styles.CollectBasedOnChain(i, chain);
    // The style's own level wins, then that of the nearest ancestor that has one. If the parent
    // says 1 and the grandparent 0, the result is 1.
    int32_t outline = GetParFormatField(style.ParFormat, TParProp::OutlineLevel);
    for (auto it = chain.begin(); outline == kUndefined32 && it != chain.end(); ++it)  // nearest first
      if (const TStyle* ancestor = Doc.Styles.At(*it); ancestor && ancestor != &style)
        outline = GetParFormatField(ancestor->ParFormat, TParProp::OutlineLevel);
    // 9 is the format's value for body text, used when no style in the chain sets a level.
    SetParFormatField(par, TParProp::OutlineLevel, outline == kUndefined32 ? 9 : outline);
    style.ResolvedCharFormat = chars;
    style.ResolvedParFormat = par;
  }

  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) {
    const TStyle& style = Doc.Styles[i];
    TXml& node = root.AddWChild("style");
    node.AddAttributeBytes("w:type", style.CharacterStyle ? "character" : "paragraph");
    // The style at index 0 is marked as the default, the one readers use for paragraphs that name
    // no style.
    if (i == 0) node.AddAttributeBytes("w:default", "1");
    node.AddAttributeBytes("w:styleId", StyleId(i));
    // The display name is used only for a style with a negative StyleId, and only when it is not
    // empty; otherwise the stored name is written.
    String name = style.DisplayName.empty() || style.StyleId >= 0 ? style.Name : style.DisplayName;
    if (DocxLowerCaseName(style.StyleId)) name = platform::ToLower(name);
    node.AddWChild("name").AddWAttribute("val", DocxXmlText(name));

    // Working copies: the properties dropped below are left out of the file only, and the
    // document's style keeps them.
    TCharFormat chars = style.CharFormat;
    TParFormat par = style.ParFormat;
    // A style based on itself is treated as having no parent, since a w:basedOn to itself would be
    // a loop.
    const TStyle* parent = style.BasedOn != kNoStyle && style.BasedOn != i ? Doc.Styles.At(style.BasedOn) : nullptr;
    if (parent) {
      DocxTextVal(node, "basedOn", StyleId(style.BasedOn));
      // A toggle the parent has on already would switch it off again if restated.
      for (const TCharProp p : {TCharProp::Bold, TCharProp::Italic, TCharProp::Strike, TCharProp::DoubleStrike,
                                TCharProp::SmallCaps, TCharProp::AllCaps, TCharProp::Shadow, TCharProp::Outline,
                                TCharProp::Emboss, TCharProp::Engrave})
        if (chars[p] == 1 && parent->ResolvedCharFormat[p] == 1) chars[p] = kUndefined32;
      // List 0 means "no list", and is worth writing only to switch off an inherited one. With a
      // parent in list 5 the 0 stays; with a parent in no list, or without a parent, it is
      // dropped.
      if (GetParFormatField(par, TParProp::List) == 0 && GetParFormatField(parent->ResolvedParFormat, TParProp::List) == 0)
        SetParFormatFieldUndefined(par, static_cast<int>(TParProp::List));
    } else if (GetParFormatField(par, TParProp::List) == 0) {
      SetParFormatFieldUndefined(par, static_cast<int>(TParProp::List));
    }
    // Left out when the next style is the style itself, which is what readers assume without the
    // element.
    if (style.Next != i && Doc.Styles.At(style.Next)) DocxTextVal(node, "next", StyleId(style.Next));
    WriteParProps(par, node.AddWChild("pPr"), &style);
    // An empty w:pPr is taken out again. This has to happen before the run properties are added,
    // while w:pPr is still the last child.
    if (node.Children.back()->Children.empty()) node.Children.pop_back();
    WriteRunProps(chars, node);
    if (style.HotKey != 0) AddOwnRecord(node, "qlx:hotKey", std::to_string(style.HotKey));
  }
  StylesMode = false;
}

// Serves footnotes and endnotes alike. A position outside 0 to 3 leaves w:pos out, a number format
// not listed falls back to "decimal", and a restart code above 2 is read as "eachPage".
void TDocxWriter::WriteNoteProps(const TNoteOptions& options, TXml& parent) {
  static constexpr std::string_view kPositions[] = {"sectEnd", "pageBottom", "beneathText", "docEnd"};
  if (options.Position >= 0 && options.Position <= 3) DocxTextVal(parent, "pos", kPositions[options.Position]);
  std::string_view format = "decimal";
  switch (options.NumberFormat) {
    case 1: format = "upperRoman"; break;
    case 2: format = "lowerRoman"; break;
    case 3: format = "upperLetter"; break;
    case 4: format = "lowerLetter"; break;
    case 9: format = "chicago"; break;
    default: break;
  }
  DocxTextVal(parent, "numFmt", format);
  DocxValElement(parent, "numStart", options.Start);
  static constexpr std::string_view kRestarts[] = {"continuous", "eachSect", "eachPage"};
  DocxTextVal(parent, "numRestart", kRestarts[std::min<size_t>(options.Restart, 2)]);
}

void TDocxWriter::WriteSectPr(const TSection& section, TXml& parent) {
  TXml& sectPr = parent.AddWChild("sectPr");
  const TPageFormat& page = section.PageFormat;
  // Children in the schema's order: the header and footer references first.
  for (int slot = 0; slot < kHeaderFooterSlotCount; ++slot) WriteHeaderFooter(section, slot, sectPr);
  WriteNoteProps(section.Footnotes, sectPr.AddWChild("footnotePr"));
  WriteNoteProps(section.Endnotes, sectPr.AddWChild("endnotePr"));
  // Matched by address, so `section` must be the very object that Sections points to. For the
  // first section, or one not in the list, no w:type is written, and readers then take the break
  // as a next-page one.
  const auto at = std::find(Sections.begin(), Sections.end(), &section);
  if (at != Sections.begin() && at != Sections.end()) {
    // The break that starts this section is the kind the previous one ends with.
    switch ((*std::prev(at))->Columns.BreakKind) {
      case SectionBreak::Continuous: DocxTextVal(sectPr, "type", "continuous"); break;
      case SectionBreak::EvenPage: DocxTextVal(sectPr, "type", "evenPage"); break;
      case SectionBreak::OddPage: DocxTextVal(sectPr, "type", "oddPage"); break;
      default: break;
    }
  }
  TXml& size = sectPr.AddWChild("pgSz");
  size.AddWIntAttribute("w", page.PageWidth);
  size.AddWIntAttribute("h", page.PageHeight);
  if (page.Landscape == 1) size.AddAttributeBytes("w:orient", "landscape");
  TXml& margins = sectPr.AddWChild("pgMar");
  margins.AddWIntAttribute("top", page.TopMargin);
  margins.AddWIntAttribute("right", page.RightMargin);
  margins.AddWIntAttribute("bottom", page.BottomMargin);
  margins.AddWIntAttribute("left", page.LeftMargin);
  margins.AddWIntAttribute("header", page.HeaderDistance);
  margins.AddWIntAttribute("footer", page.FooterDistance);
  margins.AddWIntAttribute("gutter", 0);
  if (page.LineNumberingCountBy > 0) {
    TXml& lines = sectPr.AddWChild("lnNumType");
    lines.AddWIntAttribute("countBy", page.LineNumberingCountBy);
    if (page.LineNumberingDistance > 0) lines.AddWIntAttribute("distance", page.LineNumberingDistance);
    // The written start is one below the model's: a start of 1 goes out as 0.
    lines.AddWIntAttribute("start", page.LineNumberingStart - 1);
    // Codes other than 1 and 2 write no w:restart, which in the format means restarting on each
    // page.
    if (page.LineNumberingRestart == 1) lines.AddAttributeBytes("w:restart", "newSection");
    if (page.LineNumberingRestart == 2) lines.AddAttributeBytes("w:restart", "continuous");
  }
  // These codes have their own order, unlike those for lists and notes: 1 is "lowerLetter" here
  // but "upperRoman" there, so the tables cannot be shared.
  static constexpr std::string_view kPageNumbers[] = {"decimal", "lowerLetter", "upperLetter", "lowerRoman",
                                                      "upperRoman"};
  TXml& pageNumbers = sectPr.AddWChild("pgNumType");
  pageNumbers.AddAttributeBytes("w:fmt", kPageNumbers[std::min<size_t>(section.PageNumberFormat, 4)]);
  // -1 means the section numbers on from the previous one, which the format expresses by leaving
  // w:start out.
  if (section.PageNumberStart != -1) pageNumbers.AddWIntAttribute("start", section.PageNumberStart);
  const TSectColumns& columns = section.Columns;
  TXml& cols = sectPr.AddWChild("cols");
  if (!columns.EqualColumns) cols.AddAttributeBytes("w:equalWidth", "0");
  if (columns.SeparatorLine) cols.AddAttributeBytes("w:sep", "1");
  cols.AddWIntAttribute("space", columns.ColumnSpacing);
  if (columns.ColumnCount >= 2) {
    // The cap limits both the number written and the loop over the column table below.
    const int32_t count = std::min(columns.ColumnCount, kMaxSectionColumns);
    cols.AddWIntAttribute("num", count);
    if (!columns.EqualColumns)
      for (int32_t c = 0; c < count; ++c) {
        TXml& col = cols.AddWChild("col");
        col.AddWIntAttribute("w", columns.Columns[static_cast<size_t>(c)].Width);
        // A gap belongs to the column before it, so the last column has none: three columns write
        // gaps for the first two.
        if (c + 1 < count) col.AddWIntAttribute("space", columns.Columns[static_cast<size_t>(c)].Gap);
      }
  }
  if (page.EndnotesNotAtSectionEnd) sectPr.AddWChild("noEndnote");
  if (page.DifferentFirstPage) sectPr.AddWChild("titlePg");
}

// Writes the header or footer of one slot as a part of its own and adds the reference to it to
// `sectPr`. An empty slot, a section whose end lies outside the range, or an empty story at the
// start of the range adds nothing and uses up no file number.
void TDocxWriter::WriteHeaderFooter(const TSection& section, int slot, TXml& sectPr) {
  const TField* container = DocxStoryObject(Doc, section.HeaderFooter[static_cast<size_t>(slot)], TStory::HeadersFooters);
  if (!container) return;
  // Only a section whose end is written carries its headers and footers.
  const bool sectionEndWritten = section.LastPar < Range.End.Par ||
                                 (section.LastPar == Range.End.Par &&
                                  Range.End.Offset >= Doc.Paragraph(section.LastPar).Length);
  // If the section's last paragraph is number 12 with length 30, a range ending at offset 30 of it
  // includes the section's end, while one ending at offset 10 does not.
  if (!sectionEndWritten) return;
  const int32_t first = container->Range.Start.Par;
  const int32_t last = container->Range.End.Par;
  // An empty story can be dropped only for a section that begins at or before the range's start,
  // where there is nothing to inherit. In a later section a missing reference would let readers
  // carry on the previous section's header, so the empty one is written.
  if (first == last && Doc.Paragraph(first).Length <= 1 && section.FirstPar <= Range.Start.Par) return;

  // Slots 0, 1 and 4 are the even, default and first-page headers; 2, 3 and 5 are the footers in
  // the same order. This test and kTypes below must stay in step with that layout.
  const bool footer = slot == 2 || slot == 3 || slot == 5;
  // Headers and footers count separately across the whole write, giving header1.xml, footer1.xml,
  // header2.xml.
  const std::string file = (footer ? "footer" : "header") + std::to_string(footer ? FooterCounter++ : HeaderCounter++) + ".xml";
  TDocxWritePart& part = NewPart("word/" + file, footer ? "w:ftr" : "w:hdr", true);
  AddBodyNamespaces(*part.Root);
  AddContentTypeOverride("/word/" + file, std::string("application/vnd.openxmlformats-officedocument.wordprocessingml.") +
                                              (footer ? "footer" : "header") + "+xml");
  TXml& reference = sectPr.AddWChild(footer ? "footerReference" : "headerReference");
  static constexpr std::string_view kTypes[] = {"even", "default", "even", "default", "first", "first"};
  reference.AddAttributeBytes("w:type", kTypes[slot]);
  // The relationship belongs to the document part and not to the new one, because the w:sectPr
  // that uses the identifier is in the document.
  reference.AddAttributeBytes("r:id", AddRelationship(*DocumentPart, footer ? "/footer" : "/header", file));
  // The story's paragraphs are outside the main text's writing state.
  TDocxParState* outerPar = std::exchange(ParState, nullptr);
  // Covers the story from its first paragraph to the end of its last one, whatever offsets the
  // container itself has.
  const TDocRange range{{first, 0}, {last, Doc.Paragraph(last).Length}};
  WriteStory(range, part, *part.Root);
  // Puts back the paragraph that was being written, if there was one, so that its writing can go
  // on after the section properties.
  ParState = outerPar;
}

}  // namespace qlx
