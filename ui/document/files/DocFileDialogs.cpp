/*
 * Runs the file dialog for opening, saving and choosing a template, and paints the pictures of its
 * preview panel. Each run takes the same path: CommonSpec fills a specification from the general
 * options, a TDocumentDialogClient answers the dialog's calls while it is open, and RememberDialog
 * writes the outcome back. A preview loads the file into a temporary document, paginates it,
 * paints it to a surface, then frees the document and after it the box pools. Preview choice,
 * dialog size and folder history live in the options, so one dialog starts where the last one
 * ended.
 */
#include "ui/document/files/DocFileDialogs.h"
#include "ui/document/files/DocPreviewer.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/sections/Section.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "foundation/text/DateTimeFormatting.h"
#include "foundation/settings/FileList.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/colors/ColorManager.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FileDialog.h"
#include "platform/PreviewWindow.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/dialogs/files/FolderHistoryDialog.h"
#include "ui/document/files/SaveCommands.h"

#include <algorithm>
#include <memory>

namespace qlx {
namespace {

constexpr const char* kOpenTitle = "Open Document";
constexpr const char* kReadOnlyCaption = "Open as\rread-only";
constexpr const char* kMoveFileCaption = "Move file";
constexpr const char* kRemoveObsolete = "Remove Obsolete";
constexpr const char* kRemoveAll = "Remove All";
constexpr const char* kEditHistory = "Edit History List...";
constexpr int32_t kTwipsPerPixel = 15;       // at 96 pixels per inch
constexpr int32_t kReadablePageHeight = 31680;
constexpr int32_t kPreviewScrollBarRoom = 20;
constexpr int32_t kReadableInsetDesign = 4;

// The place in this list is the value of TPreviewChoice and the number kept in ODlgData[0], so the
// order here and in the enum must agree.
const std::vector<std::string> kPreviewChoiceNames = {"No preview", "Readable preview", "Page layout preview",
                                                      "Document properties"};

// Every section takes the preview's width, a tall page and no margins, so the text reads
// as one column the width of the panel.
void FitSectionsToWidth(TDoc& doc, int32_t widthPixels) {
  // Sections are reached through their paragraphs, so one with many paragraphs is set many times,
  // each time to the same values.
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    TSection* section = doc.GetSectionOfParagraph(i);
    if (!section) continue;
    TPageFormat& format = section->PageFormat;
    format.PageWidth = widthPixels * kTwipsPerPixel;
    format.PageHeight = kReadablePageHeight;
    format.LeftMargin = format.RightMargin = format.TopMargin = format.BottomMargin = 0;
    format.TextWidth = format.PageWidth;
  }
}

// A stored date as the user's language writes a short date and time.
String PreviewDateText(double serial) {
  const std::optional<TLocalDateTime> when = DateTimeFromSerial(serial);
  return when ? FormatDateTimeForLanguage(u"ddddd ttttt", 0x0409, *when) : String();
}

// Turns text into RTF that cannot break the surrounding markup: backslash and braces get a
// backslash, and each line break character becomes a space, so a value stays in one paragraph and
// CR LF gives two spaces.
std::string RtfEscaped(const String& text) {
  std::string out;
  for (char16_t c : text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += char(c);
    } else if (c == u'\r' || c == u'\n') {
      out += ' ';
    } else if (c < 0x80) {
      out += char(c);
    } else {
      out += "\\u" + std::to_string(int16_t(c)) + "?";
    }
  }
  return out;
}

