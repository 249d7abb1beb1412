/*
 * Runs the Envelopes dialog and carries out its result: new envelopes are added to the active
 * document or printed from a temporary one, and envelopes already in the document can be printed
 * in place. The form edits the stored TEnvelopeOptions directly through a reference, so changes
 * last even when it is closed without printing. Controls write to the options in ControlChange and
 * ControlClick, and UpdateControls then copies the options back to the controls under the Updating
 * flag. ExecuteEnvelopesDialog reads Content from the form after it has closed and passes it on to
 * the printing or adding functions.
 */
#include "ui/dialogs/addresses/EnvelopeDialog.h"

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/pagination/EnvelopePages.h"
#include "engine/layout/view/DocView.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/pagination/PageList.h"
#include "engine/layout/painting/PagePainter.h"
#include "engine/layout/shapes/PageShapeHook.h"
#include "engine/layout/painting/PageSample.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/fonts/FontRegistry.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/EnvelopeOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "foundation/addresses/AddressBook.h"
#include "foundation/colors/ControlTheme.h"
#include "foundation/units/MeasurementUnits.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/units/PaperSizes.h"
#include "foundation/units/Scaling.h"
#include "foundation/interface/UiTables.h"
#include "platform/Canvas.h"
#include "platform/FormControls.h"
#include "platform/PreviewWindow.h"
#include "platform/SystemMetrics.h"
#include "platform/Unicode.h"
#include "ui/dialogs/addresses/AddressBookEditor.h"
#include "ui/dialogs/addresses/AddressBooksDialog.h"
#include "ui/dialogs/addresses/AddressDialog.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/addresses/EnvelopeAddressFonts.h"
#include "ui/document/files/DocDispatcher.h"
#include "ui/document/files/DocFileCommands.h"
#include "ui/document/window/DocForm.h"
#include "ui/document/printing/EnvelopePrinting.h"
#include "ui/document/mouse/HeaderFooterEditing.h"
#include "ui/document/printing/PrintJob.h"
#include "ui/shell/bars/IconStrip.h"
#include "ui/commands/CommandManager.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kEnvelopeHelp = 37000;
constexpr int32_t kAddressBookImageCommand = 1000000017;
constexpr int32_t kEnvelopePreviewImageCommand = 1000000024;
// Applied as the length limit of the return address box in EnvelopeFormSpec.
constexpr int32_t kMaxReturnAddressLength = 512;
constexpr TColor kEnvelopePreviewGrey = 0x808080;
constexpr int32_t kEnvelopePreviewGap = 16;
// In twips, 1440 to the inch: envelope sides run from 1 to 22 inches.
constexpr int32_t kEnvelopeMinSize = 1440, kEnvelopeMaxSize = 31680;
// The position in this array is the feed method's number: Feeds[i] is attached to name i and a
// press on it chooses method i.
constexpr const char* kEnvelopeFeedNames[] = {"Feed1LstBx", "Feed2LstBx", "Feed3LstBx",
                                             "Feed4LstBx", "Feed5LstBx", "Feed6LstBx"};
// The order must match the values of TEnvelopeAddressee, because the index is compared with Choice
// and cast to it.
constexpr const char* kAddresseeButtons[] = {"AddresseeRadBtn1", "AddresseeRadBtn2", "AddresseeRadBtn3"};
// The controls of the single addressee, of several addressees, and those the third choice hides.
constexpr const char* kSingleAddresseeControls[] = {"DelivAddrLbl", "DelivAddrMemo", "DelivAddrBtn"};
constexpr const char* kMultipleAddresseeControls[] = {"DelivAddr2Lbl", "MailListEdt", "DelivAddr3Lbl", "MailListBtn"};
// These serve both ways of making envelopes. The delivery font button belongs here because single
// and multiple addressees share it.
constexpr const char* kEnvelopeMakingControls[] = {"RetAddrLbl", "RetAddrMemo", "RetAddrBtn", "OmitChkBx",
                                                   "RetAddrFntBtn", "DelivAddrFntBtn", "OptionsGrp", "AddToDocBtn"};

// Empty until SetEnvelopeFormRunner fills it; while empty, the dialog is shown with ShowModal. The
// function-local static is created at first use.
TEnvelopeFormRunner& EnvelopeRunner() {
  static TEnvelopeFormRunner runner;
  return runner;
}

platform::TFormSpec EnvelopeFormSpec() {
  platform::TFormSpec spec;
  spec.Name = "EnvelopeForm";
  spec.Caption = "Envelopes";
  spec.Buttons = 0;
  spec.HelpContext = kEnvelopeHelp;
  // No places here: TEnvelopeForm::Arrange puts every control where its measured text needs.
  const auto c = [](const char* name, TControlKind kind, const char* caption, const char* parent = "") {
    return platform::FormControl(name, kind, caption, {}, parent);
  };
  spec.Controls = {
      c(kAddresseeButtons[0], TControlKind::RadioButton, "Create envelope for a &single addressee"),
      c(kAddresseeButtons[1], TControlKind::RadioButton, "Create envelopes for &multiple addressees"),
      c(kAddresseeButtons[2], TControlKind::RadioButton, "Print envelope(s) selected in the document"),
      c("DelivAddrLbl", TControlKind::Label, "&Delivery address:"),
      c("DelivAddrFntBtn", TControlKind::Button, "&Font..."),
      c("DelivAddrBtn", TControlKind::Button, "..."),
      c("DelivAddrMemo", TControlKind::Edit, ""),
      c("DelivAddr2Lbl", TControlKind::Label, "&Delivery addresses:"),
      c("MailListEdt", TControlKind::Edit, ""),
      c("MailListBtn", TControlKind::Button, "..."),
      c("DelivAddr3Lbl", TControlKind::Label, "Envelopes will be printed for all selected addresses."),
      c("RetAddrLbl", TControlKind::Label, "&Return address:"),
      c("OmitChkBx", TControlKind::CheckBox, "&Omit"),
      c("RetAddrFntBtn", TControlKind::Button, "Fo&nt..."),
      c("RetAddrBtn", TControlKind::Button, "..."),
      c("RetAddrMemo", TControlKind::Edit, ""),
      c("FeedGrp", TControlKind::GroupBox, "Feed method:"),
      c("Feed1LstBx", TControlKind::Custom, "", "FeedGrp"),
      c("Feed2LstBx", TControlKind::Custom, "", "FeedGrp"),
      c("Feed3LstBx", TControlKind::Custom, "", "FeedGrp"),
      c("Feed4LstBx", TControlKind::Custom, "", "FeedGrp"),
      c("Feed5LstBx", TControlKind::Custom, "", "FeedGrp"),
      c("Feed6LstBx", TControlKind::Custom, "", "FeedGrp"),
      c("FaceUpRadBtn", TControlKind::RadioButton, "Face &up", "FeedGrp"),
      c("FaceDnRadBtn", TControlKind::RadioButton, "Fa&ce down", "FeedGrp"),
      c("OptionsGrp", TControlKind::GroupBox, "Options"),
      c("SizeLbl", TControlKind::Label, "Envelope si&ze:", "OptionsGrp"),
      c("SizeCmbBx", TControlKind::ComboBox, "", "OptionsGrp"),
      c("WidthLbl", TControlKind::Label, "&Width:", "OptionsGrp"),
      c("WidthUpDnEdt", TControlKind::Edit, "", "OptionsGrp"),
      c("HeightLbl", TControlKind::Label, "&Height:", "OptionsGrp"),
      c("HeightUpDnEdt", TControlKind::Edit, "", "OptionsGrp"),
      c("DelivPosLbl", TControlKind::Label, "Delivery address", "OptionsGrp"),
      c("DelivLeftLbl", TControlKind::Label, "From &left:", "OptionsGrp"),
      c("DelivAddrLeftUpDnEdt", TControlKind::Edit, "", "OptionsGrp"),
      c("DelivLeftOfLbl", TControlKind::Label, "", "OptionsGrp"),
      c("DelivTopLbl", TControlKind::Label, "From &top:", "OptionsGrp"),
      c("DelivAddrTopUpDnEdt", TControlKind::Edit, "", "OptionsGrp"),
      c("DelivTopOfLbl", TControlKind::Label, "", "OptionsGrp"),
      c("RetPosLbl", TControlKind::Label, "Return address", "OptionsGrp"),
      c("RetLeftLbl", TControlKind::Label, "From l&eft:", "OptionsGrp"),
      c("RetAddrLeftUpDnEdt", TControlKind::Edit, "", "OptionsGrp"),
      c("RetLeftOfLbl", TControlKind::Label, "", "OptionsGrp"),
      c("RetTopLbl", TControlKind::Label, "From to&p:", "OptionsGrp"),
      c("RetAddrTopUpDnEdt", TControlKind::Edit, "", "OptionsGrp"),
      c("RetTopOfLbl", TControlKind::Label, "", "OptionsGrp"),
      c("PreviewLbl", TControlKind::Label, "Preview:", "OptionsGrp"),
      c("PreviewPaintBx", TControlKind::Custom, "", "OptionsGrp"),
      c("PreviewBtn", TControlKind::Button, "Preview", "OptionsGrp"),
      c("PrintBtn", TControlKind::Button, "Print"),
      c("AddToDocBtn", TControlKind::Button, "&Add to Document"),
      c("CloseBtn", TControlKind::Button, "Close"),
  };
  // Properties that the short helper above does not take are set here by control name.
  for (platform::TControlSpec& control : spec.Controls) {
    if (control.Name == "DelivAddrMemo" || control.Name == "RetAddrMemo") control.MultiLine = true;
    if (control.Name == "RetAddrMemo") control.MaxLength = kMaxReturnAddressLength;
    if (control.Name == "MailListEdt") control.ReadOnly = true;
    if (control.Name == "DelivAddr3Lbl") control.WordWrap = true;
    if (control.Name == "PrintBtn") control.Default = true;
    // Close carries its own modal result, which is why ControlClick stores the return address for
    // it but sets no result.
    if (control.Name == "CloseBtn") control.ModalResult = platform::FormResult::Cancel;
  }
  return spec;
}

