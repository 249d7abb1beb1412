// How faithfully another program reads what our writers make of real documents nobody here
// wrote. The corpus is found on the machine itself: the web pages of the installed packages'
// documentation and the office suite's own templates, the templates converted by the suite to
// DOCX and RTF and the pages to DOCX or DOC, so that each reader meets files another program
// made. Each document is opened as the program opens a file, laid out, and saved as plain
// text, as a Word 97-2003 file and as a web page; the office suite then gives the plain text
// of both our files, and prints our Word file so its pages can be counted.
//
// A writer's fidelity on a document is the share of our own text that the suite reads from
// our file: twice the common words (each word counted as often as both texts hold it) over the
// words of both texts, 1 when they agree. The figure reported for each writer is the tenth
// percentile over the corpus (nine documents in ten do at least as well), with the worst
// documents listed on standard error. Pages: the share of our Word files that the suite prints
// within one page of our own layout. The same figure against the suite's own reading of the
// source file ("source_..._p10") also counts what our readers miss.
//
// With QLX_FIDELITY_KEEP set the scratch folder (sources, our files, the suite's texts, our
// layout beside our text) is kept and named; QLX_FIDELITY_MORE names a folder of documents
// that join the corpus; with QLX_FIDELITY_ONLY set only the documents whose names hold that text
// are measured (the names are those of the table on standard error). Skipped where the suite
// is not installed.
#include "engine/EngineServices.h"
#include "engine/layout/pagination/LayoutDump.h"
#include "engine/layout/pagination/LayoutMeasures.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/document/EngineGlobals.h"
#include "engine/operations/formatting/ListNumbering.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/plaintext/TextEncodings.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/FormatCodes.h"
#include "foundation/startup/GlobalManagers.h"
#include "platform/Application.h"
#include "platform/Files.h"
#include "platform/ProgramRun.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace qlx;
namespace fs = std::filesystem;

// A conversion of many files by one run of the suite; long, since the machine may be busy.
constexpr int32_t kFidelitySuiteTimeoutMs = 900'000;
// Documents with fewer words in the suite's reading of the source say little about a writer.
constexpr size_t kFidelityMinimumWords = 10;

std::string FidelitySuitePath() {
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path ? path : "/usr/bin"; !rest.empty();) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!folder.empty() && fs::exists(folder + "/soffice")) return folder + "/soffice";
  }
  return {};
}

// One run of the suite over `files`, converting each to `target` into `outFolder`; an input
// filter is named for web pages, so that the word processor (not the web editor) reads them.
bool FidelityConvert(const std::string& suite, const std::string& profile, const std::vector<std::string>& files,
                     const std::string& target, const std::string& outFolder, const std::string& inputFilter = {}) {
  if (files.empty()) return true;
  std::vector<String> arguments = {u"-env:UserInstallation=file://" + platform::Utf8ToUtf16(profile), u"--headless",
                                   u"--norestore"};
  if (!inputFilter.empty()) arguments.push_back(u"--infilter=" + platform::Utf8ToUtf16(inputFilter));
  for (const char* a : {"--convert-to", target.c_str(), "--outdir", outFolder.c_str()})
    arguments.push_back(platform::Utf8ToUtf16(a));
  for (const std::string& file : files) arguments.push_back(platform::Utf8ToUtf16(file));
  const platform::TProgramRun run = platform::RunProgram(platform::Utf8ToUtf16(suite), arguments, kFidelitySuiteTimeoutMs);
  if (!run.Started || run.TimedOut) std::fprintf(stderr, "the suite did not finish converting to %s\n", target.c_str());
  return run.Started && !run.TimedOut;
}

std::string FidelityReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The length of the bullet character at `at` (the signs lists are labelled with), else 0.
size_t FidelityBulletLength(const std::string& text, size_t at) {
  static const char* const kBullets[] = {"*", "\xE2\x80\xA2", "\xE2\x97\xA6", "\xE2\x96\xAA", "\xE2\x96\xA0", "\xE2\x97\x8F",
                                         "\xE2\x80\x93", "\xC2\xB7", "\xEF\x82\xB7", "\xEF\x82\xA7", "\xE2\x9D\x96",
                                         "\xE2\x9E\xA2", "\xE2\x80\xA3", "\xE2\x81\x83"};
  for (const char* bullet : kBullets)
    if (text.compare(at, std::strlen(bullet), bullet) == 0) return std::strlen(bullet);
  return 0;
}

