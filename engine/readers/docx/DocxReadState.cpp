/*
 * Finds the parts of a DOCX package by content type, parses them, and then drives the whole read
 * into the document. OpenParts must have returned true before Read runs, since Read uses the main
 * part without checking it. The other parts are optional, and their readers skip a null one. Read
 * first sets the defaults that later steps build on (sections, note options, body font), then
 * reads numbering, styles and body, and finally settles what could not be decided while text was
 * still arriving.
 */
#include "engine/readers/docx/DocxReadState.h"

#include "engine/model/fonts/FontRegistry.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/readers/odt/OdtUnits.h"
#include "engine/readers/loader/ReaderSupport.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr std::string_view kDocxOfficeTypes = "application/vnd.openxmlformats-officedocument.";
constexpr std::string_view kDocxMacroEnabledTypes = "application/vnd.ms-word.";
constexpr std::string_view kDocxPackageTypes = "application/vnd.openxmlformats-package.";
constexpr int32_t kMinDocxZoom = 10;
constexpr int32_t kMaxDocxZoom = 500;

// Only the end of the type is compared, because the transitional and strict forms of the standard
// use different URIs that both end in, say, "/header".
bool IsDocxRelationshipOfType(const TXmlNode& relationship, std::string_view suffix) {
  return relationship.AttributeBytes("Type").ends_with(suffix);
}

}  // namespace

TDocxReadState::TDocxReadState(TLoadContext& context, TDocxPackage& package)
    : C(context), Doc(context.Doc), Package(package) {}

// Takes the content type without its prefix and adds only the office document one, so
// macro-enabled and core property types can't be found through it.
const TDocxPart* TDocxReadState::PartByType(std::string_view type, bool trim) {
  return Package.PartByType(std::string(kDocxOfficeTypes) + std::string(type), trim);
}

// There are two ways to fail: false when the content types can't be read or no main part with
// content is found, and TDocxBroken when the parts don't fit together.
bool TDocxReadState::OpenParts() {
  if (!Package.ReadContentTypes()) return false;
  // The main document is opened unpacked only: its body is read as it is parsed.
  Main = Package.PartByType(std::string(kDocxOfficeTypes) + "wordprocessingml.document.main+xml", true, true);
  if (!Main) Main = Package.PartByType(std::string(kDocxOfficeTypes) + "wordprocessingml.template.main+xml", true, true);
  // Macro-enabled documents and templates: their text is read, their macro project never.
  if (!Main)
    Main = Package.PartByType(std::string(kDocxMacroEnabledTypes) + "document.macroEnabled.main+xml", true, true);
  if (!Main)
    Main = Package.PartByType(std::string(kDocxMacroEnabledTypes) + "template.macroEnabledTemplate.main+xml", true,
                              true);
  // Last resort for a package whose content types name no known main part: the conventional path.
  if (!Main) Main = Package.PartByPath("word/document.xml", true, true);
  if (!Main || !SurveyMainPart()) return false;
  // The parts opened now, weighed together before the first is inflated: a package they
  // would take past its budgets only together is refused before it costs anything.
  struct TOpenedPart {
    std::string_view Prefix;
    const char* Type;
    bool Trim;
    // The member that receives the part. Since one table drives both the weighing and the opening,
    // a part added here gets both.
    const TDocxPart* TDocxReadState::*Slot;
  };
  const TOpenedPart parts[] = {
      {kDocxOfficeTypes, "wordprocessingml.settings+xml", false, &TDocxReadState::SettingsPart},
      {kDocxOfficeTypes, "theme+xml", false, &TDocxReadState::ThemePart},
      {kDocxPackageTypes, "core-properties+xml", false, &TDocxReadState::CorePart},
      {kDocxOfficeTypes, "extended-properties+xml", false, &TDocxReadState::AppPart},
      {kDocxOfficeTypes, "wordprocessingml.numbering+xml", false, &TDocxReadState::NumberingPart},
      {kDocxOfficeTypes, "wordprocessingml.styles+xml", false, &TDocxReadState::StylesPart},
      {kDocxOfficeTypes, "wordprocessingml.footnotes+xml", true, &TDocxReadState::Footnotes},
      {kDocxOfficeTypes, "wordprocessingml.endnotes+xml", true, &TDocxReadState::Endnotes},
  };
  const TXmlNode& relationships = Main->Rels ? *Main->Rels : TXmlNode::Empty();
  std::vector<std::string> headersAndFooters;
  for (const auto& relationship : relationships.Children)
    if (IsDocxRelationshipOfType(*relationship, "/header") || IsDocxRelationshipOfType(*relationship, "/footer"))
      if (const StringView* id = relationship->FindAttribute("Id"))
        if (auto path = Package.PathByRelationship(*Main, *id)) headersAndFooters.push_back(*path);
  std::vector<std::string> opened = headersAndFooters;
  // A type the package lacks has no path and adds nothing to the weighing.
  for (const TOpenedPart& part : parts)
    if (auto path = Package.PathByType(std::string(part.Prefix) + part.Type)) opened.push_back(*path);
  if (!Package.PartsFit(opened)) throw TDocxBroken{};
  for (const TOpenedPart& part : parts)
    this->*part.Slot = Package.PartByType(std::string(part.Prefix) + part.Type, part.Trim);
  // Headers and footers are opened now too: one that is damaged fails the read before the
  // document is touched.
  for (const std::string& path : headersAndFooters) Package.PartByPath(path, true);
  return true;
}

