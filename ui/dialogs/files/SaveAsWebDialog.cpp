/*
 * Lets the user set the texts, picture folder and background of a web page, previews the
 * background, and writes the document as HTML. Control changes go straight into the shared
 * SaveAsWeb options, while the three texts reach the document's TWebPageInfo when Validate
 * succeeds; PageInfo then joins both for the writer. Because the options are edited live,
 * ExecuteSaveAsWebDialog takes copies before it builds the form and puts them back on Cancel. The
 * browser preview follows the same validate and write path, but into a temporary folder.
 */
#include "ui/dialogs/files/SaveAsWebDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/operations/undo/ObjectSubOperations.h"
#include "engine/readers/loader/DocumentLoader.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "engine/writers/saving/SaveDispatcher.h"
#include "foundation/environment/AppEnvironment.h"
#include "foundation/colors/ColorContrast.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/environment/LinkLaunching.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/DirectoryWalk.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Surface.h"
#include "platform/SystemColors.h"
#include "platform/Canvas.h"
#include "platform/Unicode.h"
#include "ui/document/files/PictureFileDialog.h"

#include <array>
#include <map>
#include <optional>

namespace qlx {
namespace {

using platform::TControlKind;
using platform::TControlSpec;

// One row of the colour list. The row number is also the combo box index, so the order of the
// table ties ColorChoiceIndex, OnChanged and the item list in Spec together.
struct TWebColorChoice {
  const char* Name;
  uint32_t Color;  // 0x00BBGGRR
};
// "(None)" first, then the colours a page background is usually given.
constexpr std::array<TWebColorChoice, 17> kWebColorChoices = {{
    {"(None)", kWebBackgroundNone},
    {"White", 0xFFFFFF},
    {"Ivory", 0xF0FFFF},
    {"Light Yellow", 0xE0FFFF},
    {"Light Green", 0xCCFFCC},
    {"Light Turquoise", 0xFFFFCC},
    {"Pale Blue", 0xFFCC99},
    {"Lavender", 0xFFCCCC},
    {"Rose", 0xCC99FF},
    {"Tan", 0x99CCFF},
    {"Gray", 0xC0C0C0},
    {"Yellow", 0x00FFFF},
    {"Bright Green", 0x00FF00},
    {"Turquoise", 0xFFFF00},
    {"Blue", 0xFF0000},
    {"Navy", 0x800000},
    {"Black", 0x000000},
}};

constexpr const char* kPictureNone = "(None)";
constexpr const char* kPictureFilter =
    "Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp)|*.png;*.jpg;*.jpeg;*.gif;*.bmp|All files (*.*)|*.*";

// Keyed by the document's address. An entry has to be erased when its document closes, or a later
// document allocated at the same address would pick up the old texts.
std::map<const TDoc*, TWebPageInfo>& WebInfos() {
  static std::map<const TDoc*, TWebPageInfo> infos;
  return infos;
}

TSaveAsWebRunner& WebRunner() {
  static TSaveAsWebRunner runner;
  return runner;
}

// The preview folder of the last browser preview, removed when the next one is made.
String& LastPreviewFolder() {
  static String folder;
  return folder;
}

// Returns -1 for a colour outside the table, which the combo box shows as no selection.
int32_t ColorChoiceIndex(uint32_t color) {
  for (size_t i = 0; i < kWebColorChoices.size(); ++i)
    if (kWebColorChoices[i].Color == color) return static_cast<int32_t>(i);
  return -1;
}

TControlSpec WebControl(const char* name, TControlKind kind, const char* caption, TRect bounds,
                        const char* parent = "") {
  return platform::FormControl(name, kind, caption, bounds, parent);
}

// The page name without folder and extension, the title a page gets when nothing better is
// known.
String PageStem(const String& path) {
  // Gives "report.v2" for "/docs/report.v2.htm": the part after the last slash, cut at the last
  // dot. A name without a dot, or with its sole dot in front, is kept whole so that the stem does
  // not become empty.
  String name = path.substr(path.find_last_of(u'/') == String::npos ? 0 : path.find_last_of(u'/') + 1);
  const size_t dot = name.find_last_of(u'.');
  return dot == String::npos || dot == 0 ? name : name.substr(0, dot);
}

// The width of a letter-size page at 96 pixels an inch: the page the picture is scaled for.
constexpr int32_t kLetterPageWidthPixels = 816;

}  // namespace

void PaintWebBackgroundPreview(platform::TSurface& bitmap, uint32_t color, const String& picture) {
  // Without a bitmap there is nothing to paint on.
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  const TRect all = bitmap.Bounds();
  const TColor window = platform::SystemColor(platform::TSystemColor::Window);
  const TColor text = platform::SystemColor(platform::TSystemColor::WindowText);
  // "(None)" has its marker in the top byte and becomes the window colour; for other values the
  // mask leaves the three colour bytes.
  const TColor background = color == kWebBackgroundNone ? window : TColor(color & 0xFFFFFF);
  canvas.FillRect(all, background);
  platform::TSurface tile;
  // A picture that fails to load is treated like no picture, and the sample shows the plain
  // colour.
  const bool tiled = !picture.empty() && platform::LoadSurfaceFromPng(tile, platform::Utf16ToUtf8(picture));
  if (tiled) {
    // Scales the tile by sample width over page width: in a sample 140 pixels wide, a picture 100
    // pixels wide is drawn 100 * 140 / 816 = 17 wide. The minimum of 2 matters because a tiny
    // picture would round to 0 and the loops below would not advance.
    const int32_t w = std::max(2, tile.Width() * all.Right / kLetterPageWidthPixels);
    const int32_t h = std::max(2, tile.Height() * all.Right / kLetterPageWidthPixels);
    for (int32_t y = 0; y < all.Bottom; y += h)
      for (int32_t x = 0; x < all.Right; x += w)
        canvas.StretchFrom({x, y, x + w, y + h}, tile, tile.Bounds(), platform::TStretchMode::Smooth);
  }
  // Over a picture the text keeps the window-text colour; over a colour it is made readable.
  const TColor ink = tiled ? text : MapColorToBackground(text, background);
  TControlText font;
  constexpr char16_t kWord[] = u"Preview";
  const int32_t width = font.Width(kWord);
  for (int32_t line = 0; line < 6; ++line) {
    const int32_t x = (all.Right - width) / 2 + (line % 2 ? 5 : 0);
    font.Draw(canvas, x, 5 + line * font.Height(), kWord, ink);
  }
  // Drawn last, since the tiles and the text would otherwise paint over the frame.
  canvas.FrameRect(all, text);
}

// Creates an empty entry on first use. The reference stays valid while other documents are added,
// because map nodes do not move, but not after ForgetWebPageInfo for the same document.
TWebPageInfo& WebPageInfoOf(const TDoc& doc) { return WebInfos()[&doc]; }
void ForgetWebPageInfo(const TDoc& doc) { WebInfos().erase(&doc); }

platform::TFormSpec TSaveAsWebForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "SaveAsWebForm";
  spec.Caption = "Save As Web Page";
  spec.ClientSize = {404, 352};
  // No standard buttons: the form brings its own Save and Cancel, which get their modal results in
  // the loop below.
  spec.Buttons = 0;
  spec.HelpContext = 3100;
  std::vector<std::string> colors;
  for (const TWebColorChoice& choice : kWebColorChoices) colors.emplace_back(choice.Name);
  spec.Controls = {
      WebControl("TitleLbl", TControlKind::Label, "&Title:", {8, 12, 80, 25}),
      WebControl("TitleEdt", TControlKind::Edit, "", {84, 8, 396, 29}),
      WebControl("KeywordsLbl", TControlKind::Label, "&Keywords:", {8, 39, 80, 52}),
      WebControl("KeywordsEdt", TControlKind::Edit, "", {84, 35, 396, 56}),
      WebControl("AuthorLbl", TControlKind::Label, "&Author:", {8, 66, 80, 79}),
      WebControl("AuthorEdt", TControlKind::Edit, "", {84, 62, 396, 83}),
      WebControl("SepFldrChkBx", TControlKind::CheckBox, "Store pictures in a &separate folder", {8, 92, 396, 109}),
      WebControl("BkGrp", TControlKind::GroupBox, "Background", {8, 116, 396, 310}),
      WebControl("PreviewLbl", TControlKind::Label, "Preview:", {10, 20, 150, 33}, "BkGrp"),
      WebControl("PreviewImg", TControlKind::Custom, "", {10, 36, 150, 180}, "BkGrp"),
      WebControl("ColorLbl", TControlKind::Label, "&Color:", {164, 20, 380, 33}, "BkGrp"),
      WebControl("ColorCmb", TControlKind::ComboBox, "", {164, 36, 380, 57}, "BkGrp"),
      WebControl("PictureLbl", TControlKind::Label, "&Picture:", {164, 68, 380, 81}, "BkGrp"),
      WebControl("PictureEdt", TControlKind::Edit, "", {164, 84, 380, 105}, "BkGrp"),
      WebControl("BrowseBtn", TControlKind::Button, "&Browse...", {164, 112, 268, 137}, "BkGrp"),
      WebControl("ClearBtn", TControlKind::Button, "Cl&ear", {276, 112, 380, 137}, "BkGrp"),
      WebControl("PreviewBtn", TControlKind::Button, "Preview in Bro&wser...", {8, 318, 168, 343}),
      WebControl("SaveBtn", TControlKind::Button, "Save", {232, 318, 310, 343}),
      WebControl("CancelBtn", TControlKind::Button, "Cancel", {318, 318, 396, 343}),
  };
  // Sets the properties WebControl has no parameter for. Controls are found by name, so a renamed
  // control must be renamed here and in the handlers as well.
  for (TControlSpec& c : spec.Controls) {
    if (c.Name == "ColorCmb") c.Items = colors;
    if (c.Name == "SaveBtn") {
      c.ModalResult = platform::FormResult::OK;
      c.Default = true;
    }
    if (c.Name == "CancelBtn") c.ModalResult = platform::FormResult::Cancel;
  }
  return spec;
}

