/*
 * Runs a modal wizard of nine steps whose choices take effect in the application at once, so that
 * the user sees them behind the dialog. The constructor saves the current settings and prepares
 * the main window; ShowStep then loads a step's controls from the live options, and ControlChange
 * writes changes back to them. A timer on the side panel drives Tick, which blinks the part of the
 * window in question or types a sample text. End must run once at the close: it restores the saved
 * settings on a cancel or stores the chosen font in the template on a finish, and in both cases
 * takes back what the wizard changed for its own use.
 */
#include "ui/shell/personalize/PersonalizeWizard.h"

#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/formats/CharFormat.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/undo/Operation.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/colors/ColorModes.h"
#include "foundation/controls/RichTextFonts.h"
#include "foundation/environment/AppFolders.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/pictures/GraphicsUtilities.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/Scaling.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/FrameWindow.h"
#include "platform/Screens.h"
#include "platform/Surface.h"
#include "platform/Unicode.h"
#include "platform/Window.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/shell/bars/GuiColorPal.h"
#include "ui/dialogs/format/TemplateDefaults.h"
#include "ui/dialogs/options/OptionsPages.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/window/Ruler.h"
#include "ui/panels/board/ControlBoard.h"
#include "ui/shell/bars/CommandBarBand.h"
#include "ui/shell/bars/ToolbarManager.h"
#include "ui/commands/ExecutorLayers.h"
#include "ui/shell/help/HelpManager.h"
#include "ui/sounds/SoundScheme.h"
#include "ui/shell/startup/OptionsApplication.h"
#include "ui/sounds/SoundEvents.h"
#include "ui/shell/window/DocBar.h"
#include "ui/shell/window/MainForm.h"
#include "ui/shell/window/PersonalizeHighlight.h"

#include <algorithm>
#include <array>

