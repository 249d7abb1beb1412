// The package files of an eBook and one build pass: the container, the OPF package
// document (metadata, manifest, spine, guide), the NCX table of contents with its nested
// navigation points, and the order in which a pass writes everything into its folder.
#include "engine/model/document/Doc.h"
#include "engine/writers/epub/EbookBuild.h"
#include "foundation/packages/Xml.h"
#include "foundation/packages/ZipFile.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {

constexpr std::string_view kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string ManifestIdOf(const std::string& file) { return "id" + file.substr(0, file.rfind('.')); }

}  // namespace

void TEbookBuild::WritePackageFiles() {
  // container.xml names the package document.
  Files["META-INF/container.xml"] = "<?xml version=\"1.0\"?><container version=\"1.0\" "
                             "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                             "full-path=\"Ops/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                             "</rootfiles></container>";

  const String& identifier = Prepared.Identifier;
  TXml opf;
  opf.Name = "package";
  opf.AddAttribute("xmlns", u"http://www.idpf.org/2007/opf");
  opf.AddAttribute("version", u"2.0");
  opf.AddAttribute("unique-identifier", u"BookId");
  TXml& metadata = opf.AddChild("metadata");
  metadata.AddAttribute("xmlns:dc", u"http://purl.org/dc/elements/1.1/");
  metadata.AddAttribute("xmlns:opf", u"http://www.idpf.org/2007/opf");
  const auto dc = [&](std::string_view name, const String& text) -> TXml& {
    TXml& node = metadata.AddChild(name);
    node.Text = text;
    return node;
  };
  dc("dc:title", Options.Title);
  const String author = Options.Author.empty() ? String(u"Anonymous") : Options.Author;
  TXml& creator = dc("dc:creator", author);
  creator.AddAttribute("opf:file-as", AuthorFileAs(author));
  creator.AddAttribute("opf:role", u"aut");
  if (!Options.Subject.empty()) dc("dc:subject", Options.Subject);
  if (!Options.Description.empty()) dc("dc:description", Options.Description);
  if (!Options.Publisher.empty()) dc("dc:publisher", Options.Publisher);
  if (!Options.Date.empty()) dc("dc:date", Options.Date);
  dc("dc:identifier", identifier).AddAttribute("id", u"BookId");
  dc("dc:language", platform::Utf8ToUtf16(Language));
  if (!Options.Coverage.empty()) dc("dc:coverage", Options.Coverage);
  if (!Options.Rights.empty()) dc("dc:rights", Options.Rights);
  if (!Options.Price.empty()) {
    TXml& price = metadata.AddChild("meta");
    price.AddAttribute("name", u"price");
    price.AddAttribute("content", Options.Price);
  }
  const bool hasCover = std::any_of(Pictures.begin(), Pictures.end(), [](const auto& item) { return item.Id == "cover"; });
  if (hasCover) {
    TXml& cover = metadata.AddChild("meta");
    cover.AddAttribute("name", u"cover");
    cover.AddAttribute("content", u"cover");
  }

  TXml& manifest = opf.AddChild("manifest");
  const auto item = [&](const std::string& id, const std::string& href, std::string_view type) {
    TXml& node = manifest.AddChild("item");
    node.AddAttribute("id", platform::Utf8ToUtf16(id));
    node.AddAttribute("href", platform::Utf8ToUtf16(href));
    node.AddAttribute("media-type", platform::Utf8ToUtf16(std::string(type)));
  };
  item("ncx", "toc.ncx", "application/x-dtbncx+xml");
  item("style", "style.css", "text/css");
  if (Prepared.CoverFlagged && !CoverFile.empty()) item("coverstyle", "cover.css", "text/css");
  std::vector<std::string> files;
  for (size_t e = 0; e + 1 < Entries.size(); ++e)
    if (!IsAnchorEntry(e)) files.push_back(Entries[e].Name);
  for (const std::string& file : files) item(ManifestIdOf(file), file, "application/xhtml+xml");
  for (size_t f = 0; f < FontFiles.size(); ++f)
    item("idfont" + std::to_string(f + 1), "fonts/" + FontFiles[f], "application/vnd.ms-opentype");
  for (const TEbookManifestItem& picture : Pictures) item(picture.Id, picture.Href, picture.MediaType);

  TXml& spine = opf.AddChild("spine");
  spine.AddAttribute("toc", u"ncx");
  for (const std::string& file : files) {
    TXml& ref = spine.AddChild("itemref");
    ref.AddAttribute("idref", platform::Utf8ToUtf16(ManifestIdOf(file)));
    if (file == CoverFile) ref.AddAttribute("linear", u"no");
  }
  const std::string tocHref = Prepared.TocBookmark.empty() ? std::string() : BookmarkHref(Prepared.TocBookmark);
  const std::string textHref = Prepared.TextBookmark.empty() ? std::string() : BookmarkHref(Prepared.TextBookmark);
  if (!CoverFile.empty() || !tocHref.empty()) {
    TXml& guide = opf.AddChild("guide");
    const auto reference = [&](std::u16string_view type, std::u16string_view title, const std::string& href) {
      if (href.empty()) return;
      TXml& node = guide.AddChild("reference");
      node.AddAttribute("type", type);
      node.AddAttribute("title", title);
      node.AddAttribute("href", platform::Utf8ToUtf16(href));
    };
    reference(u"cover", u"Cover", CoverFile);
    reference(u"toc", u"Table of Contents", tocHref);
    reference(u"text", u"Beginning", textHref);
  }
  TXmlWriteOptions lines;
  lines.NewlinePerNode = true;
  Files["Ops/content.opf"] = WriteXml(opf, kXmlHeader, lines);

  // The NCX: one navigation point per labelled entry, nested by relative heading level.
  TXml ncx;
  ncx.Name = "ncx";
  ncx.AddAttribute("xmlns", u"http://www.daisy.org/z3986/2005/ncx/");
  ncx.AddAttribute("xml:lang", platform::Utf8ToUtf16(Language));
  ncx.AddAttribute("version", u"2005-1");
  TXml& head = ncx.AddChild("head");
  const auto meta = [&](std::u16string_view name, const String& content) -> TXml& {
    TXml& node = head.AddChild("meta");
    node.AddAttribute("name", name);
    node.AddAttribute("content", content);
    return node;
  };
  meta(u"dtb:uid", identifier);
  TXml& depthMeta = meta(u"dtb:depth", u"1");
  meta(u"dtb:totalPageCount", u"0");
  meta(u"dtb:maxPageNumber", u"0");
  ncx.AddChild("docTitle").AddChild("text").Text = Options.Title;
  TXml& navMap = ncx.AddChild("navMap");
  int32_t playOrder = 0;
  int32_t deepest = 1;
  size_t next = 0;
  const size_t end = Entries.size() - 1;
  std::function<void(TXml&, int32_t)> addNavPoint = [&](TXml& parent, int32_t depth) {
    const size_t e = next++;
    if (Entries[e].Title.empty()) return;
    TXml& point = parent.AddChild("navPoint");
    ++playOrder;
    point.AddAttribute("id", platform::Utf8ToUtf16("navpoint-" + std::to_string(playOrder)));
    point.AddAttribute("playOrder", platform::Utf8ToUtf16(std::to_string(playOrder)));
    point.AddChild("navLabel").AddChild("text").Text = Entries[e].Title;
    point.AddChild("content").AddAttribute("src", platform::Utf8ToUtf16(Entries[e].Name));
    deepest = std::max(deepest, depth);
    const int32_t level = RelativeHeadingLevel(Entries[e].First);
    while (next < end && RelativeHeadingLevel(Entries[next].First) > level) addNavPoint(point, depth + 1);
  };
  while (next < end) addNavPoint(navMap, 1);
  depthMeta.Attributes.back().Value = platform::Utf8ToUtf16(std::to_string(deepest));
  const std::string ncxHeader = std::string(kXmlHeader) +
                                "\r\n<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
                                "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">";
  Files["Ops/toc.ncx"] = WriteXml(ncx, ncxHeader, lines);
}