// The words of a text as the suite writes it: split at blanks (no-break spaces included), a
// bullet alone taken as "*", with the symbol faces' private-use characters (U+F020-U+F0FF) taken as the face's own code,
// which is how the suite shows characters of a symbol face it read from a font code.
std::vector<std::string> FidelityWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    if (b(i) <= 0x20) {
      flush();
    } else if (const size_t bullet = word.empty() ? FidelityBulletLength(text, i) : 0;
               bullet > 0 && (i + bullet >= text.size() || b(i + bullet) <= 0x20 || text.compare(i + bullet, 2, "\xC2\xA0") == 0)) {
      // A bullet alone: our text writes "*", the suite its own bullet character.
      words.push_back("*");
      i += bullet - 1;
    } else if (i + 1 < text.size() && b(i) == 0xC2 && b(i + 1) == 0xA0) {
      flush();
      ++i;
    } else if (i + 2 < text.size() && b(i) == 0xEF && b(i + 1) >= 0x80 && b(i + 1) <= 0x83 && b(i + 2) >= 0x80 &&
               (((b(i + 1) & 0x3Fu) << 6 | (b(i + 2) & 0x3Fu)) & 0xFFu) >= 0x20) {
      word += platform::Utf16ToUtf8(String(1, char16_t(((b(i + 1) & 0x3Fu) << 6 | (b(i + 2) & 0x3Fu)) & 0xFFu)));
      i += 2;
    } else if (i + 2 < text.size() && b(i) == 0xEF && b(i + 1) == 0xBB && b(i + 2) == 0xBF) {
      i += 2;  // a byte-order mark
    } else {
      word += text[i];
    }
  }
  flush();
  return words;
}

double FidelityOfWords(const std::vector<std::string>& source, const std::vector<std::string>& ours) {
  if (source.empty() && ours.empty()) return 1;
  std::unordered_map<std::string, int64_t> counts;
  for (const std::string& w : source) ++counts[w];
  int64_t common = 0;
  for (const std::string& w : ours) {
    auto found = counts.find(w);
    if (found != counts.end() && found->second > 0) {
      --found->second;
      ++common;
    }
  }
  return 2.0 * double(common) / double(source.size() + ours.size());
}

int FidelityPdfPages(const std::string& pdf) {
  static const std::regex kPage(R"(/Type\s*/Page(?![s\w]))");
  return int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), kPage), std::sregex_iterator()));
}

// Every file under `root` with one of `extensions`, sorted, of a size in [minBytes, maxBytes].
std::vector<fs::path> FidelityFilesUnder(const fs::path& root, std::initializer_list<const char*> extensions,
                                         uintmax_t minBytes, uintmax_t maxBytes) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const std::string extension = it->path().extension().string();
    if (std::none_of(extensions.begin(), extensions.end(), [&](const char* e) { return extension == e; })) continue;
    const uintmax_t size = it->file_size(error);
    if (!error && size >= minBytes && size <= maxBytes) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Every n-th of the files, so that at most `most` remain, spread over the whole list.
std::vector<fs::path> FidelitySpread(const std::vector<fs::path>& files, size_t most) {
  if (files.size() <= most) return files;
  std::vector<fs::path> picked;
  for (size_t i = 0; i < most; ++i) picked.push_back(files[i * files.size() / most]);
  return picked;
}

struct TFidelitySource {
  std::string Name;  // unique, the file name of the source and of our files without extension
  std::string Path;  // the source in the scratch folder
  bool WebPage = false;
};

struct TFidelityResult {
  std::string Name;
  size_t Words = 0;
  double Doc = 0, Html = 0;              // against our own text
  double SourceDoc = 0, SourceHtml = 0;  // against the suite's reading of the source
  int OurPages = 0, SuitePages = 0;
  bool Loaded = false;
};