// An envelope is recognised by its paragraph styles: one paragraph in the delivery or return style
// is enough. A paragraph whose style index finds no style does not count.
bool IsEnvelopeStyle(TDoc& doc, const TPar& par) {
  const TStyle* style = doc.Styles.At(GetParFormatField(par.Format, TParProp::Style));
  return style != nullptr && (style->StyleId == kEnvelopeAddressStyleId || style->StyleId == kEnvelopeReturnStyleId);
}

// Exactly one range, and one that really covers something; several ranges are treated by the
// callers like no single selection.
bool SingleSelection(TDoc& doc) { return doc.Selection().GetCount() == 1 && HasSelection(doc); }

bool CaretPageHoldsEnvelope(TDoc& doc) {
  // The page of a paragraph is looked up in the layout, so pagination has to reach the end before
  // the question is asked.
  PaginateToEnd(doc);
  const TPage* page = DocLayout(doc).Page(PageOfParagraph(doc, doc.Caret.Par));
  if (!page) return false;
  // Entries without a line or paragraph are passed over.
  for (const TLine* line : page->CollectLines())
    if (line && line->Par && IsEnvelopeStyle(doc, *line->Par)) return true;
  return false;
}

bool SelectionHoldsEnvelope(TDoc& doc) {
  TDocRange range;
  doc.Selection().GetBoundingRange(range);
  // The range is clamped to existing paragraphs: in a document of 10, a range from 7 to 12 tests
  // 7, 8 and 9.
  const int32_t last = std::min(range.End.Par, doc.ParagraphCount() - 1);
  for (int32_t par = std::max(0, range.Start.Par); par <= last; ++par)
    if (IsEnvelopeStyle(doc, doc.Paragraph(par))) return true;
  return false;
}

void PutCaretAtEndOfMainText(TDoc& doc) {
  doc.Selection().Clear();
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  // The caret goes one place before the paragraph's Length, so 6 gives offset 5, and the lower
  // bound keeps an empty count at 0.
  doc.Caret = TDocPos{last, std::max(0, doc.Paragraph(last).Length - 1)};
}

// Percentages are kept in hundredths, so 4000 is 40 %: of a width of 13680 twips that is 5472. The
// product is formed in 64 bits and the fraction is cut off.
int32_t PercentUnits(int32_t extent, int32_t hundredthsOfPercent) {
  return int32_t(int64_t(extent) * hundredthsOfPercent / 10000);
}

}  // namespace

String ReturnAddressFromSetting(const String& stored) {
  String out;
  for (size_t i = 0; i < stored.size(); ++i) {
    // Two bars make one line break and are consumed together; a lone bar is kept as text. "A||B"
    // becomes two lines, "A|B" stays one.
    if (stored[i] == u'|' && i + 1 < stored.size() && stored[i + 1] == u'|') {
      out += u"\r\n";
      ++i;
    } else {
      out += stored[i];
    }
  }
  return out;
}