namespace qlx {

using namespace std::chrono;
using platform::TControlKind;

namespace {

constexpr int32_t kPersonalizeCommand = 620;
constexpr int32_t kFullScreenCommand = 7000, kPrintPreviewCommand = 290;
// Prepare also uses the draft number plus 2, for a document whose view mode is neither 0 nor 1.
constexpr int32_t kDraftViewCommand = 8100, kPrintLayoutCommand = 8101;
constexpr int32_t kHorizontalRulerCommand = 6060, kVerticalRulerCommand = 6065;
// The left command is the first of three in a row: the index in kBoardSideButtons is added to it,
// so showing the board on both sides is 6505 + 2 = 6507.
constexpr int32_t kControlBoardCommand = 6500, kBoardLeftCommand = 6505;
// The next number belongs to the classic toolbars; ControlChange adds 1 for them.
constexpr int32_t kToolBandsCommand = 6078;
constexpr int32_t kBackupSettingsCommand = 123;
constexpr int32_t kTypingSoundEvent = 12000;
constexpr uint32_t kPersonalizeStepHelp = 37951;  // + the step: the step's section of the wizard's page
// The number of documents that should be open, not the number to create: with 3 open already, 7
// are added.
constexpr size_t kDemoDocumentCount = 10;
constexpr uint32_t kGeneralFlagOfferPersonalization = 0x4;
constexpr uint32_t kTimerId = 1;
constexpr TColor kNavy = 0x800000;  // 0x00BBGGRR

// The array includes the terminating zero, which the typing code leaves out of its length.
constexpr char16_t kSampleText[] = u"Lorem ipsum dolor sit amet, consectetur adipiscing elit.";

// The index is the step number that the switches in ShowStep and BlinkingBit test, and it must
// agree with kStepPages below. A topic of 0 hides the "More Info..." button for that step.
constexpr std::array<TPersonalizeStep, kPersonalizeStepCount> kSteps = {{
    {"Toolbars style", 223000},
    {"Toolbar buttons", 0},
    {"Document Bar", 223100},
    {"Toolbars autohide", 0},
    {"The Control Board", 222100},
    {"Colors", 0},
    {"Rulers", 223200},
    {"Document text", 0},
    {"Backup Files", 31000},
}};

// The controls of each step, in one page each; only the step's page shows.
constexpr std::array<const char*, kPersonalizeStepCount> kStepPages = {
    "StylePg", "ButtonsPg", "DocBarPg", "AutohidePg", "BoardPg", "ColorsPg", "RulersPg", "TextPg", "BackupPg"};

// In this array and the three after it, a name's position is the number that the matching setting
// or command uses, for example 0 for SmallRb and 2 for LargeRb. Changing the order would change
// what stored options mean.
constexpr std::array<const char*, 3> kSizeButtons = {"SmallRb", "NormalRb", "LargeRb"};
constexpr std::array<const char*, 5> kDocBarPlaceButtons = {"EmbeddedRb", "TopRb", "BottomRb", "LeftRb", "RightRb"};
constexpr std::array<const char*, 3> kBoardSideButtons = {"BoardLeftRb", "BoardRightRb", "BoardBothRb"};
constexpr std::array<const char*, 3> kColorModeButtons = {"LightRb", "DarkRb", "CustomRb"};

// Describes the controls without positions; Arrange measures and places them later. A page or
// group is listed ahead of the controls that name it as their parent. The form's standard buttons
// are turned off because the wizard brings its own row.
platform::TFormSpec PersonalizeSpec() {
  platform::TFormSpec spec;
  spec.Name = "PersonalizeForm";
  spec.Caption = "Dedir Iraruveroduvido";
  spec.Buttons = 0;
  const auto c = [](const char* name, TControlKind kind, const char* caption, const char* parent = "") {
    return platform::FormControl(name, kind, caption, {}, parent);
  };
  spec.Controls = {
      c("SidePnt", TControlKind::Custom, ""),
      c("TitlePnt", TControlKind::Custom, ""),
      c("StylePg", TControlKind::Page, ""),
      c("StyleGrp", TControlKind::GroupBox, "Style of the toolbars", "StylePg"),
      c("BandsRb", TControlKind::RadioButton, "Tool ban&ds", "StyleGrp"),
      c("ClassicRb", TControlKind::RadioButton, "&Classic toolbars", "StyleGrp"),
      c("ButtonsPg", TControlKind::Page, ""),
      c("SizeGrp", TControlKind::GroupBox, "Button size", "ButtonsPg"),
      c("SmallRb", TControlKind::RadioButton, "&Small", "SizeGrp"),
      c("NormalRb", TControlKind::RadioButton, "Nor&mal", "SizeGrp"),
      c("LargeRb", TControlKind::RadioButton, "&Large", "SizeGrp"),
      c("SpacingGrp", TControlKind::GroupBox, "Spacing", "ButtonsPg"),
      c("CompactRb", TControlKind::RadioButton, "&Compact", "SpacingGrp"),
      c("UncondensedRb", TControlKind::RadioButton, "&Uncondensed", "SpacingGrp"),
      c("DocBarPg", TControlKind::Page, ""),
      c("DocBarChk", TControlKind::CheckBox, "&Show Document Bar", "DocBarPg"),
      c("DocBarPosGrp", TControlKind::GroupBox, "Position", "DocBarPg"),
      c("EmbeddedRb", TControlKind::RadioButton, "&Embedded in the toolbars", "DocBarPosGrp"),
      c("TopRb", TControlKind::RadioButton, "&Top", "DocBarPosGrp"),
      c("BottomRb", TControlKind::RadioButton, "&Bottom", "DocBarPosGrp"),
      c("LeftRb", TControlKind::RadioButton, "&Left", "DocBarPosGrp"),
      c("RightRb", TControlKind::RadioButton, "&Right", "DocBarPosGrp"),
      c("DocBarSingleChk", TControlKind::CheckBox, "&Hide Document Bar for single open document", "DocBarPg"),
      c("AutohidePg", TControlKind::Page, ""),
      c("AutohideChk", TControlKind::CheckBox, "Enable toolbar auto&hide", "AutohidePg"),
      c("BoardPg", TControlKind::Page, ""),
      c("BoardChk", TControlKind::CheckBox, "&Show Control Board", "BoardPg"),
      c("BoardSideGrp", TControlKind::GroupBox, "Side", "BoardPg"),
      c("BoardLeftRb", TControlKind::RadioButton, "Le&ft", "BoardSideGrp"),
      c("BoardRightRb", TControlKind::RadioButton, "&Right", "BoardSideGrp"),
      c("BoardBothRb", TControlKind::RadioButton, "L&eft && Right", "BoardSideGrp"),
      c("ColorsPg", TControlKind::Page, ""),
      c("ModeGrp", TControlKind::GroupBox, "Color mode", "ColorsPg"),
      c("LightRb", TControlKind::RadioButton, "Light", "ModeGrp"),
      c("DarkRb", TControlKind::RadioButton, "Dark", "ModeGrp"),
      c("CustomRb", TControlKind::RadioButton, "Custom", "ModeGrp"),
      c("AutoModeChk", TControlKind::CheckBox, "&Automatic light/dark mode", "ColorsPg"),
      c("DocColorsLbl", TControlKind::Label, "&Document colors:", "ColorsPg"),
      c("DocColorsCmb", TControlKind::ComboBox, "", "ColorsPg"),
      c("MainColorLbl", TControlKind::Label, "Main &GUI color:", "ColorsPg"),
      c("MainColorBox", TControlKind::Custom, "", "ColorsPg"),
      c("RulersPg", TControlKind::Page, ""),
      c("RulersChk", TControlKind::CheckBox, "&Show the rulers", "RulersPg"),
      c("TextPg", TControlKind::Page, ""),
      c("FontLbl", TControlKind::Label, "&Font:", "TextPg"),
      c("FontCmb", TControlKind::ComboBox, "", "TextPg"),
      c("SizeLbl", TControlKind::Label, "Si&ze:", "TextPg"),
      c("SizeCmb", TControlKind::ComboBox, "", "TextPg"),
      c("SoundsChk", TControlKind::CheckBox, "&Play typewriter sounds when I type text in Quillora", "TextPg"),
      c("BackupPg", TControlKind::Page, ""),
      c("BackupChk", TControlKind::CheckBox, "&Enable automatic creation of Backup Files", "BackupPg"),
      c("BackupCustomizeBtn", TControlKind::Button, "&Customize...", "BackupPg"),
      c("MoreInfoBtn", TControlKind::Button, "More &Info..."),
      c("BackBtn", TControlKind::Button, "< &Back"),
      c("NextBtn", TControlKind::Button, "&Next >"),
      c("CancelBtn", TControlKind::Button, "Cancel"),
  };
  return spec;
}

// Reads "Basic.qsn" in the user folder, the scheme the typing sounds come from.
String BasicSchemePath() { return GetAppFolder(TAppFolder::UserFolder) + kBasicSoundScheme; }

// Also true when b is the bare file name of a: "/home/user/Basic.qsn" matches "Basic.qsn". The
// test is one-sided, so the full path must come first. Letter case has to agree.
bool SameFile(const String& a, const String& b) {
  if (a == b) return true;
  const size_t slash = a.find_last_of(u'/');
  return slash != String::npos && b == a.substr(slash + 1);
}

TDocForm* ActiveDocForm() {
  TDoc* doc = GetActiveDoc();
  return doc && GetDocDispatcher() ? GetDocDispatcher()->FormOf(*doc) : nullptr;
}

// Starts from a request with everything undefined, so that only font and size are changed and
// bold, colour and the like stay as they are in the text. The size is in half points: 24 means 12
// pt. If the face can be neither found nor added, the request carries the size alone.
TCharFormat FontRequest(const String& face, int32_t halfPoints) {
  TCharFormat request = UndefinedCharRequest();
  TFontManager* fonts = GetFontManager();
  if (fonts && !face.empty()) {
    int32_t handle = fonts->FindFont(face);
    if (handle == kNoFont) handle = fonts->FindOrAddFont(face, 1);
    if (handle != kNoFont) request[TCharProp::Font] = handle;
  }
  request[TCharProp::Size] = halfPoints;
  return request;
}

// Goes through the operation dispatcher, so in the demonstration document UndoAll can take the
// formatting back. Used for the sample text and for the template.
void FormatWholeMainText(TDoc& doc, const String& face, int32_t halfPoints) {
  TFormatFontArgs args;
  args.Target = TFormatTarget::OfRange(WholeMainStoryRange(doc));
  args.Format = FontRequest(face, halfPoints);
  PerformOperation(doc, OpCode::FormatFont, args);
}

}  // namespace

// The side panel (step number and progress) and the title bar of the wizard.
class TPersonalizePaintBox final : public platform::TWindow {
 public:
  TPersonalizePaintBox(bool side, const TPersonalizeForm& wizard) : Side(side), Wizard(wizard) {
    platform::TFontDescription title = DefaultRichTextFont();
    // 16 points in pixels, with 36 added to round to the nearest: at 96 pixels per inch 1572 / 72
    // gives 21, at 120 it is 1956 / 72, giving 27.
    title.Height = -(16 * ScreenPixelsPerInch() + 36) / 72;
    title.Weight = platform::kFontWeightBold;
    Fonts = std::make_unique<TRichTextFonts>(title);
    platform::TBitmap bitmap;
    // Only the side panel has a picture. If it cannot be loaded or its surface allocated, the
    // panel is drawn without one. The mask clears the top byte of each pixel, leaving the three
    // colour bytes.
    if (side && LoadPNGResource("PERSONALIZE", bitmap) && Picture.Allocate(bitmap.Width(), bitmap.Height()))
      for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) Picture.Row(y)[x] = bitmap.GetPixel(x, y) & 0xFFFFFF;
  }
  int32_t TextHeight() { return Fonts->Height(); }
  int32_t TextWidth(StringView text) { return Fonts->TextWidth(text, {}); }
  // The size on the screen after scaling, or zero without a picture. Arrange reserves room by it,
  // and PaintSide takes a zero width to mean there is nothing to draw.
  TSize PictureSize() const {
    return Picture.IsAllocated() ? TSize{ScaleDesignPixels(Picture.Width()), ScaleDesignPixels(Picture.Height())}
                                 : TSize{0, 0};
  }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect&) override {
    if (Side) PaintSide(canvas);
    else PaintTitle(canvas);
  }
  // The timer runs on the side panel alone and is passed on to the wizard. The cast is needed
  // because the box otherwise just reads from the wizard and so keeps a const reference.
  void OnTimer(uint32_t) override { const_cast<TPersonalizeForm&>(Wizard).Tick(); }

 private:
  void DrawTitleText(platform::TCanvas& canvas, int32_t x, int32_t y, StringView text) {
    std::vector<int32_t> advances(text.size());
    // The advances come from the same fonts object that TextWidth measures with, so text centred
    // by its measured width is also drawn at that width.
    for (size_t i = 0; i < text.size(); ++i) advances[i] = Fonts->UnitWidth(text, i, {});
    canvas.SetFont(Fonts->CanvasFont({}));
    canvas.SetTextColor(kNavy);
    canvas.SetTextAlign(platform::TTextAlign::Top);
    canvas.DrawText(x, y, text, advances);
  }
  void PaintSide(platform::TCanvas& canvas) {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, 0xF0F0F0);
    canvas.FillRect({size.Width - 1, 0, size.Width, size.Height}, kNavy);
    const int32_t h = TextHeight();
    // The block of three text lines starts two thirds down the free height: with a height of 400
    // and lines of 25, (400 - 75) * 2 / 3 = 216. The picture is placed upward from here, the
    // counter and the bar downward.
    const int32_t stepTop = (size.Height - 3 * h) * 2 / 3;
    const String step = u"Step";
    DrawTitleText(canvas, (size.Width - TextWidth(step)) / 2, stepTop, step);
    const TSize picture = PictureSize();
    if (picture.Width > 0) {
      // The picture is narrowed to leave 8 design pixels at each side but is never enlarged; the
      // height follows in proportion.
      const int32_t width = std::min(picture.Width, size.Width - 2 * ScaleDesignPixels(8));
      const int32_t height = picture.Height * width / std::max(1, picture.Width);
      const TRect place{(size.Width - width) / 2, stepTop - ScaleDesignPixels(20) - height,
                        (size.Width + width) / 2, stepTop - ScaleDesignPixels(20)};
      canvas.StretchFrom(place, Picture, Picture.Bounds(), platform::TStretchMode::Smooth);
    }
    // Steps count from 0 inside and from 1 on the panel; a negative step would show as the first.
    const int number = std::max(0, Wizard.Step()) + 1;
    const String counter = platform::Utf8ToUtf16(std::to_string(number) + " of " + std::to_string(kPersonalizeStepCount));
    DrawTitleText(canvas, (size.Width - TextWidth(counter)) / 2, stepTop + h, counter);
    const TRect bar{size.Width / 8, stepTop + 2 * h + h / 2, size.Width * 7 / 8, stepTop + 2 * h + h / 2 + h / 3};
    canvas.FillRect(bar, 0xFFFFFF);
    // The frame takes one pixel at each side: a bar 102 wide has 100 to fill, so the third of nine
    // steps fills 33 and the last one all 100.
    const int32_t filled = (bar.Width() - 2) * number / kPersonalizeStepCount;
    canvas.FillRect({bar.Left + 1, bar.Top + 1, bar.Left + 1 + filled, bar.Bottom - 1}, 0xEE687B);
    canvas.FrameRect(bar, 0x696969);
  }
  void PaintTitle(platform::TCanvas& canvas) {
    const TSize size = ClientSize();
    canvas.FillRect({0, 0, size.Width, size.Height}, 0xF5F5F5);
    canvas.FillRect({0, size.Height - 1, size.Width, size.Height}, kNavy);
    // Used for both coordinates, so the title stands as far from the left edge as from the top.
    const int32_t inset = std::max(0, (size.Height - TextHeight()) / 2);
    const int step = std::clamp(Wizard.Step(), 0, kPersonalizeStepCount - 1);
    DrawTitleText(canvas, inset, inset, platform::Utf8ToUtf16(PersonalizeStep(step).Title));
  }

  bool Side;
  // The wizard owns its two boxes and therefore outlives this reference. The constructor only
  // stores it, because the wizard is still being built at that moment.
  const TPersonalizeForm& Wizard;
  std::unique_ptr<TRichTextFonts> Fonts;
  platform::TSurface Picture;
};

