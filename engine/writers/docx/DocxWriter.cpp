// The DOCX package: content types, relationships (one identifier counter for the whole
// package), the core and app properties with the program's own records, the settings part,
// the media files (equal pictures stored once) and the zip that holds it all.
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/docx/DocxWriter.h"

#include "engine/model/document/Doc.h"
#include "engine/model/shapes/DocGraphic.h"
#include "engine/model/fields/Field.h"
#include "engine/model/sections/Section.h"
#include "engine/model/shapes/Shape.h"
#include "engine/operations/statistics/EditingTime.h"
#include "engine/writers/docx/DocxWriterState.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/packages/Crc32.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/SettingsVersion.h"
#include "foundation/packages/ZipFile.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace qlx {

namespace {

constexpr std::string_view kDocxRelsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view kDocxOfficeRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kDocxWordTypePrefix = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
constexpr const char* kDocxXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

// The extension table the reader shares: extension and content type.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kDocxExtensions = {{
    {"emf", "image/x-emf"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"rels", "application/vnd.openxmlformats-package.relationships+xml"},
    {"wmf", "image/x-wmf"},
    {"xml", "application/xml"},
}};
// These constants are positions in kDocxExtensions and also index DefaultWritten. Reordering the
// table means renumbering them.
constexpr int kDocxJpegExtension = 1;
constexpr int kDocxPngExtension = 2;
constexpr int kDocxRelsExtension = 3;
constexpr int kDocxXmlExtension = 5;

// "Save cursor &position to document files".
constexpr uint32_t kDocxSaveCaretFlag = 0x8;
// A writing target whose current count is not known.
constexpr int32_t kDocxUnknownCount = 2147483647;

// "settings" becomes
// "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml".
std::string DocxWordType(std::string_view word) { return std::string(kDocxWordTypePrefix) + std::string(word) + "+xml"; }

// The program's version: four numbers joined by points.
std::string DocxProgramVersion() {
  const int32_t v = kProgramSettingsVersion;
  return std::to_string(v / 10000000) + "." + std::to_string(v / 100000 % 100) + "." + std::to_string(v / 1000 % 100) +
         "." + std::to_string(v % 1000);
}

// "2024-05-06T07:08:09Z"; empty for a time that is no date.
std::string DocxIsoTime(double serial) {
  const std::optional<TLocalDateTime> t = DateTimeFromSerial(serial);
  // The empty result makes WriteDocxProperties leave the date element out.
  if (!t) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%d-%.2d-%.2dT%.2d:%.2d:%.2dZ", t->Year, t->Month, t->Day, t->Hour, t->Minute,
                t->Second);
  return text;
}

void DocxTextChild(TXml& parent, std::string_view name, const String& text) {
  // An empty property makes no element at all, rather than an empty one.
  if (text.empty()) return;
  parent.AddChild(name).Text = DocxXmlText(text);
}

// The folder of a part path with its trailing '/', or empty at the package root.
std::string DocxFolderOf(const std::string& path) {
  // The slash stays with the folder, so a path can be rebuilt by plain joining:
  // "word/document.xml" splits into "word/" and "document.xml".
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string DocxFileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Plain byte order. It puts "[Content_Types].xml" ahead of "_rels/.rels", "docProps/" and "word/",
// because '[' sorts before '_' and the small letters.
bool DocxPartPathLess(const std::string& a, const std::string& b) { return a < b; }

}  // namespace

// XML 1.0 allows no control characters below 0x20 except tab, line feed and carriage return, not
// even escaped. One left in a title would make the part unreadable, so they are dropped here.
String DocxXmlText(StringView text) {
  String out;
  out.reserve(text.size());
  for (const char16_t c : text)
    if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r') out.push_back(c);
  return out;
}

