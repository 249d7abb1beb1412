/*
 * Lets the user compose a table of contents and performs it on the document as a
 * GenerateTableOfContents operation. The insert function starts from the remembered defaults or
 * from the existing field's code, runs the main form, stores the defaults again and then
 * generates. The main form keeps a working copy of the options: a changed option is written there,
 * then all controls are set from it and the sample is rendered anew. The entries form collects
 * levels in an array of its own and touches the options only in Commit, after OK. In both forms
 * the Updating flag keeps values set by code from being handled as the user's changes.
 */
#include "ui/dialogs/insert/TocDialog.h"

#include "engine/layout/pagination/LayoutFieldPages.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/formats/Style.h"
#include "engine/model/formats/StyleManager.h"
#include "engine/operations/formatting/FormattingOperations.h"
#include "engine/operations/formatting/SectionOperations.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/objects/BookmarkOperations.h"
#include "engine/operations/objects/ContentsAndIndex.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/text/Typing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/startup/GlobalManagers.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/text/TabTables.h"
#include "foundation/units/Scaling.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/ListRowDrawing.h"
#include "platform/Locale.h"
#include "platform/SystemColors.h"
#include "platform/Unicode.h"
#include "ui/dialogs/insert/BookmarkChooser.h"
#include "ui/document/files/DocDispatcher.h"

#include <algorithm>
#include <array>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kTocHelp = 8200, kTocEntriesHelp = 8210;
// The nine TOC level styles are taken as consecutive ids from the first, 19 to 27; the title style
// stands apart at 91.
constexpr int32_t kTocOneStyleId = 19, kTocTitleStyleId = 91;
constexpr int32_t kTocPreviewInset = 7;  // pixels around the sample page
constexpr const char* kDefaultTocTitle = "Table Of Contents";
// The position of an item is the leader value itself: the form stores the box's index in
// Options.Leader and selects by it again, so reordering the items would change what is written to
// the code.
constexpr std::array<const char*, 4> kTocLeaderItems = {"(none)", ".......", "-------", "____"};
constexpr const char* kNoLevelsMessage = "Please specify TOC levels for custom styles.";
constexpr const char* kMissingTocBookmark = "The \"%s\" bookmark could not be found in this document.";
// The entries dialog's column of level drop-downs (design pixels) and the drop-downs, one for
// each row the style list can show.
constexpr int32_t kTocLevelColumnLeft = 250;
constexpr int32_t kTocLevelDropDowns = 16;
// Position i here is the drop-down i places below the list's top row. The first name also serves
// to measure the drop-down height and takes the focus when no level has been set.
constexpr std::array<const char*, kTocLevelDropDowns> kTocLevelDropDownNames = {
    "LevelCmbBx1",  "LevelCmbBx2",  "LevelCmbBx3",  "LevelCmbBx4",  "LevelCmbBx5",  "LevelCmbBx6",
    "LevelCmbBx7",  "LevelCmbBx8",  "LevelCmbBx9",  "LevelCmbBx10", "LevelCmbBx11", "LevelCmbBx12",
    "LevelCmbBx13", "LevelCmbBx14", "LevelCmbBx15", "LevelCmbBx16"};
constexpr uint8_t kTocType = static_cast<uint8_t>(TFieldType::Toc);

std::string TocUtf8(const String& text) { return platform::Utf16ToUtf8(text); }

// FillStyles uses this to keep a table's own styles out of the ones it can collect.
bool IsTocStyle(const TStyle& style) {
  return (style.StyleId >= kTocOneStyleId && style.StyleId < kTocOneStyleId + 9) || style.StyleId == kTocTitleStyleId;
}

// The leader of the last tab stop of a style's resolved paragraph format; nothing when the
// style has no stops.
std::optional<uint8_t> LastTabLeaderOf(const TStyle& style) {
  TParFormat format;
  ResolveStyleFormats(style, nullptr, &format, 0);
  const TTabManager* tabs = GetTabManager();
  const TTabTable* table = tabs ? tabs->TableAt(GetParFormatField(format, TParProp::TabTable)) : nullptr;
  if (!table || table->empty()) return std::nullopt;
  // Capped at 3, the last item of the leader box, so a leader read from a style can't be mistaken
  // for the 0xFF that stands for undetermined.
  return std::min<uint8_t>(TabStopLeader(table->back()), 3);
}

// Brings the range objects up to date before walking them and returns the first contents field in
// their order, or null. The field stays owned by the document's range objects; the caller must not
// free it.
TField* FirstTableOfContents(TDoc& doc) {
  UpdateRangeObjects(doc);
  for (const auto& object : doc.RangeObjects())
    if (object->Kind == TRangeKind::Field && object->Type == kTocType) return object.get();
  return nullptr;
}

// Templates that have a "TOC 1" style, relative to the templates folder; the documents
// opened to look are let go again unless they are open documents.
std::vector<String> TemplatesWithTocStyles() {
  std::vector<String> names;
  for (const String& path : ListTemplateFiles()) {
    const String name = TemplateNameRelativeToFolder(path);
    // Either an already open document comes back through `open`, which is only borrowed, or a
    // loaded one that is freed at the end of this turn of the loop. A template that gives neither
    // is skipped.
    TDoc* open = nullptr;
    std::unique_ptr<TDoc> loaded = OpenTemplateDoc(name, &open);
    const TDoc* doc = open ? open : loaded.get();
    if (doc && doc->Styles.IndexOfStyleId(kTocOneStyleId) >= 0) names.push_back(name);
  }
  return names;
}