// A step out of range gives the nearest valid one, so callers need not check.
const TPersonalizeStep& PersonalizeStep(int step) {
  return kSteps[static_cast<size_t>(std::clamp(step, 0, kPersonalizeStepCount - 1))];
}

// The order matters: Prepare reads the template font that the lists below select, Arrange needs
// the lists and captions to measure, and ShowStep comes once the controls have their places. The
// timer starts last, so no tick meets a half-built form.
TPersonalizeForm::TPersonalizeForm(bool firstRun)
    : TFormEx(PersonalizeSpec()), FirstRun(firstRun),
      SidePanel(std::make_unique<TPersonalizePaintBox>(true, *this)),
      TitleBar(std::make_unique<TPersonalizePaintBox>(false, *this)),
      MainColorBox(std::make_unique<TGuiColorPalComboBox>()) {
  Prepare();
  platform::TForm& f = Form();
  f.AttachWindow("SidePnt", *SidePanel);
  f.AttachWindow("TitlePnt", *TitleBar);
  MainColorBox->Attach(f, "MainColorBox");
  MainColorBox->OnChange = [this] { UpdateColorControls(); };
  // Following the desktop's light or dark choice is offered where the desktop tells it.
  f.SetVisible("AutoModeChk", platform::SystemDarkMode().has_value());
  // The leading entry stands for a scheme that matches no built-in one, so built-in scheme i is
  // found at position i + 1.
  std::vector<std::string> presets = {""};
  for (int i = 0; i < kBuiltInSchemeCount; ++i) presets.push_back(platform::Utf16ToUtf8(BuiltInSchemeName(i)));
  f.SetItems("DocColorsCmb", presets);
  std::vector<std::string> faces;
  if (TFontManager* fonts = GetFontManager()) {
    std::vector<TFontListItem> list;
    fonts->FillFontList(list);
    for (const TFontListItem& item : list) faces.push_back(platform::Utf16ToUtf8(item.Name));
  }
  // A face the machine lacks is still the template's: it stays on offer.
  if (!TemplateFace.empty() &&
      std::find(faces.begin(), faces.end(), platform::Utf16ToUtf8(TemplateFace)) == faces.end())
    faces.insert(faces.begin(), platform::Utf16ToUtf8(TemplateFace));
  f.SetItems("FontCmb", faces);
  const auto face = std::find(faces.begin(), faces.end(), platform::Utf16ToUtf8(TemplateFace));
  // Nothing is selected when the template gave no face that is in the list.
  f.SetValue("FontCmb", face == faces.end() ? -1 : static_cast<int32_t>(face - faces.begin()));
  std::vector<std::string> sizes;
  for (int points = 8; points <= 16; ++points) sizes.push_back(std::to_string(points) + " pt");
  f.SetItems("SizeCmb", sizes);
  // The list holds whole sizes from 8 to 16 pt while TemplateSize is in half points: 24 gives 24 /
  // 2 - 8 = 4, the entry "12 pt". An odd value or one outside 16 to 32 leaves the list without a
  // selection.
  f.SetValue("SizeCmb", TemplateSize % 2 == 0 && TemplateSize >= 16 && TemplateSize <= 32 ? TemplateSize / 2 - 8 : -1);
  // The typewriter sounds come from the shipped scheme; another scheme of the user's own is
  // left alone.
  const String& scheme = GetSoundManager() ? GetSoundManager()->Settings().SchemeFile : String();
  f.SetVisible("SoundsChk", GetSoundManager() && platform::FileExists(BasicSchemePath()) &&
                                (scheme.empty() || SameFile(BasicSchemePath(), scheme)));
  // The third state is for ShowStep to set when just one ruler is shown; the user is not meant to
  // choose it.
  f.SetAllowGrey("RulersChk", false);
  f.OnChange = [this](const std::string& name) {
    // Without this test the values that ShowStep puts into the controls would come back as user
    // changes and run their commands.
    if (!Filling) ControlChange(name);
  };
  f.OnCloseQuery = [this] { return ConfirmCancel(); };
  Arrange();
  ShowStep(0);
  // The first blink thus comes a second from now, while the first sample character is due as soon
  // as the typing step is reached.
  LastBlink = NextKey = steady_clock::now();
  // Short enough to keep both rhythms Tick deals with: blinks of 1000 ms and key strokes at least
  // 100 ms apart.
  SidePanel->SetTimer(kTimerId, 50);
}

