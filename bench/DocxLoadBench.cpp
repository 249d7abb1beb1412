// Opening a long DOCX document: a package of about a thousand pages, written once in the
// set-up after the pattern of the shared thousand-page document (a heading, four body
// paragraphs in three runs with a footnote in one, three list items, a table every fourth
// round, the same generated words), loaded from memory through the document loader and then
// paginated to the end. Reports the pages laid out.
#include "bench/ThousandPageDocument.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/LayoutStartup.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/model/document/EngineStartup.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/text/TabTables.h"
#include "foundation/packages/ZipFile.h"
#include "platform/Files.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace qlx;

// Two benchmarks share one generated package and one engine set-up, each made on first use and
// kept for the rest of the process. The builder collects body and footnote markup side by side,
// and the package function wraps them with fixed styles and numbering, zips the parts through a
// temporary file and keeps the bytes in memory. Both benchmarks load those bytes into a new
// document each round, and one also lays it out. The engine must be set up before a document is
// made, and both do this ahead of their timed loops.
constexpr int32_t kTargetPages = 1000;
// Rounds of the pattern per page as this package lays out (its paragraphs keep the spacing
// and sizes their styles give, so a round fills more of a page than in the model built
// directly): measured once, about 1,000 pages in all.
constexpr int32_t kRoundsPerTenPages = 15;
// The common front of the content types; each part's entry adds its own ending, such as
// "styles+xml".
constexpr const char* kOffice = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
constexpr const char* kNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string Escaped(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// The props are ready-made children of w:rPr and go in as they stand; with none given the element
// is left out. The xml:space attribute keeps spaces at the ends of the text, which matters where
// runs follow one another in a paragraph.
std::string Run(const std::u16string& text, std::string_view props = {}) {
  std::string run = "<w:r>";
  if (!props.empty()) run += "<w:rPr>" + std::string(props) + "</w:rPr>";
  return run + "<w:t xml:space=\"preserve\">" + Escaped(text) + "</w:t></w:r>";
}

// The methods append finished markup, so the order of calls is the order in the document. The
// style, list and footnote ids written here must match those in the parts that ThousandPageDocx
// writes.
struct TDocxBuilder {
  uint32_t Seed = 7;
  int32_t Notes = 0;
  std::string Body, Footnotes;

  // The letter starts over after 26 chapters: n = 25 gives Z, n = 26 gives A again.
  void Heading(int32_t n) {
    const std::u16string title =
        u"Chapter " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) + u" " + bench::Sentence(Seed, 4);
    Body += "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>" + Run(title) + "</w:p>";
  }
  // Spacing and indent are in twentieths of a point: 120 is 6 pt after the paragraph, 360 an 18 pt
  // first-line indent.
  void Paragraph(bool footnote) {
    Body += "<w:p><w:pPr><w:spacing w:after=\"120\"/><w:ind w:firstLine=\"360\"/></w:pPr>";
    Body += Run(bench::Sentence(Seed, 30)) + Run(bench::Sentence(Seed, 6), "<w:b/>") + Run(bench::Sentence(Seed, 40));
    if (footnote) {
      // Counted up before use, so the ids start at 1. The same id goes into the reference in the
      // body and the note in the footnotes part, which is what ties them together.
      const std::string id = std::to_string(++Notes);
      Body += "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"" + id + "\"/></w:r>";
      Footnotes += "<w:footnote w:id=\"" + id + "\"><w:p><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                   "<w:footnoteRef/></w:r>" + Run(bench::Sentence(Seed, 14), "<w:sz w:val=\"18\"/>") + "</w:p></w:footnote>";
    }
    Body += "</w:p>";
  }
  // Every item names list 1, so the numbers run on through the whole document instead of starting
  // again in each round.
  void ListItem() {
    Body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>" +
            Run(bench::Sentence(Seed, 12)) + "</w:p>";
  }
  void Table() {
    Body += "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>";
    for (int32_t r = 0; r < 3; ++r) {
      // Only the first row is marked as a header, the kind that is repeated when a table runs over
      // to another page.
      Body += r == 0 ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
      for (int32_t c = 0; c < 3; ++c)
        Body += "<w:tc><w:p>" + Run(bench::Sentence(Seed, 5), "<w:sz w:val=\"20\"/>") + "</w:p></w:tc>";
      Body += "</w:tr>";
    }
    Body += "</w:tbl>";
  }
};

void Add(TZipFile& zip, std::string_view name, const std::string& data) {
  zip.AddData(data, platform::Utf8ToUtf16(name));
}