// For display only: "Letters/Plain" gives "Plain", and a path without a slash is returned whole.
// The row, not this text, identifies the template later.
std::string FileNameOnly(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return TocUtf8(slash == String::npos ? path : path.substr(slash + 1));
}

// The caret alone at the start of a paragraph of the preview document: styles and the table
// go where it stands.
void PutPreviewCaret(TDoc& doc, int32_t par) {
  ClearSelection(doc, SelectFlag::NoUiRefresh);
  doc.Caret = TDocPos{par, 0};
}

}  // namespace

// The options are remembered as a field code, while the formats template has a setting of its own
// and has to be put in after the parse.
TTOC_Options DefaultTocOptions() {
  TTOC_Options options = ParseTOCFieldCode(GeneralOptions().TOC);
  options.FormatsTemplate = GeneralOptions().TocTempl;
  return options;
}

// Counterpart of DefaultTocOptions: both settings are written together, so that the next dialog
// reads a code and a template that belong together.
void SetDefaultTocOptions(const TTOC_Options& options) {
  GeneralOptions().TOC = BuildTOCFieldCode(options);
  GeneralOptions().TocTempl = options.FormatsTemplate;
}

// Lists the collected styles by level and, within a level, by style index. For styles A, B, C with
// levels 2, 0, 1 the result is "C,1,A,2": level 0 means not collected, and styles beyond the end
// of `levels` are left out. ParseTOCStyleLevels reads such a list back into levels.
String BuildTocStyleLevels(const TStyleList& styles, const std::vector<int32_t>& levels) {
  String text;
  for (int32_t level = 1; level <= 9; ++level)
    for (int32_t i = 0; i < styles.Count() && i < static_cast<int32_t>(levels.size()); ++i) {
      if (levels[static_cast<size_t>(i)] != level) continue;
      if (!text.empty()) text += u',';
      text += styles[i].DisplayName + u',' + platform::Utf8ToUtf16(std::to_string(level));
    }
  return text;
}

// ---------------------------------------------------------------------------- Table Of Contents

platform::TFormSpec TTOCForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "TOCForm";
  spec.Caption = "Table Of Contents";
  spec.ClientSize = {471, 268};
  spec.HelpContext = kTocHelp;
  // Controls that name a parent have bounds relative to it: the children of OptionsGrp begin at 10
  // although the group itself begins at 232.
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds, const char* parent = "") {
    return platform::FormControl(name, kind, caption, bounds, parent);
  };
  spec.Controls = {
      c("PreviewLbl", TControlKind::Label, "Preview:", {8, 8, 220, 22}),
      c("PreviewBox", TControlKind::Custom, "", {8, 24, 204, 260}),
      c("PreviewScrl", TControlKind::ScrollBar, "", {205, 24, 222, 260}),
      c("OptionsGrp", TControlKind::GroupBox, "Options", {232, 8, 463, 226}),
      c("ShowTitleChkBx", TControlKind::CheckBox, "Show titl&e:", {10, 22, 96, 40}, "OptionsGrp"),
      c("TitleEdt", TControlKind::Edit, "", {98, 20, 221, 41}, "OptionsGrp"),
      c("EntrBtn", TControlKind::Button, "Entr&ies...", {10, 50, 110, 72}, "OptionsGrp"),
      c("PageNumChkBx", TControlKind::CheckBox, "Show page &numbers", {10, 82, 221, 100}, "OptionsGrp"),
      c("RightAlignChkBx", TControlKind::CheckBox, "&Right align page numbers", {10, 104, 221, 122}, "OptionsGrp"),
      c("LeaderLbl", TControlKind::Label, "&Tab leader:", {10, 134, 96, 148}, "OptionsGrp"),
      c("LeaderCmbBx", TControlKind::ComboBox, "", {98, 130, 221, 151}, "OptionsGrp"),
      c("FormatLbl", TControlKind::Label, "Use &formats from:", {10, 162, 221, 176}, "OptionsGrp"),
      c("FormatCmbBx", TControlKind::ComboBox, "", {10, 178, 221, 199}, "OptionsGrp"),
  };
  return spec;
}

