#include "engine/readers/odt/OdtReader.h"
#include "engine/readers/loader/ReaderSupport.h"

#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/objects/PictureFiles.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/readers/docx/DocxPackage.h"
#include "engine/readers/loader/LoadContext.h"
#include "engine/readers/odt/OdtReaderState.h"
#include "engine/readers/odt/OdtUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace qlx {

namespace {

constexpr int32_t kMinOdtZoom = 10;
constexpr int32_t kMaxOdtZoom = 500;

// A part parsed in the reader's text mode; nullptr when the package has no such part or it
// holds no element. A part that is there but damaged or refused by the caps breaks the read.
TXmlTreePtr ParseOdtPart(TUnpackedZip& zip, std::string_view name, bool mixedContent, TZipSpending& spending) {
  const TZipEntry* entry = zip.Find(platform::Utf8ToUtf16(name));
  if (!entry) return nullptr;
  if (entry->UncompressedSize > kMaxDocxXmlPartSize || !spending.Spend(*entry)) throw TOdtBroken{};
  std::optional<TZipBytes> bytes = TUnpackedZip::ReadBlock(*entry);
  if (!bytes) throw TOdtBroken{};
  TXmlParseOptions options;
  options.OdtMode = true;
  options.MixedContent = mixedContent;
  options.ClassifyName = ClassifyOdtName;
  TXmlParseResult parsed = ParseXml(std::move(bytes->Data), bytes->Size, options);
  if (parsed.Status == TXmlParseStatus::NoElement) return nullptr;
  if (parsed.Status != TXmlParseStatus::Ok) throw TOdtBroken{};
  return std::move(parsed.Root);
}

// Whether the parts the reader opens at once fit the package's budgets together: they are
// weighed before the first is inflated, so a package they would take past its budgets only
// together is refused before it costs anything.
bool OdtPartsFit(TUnpackedZip& zip, const TZipSpending& spending) {
  std::vector<const TZipEntry*> entries;
  for (const char16_t* name : {u"content.xml", u"styles.xml", u"settings.xml", u"meta.xml"})
    if (const TZipEntry* entry = zip.Find(name)) entries.push_back(entry);
  return spending.Fits(entries);
}

bool HasDescendantNamed(const TXmlNode& node, std::string_view name) {
  for (const auto& child : node.Children)
    if (child->Name == name || HasDescendantNamed(*child, name)) return true;
  return false;
}

// Encrypted parts are listed in the manifest with their encryption data; their bytes are
// cipher text, which would read as garbage.
bool IsEncryptedOdtPackage(TUnpackedZip& zip, TZipSpending& spending) {
  const TXmlTreePtr manifest = ParseOdtPart(zip, "META-INF/manifest.xml", false, spending);
  return manifest && HasDescendantNamed(*manifest, "manifest:encryption-data");
}

const TXmlNode& OrEmpty(const TXmlTreePtr& root) { return root ? *root : TXmlNode::Empty(); }

// The item of that name among the items of a settings group; empty when absent.
const TXmlNode& SettingsItem(const TXmlNode& group, StringView name) {
  return group.ChildWithAttribute("config:config-item", "config:name", name);
}

}  // namespace

TOdtReader::TOdtReader(TLoadContext& context, TUnpackedZip& zip, TOdtParts& parts)
    : C(context),
      Doc(context.Doc),
      Zip(zip),
      Content(OrEmpty(parts.Content)),
      StylesRoot(OrEmpty(parts.Styles)),
      SettingsRoot(OrEmpty(parts.Settings)),
      MetaRoot(OrEmpty(parts.Meta)) {}

TOdtReader::~TOdtReader() = default;

std::optional<Bytes> TOdtReader::EntryBytes(StringView href) {
  std::optional<std::string> path = TDocxPackage::ResolveTarget(std::string(), href);
  if (!path) return std::nullopt;
  const TZipEntry* entry = Zip.Find(platform::Utf8ToUtf16(*path));
  // A missing, oversized or damaged picture is left out; the rest of the document still reads.
  if (!entry || entry->UncompressedSize > kMaxDocxPictureSize || !Spending.Spend(*entry)) return std::nullopt;
  return TUnpackedZip::Read(*entry);
}