String ReturnAddressToSetting(const String& text) {
  String out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      out += u"||";
      // CR followed by LF is one line end, so the LF is skipped; a CR or LF on its own also gives
      // one pair of bars. Without the skip, "A", CR, LF, "B" would be stored with an empty line
      // between them.
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Runs one CreateEnvelope operation per delivery address and tells whether at least one succeeded;
// an empty list gives false. A failure does not stop the remaining addresses. Pass fresh for a
// newly made document, so that the first envelope takes over its existing section instead of
// adding another.
bool AddEnvelopesToDocument(TDoc& doc, const TEnvelopeContent& content, bool fresh) {
  bool added = false;
  for (size_t i = 0; i < content.Deliveries.size(); ++i) {
    TEnvelopeArgs args;
    args.Delivery = content.Deliveries[i];
    if (content.HasReturn) args.Return = content.Return;
    args.ReuseSection = fresh && i == 0;
    // Until one envelope has succeeded there is nothing to chain to, so the plain call is used. If
    // the first address fails and the second works, the third is the first one chained.
    const bool done = i == 0 || !added ? PerformOperation(doc, OpCode::CreateEnvelope, args)
                                       : PerformChained(doc, OpCode::CreateEnvelope, args,
                                                        DefaultUndoNameOfCode(OpCode::CreateEnvelope));
    added = added || done;
  }
  return added;
}

// May move the caret: when it falls back to the envelopes at the end of the document, it leaves
// the caret there, and SelectedEnvelopePages later finds the page from that caret.
bool DocumentHasSelectedEnvelope(TDoc& doc) {
  // A caret outside the main text, in a header for instance, rules the choice out.
  if (doc.GetStoryOfParagraph(doc.Caret.Par) != TStory::Main) return false;
  // A single selection decides by itself; the caret's page is not consulted after it.
  if (SingleSelection(doc)) return SelectionHoldsEnvelope(doc);
  if (CaretPageHoldsEnvelope(doc)) return true;
  // Nothing selected in a document that ends with envelopes: the last one is meant.
  if (!HasSelection(doc) && CountTrailingEnvelopePages(doc) > 0) {
    PutCaretAtEndOfMainText(doc);
    return CaretPageHoldsEnvelope(doc);
  }
  return false;
}

// Gives page numbers counted from 0: the pages from the start to the end of a single selection, or
// else the caret's page. A selection from page 2 to page 4 gives 2, 3, 4. The pages are not tested
// for envelopes here; DocumentHasSelectedEnvelope is the test made when the form is built.
std::vector<int32_t> SelectedEnvelopePages(TDoc& doc) {
  PaginateToEnd(doc);
  int32_t first = PageOfParagraph(doc, doc.Caret.Par), last = first;
  if (SingleSelection(doc)) {
    TDocRange range;
    doc.Selection().GetBoundingRange(range);
    first = PageOfParagraph(doc, range.Start.Par);
    last = PageOfParagraph(doc, range.End.Par);
  }
  std::vector<int32_t> pages;
  // A paragraph without a page, or ends in reverse order, yields an empty list, which the printing
  // function takes as nothing to do.
  if (first < 0 || last < first) return pages;
  for (int32_t page = first; page <= last; ++page) pages.push_back(page);
  return pages;
}

bool PaintEnvelopePreview(const TEnvelopeContent& content, platform::TSurface& out) {
  if (content.Deliveries.empty()) return false;
  TEnvelopeContent first = content;
  // The first address stands for the rest, so a long list costs no more than one envelope to
  // preview.
  first.Deliveries.resize(1);
  // The envelope is built in a document of its own, so a preview leaves the user's document and
  // its undo history alone.
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->InitAsNewDocument();
  if (!AddEnvelopesToDocument(*doc, first, true)) return false;
  PaginateToEnd(*doc);
  const TPage* page = DocLayout(*doc).Page(0);
  if (!page) return false;
  TPageTarget target;
  // Screen is set before the page is measured, so the measured size and the later painting use the
  // same kind of target.
  target.Screen = true;
  const TSize size = PagePixelSize(*page, target);
  // The picture is the page plus a grey border of 16 pixels on each side: a page of 900 by 400
  // needs 932 by 432.
  if (!out.Allocate(size.Width + 2 * kEnvelopePreviewGap, size.Height + 2 * kEnvelopePreviewGap)) return false;
  platform::TCanvas& canvas = out.Canvas();
  canvas.FillRect(out.Bounds(), kEnvelopePreviewGrey);
  // The canvas exists once the surface is allocated, so it joins the target after the measuring.
  target.Canvas = &canvas;
  TPagePaintOptions paint;
  paint.Shapes = &DocPageShapePainter();
  PaintPage(*DocLayout(*doc).Page(0), *GetFontManager(), target, kEnvelopePreviewGap, kEnvelopePreviewGap, paint);
  out.Flush();
  return true;
}

TEnvelopeForm::TEnvelopeForm(TEnvelopeOptions& options, TDoc* doc)
    : TFormEx(EnvelopeFormSpec()), Options(options), Doc(doc), Bound(Form()) {
  platform::TForm& f = Form();
  // The toolkit reports the program's own filling of the controls as changes.
  Updating = true;
  f.AttachWindow("PreviewPaintBx", Preview);
  for (size_t i = 0; i < Feeds.size(); ++i) {
    f.AttachWindow(kEnvelopeFeedNames[i], Feeds[i]);
    // The index is captured by value, since the loop variable is gone when the handler runs.
    Feeds[i].OnPress = [this, i](platform::TMouseButton, TPoint) { ChooseFeed(uint8_t(i)); };
    // The pictures are bitmaps drawn to the size of their boxes, so a new size calls for a new
    // drawing.
    Feeds[i].OnSized = [this, i] { PaintFeedPicture(uint8_t(i)); };
  }
  Preview.OnPress = [this](platform::TMouseButton, TPoint) { ShowPreview(); };
  Preview.OnSized = [this] { PaintPreview(); };
  SetupEdits();
  // The three buttons that choose from address books show the books' picture.
  platform::TSurface book, preview;
  if (PaintCommandPicture(book, kAddressBookImageCommand))
    for (const char* name : {"DelivAddrBtn", "MailListBtn", "RetAddrBtn"}) f.SetButtonPicture(name, book);
  if (PaintCommandPicture(preview, kEnvelopePreviewImageCommand)) f.SetButtonPicture("PreviewBtn", preview);
  f.SetHint("PreviewBtn", "Preview");
  f.SetHint("DelivAddrBtn", "Select delivery address");
  f.SetHint("MailListBtn", "Select delivery addresses");
  f.SetHint("RetAddrBtn", "Select return address");
  f.SetText("RetAddrMemo", AddressTextForBox(ReturnAddressFromSetting(Options.RetAddr)));
  std::vector<std::string> sizes;
  // List rows follow the paper table from kFirstEnvelopeSize up to, but not including, the custom
  // entry, so a row number plus kFirstEnvelopeSize is the table index. ControlChange and
  // UpdateControls rely on this.
  for (int32_t i = kFirstEnvelopeSize; i < kCustomPaperSize; ++i) sizes.push_back(GetPaperSizeName(i, true));
  f.SetItems("SizeCmbBx", sizes);
  // This test can move the document's caret to its last envelope, so the form may change the caret
  // just by being created.
  const bool selected = Doc && DocumentHasSelectedEnvelope(*Doc);
  Choice = selected ? TEnvelopeAddressee::SelectedInDocument : TEnvelopeAddressee::Single;
  // The third choice is open just when an envelope was found; it is then also the starting choice.
  f.SetEnabled(kAddresseeButtons[2], selected);
  f.OnChange = [this](const std::string& name) { ControlChange(name); };
  // The form's own validation accepts everything, because input is checked in ValidateInput when
  // the user prints, adds or previews.
  f.OnValidate = [this] { return true; };
  Updating = false;
  // Choice must be set by now, as it decides which controls are visible and which of the two
  // layouts is made. UpdateControls follows because Arrange leaves sample texts in the distance
  // labels.
  ArrangeForAddressee();
  UpdateControls();
  if (!selected) f.FocusControl("DelivAddrMemo");
}

TEnvelopeForm::~TEnvelopeForm() = default;

void TEnvelopeForm::SetupEdits() {
  // Sizes are shown in the user's measurement unit, so the twip limits are converted to hundredths
  // of that unit.
  for (TValEdit* e : {&WidthEdit, &HeightEdit}) {
    e->UseMeasurementUnitTail();
    e->Min = TwipsToUnitHundredths(kEnvelopeMinSize);
    e->Max = TwipsToUnitHundredths(kEnvelopeMaxSize);
  }
  // Limits in hundredths of a percent: 8000 is 80.00 %. The delivery address may start between 40
  // and 80 % from the top, the return address between 0 and 20 %.
  const std::pair<TValEdit*, std::pair<int32_t, int32_t>> percents[] = {
      {&DeliveryLeftEdit, {0, 8000}}, {&DeliveryTopEdit, {4000, 8000}},
      {&ReturnLeftEdit, {0, 8000}},   {&ReturnTopEdit, {0, 2000}}};
  for (const auto& [edit, range] : percents) {
    edit->SetSepDigits(2);
    edit->SetTailString("%");
    edit->Min = range.first;
    edit->Max = range.second;
  }
  // The binding lets Bound.Changed recognise a field by its control name and lets ValidateValEdits
  // check the six fields together.
  Bound.Bind("WidthUpDnEdt", WidthEdit);
  Bound.Bind("HeightUpDnEdt", HeightEdit);
  Bound.Bind("DelivAddrLeftUpDnEdt", DeliveryLeftEdit);
  Bound.Bind("DelivAddrTopUpDnEdt", DeliveryTopEdit);
  Bound.Bind("RetAddrLeftUpDnEdt", ReturnLeftEdit);
  Bound.Bind("RetAddrTopUpDnEdt", ReturnTopEdit);
}

TEnvelopeAddressee TEnvelopeForm::Addressee() const { return Choice; }

// Switches between the full and the compact form. Visibility, places and window size all follow
// from Choice, and the centring comes last because it needs the new size. Callers run
// UpdateControls afterwards to fill in the texts.
void TEnvelopeForm::ArrangeForAddressee() {
  platform::TForm& f = Form();
  const bool selected = Choice == TEnvelopeAddressee::SelectedInDocument;
  for (const char* name : kSingleAddresseeControls) f.SetVisible(name, Choice == TEnvelopeAddressee::Single);
  for (const char* name : kMultipleAddresseeControls) f.SetVisible(name, Choice == TEnvelopeAddressee::Multiple);
  for (const char* name : kEnvelopeMakingControls) f.SetVisible(name, !selected);
  Arrange();
  CenterOnWorkArea();
}

// Every place follows from the measured texts: the left column is as wide as its widest row,
// the option rows share the width of their widest label, the value fields hold the longest
// value in the measurement unit, the distance labels their longest text, and the three
// buttons the width of the widest. The compact form keeps the choices and the feed panel,
// with Print and Close under it.
void TEnvelopeForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  TDialogMeasure measure;
  const int32_t m = layout.Margin(), gap = layout.Gap();
  const int32_t line = platform::MeasureUIFontHeight();
  const int32_t groupTop = line + gap;  // below a group box's caption
  const int32_t edit = layout.EditHeight(), button = layout.ButtonHeight();
  // The address-book and preview buttons are squares around the toolbar picture.
  int32_t square = button;
  for (const char* name : {"DelivAddrBtn", "MailListBtn", "RetAddrBtn", "PreviewBtn"})
    square = std::max({square, layout.Width(name), layout.Height(name)});
  // A row is as high as the tallest thing in it, so label, font button and square book button can
  // be centred on one line.
  const int32_t row = std::max({edit, button, square});
  // Centres a control vertically within a row; width 0 means its own measured width.
  const auto centred = [&](const char* name, int32_t left, int32_t top, int32_t height, int32_t width = 0) {
    return layout.Place(name, left, top + (height - layout.Height(name)) / 2, width > 0 ? width : layout.Width(name));
  };

  // The feed panel: six pictures in a row over the two sides.
  const int32_t feedWidth = ScaleDesignPixels(40), feedHeight = ScaleDesignPixels(38);
  const int32_t faceGap = 3 * gap;
  // The panel must hold six pictures with five gaps, the two side choices next to each other, and
  // its own caption.
  const int32_t feedInner = std::max({6 * feedWidth + 5 * gap,
                                      layout.Width("FaceUpRadBtn") + faceGap + layout.Width("FaceDnRadBtn"),
                                      layout.Width("FeedGrp")});

  // The left column.
  const int32_t fontButton = layout.WidestOf({"DelivAddrFntBtn", "RetAddrFntBtn"});
  // The font buttons share one width and the labels are measured for both variants, so the row
  // looks the same for single and multiple addressees.
  const int32_t deliveryRow = layout.WidestOf({"DelivAddrLbl", "DelivAddr2Lbl"}) + 2 * gap + fontButton + square;
  const int32_t returnRow = layout.WidestOf({"RetAddrLbl"}) + layout.Width("OmitChkBx") + 3 * gap + fontButton + square;
  // An address box holds a long street line.
  const int32_t addressLine = ScaleDesignPixels(measure.Width("Apartment 1234, 5678 Long Street Name"));
  const int32_t left = std::max({layout.WidestOf({kAddresseeButtons[0], kAddresseeButtons[1], kAddresseeButtons[2]}),
                                 deliveryRow, returnRow, addressLine, feedInner + 2 * m});
  int32_t y = m;
  for (const char* choice : kAddresseeButtons) y = layout.Place(choice, m, y, left).Bottom + gap / 2;
  // The compact form puts the feed panel directly below this point, where the address boxes would
  // otherwise begin.
  const int32_t choicesBottom = y;
  y += gap;
  // Lays out a label on the left with the font button and book button flush right, and returns the
  // top of the box below. A null font leaves that button out.
  const auto addressRow = [&](const char* label, const char* font, const char* book, int32_t top) {
    centred(label, m, top, row);
    layout.Place(book, m + left - square, top + (row - square) / 2, square, square);
    if (font) layout.Place(font, m + left - square - gap - fontButton, top + (row - button) / 2, fontButton, button);
    return top + row + layout.LabelGap();
  };
  const int32_t memoTop = addressRow("DelivAddrLbl", "DelivAddrFntBtn", "DelivAddrBtn", y);
  // The controls for several addressees are placed over those for one; ArrangeForAddressee keeps
  // just one of the sets visible.
  centred("DelivAddr2Lbl", m, y, row);
  const int32_t deliveryMemo = 5 * line + ScaleDesignPixels(8);
  layout.Place("DelivAddrMemo", m, memoTop, left, deliveryMemo);
  layout.Place("MailListBtn", m + left - square, memoTop, square, square);
  layout.Place("MailListEdt", m, memoTop + (square - edit) / 2, left - gap - square, edit);
  const TRect note = layout.PlaceWrapped("DelivAddr3Lbl", m, memoTop + square + gap, left);
  // Whichever variant reaches lower sets the start of the return address, so that part does not
  // jump when the choice changes.
  y = std::max(memoTop + deliveryMemo, note.Bottom) + 2 * gap;
  const int32_t returnTop = y;
  const int32_t returnMemoTop = addressRow("RetAddrLbl", "RetAddrFntBtn", "RetAddrBtn", y);
  centred("OmitChkBx", m + layout.Width("RetAddrLbl") + 2 * gap, returnTop, row);
  // A minimum of four lines; it grows further down if the options group is taller than the left
  // column.
  int32_t returnMemo = 4 * line + ScaleDesignPixels(8);
  const int32_t feedGroupHeight = groupTop + feedHeight + gap + layout.Height("FaceUpRadBtn") + m;
  const int32_t leftBottom = returnMemoTop + returnMemo + 2 * gap + feedGroupHeight;

  // The options group on the right, in its own coordinates.
  const int32_t labelWidth = layout.WidestOf({"DelivLeftLbl", "DelivTopLbl", "RetLeftLbl", "RetTopLbl"});
  // The distance labels hold the longest distance the unit writes, a value with every digit.
  std::string longestDistance;
  // The texts are measured instead of compared by length, since digits and unit signs differ in
  // width. The second sample works out at 25351 twips, the longest side at 80 % plus 7.
  for (const int32_t twips : {kEnvelopeMaxSize, kEnvelopeMaxSize * 8 / 10 + 7, 14407, 7207}) {
    const std::string text = FormatMeasurement(twips);
    if (measure.Width(text) > measure.Width(longestDistance)) longestDistance = text;
  }
  // Measured with "of height", and the labels are filled with that same sample below.
  // UpdateControls later replaces it with the real distances, without needing a new layout.
  const int32_t distanceWidth = ScaleDesignPixels(measure.Width("of height (" + longestDistance + ")")) + gap;
  // Their rows take the height of a line of text, which an empty label lacks.
  for (const char* name : {"DelivLeftOfLbl", "DelivTopOfLbl", "RetLeftOfLbl", "RetTopOfLbl"})
    f.SetText(name, "of height (" + longestDistance + ")");
  // The same width serves sizes and percentages, so the wider of the two kinds of text decides.
  const int32_t valueWidth = ScaleDesignPixels(std::max(measure.Width(longestDistance), measure.Width("100.00 %"))) + 3 * gap;
  const int32_t indent = 2 * gap;
  const int32_t distanceRow = indent + labelWidth + gap + valueWidth + gap + distanceWidth;
  // Follows the placing below: a gap after either label and a double gap between the two fields.
  const int32_t sizeRow = layout.Width("WidthLbl") + valueWidth + 3 * gap + layout.Width("HeightLbl") + gap + valueWidth;
  const int32_t inner = std::max({distanceRow, sizeRow, layout.Width("SizeCmbBx"), layout.Width("SizeLbl"),
                                  layout.Width("DelivPosLbl"), layout.Width("RetPosLbl"), layout.Width("OptionsGrp")});
  int32_t oy = layout.PlaceLabel("SizeLbl", m, groupTop, inner);
  oy = layout.Place("SizeCmbBx", m, oy, inner, edit).Bottom + 2 * gap;
  // Each placement returns its rectangle, so the next control starts where the measured one ended.
  int32_t ox = m + centred("WidthLbl", m, oy, edit).Width() + gap;
  ox = layout.Place("WidthUpDnEdt", ox, oy, valueWidth, edit).Right + 2 * gap;
  ox = centred("HeightLbl", ox, oy, edit).Right + gap;
  layout.Place("HeightUpDnEdt", ox, oy, valueWidth, edit);
  oy += edit + 2 * gap;
  // Places one row of label, percentage field and resulting distance, and returns the top of the
  // next row. Four rows share it, so their fields line up.
  const auto distance = [&](const char* label, const char* field, const char* of, int32_t top) {
    centred(label, m + indent, top, edit, labelWidth);
    layout.Place(field, m + indent + labelWidth + gap, top, valueWidth, edit);
    centred(of, m + indent + labelWidth + valueWidth + 2 * gap, top, edit, distanceWidth);
    return top + edit + gap;
  };
  oy = layout.PlaceLabel("DelivPosLbl", m, oy, inner);
  oy = distance("DelivLeftLbl", "DelivAddrLeftUpDnEdt", "DelivLeftOfLbl", oy);
  oy = distance("DelivTopLbl", "DelivAddrTopUpDnEdt", "DelivTopOfLbl", oy) + gap;
  oy = layout.PlaceLabel("RetPosLbl", m, oy, inner);
  oy = distance("RetLeftLbl", "RetAddrLeftUpDnEdt", "RetLeftOfLbl", oy);
  oy = distance("RetTopLbl", "RetAddrTopUpDnEdt", "RetTopOfLbl", oy) + gap;
  oy = layout.PlaceLabel("PreviewLbl", m, oy, inner);
  // The small preview, with the button that opens the full one at its lower right corner.
  const int32_t previewWidth = inner - gap - square;
  // The preview is half as high as it is wide, but not lower than the button beside it.
  const int32_t previewHeight = std::max(previewWidth / 2, square);
  layout.Place("PreviewPaintBx", m, oy, previewWidth, previewHeight);
  layout.Place("PreviewBtn", m + previewWidth + gap, oy + previewHeight - square, square, square);
  const int32_t optionsHeight = oy + previewHeight + m;

  // The two columns end together: a taller options group gives the return box the rest.
  const int32_t top = m;
  const int32_t bottom = std::max(leftBottom, top + optionsHeight);
  // With the left column ending at 600 and the options group at 650, the return box gains 50. When
  // the left column is the longer one this adds 0, and the options group is stretched instead.
  returnMemo += bottom - leftBottom;
  layout.Place("RetAddrMemo", m, returnMemoTop, left, returnMemo);
  const int32_t feedTop = returnMemoTop + returnMemo + 2 * gap;
  const int32_t optionsLeft = m + left + 2 * m;
  const int32_t optionsWidth = inner + 2 * m;
  layout.Place("OptionsGrp", optionsLeft, top, optionsWidth, bottom - top);

  const int32_t feedGroupWidth = left;
  // Spreads the six pictures from margin to margin: five steps and one picture width fill the
  // inside. The column is at least feedInner plus two margins wide, so a step is at least a
  // picture and a gap; with widths of 40, gaps of 6 and margins of 10, the least column of 290
  // gives (290 - 20 - 40) / 5 = 46.
  const int32_t feedStep = (feedGroupWidth - 2 * m - feedWidth) / 5;
  for (int i = 0; i < 6; ++i) layout.Place(kEnvelopeFeedNames[i], m + i * feedStep, groupTop, feedWidth, feedHeight);
  const int32_t faceTop = groupTop + feedHeight + gap;
  layout.Place("FaceUpRadBtn", m, faceTop, layout.Width("FaceUpRadBtn"));
  layout.Place("FaceDnRadBtn", m + layout.Width("FaceUpRadBtn") + faceGap, faceTop, layout.Width("FaceDnRadBtn"));

  const int32_t buttonWidth = layout.ButtonWidth({"PrintBtn", "AddToDocBtn", "CloseBtn"});
  const bool compact = Choice == TEnvelopeAddressee::SelectedInDocument;
  // The compact form drops the options group and one button, so its width comes from the left
  // column or two buttons.
  const int32_t clientWidth = compact ? std::max(left, 2 * buttonWidth + gap) + 2 * m
                                      : std::max(optionsLeft + optionsWidth, 3 * buttonWidth + 2 * gap) + m;
  const int32_t groupBottom = compact ? layout.Place("FeedGrp", m, choicesBottom + gap, feedGroupWidth, feedGroupHeight).Bottom
                                      : layout.Place("FeedGrp", m, feedTop, feedGroupWidth, feedGroupHeight).Bottom;
  const int32_t buttonTop = groupBottom + 2 * gap;
  // Buttons are placed from right to left. Skipping Add to Document leaves bx unchanged, so in the
  // compact form Print moves up beside Close.
  int32_t bx = clientWidth - m - buttonWidth;
  for (const char* name : {"CloseBtn", "AddToDocBtn", "PrintBtn"}) {
    if (compact && std::string_view(name) == "AddToDocBtn") continue;
    layout.Place(name, bx, buttonTop, buttonWidth, button);
    bx -= buttonWidth + gap;
  }
  f.SetClientSize({clientWidth, buttonTop + button + m});
}

