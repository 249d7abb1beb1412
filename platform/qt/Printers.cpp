// Printers: the system's through the toolkit (QPrinter over CUPS, a paged device painted by
// one QPainter per job) and the PDF file printer through our own PDF writer. Each sheet's
// canvas is a memory-less surface of the paper's size in device pixels with the job's vector
// painter attached, so every canvas call becomes a vector shape, a picture or a glyph run.
#include "platform/Printers.h"

#include "platform/Canvas.h"
#include "platform/ReplacementFile.h"
#include "platform/SnapshotProcess.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "platform/posix/PdfWriter.h"
#include "platform/qt/VectorPainter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintEngine>
#include <QVariant>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qlx::platform {

namespace {

QString PrinterQString(StringView text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

String PrinterStringOf(const QString& text) {
  return String(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
}

// Twips to points (the toolkit's page sizes are in points, 20 twips each).
QPageSize PageSizeOfTwips(int32_t widthTwips, int32_t heightTwips) {
  const double w = std::max(1, std::min(widthTwips, heightTwips)) / 20.0;
  const double h = std::max(1, std::max(widthTwips, heightTwips)) / 20.0;
  return QPageSize(QSizeF(w, h), QPageSize::Point, QString(), QPageSize::ExactMatch);
}

QPageLayout PageLayoutOfTwips(int32_t widthTwips, int32_t heightTwips, bool landscape) {
  return QPageLayout(PageSizeOfTwips(widthTwips, heightTwips),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

struct TTestPrinter {
  String Name;
  TPrinterOptions Options;
  String DefaultName;  // the printer a test makes the default, empty: the system's
};

TTestPrinter& TestPrinter() {
  static auto* printer = new TTestPrinter;
  return *printer;
}

bool IsTestPrinter(StringView printer) { return !TestPrinter().Name.empty() && printer == TestPrinter().Name; }

String PaperSourceName(QPrinter::PaperSource source) {
  switch (source) {
    case QPrinter::OnlyOne: return u"Upper tray";
    case QPrinter::Lower: return u"Lower tray";
    case QPrinter::Middle: return u"Middle tray";
    case QPrinter::Manual: return u"Manual feed";
    case QPrinter::Envelope: return u"Envelope feeder";
    case QPrinter::EnvelopeManual: return u"Envelope manual feed";
    case QPrinter::Auto: return u"Automatic";
    case QPrinter::Tractor: return u"Tractor feed";
    case QPrinter::SmallFormat: return u"Small format";
    case QPrinter::LargeFormat: return u"Large format";
    case QPrinter::LargeCapacity: return u"Large capacity tray";
    case QPrinter::Cassette: return u"Cassette";
    case QPrinter::FormSource: return u"Form source";
    default: return u"Custom source";
  }
}

// An option worth showing only when the printer offers a choice.
void AddOptionIfChoice(TPrinterOptions& options, TPrinterOption option) {
  if (option.Values.size() < 2) return;
  if (option.Chosen < 0 || option.Chosen >= int32_t(option.Values.size())) option.Chosen = 0;
  options.push_back(std::move(option));
}

const TPrinterOption* FindOption(const TPrinterOptions& options, TPrinterOptionKind kind) {
  for (const TPrinterOption& option : options)
    if (option.Kind == kind && option.Chosen >= 0 && option.Chosen < int32_t(option.Codes.size())) return &option;
  return nullptr;
}

// The common part of both devices: one painter for the whole job over a paged device.
class TPagedJob : public TPrintJobDevice {
 public:
  void SetPaper(int32_t widthTwips, int32_t heightTwips, bool landscape, TDuplexMode duplex) override {
    Layout = PageLayoutOfTwips(widthTwips, heightTwips, landscape);
    Duplex = duplex;
  }

  bool StartSheet() override {
    QPagedPaintDevice& device = Device();
    ApplyLayout();
    ApplyDuplex();
    if (!Painter.isActive()) {
      if (!Painter.begin(&device)) return false;
    } else if (!NewPage()) {
      return false;
    }
    const QRect paper = Layout.fullRectPixels(Dpi_);
    Sheet.SetVectorExtent(paper.width(), paper.height());
    Vector.Painter = &Painter;
    Sheet.Canvas().SetVectorPainter(&Vector);
    ++Sheets;
    return true;
  }

  TCanvas& SheetCanvas() override { return Sheet.Canvas(); }
  TSize SheetPixels() const override { return TSize{Sheet.Width(), Sheet.Height()}; }

  void EndSheet() override { Sheet.Canvas().SetVectorPainter(nullptr); }

 protected:
  virtual QPagedPaintDevice& Device() = 0;
  virtual bool NewPage() = 0;
  // The paper of the next sheet; each page of the output keeps its own size.
  virtual void ApplyLayout() { Device().setPageLayout(Layout); }
  virtual void ApplyDuplex() {}

  bool EndPainting() {
    Sheet.Canvas().SetVectorPainter(nullptr);
    // A job without sheets still makes a valid, empty output.
    if (!Painter.isActive()) Painter.begin(&Device());
    return Painter.end();
  }

  QPainter Painter;
  TCanvas::TVectorPainter Vector;
  TSurface Sheet;
  QPageLayout Layout = PageLayoutOfTwips(11906, 16838, false);
  TDuplexMode Duplex = TDuplexMode::Simplex;
};

// The PDF file printer writes through our own PDF writer, straight into the replacement
// file: each page goes out as it ends, so nothing of the document's earlier pages is held,
// and the file replaces its target only when the job completes. The toolkit gives only the
// page geometry, so sheets have the same size in points and pixels as on a printer.
class TPdfJob final : public TPrintJobDevice {
 public:
  TPdfJob(TReplacementFile file, const TPrintJobSetup& setup)
      : File(std::move(file)), Writer([this](std::string_view bytes) { return Append(bytes); }, setup.Title) {
    Dpi_ = std::max(1, setup.Dpi);
    Pending.reserve(kBlock);
  }

  void SetPaper(int32_t widthTwips, int32_t heightTwips, bool landscape, TDuplexMode) override {
    Layout = PageLayoutOfTwips(widthTwips, heightTwips, landscape);
  }

  bool StartSheet() override {
    if (SheetOpen) EndSheet();
    BeginPage();
    Sheet.Canvas().SetVectorPainter(&Vector);
    ++Sheets;
    return true;
  }

  TCanvas& SheetCanvas() override { return Sheet.Canvas(); }
  TSize SheetPixels() const override { return TSize{Sheet.Width(), Sheet.Height()}; }

  void EndSheet() override {
    if (!SheetOpen) return;
    Sheet.Canvas().SetVectorPainter(nullptr);
    SheetOpen = false;
    if (!Writer.EndPage()) Failed = true;
  }

  bool Finish(String* error) override {
    EndSheet();
    // A job without sheets still makes a valid file: one empty page.
    if (Writer.PageCount() == 0) {
      BeginPage();
      EndSheet();
    }
    const bool written = Writer.Finish();
    Flush();
    FileError fileError = FileError::None;
    if (!written || Failed || !File.Commit(&fileError)) {
      if (error) *error = u"The PDF file could not be written.";
      File.Abandon();
      return false;
    }
    return true;
  }

 private:
  void BeginPage() {
    const QRect pixels = Layout.fullRectPixels(Dpi_);
    const QRect points = Layout.fullRectPoints();
    Writer.BeginPage(points.width(), points.height(), 72.0 / Dpi_);
    Sheet.SetVectorExtent(pixels.width(), pixels.height());
    Vector.Pdf = &Writer;
    SheetOpen = true;
  }
  // The writer hands over many small pieces; they go to the file in large blocks.
  bool Append(std::string_view bytes) {
    if (Failed) return false;
    if (Pending.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) {
      if (!File.Handle().WriteAt(Offset, bytes)) Failed = true;
      Offset += bytes.size();
    } else {
      Pending.append(bytes);
    }
    return !Failed;
  }
  void Flush() {
    if (Pending.empty() || Failed) return;
    if (!File.Handle().WriteAt(Offset, Pending)) Failed = true;
    Offset += Pending.size();
    Pending.clear();
  }

  static constexpr size_t kBlock = 256 * 1024;
  TReplacementFile File;
  std::string Pending;
  uint64_t Offset = 0;
  bool Failed = false;
  pdf::TPdfWriter Writer;
  TCanvas::TVectorPainter Vector;
  TSurface Sheet;
  bool SheetOpen = false;
  QPageLayout Layout = PageLayoutOfTwips(11906, 16838, false);
};

class TSystemPrinterJob final : public TPagedJob {
 public:
  explicit TSystemPrinterJob(const TPrintJobSetup& setup) : Printer(QPrinter::HighResolution) {
    Printer.setPrinterName(PrinterQString(setup.Printer));
    Printer.setDocName(PrinterQString(setup.Title));
    Printer.setFullPage(true);
    const TPrinterOption* resolution = FindOption(setup.Options, TPrinterOptionKind::Resolution);
    Printer.setResolution(resolution ? resolution->Codes[size_t(resolution->Chosen)] : setup.Dpi);
    if (const TPrinterOption* source = FindOption(setup.Options, TPrinterOptionKind::PaperSource))
      Printer.setPaperSource(QPrinter::PaperSource(source->Codes[size_t(source->Chosen)]));
    if (const TPrinterOption* color = FindOption(setup.Options, TPrinterOptionKind::ColorMode))
      Printer.setColorMode(QPrinter::ColorMode(color->Codes[size_t(color->Chosen)]));
    Dpi_ = Printer.resolution();
  }
  bool Valid() const { return Printer.isValid(); }

  bool Finish(String* error) override {
    if (EndPainting()) return true;
    if (error) *error = u"Cannot initialize printer.";
    return false;
  }

 protected:
  QPagedPaintDevice& Device() override { return Printer; }
  bool NewPage() override { return Printer.newPage(); }
  // The printer refuses a new layout once the job runs; its engine takes it for the next page.
  void ApplyLayout() override {
    if (!Painter.isActive())
      Printer.setPageLayout(Layout);
    else
      Printer.printEngine()->setProperty(QPrintEngine::PPK_QPageLayout, QVariant::fromValue(Layout));
  }
  void ApplyDuplex() override {
    if (Painter.isActive()) return;  // one duplex mode for the whole job
    Printer.setDuplex(Duplex == TDuplexMode::LongEdge    ? QPrinter::DuplexLongSide
                      : Duplex == TDuplexMode::ShortEdge ? QPrinter::DuplexShortSide
                                                         : QPrinter::DuplexNone);
  }

 private:
  QPrinter Printer;
};

struct TMarginCache {
  std::mutex Lock;
  std::map<std::tuple<String, int32_t, int32_t, bool>, TRect> Entries;
};

TMarginCache& MarginCache() {
  static auto* cache = new TMarginCache;
  return *cache;
}

}  // namespace

bool IsPdfPrinter(StringView printer) { return printer == kPdfPrinterName; }

namespace {

// The system's printers as its print service lists them, the default first (empty: none).
struct TSystemPrinterList {
  QString Default;
  QStringList Names;
};

TSystemPrinterList AskPrintServiceHere() { return {QPrinterInfo::defaultPrinterName(), QPrinterInfo::availablePrinterNames()}; }

// The answer goes through the pipe as UTF-8 lines, the default first; a queue's name never
// holds a line break, and one that did would only be cut short.
int WritePrinterListTo(int fd) {
  const TSystemPrinterList list = AskPrintServiceHere();
  QByteArray text = list.Default.toUtf8().replace('\n', ' ') + '\n';
  for (const QString& name : list.Names) text += name.toUtf8().replace('\n', ' ') + '\n';
  for (qsizetype done = 0; done < text.size();) {
    const ssize_t written = ::write(fd, text.constData() + done, size_t(text.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return 1;
    done += written;
  }
  return 0;
}

// Never more than this is taken from the copy: a list of printers is a few kilobytes.
constexpr size_t kLongestPrinterListBytes = 1 << 20;
// A copy of a program with threads can stick in a lock another thread held when it was
// made; the user is not kept waiting on it longer than this.
constexpr std::chrono::seconds kLongestPrinterListWait{10};

enum class TPrinterListReading { Read, TooLong, Stuck };

TPrinterListReading ReadPrinterListFrom(int fd, QByteArray& text) {
  const auto deadline = std::chrono::steady_clock::now() + kLongestPrinterListWait;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return TPrinterListReading::Stuck;
    pollfd wanted{fd, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return TPrinterListReading::Stuck;
    if (ready == 0) continue;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return TPrinterListReading::Stuck;
    if (text.size() + got > qsizetype(kLongestPrinterListBytes)) return TPrinterListReading::TooLong;
    if (got == 0) return TPrinterListReading::Read;
    text.append(buffer, got);
  }
}

TSystemPrinterList PrinterListOfText(const QByteArray& text) {
  TSystemPrinterList list;
  QList<QByteArray> lines = text.split('\n');
  // Each line ends with a break: what follows the last one is nothing.
  lines.removeLast();
  if (lines.isEmpty()) return list;
  list.Default = QString::fromUtf8(lines.takeFirst());
  for (const QByteArray& line : lines)
    if (!line.isEmpty()) list.Names.push_back(QString::fromUtf8(line));
  return list;
}

// Asking the print service loads its client libraries (the service's own, its encryption
// and its network discovery: four megabytes and more once loaded) into the process for
// good, though a program that prints to the PDF printer never uses them. So a copy of the
// program asks, hands the answer back through a pipe and ends; the libraries come into the
// program itself only when it opens a system printer for a job. A copy that cannot be made
// leaves the question to the program; a copy that fails gives no printers (a print service
// that brings its asker down would bring the program down too).
TSystemPrinterList AskPrintService() {
  // Once a job or a system printer's options brought the libraries in, asking here costs
  // nothing more.
  if (void* loaded = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
    ::dlclose(loaded);
    return AskPrintServiceHere();
  }
  int ends[2];
  // Kept from programs the process starts meanwhile, which would hold the pipe open.
  if (::pipe2(ends, O_CLOEXEC) != 0) return AskPrintServiceHere();
  const int writeEnd = ends[1];
  // The user waits for the answer: the copy runs at the program's own priority.
  std::unique_ptr<TSnapshotProcess> asker =
      TSnapshotProcess::Start([writeEnd] { return WritePrinterListTo(writeEnd); }, TSnapshotPriority::Awaited);
  ::close(ends[1]);
  if (!asker) {
    ::close(ends[0]);
    return AskPrintServiceHere();
  }
  QByteArray text;
  const TPrinterListReading reading = ReadPrinterListFrom(ends[0], text);
  ::close(ends[0]);
  // A copy that sent too much, or stuck, is ended by its owner's destruction; a stuck one
  // says nothing of the print service, which is then asked here as before.
  if (reading == TPrinterListReading::TooLong) return {};
  if (reading == TPrinterListReading::Stuck) {
    asker.reset();
    return AskPrintServiceHere();
  }
  if (asker->Wait() != 0) return {};
  return PrinterListOfText(text);
}

}  // namespace

TPrinterList PrintersAndDefault() {
  const TSystemPrinterList system = AskPrintService();
  TPrinterList list;
  for (const QString& name : system.Names) {
    const String printer = PrinterStringOf(name);
    if (!IsPdfPrinter(printer) && !IsTestPrinter(printer)) list.Names.push_back(printer);
  }
  if (!TestPrinter().Name.empty()) list.Names.push_back(TestPrinter().Name);
  list.Names.push_back(kPdfPrinterName);
  if (!TestPrinter().DefaultName.empty()) list.Default = TestPrinter().DefaultName;
  else list.Default = system.Default.isEmpty() ? String(kPdfPrinterName) : PrinterStringOf(system.Default);
  return list;
}

std::vector<String> PrinterNames() { return PrintersAndDefault().Names; }

String DefaultPrinterName() {
  if (!TestPrinter().DefaultName.empty()) return TestPrinter().DefaultName;
  return PrintersAndDefault().Default;
}

String PrinterLocation(StringView printer) {
  if (IsPdfPrinter(printer)) return u"PDF file beside the document";
  return PrinterStringOf(QPrinterInfo::printerInfo(PrinterQString(printer)).location());
}

std::vector<TPrinterPaper> PrinterPapers(StringView printer) {
  std::vector<TPrinterPaper> papers;
  auto add = [&papers](const QPageSize& size) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const int32_t w = int32_t(std::lround(mm.width() * 10)), h = int32_t(std::lround(mm.height() * 10));
    papers.push_back({PrinterStringOf(size.name()), std::min(w, h), std::max(w, h)});
  };
  if (IsPdfPrinter(printer)) {
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A4,
                                     QPageSize::A5, QPageSize::B5, QPageSize::Executive, QPageSize::Tabloid})
      add(QPageSize(id));
    return papers;
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterQString(printer));
  if (info.isNull()) return papers;
  for (const QPageSize& size : info.supportedPageSizes()) add(size);
  return papers;
}

TPrinterOptions PrinterOptions(StringView printer) {
  if (IsTestPrinter(printer)) return TestPrinter().Options;
  TPrinterOptions options;
  if (IsPdfPrinter(printer) || printer.empty()) return options;
  const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterQString(printer));
  if (info.isNull()) return options;
  // The paper sources come from a device set to the printer (the printer's own list over CUPS).
  QPrinter device(QPrinter::HighResolution);
  device.setPrinterName(PrinterQString(printer));
  if (device.isValid()) {
    TPrinterOption sources{TPrinterOptionKind::PaperSource, u"Paper &source:", {}, {}, 0};
    const QPrinter::PaperSource current = device.paperSource();
    // The printer's trays as its engine lists them (empty where the engine cannot tell).
    const QList<QVariant> offered = device.printEngine()->property(QPrintEngine::PPK_PaperSources).toList();
    for (const QVariant& code : offered) {
      const auto source = QPrinter::PaperSource(code.toInt());
      if (source == current) sources.Chosen = int32_t(sources.Values.size());
      sources.Values.push_back(PaperSourceName(source));
      sources.Codes.push_back(int32_t(source));
    }
    AddOptionIfChoice(options, std::move(sources));
  }
  TPrinterOption colors{TPrinterOptionKind::ColorMode, u"&Colour:", {}, {}, 0};
  for (QPrinter::ColorMode mode : info.supportedColorModes()) {
    if (mode == info.defaultColorMode()) colors.Chosen = int32_t(colors.Values.size());
    colors.Values.push_back(mode == QPrinter::Color ? u"Colour" : u"Greyscale");
    colors.Codes.push_back(int32_t(mode));
  }
  AddOptionIfChoice(options, std::move(colors));
  TPrinterOption resolutions{TPrinterOptionKind::Resolution, u"&Resolution:", {}, {}, 0};
  for (int dpi : info.supportedResolutions()) {
    if (dpi <= 0) continue;
    if (dpi == 600) resolutions.Chosen = int32_t(resolutions.Values.size());
    const std::string text = std::to_string(dpi) + " dpi";
    resolutions.Values.push_back(String(text.begin(), text.end()));
    resolutions.Codes.push_back(dpi);
  }
  AddOptionIfChoice(options, std::move(resolutions));
  return options;
}

void SetTestPrinter(StringView name, TPrinterOptions options) {
  TestPrinter().Name = String(name);
  TestPrinter().Options = name.empty() ? TPrinterOptions{} : std::move(options);
}

void SetTestDefaultPrinter(StringView name) { TestPrinter().DefaultName = String(name); }

TRect PrinterMinMargins(StringView printer, int32_t widthTwips, int32_t heightTwips, bool landscape) {
  if (IsPdfPrinter(printer) || printer.empty() || widthTwips <= 0 || heightTwips <= 0) return {};
  TMarginCache& cache = MarginCache();
  const auto key = std::make_tuple(String(printer), widthTwips, heightTwips, landscape);
  {
    std::lock_guard guard(cache.Lock);
    if (auto it = cache.Entries.find(key); it != cache.Entries.end()) return it->second;
  }
  TRect margins;
  if (!QPrinterInfo::printerInfo(PrinterQString(printer)).isNull()) {
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(PrinterQString(printer));
    if (device.isValid()) {
      device.setPageSize(PageSizeOfTwips(widthTwips, heightTwips));
      device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
      const QMarginsF m = device.pageLayout().minimumMargins();  // points
      const QPageLayout::Unit unit = device.pageLayout().units();
      const double toTwips = unit == QPageLayout::Point ? 20.0 : unit == QPageLayout::Millimeter ? 1440.0 / 25.4
                                                             : unit == QPageLayout::Inch ? 1440.0 : 20.0;
      margins = TRect{int32_t(std::lround(m.left() * toTwips)), int32_t(std::lround(m.top() * toTwips)),
                      int32_t(std::lround(m.right() * toTwips)), int32_t(std::lround(m.bottom() * toTwips))};
    }
  }
  std::lock_guard guard(cache.Lock);
  cache.Entries[key] = margins;
  return margins;
}

std::unique_ptr<TPrintJobDevice> TPrintJobDevice::Open(const TPrintJobSetup& setup, String* error) {
  if (IsPdfPrinter(setup.Printer)) {
    FileError fileError = FileError::None;
    std::optional<TReplacementFile> file = TReplacementFile::Create(setup.OutputFile, &fileError);
    if (!file) {
      if (error) *error = u"The PDF file could not be written.";
      return nullptr;
    }
    return std::make_unique<TPdfJob>(std::move(*file), setup);
  }
  // A printer the system does not know has no device: nothing is sent anywhere.
  if (!QPrinterInfo::availablePrinterNames().contains(PrinterQString(setup.Printer))) {
    if (error) *error = u"Cannot initialize printer.";
    return nullptr;
  }
  auto job = std::make_unique<TSystemPrinterJob>(setup);
  if (!job->Valid()) {
    if (error) *error = u"Cannot initialize printer.";
    return nullptr;
  }
  return job;
}

}  // namespace qlx::platform