TObjHandle TOdtReader::PictureFromEntry(StringView href) {
  if (PicturesMade >= kMaxOdtPictures) return kNoObject;
  const std::optional<Bytes> bytes = EntryBytes(href);
  if (!bytes) return kNoObject;
  ++PicturesMade;
  return CreatePictureShapeFromBytes(Doc, *bytes, href, PictureType::Detect, PictureFlag::Silent);
}

void TOdtReader::ReadSettings() {
  const TXmlNode& settings = SettingsRoot.ChildByName("office:settings");
  const TXmlNode& view = settings.ChildWithAttribute("config:config-item-set", "config:name", u"ooo:view-settings");
  const TXmlNode& views = view.ChildWithAttribute("config:config-item-map-indexed", "config:name", u"Views");
  const TXmlNode& first = views.ChildByName("config:config-item-map-entry");
  if (!first.IsEmpty()) {
    const int32_t type = SettingsItem(first, u"ZoomType").TextAsInteger(0);
    // The file's kinds: 1 optimal (text width), 2 whole page, 3 page width.
    switch (type) {
      case 1: Doc.ZoomKind = 3; break;
      case 2: Doc.ZoomKind = 2; break;
      case 3: Doc.ZoomKind = 1; break;
      default: Doc.ZoomKind = 0; break;
    }
    const int32_t factor = SettingsItem(first, u"ZoomFactor").TextAsInteger(100);
    Doc.SetZoom(std::clamp(factor, kMinOdtZoom, kMaxOdtZoom));
  }
  const TXmlNode& configuration =
      settings.ChildWithAttribute("config:config-item-set", "config:name", u"ooo:configuration-settings");
  const TXmlNode& relative = SettingsItem(configuration, u"TabsRelativeToIndent");
  TabsRelativeToIndent = relative.IsEmpty() || relative.Text != u"false";
}

// Links of a table of contents that point at headings by their text get bookmarks of their own
// at those headings, in order, within the outline limit each link was read under.
void TOdtReader::BindTocLinks() {
  std::set<String> names;
  for (const auto& field : Doc.RangeObjects())
    if (field->Kind == TRangeKind::Bookmark) names.insert(field->Code);
  std::vector<TField*> links;
  std::vector<int32_t> limits;
  for (const auto& field : Doc.RangeObjects()) {
    if (field->Kind != TRangeKind::Field || field->FieldType() != TFieldType::Hyperlink) continue;
    const THyperlink link = ParseHyperlinkFieldCode(field->Code);
    if (names.contains(link.Bookmark) || link.Bookmark.size() <= 8 || !StringView(link.Bookmark).ends_with(u"|outline"))
      continue;
    const auto limit = LinkOutlineLimits.find(Doc.HandleOf(field.get()));
    links.push_back(field.get());
    limits.push_back(limit == LinkOutlineLimits.end() ? 9 : limit->second);
  }
  size_t next = 0;
  int32_t number = 1;
  for (int32_t i = Doc.GetStoryStart(TStory::Main); i <= Doc.GetStoryEnd(TStory::Main) && next < links.size(); ++i) {
    TPar& par = Doc.Paragraph(i);
    const int32_t level = GetParFormatField(par.Format, TParProp::OutlineLevel);
    if (par.Length == 0 || level == kUndefined32 || level >= limits[next]) continue;
    String name;
    do name = u"h" + platform::Utf8ToUtf16(std::to_string(number++));
    while (names.contains(name));
    names.insert(name);
    const TObjHandle bookmark = Doc.AddRangeObject(NewBookmark(name));
    InsertFormatTag(par.Text, 0, static_cast<uint8_t>(TTagKind::RangeEnd), bookmark);
    InsertFormatTag(par.Text, 0, static_cast<uint8_t>(TTagKind::RangeBegin), bookmark);
    par.TextChanged();
    TField& link = *links[next++];
    const THyperlink parsed = ParseHyperlinkFieldCode(link.Code);
    link.Code = BuildHyperlinkFieldCode(parsed.Target, name, parsed.Tooltip);
  }
}