TSaveAsWebForm::TSaveAsWebForm(TDoc& doc, String pagePath)
    : Doc(doc), PagePath(std::move(pagePath)), Form_(std::make_unique<platform::TForm>(Spec())) {
  TWebPageInfo& info = WebPageInfoOf(Doc);
  // An empty title stands for info not filled in yet: all three texts then come from the
  // document's properties, and the page name steps in when the properties have no title either.
  // Otherwise the texts of the previous export are kept.
  if (info.Title.empty()) {
    const TDocProps props = GetDocProps(Doc);
    info.Title = props.Texts[TDocProps::Title];
    info.Keywords = props.Texts[TDocProps::Keywords];
    info.Author = props.Texts[TDocProps::Author];
    if (info.Title.empty()) info.Title = PageStem(PagePath);
  }
  Form_->SetText("TitleEdt", platform::Utf16ToUtf8(info.Title));
  Form_->SetText("KeywordsEdt", platform::Utf16ToUtf8(info.Keywords));
  Form_->SetText("AuthorEdt", platform::Utf16ToUtf8(info.Author));
  // The path is only ever chosen through Browse or emptied through Clear.
  Form_->SetEnabled("PictureEdt", false);
  Form_->AttachWindow("PreviewImg", Preview);
  Form_->OnValidate = [this] { return Validate(); };
  Form_->OnClick = [this](const std::string& name) { OnClicked(name); };
  Form_->OnChange = [this](const std::string& name) { OnChanged(name); };
  Refresh();
  Form_->FocusControl("TitleEdt");
}