TPersonalizeForm::~TPersonalizeForm() {
  SidePanel->KillTimer(kTimerId);
  platform::TForm& f = Form();
  // The handlers go first, so that nothing End does can come back through ControlChange or ask the
  // cancel question.
  f.OnChange = nullptr;
  f.OnCloseQuery = nullptr;
  // A wizard destroyed without an explicit End counts as cancelled, and the saved settings return.
  if (!Ended) End(false);
}

// Puts the main window into a state in which the steps can be seen, and saves beforehand what End
// has to restore. Full screen and print preview are left before the saving and are not entered
// again at the end.
void TPersonalizeForm::Prepare() {
  TMainForm* main = GetMainForm();
  if (main && main->FullScreen()) ExecuteCommand(kFullScreenCommand);
  if (GetCommandManager() && GetCommandManager()->GetCheckState(kPrintPreviewCommand) == 1)
    ExecuteCommand(kPrintPreviewCommand);
  TOptionsHolder& holder = GetOptionsHolder();
  // The records are saved whole, before the wizard alters them further down; moving a change above
  // these lines would make it permanent.
  Backup.General = GeneralOptions();
  Backup.View = ViewOptions();
  Backup.Edit = EditOptions();
  Backup.LoadSave = LoadSaveOptions();
  Backup.Colors = holder.ColorScheme;
  Backup.DefaultViewMode = holder.Live.ViewMode;
  // The demonstration documents use up numbers for untitled documents; with the counter saved, the
  // user's next new document is numbered as if they had never been.
  Backup.NewDocIndex = UntitledCounter();
  if (TToolbarManager* toolbars = GetToolbarManager()) {
    Backup.BandSettings = toolbars->BandSettings;
    Backup.ClassicSettings = toolbars->ClassicSettings;
    Backup.Style = toolbars->Style;
  }
  if (TSoundManager* sounds = GetSoundManager()) Backup.Sounds = sounds->Settings();
  Backup.HorizontalRuler = HorizontalRulerShown();
  Backup.VerticalRuler = VerticalRulerShown();
  if (main) {
    // Must be read before maximizing, since End uses it to decide whether to return the window to
    // normal.
    WasMaximized = platform::FrameState(*main) == platform::TFrameState::Maximized;
    if (!WasMaximized) platform::SetFrameState(*main, platform::TFrameState::Maximized);
  }
  // Hidden toolbars are switched on, as several steps are about them. In this setting 0 is hidden,
  // 1 shown and 2 hidden automatically; a cancel brings back the 0 from the backup.
  if (ViewOptions().Toolbars[0] == 0) {
    ViewOptions().Toolbars[0] = 1;
    if (main) main->ApplyToolbarLayout();
  }
  // Checking and suggestions would only distract from the sample text; new documents show
  // pages, as the rulers and the font step need.
  GeneralOptions().SCFlags &= static_cast<uint16_t>(~OptionBits::SpellAsYouType);
  EditOptions().Flags &= ~OptionBits::EditVuradUrar;
  holder.Live.ViewMode = 0;
  if (TDoc* doc = GetActiveDoc(); doc && doc->ViewMode != 0) {
    // Holds the command that leads back, not the mode: mode 1 gives 8100 and any other mode but 0
    // gives 8102. For a document already in mode 0 it is left alone, and End then has no view to
    // restore.
    ActiveViewBefore = doc->ViewMode == 1 ? kDraftViewCommand : kDraftViewCommand + 2;
    ExecuteCommand(kPrintLayoutCommand);
  }
  LoadTemplateFont();
  RequestUIUpdate();
}

// Reads face and size from the first character of the template for new documents. The template may
// already be open, in which case the open document is used, or it is loaded for the moment and
// released on return. If it cannot be opened, the initial face and size stay.
void TPersonalizeForm::LoadTemplateFont() {
  const String name = GetTemplateNameForFormat(kFormatRtf);
  TDoc* open = nullptr;
  std::unique_ptr<TDoc> loaded = OpenTemplateDoc(name, &open);
  TDoc* doc = open ? open : loaded.get();
  if (!doc) return;
  const TCharFormat format = GetCharFormatInParagraph(*doc, 0, 0);
  if (TFontManager* fonts = GetFontManager())
    if (const TRegFont* font = fonts->Font(format[TCharProp::Font])) TemplateFace = font->Name;
  // An undefined or non-positive size is ignored, so TemplateSize remains usable for the size
  // list.
  if (format[TCharProp::Size] > 0 && format[TCharProp::Size] != kUndefined32) TemplateSize = format[TCharProp::Size];
  // Starting with equal values lets End recognize by comparison whether the user chose another
  // font, and leave the template alone if not.
  ChosenFace = TemplateFace;
  ChosenSize = TemplateSize;
}