// The properties as a small document of its own: each label in bold navy, a tab, the value
// or "(None)" in silver, an empty paragraph between properties.
std::string PropertiesPreviewRtf(TDoc& loaded, int32_t widthTwips) {
  // Paired with props.Texts by index in the loop below, so the order must follow TDocProps and
  // each of its Count texts needs a label.
  static const char* const kLabels[] = {"Title:", "Subject:", "Author:", "Manager:",
                                        "Company:", "Category:", "Keywords:", "Comment:"};
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue128;\\red192\\green192\\blue192;}";
  // The floor of 1440 twips leaves 1230 for text between the two margins of 105; the narrowest
  // preview, 32 pixels, would ask for only 480.
  rtf += "\\paperw" + std::to_string(std::max(widthTwips, 1440)) + "\\paperh31680\\margl105\\margr105\\margt105\\margb105 ";
  const auto line = [&](const char* label, const String& value) {
    // The negative first-line indent puts the label at the left edge, and the tab stop at the same
    // 1728 twips makes the value start where its wrapped lines do. Bold and navy end with the
    // label's group.
    rtf += "\\pard\\li1728\\fi-1728\\tx1728\\f0\\fs18{\\b\\cf1 " + std::string(label) + "}\\tab ";
    rtf += value.empty() ? std::string("{\\cf2 (None)}") : RtfEscaped(value);
    rtf += "\\par\\par ";
  };
  const bool plainText = loaded.Format == kFormatTxt;
  if (!plainText) {
    const TDocProps props = GetDocProps(loaded);
    for (size_t i = 0; i < TDocProps::Count; ++i) line(kLabels[i], props.Texts[i]);
  }
  line("Created on:", PreviewDateText(loaded.CreationTime));
  // A modification time of zero or equal to the creation time is skipped, and the name of who
  // saved last goes with it.
  if (!plainText && loaded.ModificationTime != 0 && loaded.ModificationTime != loaded.CreationTime) {
    line("Last modified on:", PreviewDateText(loaded.ModificationTime));
    if (!loaded.LastSavedBy.empty()) line("Last modified by:", loaded.LastSavedBy);
  }
  if (!plainText && loaded.SaveCount > 0) line("Revision number:", platform::Utf8ToUtf16(std::to_string(loaded.SaveCount)));
  return rtf + "}";
}

constexpr int32_t kEnlargedPageGap = 16;
constexpr int32_t kMaxEnlargedPages = 40;

// Every page (up to a bound that keeps the picture's memory in reason) at full size, one
// below the other on the space between pages, each framed.
bool PaintDocumentPages(const String& path, int32_t format, platform::TSurface& out) {
  TDocOpeningOptions opening;
  opening.FileName = path;
  opening.Format = format < 0 || format > kFormatDetect ? kFormatDetect : format;
  opening.Flags = kOpenPreview;
  TPreviewDoc doc = LoadPreviewDocFrom(opening);
  if (!doc || !GetFontManager()) return false;
  PaginateToEnd(*doc);
  TDocLayout& layout = DocLayout(*doc);
  const int32_t count = std::min(layout.PageCount(), kMaxEnlargedPages);
  TPageTarget target;
  target.Screen = true;
  // The height starts with the gap above the first page and each page adds the one below it: two
  // pages of 816 by 1056 need 848 by 2160 pixels.
  int32_t width = 0, height = kEnlargedPageGap;
  for (int32_t i = 0; i < count; ++i) {
    const TSize size = PagePixelSize(*layout.Page(i), target);
    width = std::max(width, size.Width);
    height += size.Height + kEnlargedPageGap;
  }
  if (count == 0 || !out.Allocate(width + 2 * kEnlargedPageGap, height)) return false;
  platform::TCanvas& canvas = out.Canvas();
  canvas.FillRect(out.Bounds(), PaletteColorOr(TPaletteEntry::InterpageSpace, 0x808080));
  target.Canvas = &canvas;
  TPagePaintOptions paint;
  paint.Shapes = &DocPageShapePainter();
  paint.PageColor = PaletteColorOr(TPaletteEntry::PageBackground, 0xFFFFFF);
  int32_t top = kEnlargedPageGap;
  for (int32_t i = 0; i < count; ++i) {
    const TSize size = PagePixelSize(*layout.Page(i), target);
    const int32_t left = kEnlargedPageGap + (width - size.Width) / 2;
    canvas.FrameRect({left - 1, top - 1, left + size.Width + 1, top + size.Height + 1},
                     PaletteColorOr(TPaletteEntry::PageBorder, 0));
    PaintPage(*layout.Page(i), *GetFontManager(), target, left, top, paint);
    top += size.Height + kEnlargedPageGap;
  }
  out.Flush();
  // The document must go before the pools: its deleter still resets the lines of its paragraphs.
  doc.reset();
  ReleaseBoxPools();
  return true;
}