// Copies the options into the controls. The flag is up meanwhile so that OnChanged ignores
// selection changes made by the program.
void TSaveAsWebForm::Refresh() {
  const TSaveAsWebOptions& options = GetOptionsHolder().SaveAsWeb;
  // A colour the list does not offer shows as no choice, and must stay the page's colour.
  Refreshing = true;
  Form_->SetValue("SepFldrChkBx", options.SepFldr ? 1 : 0);
  Form_->SetValue("ColorCmb", ColorChoiceIndex(static_cast<uint32_t>(options.BkClr)));
  Form_->SetText("PictureEdt", options.BkImg.empty() ? kPictureNone : platform::Utf16ToUtf8(options.BkImg));
  // Clear can be pressed while there is a picture to clear.
  Form_->SetEnabled("ClearBtn", !options.BkImg.empty());
  Refreshing = false;
  RefreshPreview();
}

void TSaveAsWebForm::RefreshPreview() {
  const TSaveAsWebOptions& options = GetOptionsHolder().SaveAsWeb;
  // The bitmap is fitted to the control before painting, since the sample takes its measures from
  // the bitmap.
  Preview.FitBitmap();
  PaintWebBackgroundPreview(Preview.Bitmap(), static_cast<uint32_t>(options.BkClr), options.BkImg);
  Preview.Invalidate();
}