// Copies the options, the choice and the address count to the controls and redraws the pictures.
// It is the one direction from state to screen: handlers change the state first and then call
// this. It ends with Updating off, whatever it was before, so a caller with a guard of its own
// must set it again.
void TEnvelopeForm::UpdateControls() {
  platform::TForm& f = Form();
  Updating = true;
  for (int i = 0; i < 3; ++i) f.SetValue(kAddresseeButtons[i], int(Choice) == i ? 1 : 0);
  f.SetText("MailListEdt", std::to_string(Chosen.size()) + " address(es) selected");
  f.SetValue("OmitChkBx", Options.OmitReturnAddress ? 1 : 0);
  // An omitted return address is kept but cannot be edited.
  f.SetReadOnly("RetAddrMemo", Options.OmitReturnAddress != 0);
  // A negative result means the width and height match no listed envelope.
  const int32_t size = FindEnvelopeSize(Options.Width, Options.Height);
  // The "custom" row is added the first time a size outside the list turns up, and then stays for
  // the life of the form.
  if (size < 0 && !CustomSizeShown) {
    std::vector<std::string> sizes;
    for (int32_t i = kFirstEnvelopeSize; i < kCustomPaperSize; ++i) sizes.push_back(GetPaperSizeName(i, true));
    sizes.push_back("custom");
    f.SetItems("SizeCmbBx", sizes);
    CustomSizeShown = true;
  }
  // The appended row comes right after the last listed size, so kCustomPaperSize less the first
  // index is its row number.
  f.SetValue("SizeCmbBx", size >= 0 ? size - kFirstEnvelopeSize : kCustomPaperSize - kFirstEnvelopeSize);
  const std::pair<TValEdit*, int32_t> percents[] = {{&DeliveryLeftEdit, Options.DA_Left},
                                                    {&DeliveryTopEdit, Options.DA_Top},
                                                    {&ReturnLeftEdit, Options.RA_Left},
                                                    {&ReturnTopEdit, Options.RA_Top}};
  // A field that holds what the options hold is left alone, so typing is not rewritten.
  if (!WidthEdit.IsValid() || WidthEdit.GetValueTwips() != Options.Width) WidthEdit.SetValueTwips(Options.Width);
  if (!HeightEdit.IsValid() || HeightEdit.GetValueTwips() != Options.Height) HeightEdit.SetValueTwips(Options.Height);
  for (const auto& [edit, value] : percents)
    if (!edit->IsValid() || edit->Value() != value) edit->SetValue(value);
  f.SetText("DelivLeftOfLbl", "of width (" + FormatMeasurement(PercentUnits(Options.Width, Options.DA_Left)) + ")");
  f.SetText("DelivTopOfLbl", "of height (" + FormatMeasurement(PercentUnits(Options.Height, Options.DA_Top)) + ")");
  f.SetText("RetLeftOfLbl", "of width (" + FormatMeasurement(PercentUnits(Options.Width, Options.RA_Left)) + ")");
  f.SetText("RetTopOfLbl", "of height (" + FormatMeasurement(PercentUnits(Options.Height, Options.RA_Top)) + ")");
  f.SetValue("FaceUpRadBtn", Options.FaceUp ? 1 : 0);
  f.SetValue("FaceDnRadBtn", Options.FaceUp ? 0 : 1);
  // Six pictures are redrawn because the chosen one is marked in its picture and the face-up
  // choice changes how the envelope is drawn in them.
  for (uint8_t method = 0; method < kEnvelopeFeedMethods; ++method) PaintFeedPicture(method);
  PaintPreview();
  Updating = false;
}