// Answers the dialog while it is open. Preview notes the file it last painted as pages, and
// ShowEnlargedPreview loads that file again at full size, so the two share LastPath and
// LastFormat.
class TDocumentDialogClient final : public platform::IFileDialogClient {
 public:
  explicit TDocumentDialogClient(bool saveDialog) : SaveDialog(saveDialog) {}

  void ShowEnlargedPreview() override {
    platform::TSurface pages;
    if (LastPath.empty() || !PaintDocumentPages(LastPath, LastFormat, pages)) return;
    platform::ShowPreviewWindow(pages, platform::Utf16ToUtf8(LastPath), PaletteColorOr(TPaletteEntry::InterpageSpace, 0x808080));
  }

  bool Preview(const String& path, int32_t filterIndex, int32_t choice, TSize area, platform::TSurface& out,
               std::string& caption) override {
    // Stored at each call, before the checks below, so "No preview" or a choice made on a file
    // that cannot be shown is remembered too.
    GeneralOptions().ODlgData[0] = static_cast<uint8_t>(std::clamp(choice, 0, 3));
    if (choice <= 0 || !platform::FileExists(path)) return false;
    // In the Open dialog the filter index, counted from 1, is one more than the format code:
    // filter 8 is code 7, detection. The Save filters have a mapping of their own.
    const int32_t format = SaveDialog ? FormatFromSaveFilterIndex(filterIndex) : filterIndex - 1;
    // Forgotten before painting, so that after a failure the previous file is not the one
    // enlarged.
    LastPath.clear();
    if (!PaintDocumentPreview(path, format, static_cast<TPreviewChoice>(choice), area, out)) return false;
    // The properties of a document have no enlarged form.
    if (static_cast<TPreviewChoice>(choice) != TPreviewChoice::Properties) {
      LastPath = path;
      LastFormat = format;
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
    // the caption.
    caption = platform::Utf16ToUtf8(path.substr(path.find_last_of(u'/') + 1));
    return true;
  }

  std::vector<String> FolderItems(int32_t) override {
    std::vector<String> items = FolderHistoryItems(GetOptionsHolder().DocPaths.Items);
    return items;
  }

  // Counted from the end: "Edit History List...", "Remove All", then "Remove Obsolete"; the
  // separator does nothing.
  String FolderItemClicked(int32_t index) override {
    // The rows must match FolderHistoryItems. With two folders, 0 and 1 are the folders, 2 the
    // separator, 3 "Remove Obsolete", 4 "Remove All" and 5 = count + 3 "Edit History List...";
    // with no folders the edit command is row 0. Only a folder row returns a path, the commands an
    // empty string.
    TFileList& history = GetOptionsHolder().DocPaths;
    const int32_t count = static_cast<int32_t>(history.Items.size());
    if (index >= 0 && index < count) return history.Items[size_t(index)];
    const int32_t last = count == 0 ? 0 : count + 3;
    if (index == last) EditFolderHistory(history);
    else if (index == last - 1) history.Items.clear();  // even a locked list, as asked
    else if (index == last - 2) history.RemoveMissing();
    return {};
  }

 private:
  bool SaveDialog;
  String LastPath;
  int32_t LastFormat = kFormatDetect;
};

platform::TFileDialogSpec CommonSpec(bool save) {
  platform::TFileDialogSpec spec;
  spec.Save = save;
  spec.PreviewChoices = kPreviewChoiceNames;
  spec.PreviewChoice = std::min<int32_t>(GeneralOptions().ODlgData[0], 3);
  spec.WidthPercent = GeneralOptions().DialogWidthPercent;
  spec.HeightPercent = GeneralOptions().DialogHeightPercent;
  return spec;
}

// A dialog without the preview panel (a web page, an eBook) leaves the choice the panel had.
void RememberDialog(const platform::TFileDialogResult& result, bool showedPreview) {
  if (showedPreview) GeneralOptions().ODlgData[0] = static_cast<uint8_t>(std::clamp(result.PreviewChoice, 0, 3));
  if (result.WidthPercent > 0) GeneralOptions().DialogWidthPercent = std::clamp(result.WidthPercent, 0, 95);
  if (result.HeightPercent > 0) GeneralOptions().DialogHeightPercent = std::clamp(result.HeightPercent, 0, 95);
  if (result.Accepted && !result.Files.empty()) {
    const String& first = result.Files.front();
    const size_t slash = first.find_last_of(u'/');
    // Only an accepted dialog adds a folder, that of the first file, with its closing slash:
    // "/docs/a/b.rtf" gives "/docs/a/".
    if (slash != String::npos) GetOptionsHolder().DocPaths.AddRecent(first.substr(0, slash + 1));
  }
}

}  // namespace