void TEbookBuild::Build() {
  PlanChapters();
  CollectFormats();
  PrepareBaseRuns();
  if (Settings.Fonts == 2) EmbedFonts();
  SoftChapterStarts = 0;
  TotalSize = LargestSize = 0;
  for (size_t e = 0; e + 1 < Entries.size(); ++e) {
    if (e > 0 && !IsCoverEntry(e) && !IsForcedChapterBreak(Entries[e].First)) ++SoftChapterStarts;
    if (IsAnchorEntry(e)) continue;
    const int64_t size = WriteChapterFile(e);
    TotalSize += size;
    LargestSize = std::max(LargestSize, size);
  }
  // The style sheet last: writing the chapters adds the cell and rule classes.
  Files["Ops/style.css"] = StyleSheetText();
  if (Prepared.CoverFlagged && !CoverFile.empty())
    Files["Ops/cover.css"] = "body{margin:0}\r\n.p0{text-indent:0;margin:0;text-align:center}\r\n";
  WritePackageFiles();
}

std::optional<Bytes> TEbookBuild::Zip() const {
  TZipFile zip;
  zip.CreateInMemory();
  zip.Store = true;
  bool ok = zip.AddData("application/epub+zip", u"mimetype");
  zip.Store = false;
  // Every entry in path order, as a packed folder would be; a font comes from its own file
  // (one that cannot be read fails the package rather than leave a dangling reference).
  std::map<std::string, const Bytes*> data;
  for (const auto& [name, bytes] : Files) data[name] = &bytes;
  for (const auto& [name, source] : FontSources) data[name] = nullptr;
  for (const auto& [name, bytes] : data) {
    if (!ok) break;
    ok = bytes ? zip.AddData(*bytes, platform::Utf8ToUtf16(name)) : zip.AddFile(FontSources.at(name), platform::Utf8ToUtf16(name));
  }
  if (!zip.CloseArchive() || !ok) return std::nullopt;
  return zip.TakeArchive();
}

}  // namespace qlx