// Places the controls by measured captions and then derives the form's size from them, so
// translated or scaled text still fits. The pages come first, because their common width and
// height decide where the side panel, the title and the buttons go.
void TPersonalizeForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t indent = ScaleDesignPixels(16);
  // Everything in a page is placed in the page's own coordinates; each page gets the width of
  // the widest, so the wizard keeps its size from step to step.
  // Buttons and boxes take the width of their captions: a click beside the text is no click.
  auto placeBox = [&](const char* name, int32_t left, int32_t top) {
    return layout.Place(name, left, top, layout.Width(name));
  };
  // Places the buttons in the group's own coordinates, sizes the group around them, and returns
  // its bottom edge in the page's coordinates, from which the next item is placed.
  auto placeGroup = [&](const char* group, std::initializer_list<const char*> buttons, int32_t top, int32_t width,
                        int32_t left = 0) {
    // The group's caption stands on its top edge: its buttons start a text line lower.
    int32_t y = layout.Height(*buttons.begin()) + 2 * gap;
    for (const char* b : buttons) y = placeBox(b, gap * 2, y).Bottom + gap;
    return layout.Place(group, left, top, width, y + gap).Bottom;
  };
  int32_t pageWidth = ScaleDesignPixels(340);
  // These are the long captions; the four gaps allow for the inset of a box inside a group.
  for (const char* name : {"DocBarSingleChk", "SoundsChk", "BackupChk", "AutohideChk", "EmbeddedRb"})
    pageWidth = std::max(pageWidth, layout.Width(name) + 4 * gap);
  int32_t pageHeight = 0;
  // Notes the lowest edge reached on any page, which becomes the height of them all.
  auto page = [&](int32_t bottom) { pageHeight = std::max(pageHeight, bottom); };
  page(placeGroup("StyleGrp", {"BandsRb", "ClassicRb"}, 0, pageWidth));
  // The inner call places the size group first, and its bottom edge plus two gaps becomes the top
  // of the spacing group.
  page(placeGroup("SpacingGrp", {"CompactRb", "UncondensedRb"},
                  placeGroup("SizeGrp", {"SmallRb", "NormalRb", "LargeRb"}, 0, pageWidth) + 2 * gap, pageWidth));
  int32_t y = placeBox("DocBarChk", 0, 0).Bottom + gap;
  y = placeGroup("DocBarPosGrp", {"EmbeddedRb", "TopRb", "BottomRb", "LeftRb", "RightRb"}, y, pageWidth - indent,
                 indent);
  page(placeBox("DocBarSingleChk", 0, y + gap).Bottom);
  page(placeBox("AutohideChk", 0, 0).Bottom);
  y = placeBox("BoardChk", 0, 0).Bottom + gap;
  y = placeGroup("BoardSideGrp", {"BoardLeftRb", "BoardRightRb", "BoardBothRb"}, y, pageWidth - indent, indent);
  page(y);
  y = placeGroup("ModeGrp", {"LightRb", "DarkRb", "CustomRb"}, 0, pageWidth) + gap;
  y = placeBox("AutoModeChk", 0, y).Bottom + 2 * gap;
  y = layout.PlaceLabel("DocColorsLbl", 0, y, pageWidth);
  y = layout.Place("DocColorsCmb", 0, y, pageWidth).Bottom + 2 * gap;
  y = layout.PlaceLabel("MainColorLbl", 0, y, pageWidth);
  page(layout.Place("MainColorBox", 0, y, pageWidth / 2, layout.Height("DocColorsCmb")).Bottom);
  page(placeBox("RulersChk", 0, 0).Bottom);
  y = layout.PlaceLabel("FontLbl", 0, 0, pageWidth);
  y = layout.Place("FontCmb", 0, y, pageWidth).Bottom + gap;
  y = layout.PlaceLabel("SizeLbl", 0, y, pageWidth);
  y = layout.Place("SizeCmb", 0, y, pageWidth / 2).Bottom + 2 * gap;
  page(placeBox("SoundsChk", 0, y).Bottom);
  y = placeBox("BackupChk", 0, 0).Bottom + gap;
  page(layout.Place("BackupCustomizeBtn", indent, y, layout.ButtonWidth({"BackupCustomizeBtn"}), layout.ButtonHeight())
           .Bottom);
  f.SetDroppedWidth("FontCmb", pageWidth);

  const int32_t titleHeight = TitleBar->TextHeight() * 2;
  // Wide enough for the counter and, in the next line, for the picture with a margin on each side.
  int32_t sideWidth = std::max(ScaleDesignPixels(150), SidePanel->TextWidth(u"9 of 9") + 2 * m);
  sideWidth = std::max(sideWidth, SidePanel->PictureSize().Width + 2 * m);
  const int32_t contentLeft = sideWidth + 2 * m;
  const int32_t contentTop = titleHeight + 2 * m;
  // The side panel starts at the top of the form, the pages below the title. The panel's need for
  // four lines, the picture and some space is therefore reduced by contentTop before it is
  // compared with the pages.
  pageHeight = std::max(pageHeight, SidePanel->TextHeight() * 4 + SidePanel->PictureSize().Height +
                                        ScaleDesignPixels(40) - contentTop);
  // The pages lie on top of one another in the same rectangle; ShowStep keeps one visible.
  for (const char* name : kStepPages) f.SetControlBounds(name, {contentLeft, contentTop, contentLeft + pageWidth,
                                                                contentTop + pageHeight});
  const int32_t width = contentLeft + pageWidth + m;
  const int32_t buttonsTop = contentTop + pageHeight + 3 * gap;
  f.SetControlBounds("SidePnt", {0, 0, sideWidth, buttonsTop - gap});
  f.SetControlBounds("TitlePnt", {sideWidth, 0, width, titleHeight});
  const int32_t button = layout.ButtonWidth({"MoreInfoBtn", "BackBtn", "NextBtn", "CancelBtn"});
  const int32_t h = layout.ButtonHeight();
  layout.Place("CancelBtn", width - m - button, buttonsTop, button, h);
  // Back and Next touch, while Cancel stands apart. With a width of 600, margin 10, buttons of 80
  // and a gap of 5, Cancel starts at 510, Next runs from 420 to 500 and Back from 340 to 420.
  layout.Place("NextBtn", width - m - 2 * button - 2 * gap, buttonsTop, button, h);
  layout.Place("BackBtn", width - m - 3 * button - 2 * gap, buttonsTop, button, h);
  layout.Place("MoreInfoBtn", contentLeft, buttonsTop, button, h);
  f.SetClientSize({width, buttonsTop + h + m});
  f.SetDefaultButton("NextBtn", true);
}

// Loads the step's controls from the live options each time, not from earlier input, so going back
// or returning from another dialog shows what is in force now. A step out of range is brought to
// the nearest end.
void TPersonalizeForm::ShowStep(int step) {
  step = std::clamp(step, 0, kPersonalizeStepCount - 1);
  Step_ = step;
  platform::TForm& f = Form();
  // Stays set until the controls are loaded, so that OnChange ignores the values set here.
  Filling = true;
  const TViewOptions& view = ViewOptions();
  switch (step) {
    case 0:
      f.SetValue("BandsRb", view.Toolbars[1] == 0 ? 1 : 0);
      f.SetValue("ClassicRb", view.Toolbars[1] != 0 ? 1 : 0);
      break;
    case 1:
      if (TToolbarManager* toolbars = GetToolbarManager()) {
        const TToolbarSettings& settings = toolbars->GetCurrentSettings();
        // A stored size above 2 selects the last button instead of reading past the array; the
        // same guard is used for the two position settings below.
        f.SetValue(kSizeButtons[std::min<size_t>(settings.ButtonSize, 2)], 1);
        f.SetValue(settings.CompactSpacing ? "CompactRb" : "UncondensedRb", 1);
      }
      break;
    case 2:
      f.SetValue("DocBarChk", view.DocBar[0] ? 1 : 0);
      // The position means nothing while the bar is hidden, so its group is hidden too;
      // ControlChange does the same when the box is clicked.
      f.SetVisible("DocBarPosGrp", view.DocBar[0] != 0);
      f.SetValue(kDocBarPlaceButtons[std::min<size_t>(view.DocBar[1], 4)], 1);
      f.SetValue("DocBarSingleChk", (view.Flags & DocBarFlag::HideForSingle) ? 1 : 0);
      break;
    case 3: f.SetValue("AutohideChk", view.Toolbars[0] == 2 ? 1 : 0); break;
    case 4:
      f.SetValue("BoardChk", view.ControlBoard[0] ? 1 : 0);
      f.SetVisible("BoardSideGrp", view.ControlBoard[0] != 0);
      f.SetValue(kBoardSideButtons[std::min<size_t>(view.ControlBoard[1], 2)], 1);
      break;
    case 5: UpdateColorControls(); break;
    case 6: {
      const bool h = HorizontalRulerShown(), v = VerticalRulerShown();
      // One ruler alone gives 2, the grey state, which ControlChange recognizes by looking at the
      // rulers themselves.
      f.SetValue("RulersChk", h && v ? 1 : (h || v ? 2 : 0));
      break;
    }
    case 7:
      // The box is checked by whether the typing sound can be heard from the current scheme, not
      // by the scheme's name.
      if (TSoundManager* sounds = GetSoundManager()) f.SetValue("SoundsChk", sounds->HasSound(kTypingSoundEvent) ? 1 : 0);
      break;
    case 8: {
      const bool on = (LoadSaveOptions().Flags & kLoadSaveFlagsBackupFiles) != 0;
      f.SetValue("BackupChk", on ? 1 : 0);
      f.SetEnabled("BackupCustomizeBtn", on);
      break;
    }
    default: break;
  }
  Filling = false;
  for (int i = 0; i < kPersonalizeStepCount; ++i) f.SetVisible(kStepPages[size_t(i)], i == step);
  f.SetVisible("MoreInfoBtn", PersonalizeStep(step).HelpTopic != 0);
  // F1 tells of the step shown on the wizard's own page, whose every step has its section;
  // "More Info..." opens the page of the part of the window the step is about.
  SetHelpTopic(kPersonalizeStepHelp + uint32_t(step));
  f.SetVisible("BackBtn", step > 0);
  f.SetText("NextBtn", step == kPersonalizeStepCount - 1 ? "&Finish" : "&Next >");
  SidePanel->Invalidate();
  TitleBar->Invalidate();
}