// Handles edits of the size, the size list and the positions, then refreshes the form so that the
// distances and the preview follow. The address boxes are not copied here.
void TEnvelopeForm::ControlChange(const std::string& name) {
  if (Updating) return;
  if (Bound.Changed(name)) {
    // A value that cannot be read yet changes nothing until it is corrected.
    const auto take = [&](TValEdit& edit, int32_t& field, bool twips) {
      if (edit.IsValid()) field = twips ? edit.GetValueTwips() : edit.Value();
    };
    if (name == "WidthUpDnEdt") take(WidthEdit, Options.Width, true);
    if (name == "HeightUpDnEdt") take(HeightEdit, Options.Height, true);
    if (name == "DelivAddrLeftUpDnEdt") take(DeliveryLeftEdit, Options.DA_Left, false);
    if (name == "DelivAddrTopUpDnEdt") take(DeliveryTopEdit, Options.DA_Top, false);
    if (name == "RetAddrLeftUpDnEdt") take(ReturnLeftEdit, Options.RA_Left, false);
    if (name == "RetAddrTopUpDnEdt") take(ReturnTopEdit, Options.RA_Top, false);
  } else if (name == "SizeCmbBx") {
    const int32_t row = Form().Value("SizeCmbBx") + kFirstEnvelopeSize;
    // The "custom" row and an empty choice fall outside these bounds and leave the size as it is.
    if (row >= kFirstEnvelopeSize && row < kCustomPaperSize) {
      const TPaperSize& paper = PaperSizes[size_t(row)];
      // Envelopes are kept lying down, the longer side as the width, whichever way the table lists
      // them: 5940 by 13680 becomes 13680 wide and 5940 high.
      Options.Width = std::max(paper.Width, paper.Height);
      Options.Height = std::min(paper.Width, paper.Height);
    }
  } else {
    // The boxes are stored when the dialog closes or acts; buttons act on their click.
    return;
  }
  UpdateControls();
}