void SetUpFidelityEngine() {
  static const bool ready = [] {
    // The web page draws characters no font can give as pictures, through the toolkit's
    // font loading, which needs the application object.
    static int argc = 1;
    static char name[] = "quillora_bench";
    static char* argv[] = {name, nullptr};
    platform::StartApplication(argc, argv, platform::ApplicationMode::Headless);
    StartEngine();
    InitEngineGlobals(0x0409);
    if (!GlobalManagersExist()) CreateGlobalManagers();
    InstallListRenumberer();
    return true;
  }();
  (void)ready;
}

// Opens the file as the program does (format by content), lays it out, and writes our plain
// text, Word file and web page. The page count of our layout, or -1 when it did not load.
int FidelityWriteOurs(const TFidelitySource& source, const std::string& textFolder, const std::string& docFolder,
                      const std::string& htmlFolder) {
  auto doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions open;
  open.FileName = platform::Utf8ToUtf16(source.Path);
  if (!LoadDocument(*doc, open)) return -1;
  const int pages = CountPagesAfterFullLayout(*doc);
  // Kept runs also keep our layout, to tell a page count that differs by ours from theirs.
  if (std::getenv("QLX_FIDELITY_KEEP")) std::ofstream(textFolder + "/" + source.Name + ".layout") << DumpLayout(*doc);
  const TPlainTextReport text = SaveDocAsPlainText(*doc, platform::Utf8ToUtf16(textFolder + "/" + source.Name + ".txt"),
                                                   {TextEncoding::Utf8, 0}, nullptr);
  if (text.Result != 0) std::fprintf(stderr, "%s: our text was not written\n", source.Name.c_str());
  TDocSavingOptions save;
  save.Flags = SaveFlag::SaveCopy;
  save.Format = kFormatDoc;
  save.Range = WholeMainStoryRange(*doc);
  save.TargetFile = platform::Utf8ToUtf16(docFolder + "/" + source.Name + ".doc");
  if (WriteDocument(*doc, save) != 0) std::fprintf(stderr, "%s: the Word file was not written\n", source.Name.c_str());
  save.Flags = SaveFlag::SaveCopy | SaveFlag::SaveHtml;
  save.Format = kFormatRtf;
  save.TargetFile = platform::Utf8ToUtf16(htmlFolder + "/" + source.Name + ".htm");
  if (WriteDocument(*doc, save) != 0) std::fprintf(stderr, "%s: the web page was not written\n", source.Name.c_str());
  return pages;
}

double FidelityTenthPercentile(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[size_t(double(values.size() - 1) * 0.1)];
}