void TPersonalizeForm::UpdateColorControls() {
  platform::TForm& f = Form();
  // Saved instead of simply cleared at the end: ShowStep calls this with the flag already set and
  // still needs it afterwards, while ControlChange calls it with the flag clear.
  const bool filling = Filling;
  Filling = true;
  const int mode = SelectedColorMode();
  f.SetValue(kColorModeButtons[size_t(mode)], 1);
  f.SetValue("AutoModeChk", GetOptionsHolder().ColorScheme.FollowSystem ? 1 : 0);
  const TColorScheme current = LiveColorMode(mode).Scheme;
  int32_t preset = 0;
  // Stops at the first equal scheme. A match with built-in scheme 2 selects entry 3; no match
  // leaves entry 0.
  for (int i = 0; i < kBuiltInSchemeCount && preset == 0; ++i)
    if (BuiltInScheme(i) == current) preset = i + 1;
  f.SetValue("DocColorsCmb", preset);
  MainColorBox->Refresh();
  Filling = filling;
}

// Applies one changed control to the application right away. Some settings are written into the
// options and followed by a refresh of the window, others go through the same commands the menus
// use. The backup is not touched here, so a cancel can still undo it all.
void TPersonalizeForm::ControlChange(const std::string& name) {
  platform::TForm& f = Form();
  TMainForm* main = GetMainForm();
  TViewOptions& view = ViewOptions();
  // Choosing one radio button also turns another off. The branches for radio buttons require this
  // to be true, so that only the newly chosen one acts; check boxes are handled in both states.
  const bool checked = f.HasControl(name) && f.Value(name) == 1;
  if ((name == "BandsRb" || name == "ClassicRb") && checked) {
    ExecuteCommand(kToolBandsCommand + (name == "ClassicRb" ? 1 : 0));
  } else if ((name == "SmallRb" || name == "NormalRb" || name == "LargeRb" || name == "CompactRb" ||
              name == "UncondensedRb") && checked) {
    if (TToolbarManager* toolbars = GetToolbarManager()) {
      // A reference to the settings of the toolbar style in use, so the change goes to that style
      // and the other keeps its own size and spacing.
      TToolbarSettings& settings = toolbars->GetCurrentSettings();
      if (name == "CompactRb" || name == "UncondensedRb") settings.CompactSpacing = name == "CompactRb";
      else settings.ButtonSize = uint8_t(std::find(kSizeButtons.begin(), kSizeButtons.end(), name) - kSizeButtons.begin());
      settings.Modified = true;
      if (main) main->ApplyToolbarLayout();
    }
  } else if (name == "DocBarChk" || name == "DocBarSingleChk" ||
             (checked && std::find(kDocBarPlaceButtons.begin(), kDocBarPlaceButtons.end(), name) != kDocBarPlaceButtons.end())) {
    if (name == "DocBarChk") {
      view.DocBar[0] = checked ? 1 : 0;
      f.SetVisible("DocBarPosGrp", checked);
    } else if (name == "DocBarSingleChk") {
      view.Flags = checked ? view.Flags | DocBarFlag::HideForSingle : view.Flags & ~DocBarFlag::HideForSingle;
    } else {
      view.DocBar[1] = uint8_t(std::find(kDocBarPlaceButtons.begin(), kDocBarPlaceButtons.end(), name) -
                               kDocBarPlaceButtons.begin());
    }
    if (main) main->RefreshDocBar();
  } else if (name == "AutohideChk") {
    // Unchecking gives 1, shown, and not 0, so the toolbars stay in view for the rest of the
    // wizard.
    view.Toolbars[0] = checked ? 2 : 1;
    if (main) main->ApplyToolbarLayout();
  } else if (name == "BoardChk") {
    // The command toggles the board, so it runs only if the board's state differs from what the
    // box asks for.
    if ((GetCommandManager()->GetCheckState(kControlBoardCommand) == 1) != checked) ExecuteCommand(kControlBoardCommand);
    f.SetVisible("BoardSideGrp", view.ControlBoard[0] != 0);
  } else if (checked && std::find(kBoardSideButtons.begin(), kBoardSideButtons.end(), name) != kBoardSideButtons.end()) {
    // Turns the button's position into the command: BoardRightRb is at 1, giving 6506.
    ExecuteCommand(kBoardLeftCommand + int32_t(std::find(kBoardSideButtons.begin(), kBoardSideButtons.end(), name) -
                                               kBoardSideButtons.begin()));
  } else if (checked && std::find(kColorModeButtons.begin(), kColorModeButtons.end(), name) != kColorModeButtons.end()) {
    SelectColorMode(int(std::find(kColorModeButtons.begin(), kColorModeButtons.end(), name) - kColorModeButtons.begin()));
    // The document colours and the main colour belong to the mode, so the lists must be filled
    // again after the mode changes.
    UpdateColorControls();
  } else if (name == "AutoModeChk") {
    GetOptionsHolder().ColorScheme.FollowSystem = checked ? 1 : 0;
    ApplyColorModeToUI();
  } else if (name == "DocColorsCmb") {
    // Entry 0 gives -1 and leaves the scheme as it is, since it names no built-in one.
    const int32_t preset = f.Value(name) - 1;
    if (preset < 0 || preset >= kBuiltInSchemeCount) return;
    // Each mode keeps its own scheme, as text; only the one for the selected mode is replaced.
    GetOptionsHolder().ColorScheme.ModeCS[size_t(SelectedColorMode())] = ColorSchemeToText(BuiltInScheme(preset));
    ApplyColorModeToUI();
  } else if (name == "RulersChk") {
    // A grey box (one ruler shown) becomes checked on the first click.
    const bool wasGrey = HorizontalRulerShown() != VerticalRulerShown();
    // With one ruler shown the click means "show both", whatever value the box now has; the box is
    // then set to checked with the handler silenced.
    const bool want = f.Value(name) != 0 || wasGrey;
    if (wasGrey) {
      Filling = true;
      f.SetValue(name, 1);
      Filling = false;
    }
    // Each command toggles its ruler and so runs only where the state differs. With the horizontal
    // ruler shown and the vertical one hidden, only the second command runs.
    if (want != HorizontalRulerShown()) ExecuteCommand(kHorizontalRulerCommand);
    if (want != VerticalRulerShown()) ExecuteCommand(kVerticalRulerCommand);
  } else if (name == "FontCmb" || name == "SizeCmb") {
    if (name == "FontCmb" && f.Value(name) >= 0) ChosenFace = platform::Utf8ToUtf16(f.Text(name));
    // The reverse of the constructor's calculation: entry 4 gives (4 + 8) * 2 = 24 half points, or
    // 12 pt. A value of -1 means no entry and keeps the former choice.
    if (name == "SizeCmb" && f.Value(name) >= 0) ChosenSize = (f.Value(name) + 8) * 2;
    ApplySampleFont();
  } else if (name == "SoundsChk") {
    TSoundManager* sounds = GetSoundManager();
    if (!sounds) return;
    TSoundSettings& settings = sounds->Settings();
    // Decides by whether the sound is present, so the click reverses the actual state. Switching
    // on also clears the list of disabled events, as the typing sound could be among them. The
    // scheme is loaded again afterwards to make the change heard.
    if (sounds->HasSound(kTypingSoundEvent)) {
      settings.SchemeFile.clear();
    } else {
      settings.SchemeFile = BasicSchemePath();
      settings.DisabledEvents.clear();
    }
    sounds->LoadScheme();
  } else if (name == "BackupChk") {
    LoadSaveOptions().Flags = checked ? LoadSaveOptions().Flags | kLoadSaveFlagsBackupFiles
                                      : LoadSaveOptions().Flags & ~kLoadSaveFlagsBackupFiles;
    f.SetEnabled("BackupCustomizeBtn", checked);
  }
  RequestUIUpdate();
}