TTOCForm::TTOCForm(TDoc& doc, const TTOC_Options& options)
    : Form_(std::make_unique<platform::TForm>(Spec())), Doc(doc), Options(options) {
  // Filled in even while the title is switched off, so that ticking the box later has a text to
  // show.
  if (Options.Separator.empty()) Options.Separator = platform::Utf8ToUtf16(kDefaultTocTitle);
  platform::TForm& f = *Form_;
  Updating = true;
  f.AttachWindow("PreviewBox", Preview);
  f.SetItems("LeaderCmbBx", {kTocLeaderItems.begin(), kTocLeaderItems.end()});
  TemplateNames = TemplatesWithTocStyles();
  // A formats template that is gone (or lost its styles) is no longer offered.
  if (std::find(TemplateNames.begin(), TemplateNames.end(), Options.FormatsTemplate) == TemplateNames.end())
    Options.FormatsTemplate.clear();
  // Row 0 stands for no template, which puts TemplateNames[i] at row i + 1; UpdateControls and
  // ControlChange both apply this shift.
  std::vector<std::string> formats{"This document"};
  for (const String& name : TemplateNames) formats.push_back(FileNameOnly(name));
  f.SetItems("FormatCmbBx", formats);
  Updating = false;
  // Both events go to one handler that tells the controls apart by name. They are attached after
  // the lists are filled, and UpdateControls then shows the starting options and renders the first
  // sample.
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  f.OnClick = [this](const std::string& name) { ControlChange(name); };
  UpdateControls();
}

TTOCForm::~TTOCForm() = default;

// Sets the controls from Options and renders the sample. It runs after each handled option change,
// so rules that tie one control to another belong here and not in the single branches of
// ControlChange.
void TTOCForm::UpdateControls() {
  platform::TForm& f = *Form_;
  Updating = true;
  f.SetValue("ShowTitleChkBx", Options.HasSeparator ? 1 : 0);
  // Set only when it differs: while the user types, Options.Separator has just been taken from
  // this box, so the box being edited is left alone.
  if (f.Text("TitleEdt") != TocUtf8(Options.Separator)) f.SetText("TitleEdt", TocUtf8(Options.Separator));
  f.SetEnabled("TitleEdt", Options.HasSeparator != 0);
  f.SetValue("PageNumChkBx", Options.PageNumbers ? 1 : 0);
  f.SetValue("RightAlignChkBx", Options.RightAligned ? 1 : 0);
  f.SetEnabled("RightAlignChkBx", Options.PageNumbers != 0);
  // An undetermined leader (templates that disagree) shows no choice.
  f.SetValue("LeaderCmbBx", Options.Leader <= 3 ? Options.Leader : -1);
  // A leader fills the gap before a right-aligned number, so it needs both options. Switching page
  // numbers off only disables the dependent controls; their values stay in Options and return with
  // the numbers.
  const bool leader = Options.PageNumbers && Options.RightAligned;
  f.SetEnabled("LeaderCmbBx", leader);
  f.SetEnabled("LeaderLbl", leader);
  const auto chosen = std::find(TemplateNames.begin(), TemplateNames.end(), Options.FormatsTemplate);
  f.SetValue("FormatCmbBx", Options.FormatsTemplate.empty() || chosen == TemplateNames.end()
                                ? 0
                                : static_cast<int32_t>(chosen - TemplateNames.begin()) + 1);
  Updating = false;
  RenderPreview();
}

// Each option branch moves one control's value into Options and runs on to UpdateControls at the
// end. A name without a branch returns before that, which spares rendering the sample for nothing.
void TTOCForm::ControlChange(const std::string& name) {
  if (Updating) return;
  platform::TForm& f = *Form_;
  if (name == "PreviewScrl") {
    // Scrolling only shifts the image already painted. It must not reach UpdateControls, since
    // RenderPreview sets the scroll bar back to 0.
    Preview.SetImageTop(f.Value("PreviewScrl"));
    return;
  }
  if (name == "ShowTitleChkBx") {
    Options.HasSeparator = f.Value("ShowTitleChkBx") == 1;
    // An emptied title gets its default text back as soon as the box is ticked or unticked.
    if (Options.Separator.empty()) Options.Separator = platform::Utf8ToUtf16(kDefaultTocTitle);
  } else if (name == "TitleEdt") {
    Options.Separator = platform::Utf8ToUtf16(f.Text("TitleEdt"));
  } else if (name == "EntrBtn") {
    // The result isn't needed: a cancelled entries dialog leaves Options as they were, and the
    // refresh below then shows the same state again.
    ExecuteTOCEntriesDialog(Doc, Options);
  } else if (name == "PageNumChkBx") {
    Options.PageNumbers = f.Value("PageNumChkBx") == 1;
  } else if (name == "RightAlignChkBx") {
    Options.RightAligned = f.Value("RightAlignChkBx") == 1;
  } else if (name == "LeaderCmbBx") {
    // An index of -1, as shown for an undetermined leader, is no choice and leaves the stored
    // value alone.
    if (f.Value("LeaderCmbBx") >= 0) Options.Leader = static_cast<uint8_t>(f.Value("LeaderCmbBx"));
  } else if (name == "FormatCmbBx") {
    const int32_t item = f.Value("FormatCmbBx");
    // Item 1 is TemplateNames[0]; item 0 or an index out of range clears the template. Only a
    // chosen template changes the leader and the alignment, so going back to "This document" keeps
    // what the last template set.
    Options.FormatsTemplate = item >= 1 && item <= static_cast<int32_t>(TemplateNames.size())
                                  ? TemplateNames[static_cast<size_t>(item) - 1]
                                  : String();
    if (!Options.FormatsTemplate.empty()) TakeFormatsFromTemplate(Options.FormatsTemplate);
  } else {
    return;
  }
  UpdateControls();
}