// Choices take effect in the shared options at once. Save and Cancel are not handled here because
// their modal results close the form.
void TSaveAsWebForm::OnClicked(const std::string& name) {
  TSaveAsWebOptions& options = GetOptionsHolder().SaveAsWeb;
  if (name == "SepFldrChkBx") {
    options.SepFldr = Form_->Value("SepFldrChkBx") == 1 ? 1 : 0;
  } else if (name == "BrowseBtn") {
    Browse();
  } else if (name == "ClearBtn") {
    options.BkImg.clear();
    Refresh();
  } else if (name == "PreviewBtn") {
    PreviewInBrowser();
  }
}

void TSaveAsWebForm::OnChanged(const std::string& name) {
  if (name != "ColorCmb" || Refreshing) return;
  const int32_t index = Form_->Value("ColorCmb");
  // No selection gives a negative index, which would read outside the table.
  if (index < 0 || index >= static_cast<int32_t>(kWebColorChoices.size())) return;
  GetOptionsHolder().SaveAsWeb.BkClr = static_cast<int32_t>(kWebColorChoices[size_t(index)].Color);
  RefreshPreview();
}

void TSaveAsWebForm::Browse() {
  TSaveAsWebOptions& options = GetOptionsHolder().SaveAsWeb;
  // The picture open dialog, which previews each file chosen, starting at the current picture.
  const String folder = options.BkImg.substr(0, options.BkImg.find_last_of(u'/') + 1);
  const std::optional<String> file = RunOpenPictureDialog("Open Picture", folder, kPictureFilter, options.BkImg);
  if (!file) return;
  options.BkImg = *file;
  Refresh();
}

// The picture is checked before anything is stored, so a refusal leaves the document's texts
// untouched. Focus goes to Browse because the picture edit is disabled.
bool TSaveAsWebForm::Validate() {
  const String& picture = GetOptionsHolder().SaveAsWeb.BkImg;
  if (!picture.empty() && !platform::FileExists(picture)) {
    ShowWarningFmtW(std::string(kCannotOpenFile), picture);
    Form_->FocusControl("BrowseBtn");
    return false;
  }
  TWebPageInfo& info = WebPageInfoOf(Doc);
  info.Title = platform::Utf8ToUtf16(Form_->Text("TitleEdt"));
  info.Keywords = platform::Utf8ToUtf16(Form_->Text("KeywordsEdt"));
  info.Author = platform::Utf8ToUtf16(Form_->Text("AuthorEdt"));
  return true;
}