// Chapter fields name the heading styles by their default names; each level takes the style
// that most paragraphs of that level use.
void TOdtReader::AdjustChapterFields() {
  const TStyleList& styles = Doc.Styles;
  std::vector<int32_t> uses(static_cast<size_t>(styles.Count()), 0);
  for (int32_t i = Doc.GetStoryStart(TStory::Main); i <= Doc.GetStoryEnd(TStory::Main); ++i) {
    // The paragraph still being filled (empty, its format not set yet) uses no style.
    if (Doc.Paragraph(i).Length == 0) continue;
    const int32_t style = GetParFormatField(Doc.Paragraph(i).Format, TParProp::Style);
    if (style < 0 || style >= styles.Count()) continue;
    const int32_t level = GetParFormatField(styles[style].ResolvedParFormat, TParProp::OutlineLevel);
    if (level != 9 && level != kUndefined32) ++uses[static_cast<size_t>(style)];
  }
  std::array<int32_t, 9> chosen;
  chosen.fill(-1);
  for (int32_t s = 0; s < styles.Count(); ++s) {
    const int32_t level = GetParFormatField(styles[s].ResolvedParFormat, TParProp::OutlineLevel);
    if (level < 0 || level > 8 || uses[static_cast<size_t>(s)] == 0) continue;
    int32_t& best = chosen[static_cast<size_t>(level)];
    if (best < 0 || uses[static_cast<size_t>(s)] >= uses[static_cast<size_t>(best)]) best = s;
  }
  for (const auto& field : Doc.RangeObjects()) {
    if (field->Kind != TRangeKind::Field || field->FieldType() != TFieldType::StyleRef) continue;
    const size_t open = field->Code.find(u'"');
    const size_t close = open == String::npos ? String::npos : field->Code.find(u'"', open + 1);
    if (close == String::npos) continue;
    const String name = field->Code.substr(open + 1, close - open - 1);
    if (styles.IndexOfName(name) < 0 || name.empty() || name.back() < u'1' || name.back() > u'9') continue;
    const int32_t style = chosen[static_cast<size_t>(name.back() - u'1')];
    if (style >= 0) field->Code = u"STYLEREF \"" + styles[style].Name + u"\"";
  }
}

void TOdtReader::ApplyFixups() {
  BindTocLinks();
  if (HasChapterField) AdjustChapterFields();
}

void TOdtReader::Read() {
  ReadSettings();
  ListDepth = -1;
  CurList = kNoObject;
  TocOutlineLimit = 9;
  PendingMasterPage.clear();
  Sections = Doc.SectionsInOrder();
  if (Sections.empty()) AppendSection();
  ReadStyles();
  EmittedFmt = DefaultCharFormat();
  CurPar = C.CurPar;
  ReadBody(Content.Descendant({"office:body", "office:text"}));
  ReadBody(MetaRoot.ChildByName("office:meta"));
  // A bookmark that never ended ends with the text.
  for (size_t i = C.OpenFields.size(); i-- > 0;) CurPar->AppendTag(TTagKind::RangeEnd, C.OpenFields[i]);
  C.OpenFields.clear();
  ApplyFixups();
  for (int32_t i = 0; i < Doc.ParagraphCount(); ++i) Doc.Paragraph(i).NormalizeTags();
  for (auto& story : C.StoryPars)
    for (auto& par : story) par->NormalizeTags();
  Doc.MarkSectionBoundsStale();
  C.CurPar = &Doc.Paragraph(Doc.GetStoryEnd(TStory::Main));
}

bool ReadOdtForLoad(TLoadContext& c) {
  std::unique_ptr<TUnpackedZip> own;
  TUnpackedZip* zip = PackageForLoad(c, own);
  if (!zip) return false;
  TOdtParts parts;
  TZipSpending spending(kMaxDocxUnpackedTotal);
  try {
    if (IsEncryptedOdtPackage(*zip, spending)) {
      ShowInformationFmtW(std::string(kOdtEncryptedRefused), c.Options.FileName);
      c.Doc.SetModeFlag(DocMode::LoadErrorReported, true);
      return false;
    }
    if (!OdtPartsFit(*zip, spending)) throw TOdtBroken{};
    parts.Content = ParseOdtPart(*zip, "content.xml", true, spending);
    parts.Styles = ParseOdtPart(*zip, "styles.xml", true, spending);
    parts.Settings = ParseOdtPart(*zip, "settings.xml", false, spending);
    parts.Meta = ParseOdtPart(*zip, "meta.xml", false, spending);
  } catch (const TOdtBroken&) {
    return false;
  }
  TOdtReader reader(c, *zip, parts);
  reader.Spending = spending;
  reader.Read();
  return true;
}

void RegisterOdtFormatReader() {
  if (!FormatReaderFor(kFormatOdt)) SetFormatReader(kFormatOdt, &ReadOdtForLoad);
}

}  // namespace qlx