// A template's TOC styles decide how its tables look: the leader of their last tab stops (the
// first found, undetermined when another differs) and right-aligned numbers unless a style
// has no stops at all.
void TTOCForm::TakeFormatsFromTemplate(const String& name) {
  TDoc* open = nullptr;
  std::unique_ptr<TDoc> loaded = OpenTemplateDoc(name, &open);
  const TDoc* source = open ? open : loaded.get();
  if (!source) return;
  std::optional<uint8_t> leader;
  bool undetermined = false, withoutStops = false;
  // Leaders 1, 1, 2 end the loop at the third style as undetermined. Leader 1, then a style
  // without stops, then leader 1 again gives leader 1 but no right alignment. Styles the template
  // lacks count neither way.
  for (int32_t id = kTocOneStyleId; id < kTocOneStyleId + 9 && !undetermined; ++id) {
    const TStyle* style = source->Styles.At(source->Styles.IndexOfStyleId(id));
    if (!style) continue;
    const std::optional<uint8_t> last = LastTabLeaderOf(*style);
    if (!last) {
      withoutStops = true;
    } else if (!leader) {
      leader = last;
    } else if (*leader != *last) {
      undetermined = true;
    }
  }
  // Without a single tab stop there is nothing to take over, and both options stay as they were,
  // even if styles without stops were found.
  if (!leader) return;
  // 0xFF lies outside the leader box's 0 to 3, so UpdateControls shows no selection; RenderPreview
  // and ExecuteTOCDialog replace it with 0 before a code is built from it.
  Options.Leader = undetermined ? uint8_t{0xFF} : *leader;
  Options.RightAligned = !withoutStops;
}

// The sample: one heading paragraph per collected level in the styles the table reads, and
// the table generated above them with the working options (without the bookmark), laid out
// and its first page painted.
void TTOCForm::RenderPreview() {
  platform::TSurface& image = Preview.Bitmap();
  const TSize box = Preview.ClientSize();
  // With 14 pixels of width or less nothing is left for the page between its two insets, and the
  // page width computed below would not be positive.
  if (box.Width <= 2 * kTocPreviewInset || box.Height <= 0) return;
  // The image is twice as high as the box, which gives the scroll bar a second boxful to show. It
  // is allocated again only when the box has changed its size.
  if (image.Width() != box.Width || image.Height() != 2 * box.Height)
    if (!image.Allocate(box.Width, 2 * box.Height)) return;
  image.Canvas().FillRect(image.Bounds(), DialogSchemeColor(TPaletteEntry::RulerBackground));
  Form_->SetValue("PreviewScrl", 0);
  Preview.SetImageTop(0);

  // All operations below run on this throwaway document, so the user's document is only read. The
  // style indexes from here on are those of the sample, which may gain imported styles.
  std::unique_ptr<TDoc> sample = NewDoc();
  sample->InitAsNewDocument();
  sample->Styles.AssignStyles(Doc.Styles);
  struct THeadingSample {
    String Text;
    int32_t Style;
  };
  std::vector<THeadingSample> headings;
  std::vector<int32_t> levels;
  // A custom style list takes precedence over the number of levels; an empty one, or one that
  // doesn't parse, leads to the heading styles instead.
  if (!Options.StyleList.empty() && sample->Styles.ParseTOCStyleLevels(Options.StyleList, levels)) {
    // Styles that share a level make one heading: their names are joined and the first of them
    // gives the formatting. With A and B at level 1 and C at level 3, the headings are "A, B" and
    // "C"; level 2 adds none.
    for (int32_t level = 1; level <= 9; ++level) {
      THeadingSample heading{String(), -1};
      for (int32_t i = 0; i < static_cast<int32_t>(levels.size()); ++i) {
        if (levels[static_cast<size_t>(i)] != level) continue;
        if (heading.Style < 0) heading.Style = i;
        else heading.Text += u", ";
        heading.Text += sample->Styles[i].DisplayName;
      }
      if (heading.Style >= 0) headings.push_back(heading);
    }
  } else if (TStyleManager* manager = GetStyleManager()) {
    // The heading styles the document lacks come from the program's own.
    for (int32_t level = 1; level <= std::clamp<int32_t>(Options.Levels, 1, 9); ++level) {
      // The heading styles carry their level as style id, so the level itself is the key for the
      // lookup, here and in the program's default styles.
      int32_t index = sample->Styles.IndexOfStyleId(level);
      if (index < 0) {
        const int32_t own = manager->DefaultStyles().IndexOfStyleId(level);
        if (own < 0) continue;
        TImportStylesInfo import;
        import.Source = &manager->DefaultStyles();
        import.Queue.push_back(own);
        // The import puts the style's index in the sample into Result; if Result is empty, the
        // index stays -1 and the level is left out of the sample.
        sample->Styles.ImportStyles(import, nullptr, false);
        index = import.Result.empty() ? -1 : import.Result.front();
      }
      if (index >= 0) headings.push_back({sample->Styles[index].DisplayName, index});
    }
  }
  // A paragraph break goes between the headings but not after the last, so heading i ends up in
  // paragraph i. The next loop depends on this when it sets the caret by index.
  for (size_t i = 0; i < headings.size(); ++i) {
    TTypeTextArgs typed;
    typed.Text = headings[i].Text + (i + 1 < headings.size() ? u"\r" : u"");
    PerformOperation(*sample, OpCode::TypeText, typed);
  }
  for (size_t i = 0; i < headings.size(); ++i) {
    const int32_t par = static_cast<int32_t>(i);
    PutPreviewCaret(*sample, par);
    TApplyStyleArgs style;
    style.StyleIndex = headings[i].Style;
    style.Reset = true;
    PerformOperation(*sample, OpCode::ApplyStyle, style);
  }
  // Pixels to twips, 1440 to the inch: at 96 pixels per inch a box 196 wide leaves 182 for the
  // page, which is 182 * 1440 / 96 = 2730. The page height is that of the doubled image.
  const int32_t pageWidth = (box.Width - 2 * kTocPreviewInset) * 1440 / ScreenPixelsPerInch();
  PerformOperation(*sample, OpCode::ChangePageSettings,
                   PreviewPageRequest(*sample, pageWidth, 2 * box.Height * 1440 / ScreenPixelsPerInch(), TRect{}));
  // The style loop left the caret in the last heading; the table has to go in above the first.
  PutPreviewCaret(*sample, 0);
  // A copy, because the sample needs changes that must not reach Options: the bookmark names a
  // fragment of the user's document that the sample doesn't have, and an undetermined leader has
  // to become a real one.
  TTOC_Options shown = Options;
  shown.Bookmark.clear();
  if (shown.Leader > 3) shown.Leader = 0;
  // Both the generate and the update operation are given a pointer to this context, so it has to
  // stay alive until the second is done.
  TLayoutFieldContext fields(*sample);
  TTableOfContentsArgs toc;
  toc.Code = BuildTOCFieldCode(shown);
  toc.Context = &fields.Context;
  toc.FormatsTemplate = shown.FormatsTemplate;
  PerformOperation(*sample, OpCode::GenerateTableOfContents, toc);
  // A document without a window takes no follow-up steps, nor lays itself out again after an
  // edit: the page numbers are asked for, and the pages made anew.
  PaginateToEnd(*sample);
  TUpdateFieldsArgs pages;
  // The update is limited to page references, so the table generated above is not itself updated
  // as a field.
  pages.Types = TFieldTypeSet::Of({static_cast<uint8_t>(TFieldType::PageRef)});
  pages.Range = TDocRange{{0, 0}, {sample->ParagraphCount() - 1, 0}};
  pages.Context = &fields.Context;
  PerformOperation(*sample, OpCode::UpdateFields, pages);
  FreeLayout(*sample);
  PaginateToEnd(*sample);
  // The page keeps its inset at the left, top and right but runs to the lower edge of the image,
  // so it looks continued and not ended there.
  image.Canvas().FillRect({kTocPreviewInset, kTocPreviewInset, image.Width() - kTocPreviewInset, image.Height()},
                          DialogSchemeColor(TPaletteEntry::PageBackground));
  PaintPreviewPage(*sample, image, kTocPreviewInset, kTocPreviewInset);
  // One scroll page is the visible box, half of the image's height.
  Form_->SetScrollPage("PreviewScrl", box.Height);
  Preview.Invalidate();
}