std::string DocxColorValue(uint32_t color) {
  // This value must be caught first: the formatting below keeps just the low 24 bits and would
  // turn it into an ordinary colour.
  if (color == kColorAuto) return "auto";
  char text[8];
  // The model keeps red in the low byte, while the file wants red first. 0x00336699 becomes
  // "996633". The masks limit the result to six digits, which with the terminator fit the buffer
  // of eight.
  std::snprintf(text, sizeof text, "%.6X", ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF));
  return text;
}

// An on/off element without a value counts as on in WordprocessingML. Off has to be written as
// "0", since leaving the element out would let the style's setting show through.
void DocxOnOff(TXml& parent, std::string_view localName, bool on) {
  TXml& element = parent.AddWChild(localName);
  if (!on) element.AddWAttribute("val", u"0");
}

void DocxValElement(TXml& parent, std::string_view localName, int64_t value) {
  parent.AddWChild(localName).AddWIntAttribute("val", value);
}

void DocxTextVal(TXml& parent, std::string_view localName, std::string_view value) {
  parent.AddWChild(localName).AddAttributeBytes("w:val", value);
}

TDocxWriter::TDocxWriter(TSaveContext& context) : Context(context), Doc(context.Doc) {}

TDocxWriter::~TDocxWriter() = default;

// The part is held through its own pointer, so the returned reference stays good while more parts
// are added. Run keeps such references for the content types and the document part. The
// preserveSpaces flag is used when Run turns the part into text.
TDocxWritePart& TDocxWriter::NewPart(std::string path, std::string_view rootName, bool preserveSpaces) {
  auto part = std::make_unique<TDocxWritePart>();
  part->Path = std::move(path);
  part->Root = NewXmlNode();
  part->Root->Name = Bytes(rootName);
  part->PreserveSpaces = preserveSpaces;
  Parts.push_back(std::move(part));
  return *Parts.back();
}

void TDocxWriter::AddContentTypeDefault(int extensionIndex) {
  // AddMedia calls this for each picture it can write, but the package may declare an extension
  // just once.
  if (DefaultWritten[static_cast<size_t>(extensionIndex)]) return;
  DefaultWritten[static_cast<size_t>(extensionIndex)] = true;
  TXml& entry = ContentTypes->Root->AddChild("Default");
  entry.AddAttributeBytes("Extension", kDocxExtensions[static_cast<size_t>(extensionIndex)].first);
  entry.AddAttributeBytes("ContentType", kDocxExtensions[static_cast<size_t>(extensionIndex)].second);
}

// Part names begin with a slash here, unlike the paths given to NewPart. Repeated calls are not
// filtered, so each part must be announced once.
void TDocxWriter::AddContentTypeOverride(std::string_view partName, std::string_view contentType) {
  TXml& entry = ContentTypes->Root->AddChild("Override");
  entry.AddAttributeBytes("PartName", partName);
  entry.AddAttributeBytes("ContentType", contentType);
}

std::string TDocxWriter::AddRelationship(TDocxWritePart& owner, std::string_view type, std::string_view target) {
  // The list is made on first use. Run writes a relationships file just for parts that have this
  // node, so a part without links gets none.
  if (!owner.Rels) {
    owner.Rels = NewXmlNode();
    owner.Rels->Name = "Relationships";
    owner.Rels->AddAttributeBytes("xmlns", kDocxRelsNamespace);
  }
  // The same target from one part shares one relationship (a picture shown twice).
  for (auto it = owner.Rels->Children.rbegin(); it != owner.Rels->Children.rend(); ++it)
    if ((*it)->AttributeBytes("Target") == target) return (*it)->AttributeBytes("Id");
  const std::string id = "rId" + std::to_string(RelCounter++);
  TXml& rel = owner.Rels->AddChild("Relationship");
  rel.AddAttributeBytes("Id", id);
  // The type arrives as the tail of the address with its slash, such as "/image" or "/settings".
  rel.AddAttributeBytes("Type", std::string(kDocxOfficeRelType) + std::string(type));
  rel.AddAttributeBytes("Target", target);
  return id;
}