// Handles buttons, radio buttons and the check box. Branches that change the options fall through
// to UpdateControls; those that return early have refreshed the form themselves, or have nothing
// to show.
void TEnvelopeForm::ControlClick(const std::string& name) {
  if (Updating) return;
  for (int i = 0; i < 3; ++i) {
    // A click on the choice already made is ignored, which spares a new layout and keeps the
    // window where the user put it.
    if (name == kAddresseeButtons[i] && int(Choice) != i) {
      Choice = TEnvelopeAddressee(i);
      ArrangeForAddressee();
      UpdateControls();
      return;
    }
  }
  if (name == "OmitChkBx") {
    // The box text stays when the address is omitted; the option just locks the box and keeps the
    // address off the envelope.
    Options.OmitReturnAddress = Form().Value("OmitChkBx") == 1 ? 1 : 0;
  } else if (name == "FaceUpRadBtn" || name == "FaceDnRadBtn") {
    Options.FaceUp = name == "FaceUpRadBtn" ? 1 : 0;
  } else if (name == "DelivAddrFntBtn" || name == "RetAddrFntBtn") {
    EditAddressFont(name == "DelivAddrFntBtn" ? kEnvelopeAddressStyleId : kEnvelopeReturnStyleId);
    return;
  } else if (name == "PreviewBtn") {
    ShowPreview();
    return;
  } else if (name == "DelivAddrBtn" || name == "MailListBtn" || name == "RetAddrBtn") {
    ChooseFromAddressBook(name);
  } else if (name == "CloseBtn") {
    StoreReturnAddress();
    return;
  } else if (name == "PrintBtn" || name == "AddToDocBtn") {
    // The return address is stored before the check, so it is kept even if another field is then
    // refused.
    StoreReturnAddress();
    // Envelopes from the document need no input here, and the address fields are hidden then, so
    // the check is skipped.
    const bool valid = Choice == TEnvelopeAddressee::SelectedInDocument || ValidateInput();
    // A refused input gives None in place of a result, so the user can correct the field that
    // ValidateInput has focused.
    SetModalResult(valid ? (name == "PrintBtn" ? kPrintResult : kAddResult) : platform::FormResult::None);
    return;
  } else {
    return;
  }
  UpdateControls();
}