// FolderItemClicked counts back from the end of this list, so a row added or moved here must be
// changed there too.
std::vector<String> FolderHistoryItems(const std::vector<String>& folders) {
  std::vector<String> items = folders;
  if (!items.empty()) {
    items.push_back(u"----------");
    items.push_back(platform::Utf8ToUtf16(kRemoveObsolete));
    items.push_back(platform::Utf8ToUtf16(kRemoveAll));
  }
  items.push_back(platform::Utf8ToUtf16(kEditHistory));
  return items;
}

bool PaintDocumentPreview(const String& path, int32_t format, TPreviewChoice choice, TSize area,
                          platform::TSurface& out) {
  if (choice == TPreviewChoice::None || path.find_first_of(u"*?") != String::npos) return false;
  TDocOpeningOptions opening;
  opening.FileName = path;
  opening.Format = format < 0 || format > kFormatDetect ? kFormatDetect : format;
  opening.Flags = kOpenPreview;
  TPreviewDoc doc = LoadPreviewDocFrom(opening);
  if (!doc) return false;
  const int32_t width = std::max(area.Width - kPreviewScrollBarRoom, 32);
  bool painted = false;
  if (choice == TPreviewChoice::Readable) {
    // Paper beside the column: the last letters of justified and right-aligned lines reach
    // its edge, and their ink may go a little past it.
    const int32_t inset = ScaleDesignPixels(kReadableInsetDesign);
    // Must come before PaintFirstPage, which paginates. The column gives up the two insets that
    // PaintFirstPage adds back: a width of 280 with an inset of 4 makes a column of 272 and a
    // picture of 280.
    FitSectionsToWidth(*doc, std::max(width - 2 * inset, 16));
    painted = PaintFirstPage(*doc, 100, out, inset);
  } else if (choice == TPreviewChoice::PageLayout) {
    PaginateToEnd(*doc);
    TDocLayout& layout = DocLayout(*doc);
    TPage* page = layout.PageCount() > 0 ? layout.Page(0) : nullptr;
    TPageTarget probe;
    const TSize full = page ? PagePixelSize(*page, probe) : TSize{};
    int32_t zoom = 100;
    // The tighter side decides: in 280 by 400, a page of 816 by 1056 allows 34 percent by width
    // and 37 by height, so 34 is taken. Without a page the zoom stays 100 and PaintFirstPage
    // returns false.
    if (full.Width > 0 && full.Height > 0)
      zoom = std::clamp(std::min(width * 100 / full.Width, std::max(area.Height, 32) * 100 / full.Height), 5, 100);
    painted = PaintFirstPage(*doc, zoom, out);
  } else {
    // The properties go through the same loader and painter as a file: they are written as RTF,
    // and that text is opened from memory. The string must live until the load is done, since the
    // options are set up from its bytes.
    const std::string rtf = PropertiesPreviewRtf(*doc, width * kTwipsPerPixel);
    TDocOpeningOptions memory;
    InitMemoryOpeningOptions(memory, reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size());
    TPreviewDoc properties = LoadPreviewDocFrom(memory);
    painted = properties && PaintFirstPage(*properties, 100, out);
    properties.reset();
  }
  doc.reset();
  ReleaseBoxPools();
  return painted;
}