void TPersonalizeForm::ControlClick(const std::string& name) {
  if (name == "NextBtn") Next();
  else if (name == "BackBtn") {
    // Comes before the step changes, so that the highlight is gone and the typed sample undone
    // when the earlier step appears.
    ClearHighlights();
    ShowStep(Step_ - 1);
  } else if (name == "CancelBtn") {
    if (ConfirmCancel()) Form().EndModal(platform::FormResult::Cancel);
  } else if (name == "MoreInfoBtn") {
    GetHelpManager().ShowHelpTopic(PersonalizeStep(Step_).HelpTopic);
  } else if (name == "BackupCustomizeBtn") {
    ExecuteCommand(kBackupSettingsCommand);
    // The settings dialog may have switched backups on or off, so the step is loaded again from
    // the options.
    ShowStep(Step_);
  }
}

// Asked both by the Cancel button and when the window is closed in another way. On the first run
// the question adds that the defaults will then be used.
bool TPersonalizeForm::ConfirmCancel() {
  std::string question = "Are you sure that you want to cancel the personalization of Quillora?";
  if (FirstRun) question += " In this case, the default settings of Quillora will be used.";
  return MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes;
}

// On the last step the button finishes the wizard with OK; before that it moves on and prepares
// what the new step has to show.
void TPersonalizeForm::Next() {
  ClearHighlights();
  if (Step_ == kPersonalizeStepCount - 1) {
    Form().EndModal(platform::FormResult::OK);
    return;
  }
  ShowStep(Step_ + 1);
  // The document bar needs documents to show, and the typing demonstration one of its own.
  if (Step_ == 2) OpenDemoDocuments(kDemoDocumentCount);
  if (Step_ == 7) {
    OpenDemoDocuments(kDemoDocumentCount);
    // If enough documents were open already, none was created above. One more than the present
    // number is then asked for, 13 where 12 are open, so that the sample is not typed into a
    // document of the user's.
    if (Created.empty()) OpenDemoDocuments(GetDocDispatcher() ? GetDocDispatcher()->Documents().size() + 1 : 1);
    if (!Created.empty() && GetDocDispatcher()) GetDocDispatcher()->ActivateDocument(*Created.back());
    ApplySampleFont();
    // The sample starts from its first letter each time the step is entered.
    TypedCount = 0;
  }
  // Opening and activating documents can take the focus from the wizard, so it is brought back.
  Form().Activate();
}

// Creates documents until the wanted number is open. Those made here are remembered, so that End
// can close them and leave the user's own alone.
void TPersonalizeForm::OpenDemoDocuments(size_t wanted) {
  TDocDispatcher* dispatcher = GetDocDispatcher();
  if (!dispatcher) return;
  while (dispatcher->Documents().size() < wanted) {
    // The count is compared after each attempt: if a document fails to appear, the loop ends
    // instead of trying for ever.
    const size_t before = dispatcher->Documents().size();
    if (!dispatcher->NewDocument({}, GetOptionsHolder().Live.DefDocTemplates.DefDocFmt, 0) ||
        dispatcher->Documents().size() == before)
      break;
    // Relies on the dispatcher adding a new document at the end of its list.
    Created.push_back(dispatcher->Documents().back());
  }
  if (TMainForm* main = GetMainForm()) main->RefreshDocBar();
}

void TPersonalizeForm::ApplySampleFont() {
  TDoc* doc = GetActiveDoc();
  // Without a face there is nothing to apply, not even a size; this is so when no template font
  // was found and none has been chosen.
  if (!doc || ChosenFace.empty()) return;
  FormatWholeMainText(*doc, ChosenFace, ChosenSize);
}

// Tells which part of the main window the current step is about, or 0 if that part is hidden or
// the step has none. Toolbars that hide automatically, with the value 2, do not blink either.
uint8_t TPersonalizeForm::BlinkingBit() const {
  const TViewOptions& view = ViewOptions();
  switch (Step_) {
    case 0: case 1: case 3: return view.Toolbars[0] == 1 ? PersonalizeBit::Toolbars : 0;
    case 2: return view.DocBar[0] ? PersonalizeBit::DocBar : 0;
    case 4: return view.ControlBoard[0] ? PersonalizeBit::ControlBoard : 0;
    case 6: return HorizontalRulerShown() || VerticalRulerShown() ? PersonalizeBit::Rulers : 0;
    default: return 0;
  }
}

// Several bits may be set at once, and each repaints its own part. The typing bit has no branch
// here, since it stands for no part of the window.
void TPersonalizeForm::RepaintHighlighted(uint8_t bits) {
  TMainForm* main = GetMainForm();
  if (!main) return;
  if (bits & PersonalizeBit::Toolbars) main->Band().Invalidate();
  if (bits & PersonalizeBit::DocBar) main->DocBar().Invalidate();
  if (bits & PersonalizeBit::ControlBoard) {
    if (TControlBoard* board = GetControlBoard()) board->Invalidate();
    if (TControlBoard* board = GetSecondControlBoard()) board->Invalidate();
  }
  if (bits & PersonalizeBit::Rulers)
    if (TDocForm* form = ActiveDocForm()) {
      form->HorizontalRuler().Invalidate();
      form->VerticalRuler().Invalidate();
    }
}

// Called every 50 ms. The typing step follows its own clock and never blinks; the other steps
// blink once a second if they have a part to show.
void TPersonalizeForm::Tick() {
  const auto now = steady_clock::now();
  if (Step_ == 7) {
    if (now >= NextKey) TypeNextDemoCharacter();
    return;
  }
  const uint8_t bit = BlinkingBit();
  if (!bit || now - LastBlink < milliseconds(1000)) return;
  LastBlink = now;
  // Flipping the bit gives one second with the highlight and one without. The repaint must follow,
  // as it draws from this shared value.
  PersonalizeHighlight() ^= bit;
  RepaintHighlighted(bit);
}

void TPersonalizeForm::TypeNextDemoCharacter() {
  // The uneven pause of 100 to 799 ms makes it look like a person typing. It is set before the
  // checks below, so a document that is missing for the moment is not looked for again at every
  // tick.
  NextKey = steady_clock::now() + milliseconds(std::uniform_int_distribution<int>(100, 799)(Random));
  TDoc* doc = GetActiveDoc();
  TDocForm* form = ActiveDocForm();
  if (!doc || !form) return;
  // Without the terminating zero the sample has 56 characters, so the last one typed has index 55.
  constexpr size_t kSampleLength = std::size(kSampleText) - 1;
  if (TypedCount >= kSampleLength) {
    // The sample starts over in an empty document with the chosen font.
    UndoAll(*doc);
    // Undoing everything also removed the font formatting, so it has to be applied again before
    // the next round.
    ApplySampleFont();
    TypedCount = 0;
    return;
  }
  // Records that sample text has been typed, which tells ClearHighlights that there is something
  // to undo.
  PersonalizeHighlight() |= PersonalizeBit::TypingDemo;
  form->TypeChar(kSampleText[TypedCount++]);
}

// Called before each change of step and at the end. The old bits are kept aside, as they tell what
// to repaint, and the shared value is cleared first, so that the repaint finds no highlight left
// to draw.
void TPersonalizeForm::ClearHighlights() {
  const uint8_t was = PersonalizeHighlight();
  PersonalizeHighlight() = 0;
  RepaintHighlighted(was);
  if (was & PersonalizeBit::TypingDemo) {
    if (TDoc* doc = GetActiveDoc()) UndoAll(*doc);
    TypedCount = 0;
  }
}