// Reads the stored texts, not the edits, so Validate has to run first for typed changes to show
// up.
THtmlPageInfo TSaveAsWebForm::PageInfo() const {
  const TSaveAsWebOptions& options = GetOptionsHolder().SaveAsWeb;
  const TWebPageInfo& info = WebPageInfoOf(Doc);
  THtmlPageInfo page;
  page.Title = info.Title;
  page.Keywords = info.Keywords;
  page.Author = info.Author;
  page.PageColor = static_cast<uint32_t>(options.BkClr);
  page.SeparateFolder = options.SepFldr != 0;
  page.BackgroundPicture = options.BkImg;
  return page;
}

bool TSaveAsWebForm::WriteWebPage(const String& path) {
  // Pictures of an earlier export of this page would stay beside the new ones under names
  // the page no longer uses: the folder starts empty.
  if (GetOptionsHolder().SaveAsWeb.SepFldr) {
    const size_t slash = path.find_last_of(u'/');
    // Builds "/docs/page_files" for "/docs/page.htm"; a path without a slash gives a folder name
    // relative to the current directory.
    const String folder = (slash == String::npos ? String() : path.substr(0, slash + 1)) + PageStem(path) + u"_files";
    if (platform::DirectoryExists(folder)) platform::DeleteTree(folder);
  }
  // The writer takes the page info from a global setting, so it must be in place before
  // WriteDocument runs.
  SetHtmlPageInfo(PageInfo());
  TDocSavingOptions options;
  options.Range = WholeMainStoryRange(Doc);
  options.Format = Doc.Format;
  options.Flags = SaveFlag::SaveHtml | SaveFlag::SaveCopy;
  options.TargetFile = path;
  // A result of 0 means the document was written.
  const bool written = WriteDocument(Doc, options) == 0;
  // Later writes (the clipboard's HTML) must not inherit this page's title or background.
  SetHtmlPageInfo(THtmlPageInfo{});
  return written;
}

void TSaveAsWebForm::PreviewInBrowser() {
  // Stores the typed texts so that the preview shows them; a missing picture stops the preview
  // with the same warning as Save.
  if (!Validate()) return;
  // The previous folder cannot go right after its page is opened, as the browser may still be
  // reading from it.
  if (!LastPreviewFolder().empty()) platform::DeleteTree(LastPreviewFolder());
  LastPreviewFolder() = CreateTempSubfolder();
  if (LastPreviewFolder().empty()) return;
  const String page = LastPreviewFolder() + u"/" + PageStem(PagePath) + u".htm";
  // The browser is opened after a successful write, not on a half-written page.
  if (WriteWebPage(page)) OpenHyperlinkTarget(page);
}

void SetSaveAsWebRunner(TSaveAsWebRunner runner) { WebRunner() = std::move(runner); }

bool ExecuteSaveAsWebDialog(TDoc& doc, const String& pagePath) {
  // Both copies are taken before the form exists, because its constructor may already fill in the
  // document's info.
  const TSaveAsWebOptions optionsBefore = GetOptionsHolder().SaveAsWeb;
  const TWebPageInfo infoBefore = WebPageInfoOf(doc);
  TSaveAsWebForm form(doc, pagePath);
  // The runner path calls Validate itself, since no OK button runs it there. Without that call the
  // edits would not reach the page info.
  const bool accepted = WebRunner() ? WebRunner()(form) && form.Validate()
                                    : form.Form().ShowModal() == platform::FormResult::OK;
  if (!accepted) {
    GetOptionsHolder().SaveAsWeb = optionsBefore;
    WebPageInfoOf(doc) = infoBefore;
    return false;
  }
  // False therefore means either Cancel or a failed write; after a failed write the new options
  // and texts stay in place.
  return form.WriteWebPage(pagePath);
}

}  // namespace qlx