// Gives kUndefined32 when there is no font manager or no name, so callers must be ready for an
// undefined font.
int32_t TDocxReadState::FontOfName(StringView name) {
  TFontManager* fonts = GetFontManager();
  if (!fonts || name.empty()) return kUndefined32;
  return fonts->FindOrAddFont(name, 1);
}

// Needs at least one section, which Read ensures beforehand. An element that is absent leaves the
// document's value as it was; the fallbacks below serve elements present without a usable number.
void TDocxReadState::ReadSettings() {
  if (!SettingsPart) return;
  TPageFormat& first = Sections.front()->PageFormat;
  for (const auto& child : SettingsPart->Tree().Children) {
    const TXmlNode& node = *child;
    switch (DocxElementOf(node)) {
      case TDocxElement::AutoHyphenation: Doc.AutoHyphenation = DocxToggle(node, false); break;
      case TDocxElement::DefaultTabStop:
        // In twips: 720 is half an inch and 31680 is 22 inches. A stated 5 becomes 15, so the
        // interval never reaches zero.
        Doc.DefaultTabInterval = std::clamp(DocxInt(node, "w:val").value_or(720), 15, 31680);
        break;
      // The sense is reversed: the element forbids hyphenating capitals while the field permits
      // it, so on stores 0.
      case TDocxElement::DoNotHyphenateCaps: Doc.HyphenationCapitals = DocxToggle(node, false) ? 0 : 1; break;
      case TDocxElement::EndnotePr: ReadNoteProps(EndnoteProps, node); break;
      case TDocxElement::FootnotePr: ReadNoteProps(FootnoteProps, node); break;
      // Set on the first section's page format only, as is MirrorMargins below.
      case TDocxElement::EvenAndOddHeaders: first.FacingPages = static_cast<int8_t>(DocxToggle(node, false)); break;
      case TDocxElement::HyphenationZone:
        Doc.HyphenationZone = std::clamp(DocxInt(node, "w:val").value_or(360), 0, 31680);
        break;
      case TDocxElement::MirrorMargins: first.MirrorMargins = static_cast<int8_t>(DocxToggle(node, false)); break;
      case TDocxElement::Zoom: {
        const Bytes kind = node.AttributeBytes("w:val");
        Doc.ZoomKind = kind == "bestFit" ? 1 : kind == "textFit" ? 2 : kind == "fullPage" ? 3 : 0;
        // The percentage is optional; without it the document's zoom stays. A stated 5 becomes 10
        // and 900 becomes 500.
        if (node.FindAttribute("w:percent"))
          Doc.SetZoom(std::clamp(DocxInt(node, "w:percent").value_or(100), kMinDocxZoom, kMaxDocxZoom));
        break;
      }
      default: break;
    }
  }
}