void BM_WriterFidelityOnRealDocuments(benchmark::State& state) {
  const std::string suite = FidelitySuitePath();
  if (suite.empty()) {
    state.SkipWithError("no office suite (soffice) on PATH; scripts/install-deps installs one");
    return;
  }
  SetUpFidelityEngine();
  const String temp = platform::PrivateTempFolder();
  const std::string root = platform::Utf16ToUtf8(temp) + "/writer-fidelity-bench";
  std::error_code error;
  fs::remove_all(root, error);
  const std::string sources = root + "/sources", made = root + "/made", docs = root + "/doc", pages = root + "/html",
                    text = root + "/txt", profile = root + "/profile";
  for (const std::string& folder : {sources, made, docs, pages, text + "/source", text + "/ours", text + "/doc", text + "/html", root + "/pdf"})
    fs::create_directories(folder, error);

  std::vector<TFidelityResult> results;
  for (auto _ : state) {
    // The corpus: web pages of the documentation, and the suite's templates.
    const std::vector<fs::path> webPages =
        FidelitySpread(FidelityFilesUnder("/usr/share/doc", {".html", ".htm"}, 4'000, 400'000), size_t(state.range(0)));
    const std::vector<fs::path> templates = FidelityFilesUnder("/usr/lib/libreoffice/share/template", {".ott"}, 0, 20'000'000);
    std::vector<TFidelitySource> corpus;
    std::vector<std::string> templateCopies, pageCopies;
    std::map<std::string, int> names;
    auto uniqueName = [&](const fs::path& path) {
      std::string name = path.parent_path().filename().string() + "-" + path.stem().string();
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
      if (names[name]++ > 0) name += "-" + std::to_string(names[name]);
      return name;
    };
    const char* only = std::getenv("QLX_FIDELITY_ONLY");
    // A source is left out early when its converted copies cannot hold the text asked for.
    auto leftOut = [&](const std::string& name) {
      return only && name.find(only) == std::string::npos && std::string(only).find(name) == std::string::npos;
    };
    for (const fs::path& page : webPages) {
      const std::string name = uniqueName(page);
      if (leftOut(name)) continue;
      const std::string copy = sources + "/" + name + ".html";
      fs::copy_file(page, copy, fs::copy_options::overwrite_existing, error);
      corpus.push_back({name, copy, true});
      pageCopies.push_back(copy);
    }
    for (const fs::path& file : templates) {
      const std::string name = uniqueName(file);
      if (leftOut(name)) continue;
      const std::string copy = made + "/" + name + ".ott";
      fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
      templateCopies.push_back(copy);
    }
    // Files another program wrote: the templates as DOCX and RTF, every other web page as DOCX.
    FidelityConvert(suite, profile, templateCopies, "docx:MS Word 2007 XML", made);
    FidelityConvert(suite, profile, templateCopies, "rtf", made);
    std::vector<std::string> someWebPages;
    for (size_t i = 0; i < pageCopies.size(); i += 2) someWebPages.push_back(pageCopies[i]);
    FidelityConvert(suite, profile, someWebPages, "docx:MS Word 2007 XML", made, "HTML (StarWriter)");
    // And the other pages as Word 97-2003 files, so that our Word reader meets some too.
    std::vector<std::string> otherWebPages;
    for (size_t i = 1; i < pageCopies.size(); i += 2) otherWebPages.push_back(pageCopies[i]);
    FidelityConvert(suite, profile, otherWebPages, "doc:MS Word 97", made, "HTML (StarWriter)");
    for (const auto& entry : fs::directory_iterator(made, error)) {
      const std::string extension = entry.path().extension().string();
      // The templates themselves are read by our ODT reader.
      if (extension != ".docx" && extension != ".rtf" && extension != ".doc" && extension != ".ott") continue;
      const std::string name = entry.path().stem().string() + "-" + extension.substr(1);
      const std::string copy = sources + "/" + name + extension;
      fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing, error);
      corpus.push_back({name, copy, false});
    }
    // Documents of the user's own, named by QLX_FIDELITY_MORE (a folder), join the corpus.
    if (const char* more = std::getenv("QLX_FIDELITY_MORE")) {
      for (const fs::path& file : FidelityFilesUnder(more, {".doc", ".docx", ".rtf", ".odt", ".ott", ".html", ".htm"}, 1, 50'000'000)) {
        const std::string name = uniqueName(file), extension = file.extension().string();
        const std::string copy = sources + "/" + name + extension;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
        corpus.push_back({name, copy, extension == ".html" || extension == ".htm"});
      }
    }
    std::sort(corpus.begin(), corpus.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    if (only)
      std::erase_if(corpus, [&](const TFidelitySource& s) { return s.Name.find(only) == std::string::npos; });

    // The suite's reading of every source, then ours of each.
    std::vector<std::string> webSources, otherSources, ourDocs, ourPages;
    for (const TFidelitySource& s : corpus) (s.WebPage ? webSources : otherSources).push_back(s.Path);
    FidelityConvert(suite, profile, webSources, "txt:Text (encoded):UTF8", text + "/source", "HTML (StarWriter)");
    FidelityConvert(suite, profile, otherSources, "txt:Text (encoded):UTF8", text + "/source");
    results.clear();
    for (const TFidelitySource& s : corpus) {
      TFidelityResult r;
      r.Name = s.Name;
      r.Words = FidelityWords(FidelityReadFile(text + "/source/" + s.Name + ".txt")).size();
      if (r.Words < kFidelityMinimumWords) continue;
      r.OurPages = FidelityWriteOurs(s, text + "/ours", docs, pages);
      r.Loaded = r.OurPages >= 0;
      if (r.Loaded) {
        ourDocs.push_back(docs + "/" + s.Name + ".doc");
        ourPages.push_back(pages + "/" + s.Name + ".htm");
      }
      results.push_back(r);
    }
    FidelityConvert(suite, profile, ourDocs, "txt:Text (encoded):UTF8", text + "/doc");
    FidelityConvert(suite, profile, ourDocs, "pdf", root + "/pdf");
    FidelityConvert(suite, profile, ourPages, "txt:Text (encoded):UTF8", text + "/html", "HTML (StarWriter)");
    for (TFidelityResult& r : results) {
      const std::vector<std::string> source = FidelityWords(FidelityReadFile(text + "/source/" + r.Name + ".txt"));
      const std::vector<std::string> ours = FidelityWords(FidelityReadFile(text + "/ours/" + r.Name + ".txt"));
      const std::vector<std::string> doc = FidelityWords(FidelityReadFile(text + "/doc/" + r.Name + ".txt"));
      const std::vector<std::string> html = FidelityWords(FidelityReadFile(text + "/html/" + r.Name + ".txt"));
      r.Doc = FidelityOfWords(ours, doc);
      r.Html = FidelityOfWords(ours, html);
      r.SourceDoc = FidelityOfWords(source, doc);
      r.SourceHtml = FidelityOfWords(source, html);
      r.SuitePages = FidelityPdfPages(FidelityReadFile(root + "/pdf/" + r.Name + ".pdf"));
    }
  }

  std::vector<double> docFigures, htmlFigures, sourceDocFigures, sourceHtmlFigures;
  int withinOnePage = 0, loaded = 0;
  for (const TFidelityResult& r : results) {
    docFigures.push_back(r.Doc);
    htmlFigures.push_back(r.Html);
    sourceDocFigures.push_back(r.SourceDoc);
    sourceHtmlFigures.push_back(r.SourceHtml);
    loaded += r.Loaded ? 1 : 0;
    withinOnePage += r.Loaded && std::abs(r.OurPages - r.SuitePages) <= 1 ? 1 : 0;
  }
  std::vector<const TFidelityResult*> byDoc;
  for (const TFidelityResult& r : results) byDoc.push_back(&r);
  std::sort(byDoc.begin(), byDoc.end(), [](auto* a, auto* b) { return std::min(a->Doc, a->Html) < std::min(b->Doc, b->Html); });
  std::fprintf(stderr, "%-48s %7s %6s %6s %6s %6s %5s %5s\n", "document (worst first)", "words", "doc", "html",
               "srcdoc", "srchtm", "ours", "suite");
  for (const TFidelityResult* r : byDoc)
    std::fprintf(stderr, "%-48s %7zu %6.3f %6.3f %6.3f %6.3f %5d %5d%s\n", r->Name.c_str(), r->Words, r->Doc, r->Html,
                 r->SourceDoc, r->SourceHtml, r->OurPages, r->SuitePages, r->Loaded ? "" : "  (not opened)");
  state.counters["documents"] = double(results.size());
  state.counters["opened"] = double(loaded);
  state.counters["doc_p10"] = FidelityTenthPercentile(docFigures);
  state.counters["html_p10"] = FidelityTenthPercentile(htmlFigures);
  state.counters["source_doc_p10"] = FidelityTenthPercentile(sourceDocFigures);
  state.counters["source_html_p10"] = FidelityTenthPercentile(sourceHtmlFigures);
  state.counters["doc_pages_within_one"] = results.empty() ? 0 : double(withinOnePage) / double(results.size());
  if (std::getenv("QLX_FIDELITY_KEEP")) {
    std::fprintf(stderr, "kept: %s\n", root.c_str());
  } else {
    fs::remove_all(root, error);
  }
  // The application object goes while the fonts it loaded are still there; left to the
  // program's exit it would outlive them.
  platform::StopApplication();
}
// The argument is the most web pages taken from the documentation.
BENCHMARK(BM_WriterFidelityOnRealDocuments)->Arg(40)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