// `options` is written only after OK, so a caller can go on using its own values when this returns
// false.
bool ExecuteTOCDialog(TDoc& doc, TTOC_Options& options) {
  TTOCForm form(doc, options);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  options = form.Working();
  // The undetermined leader is a state of the dialog only; what leaves it is a value from 0 to 3.
  if (options.Leader > 3) options.Leader = 0;
  return true;
}

// ---------------------------------------------------------------------------- Entries

platform::TFormSpec TTOCEntryForm::Spec() {
  platform::TFormSpec spec;
  spec.Name = "TOCEntryForm";
  spec.Caption = "Entries Of Table Of Contents";
  spec.ClientSize = {321, 432};
  spec.HelpContext = kTocEntriesHelp;
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls = {
      c("ComposeLbl", TControlKind::Label, "Compose table of contents from:", {8, 8, 313, 22}),
      c("OutlStyleRadBtn", TControlKind::RadioButton, "outline &styles (Heading 1, Heading 2, etc)", {8, 26, 313, 44}),
      c("CollectLevLbl", TControlKind::Label, "&Collect levels:", {24, 54, 116, 68}),
      c("CollectLevCmbBx", TControlKind::ComboBox, "", {120, 50, 180, 71}),
      c("DirChkBx", TControlKind::CheckBox, "include &direct outline levels", {24, 78, 313, 96}),
      c("CustomRadBtn", TControlKind::RadioButton, "c&ustom styles:", {8, 104, 313, 122}),
      c("StyleLstBx", TControlKind::ListBox, "", {24, 144, kTocLevelColumnLeft - 6, 300}),
      c("LevelLbl", TControlKind::Label, "TOC &level:", {kTocLevelColumnLeft, 126, 313, 140}),
  };
  // One drop-down for each row the list can show; those below its last row stay hidden.
  for (int32_t row = 0; row < kTocLevelDropDowns; ++row) {
    // They are all created at the same spot; PlaceLevelDropDowns moves each beside its row or
    // hides it.
    spec.Controls.push_back(c(kTocLevelDropDownNames[static_cast<size_t>(row)], TControlKind::ComboBox, "",
                              {kTocLevelColumnLeft, 144, kTocLevelColumnLeft + 50, 165}));
  }
  spec.Controls.push_back(
      c("BookmarkLbl", TControlKind::Label, "Collect entries from fragment marked by &bookmark:", {8, 320, 313, 334}));
  spec.Controls.push_back(c("BookmarkCmbBx", TControlKind::ComboBox, "", {8, 336, 313, 357}));
  // The box takes typed text as well as the listed names, which is why OkAllowed looks the
  // bookmark up.
  for (platform::TControlSpec& control : spec.Controls)
    if (control.Name == "BookmarkCmbBx") control.Editable = true;
  return spec;
}