void TDocxWriter::AddOwnRecord(TXml& parent, std::string_view key, std::string_view value) {
  TXml& record = parent.AddChild(key);
  record.Tag = 1;
  record.Text = platform::Utf8ToUtf16(value);
}

void TDocxWriter::AddBodyNamespaces(TXml& root) {
  static constexpr std::pair<std::string_view, std::string_view> kNamespaces[] = {
      {"xmlns:mc", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
      {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
      {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
      {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      {"xmlns:v", "urn:schemas-microsoft-com:vml"},
      {"xmlns:wp14", "http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"},
      {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
      {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
      {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
      {"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
      {"xmlns:w15", "http://schemas.microsoft.com/office/word/2012/wordml"},
  };
  for (const auto& [name, value] : kNamespaces) root.AddAttributeBytes(name, value);
  // Readers that do not know the w15 namespace may then skip its elements, such as the
  // w15:collapsed that WriteParProps writes. The prefix named here must be among those declared
  // above.
  root.AddAttributeBytes("mc:Ignorable", "w15");
}

// Stores the shape's picture and returns the relationship identifier to embed, or an empty string
// when there is nothing to show. The counter moves even when a file is shared: after image5.png,
// an equal picture reuses it and the next new one becomes image7.
std::string TDocxWriter::AddMedia(TShape& shape) {
  ++PictureCounter;
  TDocGraphic& graphic = shape.Graphic();
  const bool jpeg = graphic.Kind() == TPictureKind::Jpeg;
  const bool stored = jpeg || graphic.Kind() == TPictureKind::Png;
  Bytes data;
  if (stored) {
    if (std::optional<Bytes> bytes = graphic.ReadStoredBytes()) data = std::move(*bytes);
  } else if (graphic.HasData()) {
    // Metafiles are stored as the picture they show.
    data = graphic.GetPngData();
  }
  // Leaving before the content type and the relationship are added keeps the package free of
  // entries that lead nowhere.
  if (data.empty() || !CurrentPart) return {};
  AddContentTypeDefault(jpeg ? kDocxJpegExtension : kDocxPngExtension);
  // A picture equal to one stored already (same size, same bytes) shares its file.
  const uint32_t crc = Crc32(data);
  std::string name;
  for (const TDocxMedia& media : Media) {
    // Size and checksum are a cheap filter. Different pictures can have the same checksum, so the
    // bytes themselves decide below.
    if (media.Size != data.size() || media.Crc != crc) continue;
    // A picture kept by file name is read again for the comparison. If that read fails, the two
    // count as different and the new one gets its own entry.
    const std::optional<Bytes> other =
        media.SourceFile.empty() ? std::optional<Bytes>(media.Data) : platform::ReadWholeFile(media.SourceFile);
    if (other && *other == data) {
      name = media.Name;
      break;
    }
  }
  if (name.empty()) {
    name = "image" + std::to_string(PictureCounter) + (jpeg ? ".jpeg" : ".png");
    // PNG and JPEG pictures are remembered by file name and read again when the zip is filled, so
    // that file must last until Run ends. Converted metafiles have no such file and keep their
    // bytes. Size and checksum are taken before the bytes are moved away.
    TDocxMedia media{name, stored ? graphic.FileName() : String(), {}, data.size(), crc};
    if (!stored) media.Data = std::move(data);
    Media.push_back(std::move(media));
  }
  // The link belongs to the part being written, and its target is relative to that part's folder.
  // Run stores the files under "word/media/", so the owner must lie in "word/".
  return AddRelationship(*CurrentPart, "/image", "media/" + name);
}

namespace {

// Needs DocumentPart, which owns the link to the settings, and Sections, whose first entry
// supplies the page options. Run sets both before the call.
void WriteDocxSettings(TDocxWriter& w) {
  TDoc& doc = w.Doc;
  w.AddContentTypeOverride("/word/settings.xml", DocxWordType("settings"));
  w.AddRelationship(*w.DocumentPart, "/settings", "settings.xml");
  TXml& root = *w.NewPart("word/settings.xml", "w:settings", false).Root;
  static constexpr std::pair<std::string_view, std::string_view> kNamespaces[] = {
      {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
      {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
      {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
      {"xmlns:v", "urn:schemas-microsoft-com:vml"},
      {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
      {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
      {"xmlns:sl", "http://schemas.openxmlformats.org/schemaLibrary/2006/main"},
  };
  for (const auto& [name, value] : kNamespaces) root.AddAttributeBytes(name, value);

  // Children in the schema's order. The model's fit kinds: 1 page width, 2 whole page, 3 and
  // 4 text width.
  static constexpr const char* kZoomNames[] = {"none", "bestFit", "fullPage", "textFit", "textFit"};
  // Kinds outside 0 to 4 become "none", which also keeps the index inside the name table.
  const int32_t kind = doc.ZoomKind >= 0 && doc.ZoomKind <= 4 ? doc.ZoomKind : 0;
  TXml& zoom = root.AddWChild("zoom");
  zoom.AddAttributeBytes("w:val", kZoomNames[kind]);
  zoom.AddWIntAttribute("percent", doc.Zoom());
  // Mirrored margins and facing pages are document-wide settings in this format, so the first
  // section speaks for all. The pointer is null when there are no sections, and both settings are
  // then left out.
  const TPageFormat* first = w.Sections.empty() ? nullptr : &w.Sections.front()->PageFormat;
  if (first && first->MirrorMargins) root.AddWChild("mirrorMargins");
  DocxValElement(root, "defaultTabStop", doc.DefaultTabInterval);
  if (doc.AutoHyphenation == 1) root.AddWChild("autoHyphenation");
  DocxValElement(root, "hyphenationZone", doc.HyphenationZone);
  // The element has the opposite sense of the model's value: it is written when capitals are not
  // to be hyphenated.
  if (doc.HyphenationCapitals == 0) root.AddWChild("doNotHyphenateCaps");
  if (first && first->FacingPages) root.AddWChild("evenAndOddHeaders");
  // In the settings part these entries refer to the special separator notes by identifier. The
  // numbers 0 and 1 must therefore agree with those used in the notes parts.
  const auto separators = [&](std::string_view group, std::string_view note) {
    TXml& properties = root.AddWChild(group);
    properties.AddWChild(note).AddWIntAttribute("id", 0);
    properties.AddWChild(note).AddWIntAttribute("id", 1);
  };
  if (w.Context.HasFootnotes) separators("footnotePr", "footnote");
  if (w.Context.HasEndnotes) separators("endnotePr", "endnote");
}

void WriteDocxProperties(TDocxWriter& w) {
  TDoc& doc = w.Doc;
  ISaveHost& host = CurrentSaveHost();
  TXml& core = *w.NewPart("docProps/core.xml", "cp:coreProperties", false).Root;
  static constexpr std::pair<std::string_view, std::string_view> kCoreNamespaces[] = {
      {"xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
      {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
      {"xmlns:dcterms", "http://purl.org/dc/terms/"},
      {"xmlns:dcmitype", "http://purl.org/dc/dcmitype/"},
      {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
  };
  for (const auto& [name, value] : kCoreNamespaces) core.AddAttributeBytes(name, value);
  if (!doc.Author.empty()) {
    DocxTextChild(core, "dc:creator", doc.Author);
    // Without a separate last editor the author is named in both places.
    DocxTextChild(core, "cp:lastModifiedBy", doc.LastSavedBy.empty() ? doc.Author : doc.LastSavedBy);
  }
  // Zero means that no time was recorded. A time that DocxIsoTime cannot express is dropped as
  // well. The type attribute goes on the two dcterms elements, while lastPrinted is written
  // without it.
  const auto date = [&](std::string_view name, double serial, bool typed) {
    const std::string text = serial != 0 ? DocxIsoTime(serial) : std::string();
    if (text.empty()) return;
    TXml& element = core.AddChild(name);
    if (typed) element.AddAttributeBytes("xsi:type", "dcterms:W3CDTF");
    element.Text = platform::Utf8ToUtf16(text);
  };
  date("dcterms:created", doc.CreationTime, true);
  // Equal times mean there is no later change to report, so just the creation time is written.
  if (doc.ModificationTime != doc.CreationTime) date("dcterms:modified", doc.ModificationTime, true);
  date("cp:lastPrinted", doc.PrintTime, false);
  DocxTextChild(core, "dc:title", doc.Title);
  DocxTextChild(core, "dc:subject", doc.Subject);
  DocxTextChild(core, "cp:category", doc.Category);
  DocxTextChild(core, "cp:keywords", doc.Keywords);
  if (doc.SaveCount > 0 && !host.IsExportCopy(doc)) core.AddChild("cp:revision").SetTextInteger(doc.SaveCount);
  DocxTextChild(core, "dc:description", doc.Comments);

  TXml& app = *w.NewPart("docProps/app.xml", "Properties", false).Root;
  app.AddAttributeBytes("xmlns", "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties");
  app.AddAttributeBytes("xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
  // Counts of zero or less are left out. The paragraph count below does not pass through here and
  // is written even when it is zero.
  const auto count = [&](std::string_view name, int32_t value) {
    if (value > 0) app.AddChild(name).SetTextInteger(value);
  };
  count("Characters", doc.FileStatistics.Characters);
  count("CharactersWithSpaces", doc.FileStatistics.CharactersWithSpaces);
  count("Words", doc.FileStatistics.Words);
  count("Pages", doc.FileStatistics.Pages);
  count("TotalTime", EditingMinutesForSaving(doc));
  DocxTextChild(app, "Manager", doc.Manager);
  DocxTextChild(app, "Company", doc.Company);
  app.AddChild("Paragraphs").SetTextInteger(doc.MainParagraphCount());
  app.AddChild("Application").Text = u"Quillora Word Processor";
  TDocxWriter::AddOwnRecord(app, "qlx:appVersion", DocxProgramVersion());

  const bool copy = w.Context.Options.Flags & SaveFlag::SaveCopy;
  const bool safeCopy = host.WritingSafeCopy(doc);
  const bool scrapoBank = host.IsScrapoBank(doc) || doc.ClipBank;
  // The caret is saved when the user's option asks for it and the document itself, not a copy, is
  // being written. Zero positions leave no record, so a caret at the very start writes nothing.
  if ((LoadSaveOptions().Flags & kDocxSaveCaretFlag) && !copy) {
    if (doc.Caret.Par > 0) TDocxWriter::AddOwnRecord(app, "qlx:caretPosPar", std::to_string(doc.Caret.Par));
    if (doc.Caret.Offset > 0) TDocxWriter::AddOwnRecord(app, "qlx:caretPosChar", std::to_string(doc.Caret.Offset));
  }
  const std::array<int32_t, 3>& target = doc.WritingTarget;
  // The middle value is the count, and the three records are written together or not at all. A
  // target already reached is dropped. An ordinary copy does not carry the target, but safe
  // copies, backups and scrapo banks do.
  if (target[1] != 0 && target[1] != kDocxUnknownCount && !host.WritingTargetReached(doc) &&
      (!copy || safeCopy || host.WritingBackup(doc) || scrapoBank)) {
    TDocxWriter::AddOwnRecord(app, "qlx:wrtTargType", std::to_string(target[0]));
    TDocxWriter::AddOwnRecord(app, "qlx:wrtTarg", std::to_string(target[1]));
    TDocxWriter::AddOwnRecord(app, "qlx:wrtTargRelTo", std::to_string(target[2]));
  }
  // Only a document made from an exported table selection has a kind to hand on.
  if (doc.TableSelectionKind != 0)
    TDocxWriter::AddOwnRecord(app, "qlx:tblSelType", std::to_string(doc.TableSelectionKind));
}

// Range objects are known in the package by their place in the document's list.
void NumberDocxRangeObjects(TDocxWriter& w) {
  int32_t index = 0;
  // Tags in the text carry handles, so the map leads from handle to place. It is filled before the
  // body is written.
  for (const auto& object : w.Doc.RangeObjects()) w.RangeObjectIds[w.Doc.HandleOf(object.get())] = index++;
}

// Clamps the range to the document, so a stale range cannot reach past its paragraphs.
}  // namespace

// Builds the whole package in memory and returns nothing when the document has no paragraphs or
// the zip fails. The steps depend on each other: content types first, then the document part,
// lists and styles, the body, and last the serialising of the parts.
std::optional<Bytes> TDocxWriter::Run() {
  if (Doc.ParagraphCount() == 0) return std::nullopt;
  Range = ClampedSaveRange(Doc, Context.Options.Range);
  Sections = Doc.SectionsInOrder();
  SelectionExport = CurrentSaveHost().IsExportCopy(Doc);

  // This part comes first because each content type added later is written into its tree.
  ContentTypes = &NewPart("[Content_Types].xml", "Types", false);
  ContentTypes->Root->AddAttributeBytes("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
  AddContentTypeDefault(kDocxRelsExtension);
  AddContentTypeDefault(kDocxXmlExtension);

  // The package's own relationships are always these three, numbered apart from the rest.
  PackageRels = &NewPart("_rels/.rels", "Relationships", false);
  PackageRels->Root->AddAttributeBytes("xmlns", kDocxRelsNamespace);
  static constexpr std::array<std::array<std::string_view, 3>, 3> kPackageRels = {{
      {"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
       "word/document.xml"},
      {"rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
       "docProps/core.xml"},
      {"rId3", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties",
       "docProps/app.xml"},
  }};
  for (const auto& [id, type, target] : kPackageRels) {
    TXml& rel = PackageRels->Root->AddChild("Relationship");
    rel.AddAttributeBytes("Id", id);
    rel.AddAttributeBytes("Type", type);
    rel.AddAttributeBytes("Target", target);
  }
  AddContentTypeOverride("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
  AddContentTypeOverride("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");

  AddContentTypeOverride("/word/document.xml", DocxWordType("document.main"));
  // Made before its content, since the settings step already adds a relationship to it. The last
  // argument asks for spaces in its text to be marked as preserved.
  DocumentPart = &NewPart("word/document.xml", "w:document", true);

  WriteDocxSettings(*this);
  WriteDocxProperties(*this);
  NumberDocxRangeObjects(*this);
  CollectUsedLists();
  // Paragraph and run properties look style names up in StyleIds, and an index past its end writes
  // no style. The identifiers must therefore exist before the styles and the body are written.
  AssignStyleIds();
  WriteNumbering();
  WriteStyles();

  TXml& document = *DocumentPart->Root;
  AddBodyNamespaces(document);
  TXml& body = document.AddWChild("body");
  // FlushBodyBlock compares a parent with this pointer to tell the body from cells and other
  // containers.
  Body = &body;
  // A guess of 512 bytes for each paragraph saves repeated growth: paragraphs 0 to 9 reserve 5120
  // bytes.
  BodyBytes.reserve(512 * static_cast<size_t>(Range.End.Par - Range.Start.Par + 1));
  WriteStory(Range, *DocumentPart, body);
  // An exported selection that takes in the end of its last paragraph gets an empty paragraph
  // after it. WriteStory adds no section properties for such exports, so this becomes the last
  // element of the body.
  if (SelectionExport && Range.End.Offset >= Doc.Paragraph(Range.End.Par).Length) body.AddWChild("p");
  RemoveTemporaryStyles();

  // A hidden separator must be stored, so both notes parts are made for it.
  const bool footnoteSeparator = Doc.NoteSeparator & 1;
  const bool endnoteSeparator = Doc.NoteSeparator & 2;
  // A clear bit means a hidden separator. The value 3 needs nothing here, while 0, 1 and 2 each
  // make both parts.
  if (!(footnoteSeparator && endnoteSeparator)) {
    EnsureNotesPart(false);
    EnsureNotesPart(true);
  }

  // Every part and relationship file as UTF-8, then the zip of them all in path order.
  std::vector<std::pair<std::string, Bytes>> files;
  // No part, content type or relationship may be added once this loop has begun, because trees
  // already written are released as it goes.
  for (const auto& part : Parts) {
    TXmlWriteOptions options;
    options.MarkPreservedSpaces = part->PreserveSpaces;
    Bytes text = WriteXml(*part->Root, kDocxXmlDeclaration, options);
    // The constants are lengths: 8 for "<w:body>" and 9 for "<w:body/>". The second form appears
    // when no element is left in the tree. What remained, such as the final section properties,
    // ends up after the flushed blocks.
    if (part.get() == DocumentPart) {
      // The body's blocks went out as they were finished; they go before what is left.
      if (const size_t open = text.find("<w:body>"); open != Bytes::npos)
        text.insert(open + 8, BodyBytes);
      else if (const size_t empty = text.find("<w:body/>"); empty != Bytes::npos)
        text.replace(empty, 9, "<w:body>" + BodyBytes + "</w:body>");
      // Swapping with an empty string gives the memory back, which clearing alone need not do.
      Bytes().swap(BodyBytes);
    }
    files.emplace_back(part->Path, std::move(text));
    part->Root.reset();
    if (part->Rels) {
      // "word/document.xml" gets "word/_rels/document.xml.rels", the place where package readers
      // look for it.
      const std::string relsPath = DocxFolderOf(part->Path) + "_rels/" + DocxFileNameOf(part->Path) + ".rels";
      files.emplace_back(relsPath, WriteXml(*part->Rels, kDocxXmlDeclaration));
      part->Rels.reset();
    }
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return DocxPartPathLess(a.first, b.first); });

  TZipFile zip;
  zip.CreateInMemory();
  // The default level: the last levels make text parts barely smaller at several times the cost.
  zip.Level = 6;
  bool ok = true;
  // After the first failure the remaining entries are skipped.
  for (const auto& [path, bytes] : files) ok = ok && zip.AddData(bytes, platform::Utf8ToUtf16(path));
  files.clear();
  // Pictures are compressed already: they are stored as they are.
  zip.Store = true;
  for (const TDocxMedia& media : Media) {
    const String entry = platform::Utf8ToUtf16("word/media/" + media.Name);
    ok = ok && (media.SourceFile.empty() ? zip.AddData(media.Data, entry) : zip.AddFile(media.SourceFile, entry));
  }
  // CloseArchive stands first in the test, so the archive is closed even when an entry has failed.
  if (!zip.CloseArchive() || !ok) return std::nullopt;
  return zip.TakeArchive();
}

uint8_t WriteDocx(TSaveContext& context) {
  std::optional<Bytes> package;
  {
    // The inner block destroys the writer with all it still holds before the output starts, so
    // just the finished package stays in memory.
    TDocxWriter writer(context);
    package = writer.Run();
  }
  // Nothing has reached the output at this point.
  if (!package) return 2;
  context.Out.WriteOutputBytes(package->data(), package->size());
  return context.Out.Failed() ? uint8_t{2} : uint8_t{0};
}

void RegisterDocxWriter() { RegisterFormatWriter(TWriterKind::Docx, WriteDocx); }

}  // namespace qlx