// The package, written once.
const std::string& ThousandPageDocx() {
  // Built inside a static's initialiser, so the second benchmark gets the same bytes without
  // building them again.
  static const std::string package = [] {
    TDocxBuilder b;
    // 1000 * 15 / 10 = 1500 rounds, multiplied first so that the whole-number division loses
    // nothing. That makes 1500 headings, 6000 body paragraphs, 1500 footnotes, 4500 list items and
    // 375 tables.
    for (int32_t round = 0; round < kTargetPages * kRoundsPerTenPages / 10; ++round) {
      b.Heading(round);
      for (int32_t i = 0; i < 4; ++i) b.Paragraph(i == 1);
      for (int32_t i = 0; i < 3; ++i) b.ListItem();
      if (round % 4 == 3) b.Table();
    }
    const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const std::string types =
        decl + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
        "<Override PartName=\"/word/document.xml\" ContentType=\"" + kOffice + "document.main+xml\"/>" +
        "<Override PartName=\"/word/styles.xml\" ContentType=\"" + kOffice + "styles+xml\"/>" +
        "<Override PartName=\"/word/numbering.xml\" ContentType=\"" + kOffice + "numbering+xml\"/>" +
        "<Override PartName=\"/word/footnotes.xml\" ContentType=\"" + kOffice + "footnotes+xml\"/></Types>";
    // Sizes are in half-points: 24 is 12 pt for the text, 32 is 16 pt for headings. Normal is the
    // default style, so paragraphs that name no style take it; keepNext holds a heading on the
    // page of the paragraph after it.
    const std::string styles =
        decl + "<w:styles " + kNamespaces + "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Liberation Serif\"/>" +
        "<w:sz w:val=\"24\"/></w:rPr></w:rPrDefault></w:docDefaults>" +
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>" +
        "<w:pPr><w:widowControl/></w:pPr></w:style>" +
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>" +
        "<w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"120\"/></w:pPr>" +
        "<w:rPr><w:rFonts w:ascii=\"Liberation Sans\"/><w:b/><w:sz w:val=\"32\"/></w:rPr></w:style></w:styles>";
    // A list item's numId 1 leads to the w:num here and from there to abstract list 0, which holds
    // the number format and the indents.
    const std::string numbering =
        decl + "<w:numbering " + kNamespaces + "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">" +
        "<w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/>" +
        "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>" +
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    const std::string relationships =
        decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
    const String path = platform::CreateTempFile(u".docx").value_or(String());
    TZipFile zip;
    zip.CreateArchive(path);
    Add(zip, "[Content_Types].xml", types);
    Add(zip, "_rels/.rels", relationships);
    // The section properties must be the last child of the body. The page is 12240 by 15840
    // twentieths of a point, 8.5 by 11 inches.
    Add(zip, "word/document.xml", decl + "<w:document " + kNamespaces + "><w:body>" + b.Body +
                                      "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:body></w:document>");
    Add(zip, "word/styles.xml", styles);
    Add(zip, "word/numbering.xml", numbering);
    Add(zip, "word/footnotes.xml", decl + "<w:footnotes " + kNamespaces + ">" + b.Footnotes + "</w:footnotes>");
    // Closed before the file is read back, since a zip's directory stands at its end.
    zip.CloseArchive();
    std::string bytes = platform::ReadWholeFile(path).value_or(Bytes());
    platform::DeleteFileAt(path);
    return bytes;
  }();
  return package;
}

// Runs its steps once however many benchmarks call it. The managers may already exist when other
// code in the process made them, and they must be there before the font manager is asked for the
// style manager's font.
void SetUpEngine() {
  static const bool ready = [] {
    InitEngineGlobals(0x0409);
    RegisterEngineStartupSteps();
    if (!GlobalManagersExist()) CreateGlobalManagers();
    const TFontManager* fonts = GetFontManager();
    InstallStyleManager(std::make_unique<TStyleManager>(fonts ? fonts->ArialFont() : kNoFont));
    InstallDocumentLoader();
    InitLayout();
    return true;
  }();
  (void)ready;
}

void BM_DocxLoadAndPaginateThousandPages(benchmark::State& state) {
  SetUpEngine();
  const std::string& docx = ThousandPageDocx();
  // Line layout takes its fonts and tabs from these shared services, so they are filled in before
  // anything is paginated.
  TLineLayoutServices& services = LineLayoutServices();
  services.Fonts = GetFontManager();
  services.Tabs = GetTabManager();
  services.DecimalSeparator = u'.';
  int32_t pages = 0;
  for (auto _ : state) {
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(docx.data()), docx.size());
    options.Format = kFormatDocx;
    if (!LoadDocument(*doc, options)) state.SkipWithError("the document did not load");
    // The page count below is the whole document's only once pagination has reached the end.
    PaginateToEnd(*doc);
    pages = DocLayout(*doc).PageCount();
    state.PauseTiming();
    // Freed here while the clock is stopped; left to the end of the scope, the teardown would
    // count as loading time.
    doc.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = static_cast<double>(docx.size()) / 1e6;
}
BENCHMARK(BM_DocxLoadAndPaginateThousandPages)->Unit(benchmark::kMillisecond);

// The load alone: package, parts, translation, reading and the loader's fix-ups.
void BM_DocxLoadThousandPages(benchmark::State& state) {
  SetUpEngine();
  const std::string& docx = ThousandPageDocx();
  // The same loading steps as in the benchmark above without the pagination, so the difference
  // between the two times is roughly the cost of layout.
  for (auto _ : state) {
    auto doc = NewDoc();
    doc->SetModeFlag(DocMode::CompleteDocument, true);
    TDocOpeningOptions options;
    InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(docx.data()), docx.size());
    options.Format = kFormatDocx;
    if (!LoadDocument(*doc, options)) state.SkipWithError("the document did not load");
    benchmark::DoNotOptimize(doc->ParagraphCount());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DocxLoadThousandPages)->Unit(benchmark::kMillisecond);

}  // namespace