TTOCEntryForm::TTOCEntryForm(TDoc& doc, const TTOC_Options& options)
    : Form_(std::make_unique<platform::TForm>(Spec())), Doc(doc) {
  platform::TForm& f = *Form_;
  Updating = true;
  std::vector<int32_t> parsed;
  // Custom mode needs a list that parses and gives at least one style a level; otherwise the form
  // opens in outline mode with all levels at 0.
  const bool custom = !options.StyleList.empty() && doc.Styles.ParseTOCStyleLevels(options.StyleList, parsed) &&
                      std::any_of(parsed.begin(), parsed.end(), [](int32_t l) { return l > 0; });
  // One entry for each style of the document, indexed by style index and not by list row; 0 means
  // the style is not collected. Rows translates from the one to the other.
  Levels.assign(static_cast<size_t>(doc.Styles.Count()), 0);
  if (custom)
    for (size_t i = 0; i < parsed.size() && i < Levels.size(); ++i) Levels[i] = std::clamp(parsed[i], 0, 9);
  std::vector<std::string> levels;
  for (int32_t n = 1; n <= 9; ++n) levels.push_back(std::to_string(n));
  f.SetItems("CollectLevCmbBx", levels);
  // The blank item put in front makes a drop-down's index equal to the level, with 0 for none. The
  // collect box was filled before this and has no blank, so there index 2 means level 3.
  levels.insert(levels.begin(), "");
  for (const char* dropDown : kTocLevelDropDownNames) f.SetItems(dropDown, levels);
  f.SetValue(custom ? "CustomRadBtn" : "OutlStyleRadBtn", 1);
  // In custom mode the collect box is disabled and preset to three levels, with direct outline
  // levels ticked, ready for a switch to outline mode.
  f.SetValue("CollectLevCmbBx", custom ? 2 : std::clamp<int32_t>(options.Levels, 1, 9) - 1);
  f.SetValue("DirChkBx", custom || options.UseOutlineLevels ? 1 : 0);
  std::vector<std::string> bookmarks;
  for (const String& name : BookmarkNamesSorted(doc)) bookmarks.push_back(TocUtf8(name));
  f.SetItems("BookmarkCmbBx", bookmarks);
  f.SetText("BookmarkCmbBx", TocUtf8(options.Bookmark));
  // The order matters: drawing and placing both read Rows, which FillStyles sets, and the
  // drop-downs are placed by the row height that DrawStyleRows hands to the list.
  FillStyles();
  DrawStyleRows();
  PlaceLevelDropDowns();
  if (!Rows.empty()) f.SetValue("StyleLstBx", 0);
  Updating = false;
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  f.OnClick = [this](const std::string& name) { ControlChange(name); };
  f.OnValidate = [this] { return OkAllowed(); };
  // The empty name matches no drop-down, so this call only sets the enabled states and shows the
  // levels stored for the visible rows.
  ControlChange({});
}

// The styles a table can collect: first those with an outline level, then the others, each
// group by name; the TOC styles themselves are left out.
void TTOCEntryForm::FillStyles() {
  const TStyleList& styles = Doc.Styles;
  std::vector<int32_t> outlined, others;
  for (int32_t i = 0; i < styles.Count(); ++i) {
    if (IsTocStyle(styles[i])) continue;
    // The resolved format is examined, so an outline level can also come from what the style is
    // based on. Values 0 to 8 are the nine outline levels; any other value puts the style in the
    // second group.
    TParFormat format;
    ResolveStyleFormats(styles[i], nullptr, &format, 0);
    const int32_t outline = GetParFormatField(format, TParProp::OutlineLevel);
    (outline >= 0 && outline <= 8 ? outlined : others).push_back(i);
  }
  const auto byName = [&styles](int32_t a, int32_t b) {
    return platform::CompareStrings(styles[a].DisplayName, styles[b].DisplayName, true) < 0;
  };
  std::sort(outlined.begin(), outlined.end(), byName);
  std::sort(others.begin(), others.end(), byName);
  Rows = outlined;
  // The border between the two groups, used for the bold rows: with 3 outlined styles, rows 0 to 2
  // are bold.
  OutlinedRows = static_cast<int32_t>(outlined.size());
  Rows.insert(Rows.end(), others.begin(), others.end());
  std::vector<std::string> items;
  for (int32_t index : Rows) items.push_back(TocUtf8(styles[index].DisplayName));
  Form_->SetItems("StyleLstBx", items);
}