TOpenDialogAnswer RunOpenDocumentDialog(const char* title, bool multiSelect) {
  platform::TFileDialogSpec spec = CommonSpec(false);
  spec.Title = title ? title : kOpenTitle;
  const Bytes filter = OpenDialogFilter();
  spec.Filter.assign(filter.begin(), filter.end());
  spec.FilterIndex = std::clamp<int32_t>(GeneralOptions().FileDialogTypes[0], 1, kFormatCount + 2);
  spec.MultiSelect = multiSelect;
  spec.ShowCheckBox = true;
  spec.CheckBoxCaption = kReadOnlyCaption;
  TDocumentDialogClient client(false);
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, &client);
  RememberDialog(result, spec.ShowPreview);
  TOpenDialogAnswer answer;
  // Accepted also asks for a file; the other fields are filled in even after a cancel, so callers
  // must test Accepted first.
  answer.Accepted = result.Accepted && !result.Files.empty();
  answer.Files = result.Files;
  answer.FilterIndex = result.FilterIndex;
  answer.ReadOnly = result.CheckBoxChecked;
  if (answer.Accepted) GeneralOptions().FileDialogTypes[0] = static_cast<uint8_t>(result.FilterIndex);
  return answer;
}

bool ChooseDocumentTemplate(String& name) {
  const String folder = GetTemplatesFolder();
  if (!EnsureTemplatesFolder()) {
    ShowErrorFmtW("Cannot create folder \"%s\".", folder);
    return false;
  }
  // Each turn builds a new specification, and RememberDialog has stored the preview choice and
  // size by then, so the dialog reopens as the user left it.
  for (;;) {
    platform::TFileDialogSpec spec = CommonSpec(false);
    spec.Title = "Choose Document Template";
    const Bytes filter = OpenDialogFilter();
    spec.Filter.assign(filter.begin(), filter.end());
    spec.Folder = folder;
    // A name whose file is gone is cleared, and it stays cleared when the user then cancels and
    // the result is false.
    if (!name.empty() && platform::FileExists(TemplatePathOfName(name))) spec.FileName = TemplatePathOfName(name);
    else name.clear();
    TDocumentDialogClient client(false);
    const platform::TFileDialogResult result = platform::RunFileDialog(spec, &client);
    RememberDialog(result, spec.ShowPreview);
    if (!result.Accepted || result.Files.empty()) return false;
    const String& chosen = result.Files.front();
    if (IsInTemplatesFolder(chosen)) {
      name = TemplateNameRelativeToFolder(chosen);
      return true;
    }
    ShowInformationFmtW("Document templates should be stored under this folder (or any of its subfolders):\r\r%s",
                        folder);
  }
}

TSaveAsAnswer RunSaveDocumentDialog(const TSaveAsRequest& request) {
  platform::TFileDialogSpec spec = CommonSpec(true);
  spec.Title = request.Title;
  const Bytes filter = SaveAsDialogFilter();
  spec.Filter = request.Filter.empty() ? std::string(filter.begin(), filter.end()) : request.Filter;
  // Only the standard Save As filter comes with a preview; with the caller's own filter,
  // RememberDialog leaves the stored preview choice alone.
  spec.ShowPreview = request.Filter.empty();
  spec.FilterIndex = request.FilterIndex;
  spec.FileName = request.FileName;
  const size_t slash = request.FileName.find_last_of(u'/');
  if (slash != String::npos) spec.Folder = request.FileName.substr(0, slash);
  spec.ShowCheckBox = request.OfferMoveFile;
  spec.CheckBoxCaption = kMoveFileCaption;
  TDocumentDialogClient client(true);
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, &client);
  RememberDialog(result, spec.ShowPreview);
  TSaveAsAnswer answer;
  answer.Accepted = result.Accepted && !result.Files.empty();
  if (answer.Accepted) answer.FileName = result.Files.front();
  answer.FilterIndex = result.FilterIndex;
  answer.MoveFile = result.CheckBoxChecked;
  return answer;
}

}  // namespace qlx