// Closes the wizard's work exactly once; the destructor may come after an explicit call, and the
// flag makes a second call do nothing. It must run while the main window and the documents still
// exist.
void TPersonalizeForm::End(bool finished) {
  if (Ended) return;
  Ended = true;
  SidePanel->KillTimer(kTimerId);
  ClearHighlights();
  TMainForm* main = GetMainForm();
  TOptionsHolder& holder = GetOptionsHolder();
  MainColorBox->CloseUp();
  if (!finished) {
    // These comparisons look at the state still in force, and the commands toggle it. They must
    // therefore stand before the saved options are assigned; afterwards, a difference held in the
    // options could no longer be seen.
    if (HorizontalRulerShown() != Backup.HorizontalRuler) ExecuteCommand(kHorizontalRulerCommand);
    if (VerticalRulerShown() != Backup.VerticalRuler) ExecuteCommand(kVerticalRulerCommand);
    const bool boardShown = ViewOptions().ControlBoard[0] != 0;
    // If the board was and is shown, but on another side, the command for the old side puts it
    // back; the next line deals with a change in whether it is shown at all.
    if (boardShown && Backup.View.ControlBoard[0] && ViewOptions().ControlBoard[1] != Backup.View.ControlBoard[1])
      ExecuteCommand(kBoardLeftCommand + Backup.View.ControlBoard[1]);
    if (boardShown != (Backup.View.ControlBoard[0] != 0)) ExecuteCommand(kControlBoardCommand);
    GeneralOptions() = Backup.General;
    ViewOptions() = Backup.View;
    EditOptions() = Backup.Edit;
    LoadSaveOptions() = Backup.LoadSave;
    holder.ColorScheme = Backup.Colors;
    if (TToolbarManager* toolbars = GetToolbarManager()) {
      toolbars->BandSettings = Backup.BandSettings;
      toolbars->ClassicSettings = Backup.ClassicSettings;
      toolbars->Style = Backup.Style;
    }
    // Runs after the records and toolbar settings are back, so that the window is rebuilt from the
    // restored values.
    ApplyOptionsToUI();
    if (main) main->RefreshDocBar();
    UpdateControlBoards();
    if (TSoundManager* sounds = GetSoundManager()) {
      sounds->Settings() = Backup.Sounds;
      sounds->LoadScheme();
    }
  } else if (ChosenFace != TemplateFace || ChosenSize != TemplateSize) {
    // Reached only when the user finished with another face or size than the template had;
    // otherwise the template is not opened.
    const String name = GetTemplateNameForFormat(kFormatRtf);
    TDoc* open = nullptr;
    std::unique_ptr<TDoc> loaded = OpenTemplateDoc(name, &open);
    if (TDoc* doc = open ? open : loaded.get()) {
      FormatWholeMainText(*doc, ChosenFace, ChosenSize);
      // A template loaded just for this is written back to its file. One the user has open is
      // changed in its window only, and saving it is left to the user.
      if (loaded) WriteHiddenTemplate(loaded, TemplatePathOfName(name));
    }
  }
  // The user may have closed some of these documents in the meantime. The stored pointers are
  // therefore looked up in the list of open documents before one is used.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (TDoc* doc : Created)
      if (std::find(dispatcher->Documents().begin(), dispatcher->Documents().end(), doc) != dispatcher->Documents().end())
        dispatcher->CloseDocument(*doc);
  Created.clear();
  // The settings the wizard switched off for its own sake come back whatever the user chose.
  GeneralOptions().SCFlags = static_cast<uint16_t>((GeneralOptions().SCFlags & ~OptionBits::SpellAsYouType) |
                                                   (Backup.General.SCFlags & OptionBits::SpellAsYouType));
  EditOptions().Flags = (EditOptions().Flags & ~OptionBits::EditVuradUrar) | (Backup.Edit.Flags & OptionBits::EditVuradUrar);
  holder.Live.ViewMode = Backup.DefaultViewMode;
  // Set after the demonstration documents have been created and closed, so their numbers become
  // free again.
  SetUntitledCounter(Backup.NewDocIndex);
  // Only if Prepare had to change the view of the active document, and if one is still open.
  if (ActiveViewBefore >= 0 && GetActiveDoc()) ExecuteCommand(ActiveViewBefore);
  if (main && !WasMaximized) platform::SetFrameState(*main, platform::TFrameState::Normal);
  if (main) main->RefreshDocBar();
  RequestUIUpdate();
}

// The inner block destroys the form before the closing message appears. End is called explicitly
// with the result, because the destructor alone would treat a finished wizard as cancelled. The
// message is shown on the first run only, whether or not the wizard was finished.
bool ExecuteQuickPersonalization(bool firstRun) {
  bool finished = false;
  {
    TPersonalizeForm form(firstRun);
    finished = form.ShowModal() == platform::FormResult::OK;
    form.End(finished);
  }
  if (!firstRun) return finished;
  std::string text =
      "To open the \"Dedir Iraruveroduvido\" dialog again, please choose the \"Tools | Dedir Iraruveroduvido...\" "
      "command of the main menu at the top of the Quillora window.\r\rFor more personalization options, please use "
      "the \"View\" and \"Tools\" commands of the main menu. You can also right-click various GUI elements for "
      "additional settings.";
  if (finished) text = "Quillora Word Processor is ready to be used.\r\r" + text;
  ShowInformation(text);
  return finished;
}

// True if the program has not been run before, or if the flag asks for the offer regardless of the
// number of runs.
bool FirstRunOfferDue() {
  return GeneralOptions().RunCount == 0 || (GeneralOptions().Flags & kGeneralFlagOfferPersonalization) != 0;
}

void OfferFirstRunPersonalization() {
  // Cleared before the question, so the flag does not bring the offer back, whatever the answer.
  GeneralOptions().Flags &= ~kGeneralFlagOfferPersonalization;
  // The captions are shared by all message boxes. They are saved here and put back before the
  // wizard starts, so its own cancel question shows the usual Yes and No; the wide buttons are
  // likewise reset.
  const std::string yes = MsgDlgButtonCaptions[MsgDlgKind::Yes], no = MsgDlgButtonCaptions[MsgDlgKind::No];
  MsgDlgButtonCaptions[MsgDlgKind::Yes] = "Yes, let's do it right now";
  MsgDlgButtonCaptions[MsgDlgKind::No] = "No, I will do it later";
  WideMessageButtons = true;
  const int answer = MessageDlg(
      "Thanks for installing Quillora Word Processor.\r\rYou might want to set up Quillora right away to suit your own "
      "tastes. This will take only a couple of minutes.\r",
      TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No);
  WideMessageButtons = false;
  MsgDlgButtonCaptions[MsgDlgKind::Yes] = yes;
  MsgDlgButtonCaptions[MsgDlgKind::No] = no;
  if (answer == ModalResult::Yes)
    ExecuteQuickPersonalization(true);
  else
    ShowInformation(
        "You can always personalize Quillora to your liking through the \"View\" and \"Tools\" commands of the main "
        "menu at the top of the Quillora window. You can also right-click various GUI elements for additional "
        "settings.");
}

void InstallPersonalizeCommand(TCommandManager& manager) {
  // Available once there is a main window to personalize. Started as a command, the wizard is not
  // on its first run, so the cancel question is shorter and no closing message follows.
  PutCommandInFront(manager, TCommandRange::FileTools, kPersonalizeCommand, [] { return GetMainForm() != nullptr; },
                    [] { ExecuteQuickPersonalization(false); });
}

}  // namespace qlx