// Each row as high as a level drop-down and a small margin, so that the drop-down beside it
// stands level with it; styles with an outline level in bold.
void TTOCEntryForm::DrawStyleRows() {
  platform::TListRowDrawing drawing;
  drawing.MeasureRow = [this](int32_t) { return StyleRowHeight(); };
  drawing.DrawRow = [this](platform::TCanvas& canvas, int32_t index, const TRect& rect, bool selected) {
    if (index < 0 || index >= static_cast<int32_t>(Rows.size())) return;
    const bool enabled = Form_->Enabled("StyleLstBx");
    const TColor text = platform::SystemColor(platform::TSystemColor::WindowText);
    const TColor back = platform::SystemColor(platform::TSystemColor::Window);
    canvas.FillRect(rect, selected && enabled ? text : back);
    TControlText names;
    const int32_t left = rect.Left + ScaleDesignPixels(4);
    const String& name = Doc.Styles[Rows[static_cast<size_t>(index)]].DisplayName;
    // A selected row swaps text and background colour, but only while the list is enabled; in
    // outline mode the selection isn't shown and all names are grey.
    TColor ink = selected && enabled ? back : text;
    if (!enabled) ink = platform::SystemColor(platform::TSystemColor::ButtonShadow);
    names.Draw(canvas, left, rect.Top + (rect.Height() - names.Height()) / 2, name, ink, rect.Right - left,
               index < OutlinedRows);
  };
  // Scrolling puts other styles beside the drop-downs, so after placing them their values have to
  // be loaded again. The empty name makes ControlChange show levels without storing any.
  drawing.Scrolled = [this](int32_t) {
    PlaceLevelDropDowns();
    ControlChange({});
  };
  platform::SetListRowDrawing(*Form_, "StyleLstBx", std::move(drawing));
}

// Drawing and placing share this height, in screen pixels, which keeps the drop-downs from
// drifting away from their rows.
int32_t TTOCEntryForm::StyleRowHeight() const {
  return Form_->PreferredSize(kTocLevelDropDownNames[0]).Height + ScaleDesignPixels(2);
}

// One drop-down level with each row the list shows, as many as rows fit (at most one for
// each style); the rest are hidden.
void TTOCEntryForm::PlaceLevelDropDowns() {
  platform::TForm& f = *Form_;
  const TRect list = f.ControlBounds("StyleLstBx");
  const int32_t rowHeight = std::max<int32_t>(1, StyleRowHeight());
  // Four pixels are left for the list's edges. A list 156 high with rows of 23 has room for (156 -
  // 4) / 23 = 6 drop-downs.
  const int32_t fit = std::max<int32_t>(0, (list.Height() - 4) / rowHeight);
  const int32_t top = std::max<int32_t>(0, platform::ListTopRow(f, "StyleLstBx"));
  // Near the end of the list fewer rows remain than fit: with 10 styles and top row 7, three
  // drop-downs are shown.
  ShownDropDowns = std::clamp<int32_t>(static_cast<int32_t>(Rows.size()) - top, 0, std::min(fit, kTocLevelDropDowns));
  // Remembers which row the first drop-down belongs to; ControlChange finds the styles through it
  // and notices by it that the list has moved.
  SyncedTop = top;
  const TRect header = f.ControlBounds("LevelLbl");
  const int32_t width = ScaleDesignPixels(50);
  const int32_t height = f.PreferredSize(kTocLevelDropDownNames[0]).Height;
  for (int32_t i = 0; i < kTocLevelDropDowns; ++i) {
    const char* name = kTocLevelDropDownNames[static_cast<size_t>(i)];
    const bool shown = i < ShownDropDowns;
    f.SetVisible(name, shown);
    if (!shown) continue;
    // The row's place as the list shows it; before the list is laid out, where it will be.
    TRect row = platform::ListRowBounds(f, "StyleLstBx", top + i);
    if (row.IsEmpty()) row = {list.Left, list.Top + 2 + i * rowHeight, list.Right, list.Top + 2 + (i + 1) * rowHeight};
    const int32_t y = row.Top + (row.Height() - height) / 2;
    f.SetControlBounds(name, {header.Left, y, header.Left + width, y + height});
  }
}