// Both names stay empty when the theme or a typeface is missing, and Read tests MinorFont for
// that.
void TDocxReadState::ReadTheme() {
  if (!ThemePart) return;
  const TXmlNode& scheme = ThemePart->Tree().Descendant({"a:themeElements", "a:fontScheme"});
  MinorFont = scheme.Descendant({"a:minorFont", "a:latin"}).Attribute("typeface").value_or(String());
  MajorFont = scheme.Descendant({"a:majorFont", "a:latin"}).Attribute("typeface").value_or(String());
}

void TDocxReadState::ReadDocProps() {
  if (CorePart) {
    const TXmlNode& root = CorePart->Tree();
    // An absent or empty element keeps the value the document already has.
    const auto text = [&](std::string_view name, String& field) {
      if (const TXmlNode& node = root.ChildByName(name); !node.IsEmpty() && !node.Text.empty()) field = node.Text;
    };
    text("dc:title", Doc.Title);
    text("dc:subject", Doc.Subject);
    text("dc:creator", Doc.Author);
    text("cp:keywords", Doc.Keywords);
    text("dc:description", Doc.Comments);
    text("cp:lastModifiedBy", Doc.LastSavedBy);
    text("cp:category", Doc.Category);
    // A date that doesn't parse leaves the time unchanged. The creation time also goes to the load
    // context.
    if (const auto when = OdtDateTime(root.ChildByName("dcterms:created").Text)) {
      Doc.CreationTime = *when;
      C.ReadCreationTime = *when;
    }
    if (const auto when = OdtDateTime(root.ChildByName("dcterms:modified").Text)) Doc.ModificationTime = *when;
    if (const auto when = OdtDateTime(root.ChildByName("cp:lastPrinted").Text)) Doc.PrintTime = *when;
  }
  if (AppPart) {
    const TXmlNode& root = AppPart->Tree();
    if (const TXmlNode& node = root.ChildByName("Company"); !node.Text.empty()) Doc.Company = node.Text;
    if (const TXmlNode& node = root.ChildByName("Manager"); !node.Text.empty()) Doc.Manager = node.Text;
    if (const auto minutes = ParseXmlInteger(root.ChildByName("TotalTime").Text)) SetFileEditingMinutes(Doc, *minutes);
    // The program's own files keep the caret and a few settings among their properties.
    if (const auto par = ParseXmlInteger(root.ChildByName("qlx:caretPosPar").Text)) C.CaretPar = std::max(*par, 0);
    if (const auto offset = ParseXmlInteger(root.ChildByName("qlx:caretPosChar").Text))
      C.CaretOffset = std::max(*offset, 0);
    // Each slot is set on its own, so a missing property leaves the other two and its own old
    // value intact.
    if (const auto kind = ParseXmlInteger(root.ChildByName("qlx:wrtTargType").Text)) Doc.WritingTarget[0] = *kind;
    if (const auto target = ParseXmlInteger(root.ChildByName("qlx:wrtTarg").Text)) Doc.WritingTarget[1] = *target;
    if (const auto relative = ParseXmlInteger(root.ChildByName("qlx:wrtTargRelTo").Text))
      Doc.WritingTarget[2] = *relative;
    if (const auto selection = ParseXmlInteger(root.ChildByName("qlx:tblSelType").Text))
      Doc.TableSelectionKind = *selection;
  }
}