// Picks from the address books for one of the three "..." buttons. The multiple list is replaced
// as a whole, not added to, and the count shown is refreshed by the caller. Cancelling leaves the
// earlier choice alone.
void TEnvelopeForm::ChooseFromAddressBook(const std::string& button) {
  if (!EnsureAddressBooksExist()) return;
  const bool several = button == "MailListBtn";
  TAddressList chosen;
  if (!ChooseAddressesFromBook({}, chosen, several)) return;
  platform::TForm& f = Form();
  if (several) {
    Chosen.clear();
    for (const TEnvAddress& address : chosen) Chosen.push_back(address.Text);
    return;
  }
  // Either box takes a single address, the first one returned; a successful choice is expected to
  // hold at least one.
  f.SetText(button == "RetAddrBtn" ? "RetAddrMemo" : "DelivAddrMemo", AddressTextForBox(chosen.front().Text));
  f.FocusControl(button == "RetAddrBtn" ? "RetAddrMemo" : "DelivAddrMemo");
}

void TEnvelopeForm::StoreReturnAddress() {
  // The box text is turned into the one-line form with "||" for line ends, which the constructor
  // expands again.
  Options.RetAddr = ReturnAddressToSetting(AddressTextFromBox(Form().Text("RetAddrMemo")));
}

void TEnvelopeForm::ShowPreview() {
  // The preview goes through the same checks as printing, so it can itself show a message and move
  // the focus. Envelopes already in the document have no preview here.
  if (Choice == TEnvelopeAddressee::SelectedInDocument || !ValidateInput()) return;
  platform::TSurface picture;
  if (PaintEnvelopePreview(Content(), picture)) platform::ShowPreviewWindow(picture, "Preview", kEnvelopePreviewGrey);
}

void TEnvelopeForm::ChooseFeed(uint8_t method) {
  // Guards the index, as the method is later used to pick a picture.
  if (method >= kEnvelopeFeedMethods) return;
  Options.FeedMethod = method;
  UpdateControls();
}

// Checks in order the delivery address or list, the return address and the number fields. It stops
// at the first problem, having told the user and focused the field concerned, so one message
// appears at a time.
bool TEnvelopeForm::ValidateInput() {
  platform::TForm& f = Form();
  if (Choice == TEnvelopeAddressee::Single && AddressTextFromBox(f.Text("DelivAddrMemo")).empty()) {
    ShowInformation("This value cannot be blank.");
    f.FocusControl("DelivAddrMemo");
    return false;
  }
  if (Choice == TEnvelopeAddressee::Multiple && Chosen.empty()) {
    ShowInformation("No addresses are currently selected. Please select addresses and try again.");
    f.FocusControl("MailListEdt");
    return false;
  }
  // An empty return address has to be confirmed by ticking Omit.
  if (!Options.OmitReturnAddress && AddressTextFromBox(f.Text("RetAddrMemo")).empty()) {
    ShowInformation("Please specify return address, or check the \"Omit\" box.");
    f.FocusControl("RetAddrMemo");
    return false;
  }
  // The number fields come last, checked against the limits set in SetupEdits.
  return Bound.ValidateValEdits();
}

// Gathers the addresses from the form as they stand. Apart from the multiple case there is exactly
// one delivery, possibly empty, so a caller that knows the choice is Single may take the first
// without a test. The addresses for several envelopes come from Chosen, not from a control.
TEnvelopeContent TEnvelopeForm::Content() const {
  TEnvelopeContent content;
  const platform::TForm& f = Form();
  if (Choice == TEnvelopeAddressee::Multiple) content.Deliveries = Chosen;
  else content.Deliveries.push_back(AddressTextFromBox(f.Text("DelivAddrMemo")));
  content.HasReturn = !Options.OmitReturnAddress;
  if (content.HasReturn) content.Return = AddressTextFromBox(f.Text("RetAddrMemo"));
  return content;
}

void TEnvelopeForm::EditAddressFont(int32_t styleId) {
  // The stored font text is what changed, so the refresh is for the preview's sake.
  if (EditEnvelopeAddressFont(Options, styleId)) UpdateControls();
}

void TEnvelopeForm::PaintPreview() {
  Preview.FitBitmap();
  platform::TSurface& bitmap = Preview.Bitmap();
  // Without a bitmap there is nothing to draw on; OnSized calls again when the box gets its size.
  if (!bitmap.IsAllocated()) return;
  const TColor face = ControlTheme().ButtonFace;
  bitmap.Canvas().FillRect(bitmap.Bounds(), face);
  TPageFormat page;
  SetDefaultPageFormat(page);
  page.PageWidth = Options.Width;
  page.PageHeight = Options.Height;
  page.Landscape = 1;
  // No margins, so the sample's page area is the whole envelope and the address positions come
  // from the options passed in the style.
  page.LeftMargin = page.RightMargin = page.TopMargin = page.BottomMargin = 0;
  TPageSampleStyle style;
  style.Background = face;
  style.Envelope = &Options;
  DrawPageSample(bitmap.Canvas(), bitmap.Bounds(), page, PageSampleKind::Frame | PageSampleKind::Envelope, 0, nullptr,
                 nullptr, style);
  bitmap.Flush();
  Preview.Invalidate();
}