void TTOCEntryForm::ControlChange(const std::string& name) {
  if (Updating) return;
  platform::TForm& f = *Form_;
  // Setting the values below could raise change events; the flag makes such nested calls return at
  // once. It has to be cleared on every way out, so don't add an early return before the end.
  Updating = true;
  const bool custom = f.Value("CustomRadBtn") == 1;
  f.SetEnabled("CollectLevCmbBx", !custom);
  f.SetEnabled("CollectLevLbl", !custom);
  f.SetEnabled("DirChkBx", !custom);
  f.SetEnabled("StyleLstBx", custom);
  f.SetEnabled("LevelLbl", custom);
  // Has to come before the loop, which takes the rows from SyncedTop. A negative top row is not
  // taken as a move.
  if (platform::ListTopRow(f, "StyleLstBx") != SyncedTop && platform::ListTopRow(f, "StyleLstBx") >= 0)
    PlaceLevelDropDowns();
  // Drop-down i stands beside the row at the list's top index + i: the one the user changed
  // gives its style the level, the others show their styles' levels.
  for (int32_t i = 0; i < ShownDropDowns; ++i) {
    const char* dropDown = kTocLevelDropDownNames[static_cast<size_t>(i)];
    f.SetEnabled(dropDown, custom);
    const size_t row = static_cast<size_t>(SyncedTop + i);
    if (row >= Rows.size()) continue;
    // With SyncedTop 4, drop-down 2 stands for row 6, and the level belongs to the style whose
    // index is Rows[6]. Being a reference, it writes straight into Levels, so levels survive
    // scrolling out of view.
    int32_t& level = Levels[static_cast<size_t>(Rows[row])];
    if (name == dropDown) level = std::clamp(f.Value(dropDown), 0, 9);
    else f.SetValue(dropDown, level);
  }
  Updating = false;
}

// Decides whether OK may go ahead. The custom levels are tested first, and only in custom mode;
// each refusal warns and puts the focus on the control to correct.
bool TTOCEntryForm::OkAllowed() {
  platform::TForm& f = *Form_;
  if (f.Value("CustomRadBtn") == 1 && std::none_of(Levels.begin(), Levels.end(), [](int32_t l) { return l > 0; })) {
    ShowWarning(kNoLevelsMessage);
    f.FocusControl(kTocLevelDropDownNames[0]);
    return false;
  }
  // Commit converts the text in the same way, so the name tested here is the name stored. An empty
  // box means no bookmark and passes.
  const String bookmark = NameOfControlText(f.Text("BookmarkCmbBx"));
  if (!bookmark.empty() && !FindBookmarkByName(Doc, bookmark)) {
    ShowWarningFmtW(kMissingTocBookmark, bookmark);
    f.FocusControl("BookmarkCmbBx");
    return false;
  }
  return true;
}

void TTOCEntryForm::Commit(TTOC_Options& options) const {
  const platform::TForm& f = *Form_;
  // Cleared for both modes, because a filled style list would open the form in custom mode again
  // and take precedence in the sample.
  options.StyleList.clear();
  if (f.Value("CustomRadBtn") == 1) {
    options.UseOutlineLevels = 0;
    options.StyleList = BuildTocStyleLevels(Doc.Styles, Levels);
  } else {
    // The index counts from 0 and levels from 1; an index of -1, no selection, becomes level 1. In
    // custom mode options.Levels keeps its former value.
    options.Levels = static_cast<uint8_t>(std::clamp(f.Value("CollectLevCmbBx") + 1, 1, 9));
    options.UseOutlineLevels = f.Value("DirChkBx") == 1;
  }
  options.Bookmark = NameOfControlText(f.Text("BookmarkCmbBx"));
}

bool ExecuteTOCEntriesDialog(TDoc& doc, TTOC_Options& options) {
  TTOCEntryForm form(doc, options);
  if (form.Form().ShowModal() != platform::FormResult::OK) return false;
  form.Commit(options);
  return true;
}

bool InsertTableOfContentsWithDialog(TDoc& doc, bool modify) {
  const TTOC_Options defaults = DefaultTocOptions();
  TTOC_Options options = defaults;
  TField* existing = modify ? FirstTableOfContents(doc) : nullptr;
  if (modify) {
    if (!existing) return false;
    // The formats template is no part of what is read from the field's code, so the remembered one
    // is carried over the parse.
    const String formats = options.FormatsTemplate;
    options = ParseTOCFieldCode(existing->Code);
    options.FormatsTemplate = formats;
  }
  if (!ExecuteTOCDialog(doc, options)) return false;
  // The dialog's choices become the defaults of new tables; a modify leaves them as they
  // were except the formats template, and neither keeps the bookmark.
  TTOC_Options remembered = modify ? defaults : options;
  remembered.FormatsTemplate = options.FormatsTemplate;
  remembered.Bookmark.clear();
  // The defaults are stored before the table is generated, so they are kept whatever the operation
  // returns; a cancelled dialog has returned earlier and changes nothing.
  SetDefaultTocOptions(remembered);
  if (existing) {
    const TDocRange range = FieldRange(doc, doc.HandleOf(existing));
    ClearSelection(doc, SelectFlag::NoUiRefresh);
    // One position past the field's start puts the caret inside the existing table. A new table
    // goes where the user's caret or selection already is, so nothing is moved in that case.
    doc.Caret = TDocPos{range.Start.Par, range.Start.Offset + 1};
  }
  // `args` only points to this context, which therefore has to live until the operation returns.
  TLayoutFieldContext fields(doc);
  TTableOfContentsArgs args;
  args.Code = BuildTOCFieldCode(options);
  args.Context = &fields.Context;
  args.FormatsTemplate = options.FormatsTemplate;
  return PerformOperation(doc, OpCode::GenerateTableOfContents, args);
}

}  // namespace qlx