// A separator note with no separator in it turns the separator line off for its kind of
// note; a notes part without a separator note leaves the document's choice alone.
void TDocxReadState::ReadNoteSeparators() {
  // Looks only at runs directly inside the note's paragraphs; a separator nested deeper doesn't
  // count.
  const auto drawn = [](const TXmlNode& note) {
    for (const auto& par : note.Children) {
      if (par->Name != "w:p") continue;
      for (const auto& run : par->Children)
        if (run->Name == "w:r" && !run->ChildByName("w:separator").IsEmpty()) return true;
    }
    return false;
  };
  // The number is the bit of that kind in NoteSeparator: with both on (3), an empty footnote
  // separator gives 3 & ~1 = 2, leaving endnotes on.
  const std::pair<const TDocxPart*, uint8_t> kinds[] = {{Footnotes, 1}, {Endnotes, 2}};
  for (const auto& [part, bit] : kinds) {
    if (!part) continue;
    const char* element = bit == 1 ? "w:footnote" : "w:endnote";
    for (const auto& note : part->Tree().Children) {
      if (note->Name != element || note->AttributeBytes("w:type") != "separator") continue;
      if (!drawn(*note)) Doc.NoteSeparator = static_cast<uint8_t>(Doc.NoteSeparator & ~bit);
      // The first separator note decides, whether or not it draws a line; later ones are ignored.
      break;
    }
  }
}

void TDocxReadState::Read() {
  Sections = Doc.SectionsInOrder();
  // The lines below take Sections.front(), so the list may not stay empty.
  if (Sections.empty()) AppendSection();
  SectionsMade = Sections.size();
  // Copied before ReadSettings, which changes these copies, so options the settings don't state
  // keep the section's values.
  FootnoteProps = Sections.front()->Footnotes;
  EndnoteProps = Sections.front()->Endnotes;
  ReadNoteSeparators();
  ReadSettings();
  ReadTheme();
  // Text without a font of its own is in the theme's body font.
  C.CharFmt[TCharProp::Font] = FontOfName(MinorFont.empty() ? StringView(u"Times New Roman") : StringView(MinorFont));
  ReadDocProps();
  ReadNumbering();
  ReadStyles();

  Current = Main;
  CurPar = C.CurPar;
  CurPar->Format = C.ParFmt;
  // A main part named again by a relationship has been parsed into a tree meanwhile.
  if (Main->Root) {
    // The tree now supplies the body, so the pieces held for streaming are let go.
    BodyStreamed = false;
    MainPieces = TDocxPartPieces();
  }
  if (!BodyStreamed) {
    const TXmlNode& body = Main->Tree().ChildByName("w:body");
    CollectSectionProps(body, 0);
    // The body's own properties belong to the last section and so go last: two paragraphs ending
    // sections plus this one make three entries. It is added even when the body has none, so the
    // list is never empty for StartNextSection.
    SectionProps.push_back(&body.ChildByName("w:sectPr"));
    StartNextSection();
    ReadContainer(body);
  } else {
    ReadMainBody();
  }

  // A bookmark that never ended ends with the text.
  for (auto it = OpenBookmarks.rbegin(); it != OpenBookmarks.rend(); ++it) CurPar->AppendTag(TTagKind::RangeEnd, it->second);
  OpenBookmarks.clear();
  // Styles are altered only after the body, so paragraphs and runs were read against styles that
  // still had their clearing tab stops and flipping values.
  for (int32_t i = 0; i < Doc.Styles.Count(); ++i) DropClearTabStops(Doc.Styles[i].ParFormat);
  SettleCharacterStyleToggles();
  // Comes after the bookmark ends above, so the tags they added are normalized too.
  for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) Doc.Paragraph(i).NormalizeTags();
  Doc.MarkSectionBoundsStale();
  // Leaves the context at the last paragraph of the main story, where the text read ends.
  C.CurPar = &Doc.Paragraph(Doc.GetStoryEnd(TStory::Main));
}

}  // namespace qlx