// The picture of a feed method: the printer's feed slot seen from above, the envelope lying
// in it where the method puts it, its front (with the stamp) or its back showing.
void TEnvelopeForm::PaintFeedPicture(uint8_t method) {
  TPreviewBox& box = Feeds[method];
  box.FitBitmap();
  platform::TSurface& bitmap = box.Bitmap();
  if (!bitmap.IsAllocated()) return;
  platform::TCanvas& canvas = bitmap.Canvas();
  const TControlThemeColors& theme = ControlTheme();
  const TRect all = bitmap.Bounds();
  canvas.FillRect(all, theme.Window);
  const int32_t w = all.Width(), h = all.Height();
  // The slot: a tray as wide as the picture less a margin, open at the top.
  const TRect slot{4, 6, w - 4, h - 4};
  canvas.FrameRect(slot, theme.Frame);
  // Two short strokes meeting at the middle form an arrowhead pointing down into the slot, the way
  // the envelope is fed.
  canvas.DrawLine({w / 2 - 4, 2}, {w / 2, 5}, theme.Text);
  canvas.DrawLine({w / 2 + 4, 2}, {w / 2, 5}, theme.Text);
  // The envelope lies narrow side first; where across the slot depends on the method: the
  // sheet's x for portrait feeds, its y for landscape ones (the page turned a quarter).
  const bool landscape = EnvelopeFeedIsLandscape(method);
  const int32_t sw = slot.Width(), sh = slot.Height();
  // Fixed proportions, not the real size: a picture of 40 by 38 has a slot of 32 by 28 and an
  // envelope of 12 by 21.
  const int32_t ew = sw * 2 / 5, eh = sh * 3 / 4;
  // For landscape feeds both sizes are passed with their sides swapped, so that the returned y is
  // the distance across the slot as drawn.
  const TEnvelopeSheetPlace place = landscape ? PlaceEnvelopeOnSheet(method, Options.FaceUp != 0, {eh, ew}, {sh, sw})
                                              : PlaceEnvelopeOnSheet(method, Options.FaceUp != 0, {ew, eh}, {sw, sh});
  // Keeps the envelope inside the slot; in the 40 by 38 picture the offset can run from 0 to 20.
  const int32_t across = std::clamp(landscape ? place.Y : place.X, 0, sw - ew);
  const TRect body{slot.Left + across, slot.Top + 2, slot.Left + across + ew, slot.Top + 2 + eh};
  canvas.FillRect(body, theme.ButtonFace);
  canvas.FrameRect(body, theme.Text);
  if (Options.FaceUp) {
    // The stamp's corner: top right upright, bottom right when the page is turned.
    const int32_t top = landscape ? body.Bottom - 6 : body.Top + 2;
    canvas.FillRect({body.Right - 6, top, body.Right - 2, top + 4}, theme.Text);
  } else {
    const TPoint middle{(body.Left + body.Right) / 2, (body.Top + body.Bottom) / 2};
    // Two lines from the upper corners to the middle draw the flap, which marks the back of the
    // envelope.
    canvas.DrawLine({body.Left, body.Top}, middle, theme.Text);
    canvas.DrawLine({body.Right - 1, body.Top}, middle, theme.Text);
  }
  // The chosen method is framed two pixels wide, one rectangle inside the other.
  if (Options.FeedMethod == method) {
    canvas.FrameRect(all, theme.Selection);
    canvas.FrameRect({1, 1, w - 1, h - 1}, theme.Selection);
  }
  bitmap.Flush();
  box.Invalidate();
}

// An empty runner brings back the ordinary modal display.
void SetEnvelopeFormRunner(TEnvelopeFormRunner runner) { EnvelopeRunner() = std::move(runner); }

namespace {

// The envelopes built in a document of their own and printed; false when nothing printed.
void PrintNewEnvelopes(const TEnvelopeContent& content, const TEnvelopePrintSettings& settings) {
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->InitAsNewDocument();
  if (!AddEnvelopesToDocument(*doc, content, true)) return;
  // Page numbers are counted from the finished layout, so it must be complete before the loop asks
  // for them.
  PaginateToEnd(*doc);
  std::vector<int32_t> pages;
  for (int32_t page = 0; page < DocLayout(*doc).PageCount(); ++page) pages.push_back(page);
  const TPrintResult result = PrintEnvelopePages(*doc, pages, settings);
  // Just a failure is reported, with the printer's own text if it gave one; other outcomes end
  // quietly.
  if (result.Outcome == TPrintOutcome::Failed)
    ShowError(result.Error.empty() ? std::string("Cannot initialize printer.") : platform::Utf16ToUtf8(result.Error));
}

void PrintSelectedEnvelopes(TDoc& doc, const TEnvelopePrintSettings& settings) {
  // Works on the user's own document, so the pages are found anew from the selection or caret at
  // the time of printing.
  const std::vector<int32_t> pages = SelectedEnvelopePages(doc);
  if (pages.empty()) return;
  const TPrintResult result = PrintEnvelopePages(doc, pages, settings);
  if (result.Outcome == TPrintOutcome::Failed)
    ShowError(result.Error.empty() ? std::string("Cannot initialize printer.") : platform::Utf16ToUtf8(result.Error));
}

// The PDF printer writes the envelopes beside the active document, under a name of their own.
String EnvelopePdfFile(TDoc* doc) {
  String beside = doc ? PdfFileBesideDocument(*doc) : String(u"Untitled.pdf");
  // Cuts the four characters of ".pdf" before the new ending is added: "Letter.pdf" becomes
  // "Letter - Envelopes.pdf". The name must therefore end in a four-character extension.
  beside.resize(beside.size() - 4);
  return beside + u" - Envelopes.pdf";
}

void AddToActiveDocument(const TEnvelopeContent& content) {
  // Without an open document one is created first, and the active document is asked for again
  // because the command may not have produced one.
  if (!GetActiveDoc()) ExecuteCommand(FileCmd::NewDocument);
  TDoc* doc = GetActiveDoc();
  if (!doc) return;
  TDocForm* form = GetDocDispatcher() ? GetDocDispatcher()->FormOf(*doc) : nullptr;
  // Header or footer editing is left before the caret is moved, since the envelopes go at the end
  // of the main text.
  if (form) LeaveHeaderFooterEditing(*form);
  PutCaretAtEndOfMainText(*doc);
  // The window shows what was added: the caret stands in the last envelope, brought into view.
  if (AddEnvelopesToDocument(*doc, content, false) && form) form->AfterEdit();
}

}  // namespace

// Shows the form, then adds or prints according to its result. Afterwards, a single delivery
// address is offered for storing in an address book, but not when the form or the print dialog was
// cancelled.
void ExecuteEnvelopesDialog() {
  TDoc* active = GetActiveDoc();
  TEnvelopeOptions& options = GetOptionsHolder().Envelope;
  TEnvelopeForm form(options, active);
  // A runner that has been set takes the place of ShowModal and must return one of the same result
  // values.
  const int result = EnvelopeRunner() ? EnvelopeRunner()(form) : form.ShowModal();
  // The form object outlives its window, so the choice and the content can still be read from it
  // below.
  const bool single = form.Addressee() == TEnvelopeAddressee::Single;
  if (result == TEnvelopeForm::kAddResult) {
    AddToActiveDocument(form.Content());
    if (single) OfferToStoreDeliveryAddress(form.Content().Deliveries.front());
    return;
  }
  if (result != TEnvelopeForm::kPrintResult) return;
  std::optional<TEnvelopePrintSettings> settings = ExecuteEnvelopePrintDialog();
  if (!settings) return;
  // Feed method and side are taken from the envelope options, replacing what the print dialog
  // returned.
  settings->FeedMethod = options.FeedMethod;
  settings->FaceUp = options.FaceUp != 0;
  settings->OutputFile = EnvelopePdfFile(active);
  // Selected envelopes are printed from the document the form was opened on; without one, or with
  // another choice, the envelopes are built from the content.
  if (form.Addressee() == TEnvelopeAddressee::SelectedInDocument && active)
    PrintSelectedEnvelopes(*active, *settings);
  else
    PrintNewEnvelopes(form.Content(), *settings);
  if (single) OfferToStoreDeliveryAddress(form.Content().Deliveries.front());
}

}  // namespace qlx
