/*
 * Lets the user choose a text encoding, and line ends when saving, while a preview shows the text
 * under that choice. Two small adapters stand between the plain-text reader and writer and one
 * form: each builds the form from its request, runs it and writes the choice back on OK. The form
 * has two modes, raw bytes when opening and decoded text when saving, and decodes again at each
 * change of encoding. The adapters are static objects registered by pointer, so installing and
 * removing them are a pair.
 */
#include "ui/dialogs/conversion/FileConversionDialog.h"

#include "engine/readers/plaintext/PlainTextEncoding.h"
#include "engine/readers/plaintext/TextConversionDialog.h"
#include "engine/writers/plaintext/TextEncodingPrompt.h"
#include "foundation/interface/UiTexts.h"
#include "foundation/units/Scaling.h"
#include "platform/CodePages.h"
#include "platform/ControlFace.h"
#include "platform/FormControls.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qlx {

namespace {

using platform::TControlKind;

// Counted in UTF-16 units of the finished preview, where a line break takes two.
constexpr size_t kFileConversionPreviewLimit = 64000;
// The last position in the line-end combo box, whose four items are numbered 0 to 3.
constexpr int kLastLineEnds = 3;

// Both modes get the same controls; the mode only picks the prompt here, and the constructor hides
// the line-end pair when opening.
platform::TFormSpec FileConversionSpec(bool saving) {
  platform::TFormSpec spec;
  spec.Name = "FileConversionForm";
  spec.Caption = "File Conversion";
  spec.HelpContext = 202000;  // the page on opening documents
  platform::TControlSpec encodings = platform::FormControl("EncodingLstBx", TControlKind::ListBox, "", {});
  // A row's position is the encoding's number, so Encoding can return the selected row without
  // translation.
  for (std::string_view name : TextEncodingNames) encodings.Items.emplace_back(name);
  platform::TControlSpec lineEnds = platform::FormControl("LineEndCmbBx", TControlKind::ComboBox, "", {});
  // The order is that of the line-end numbers: the position is stored as it is in the conversion
  // record.
  lineEnds.Items = {"CR / LF", "CR only", "LF only", "LF / CR"};
  platform::TControlSpec preview = platform::FormControl("PreviewMemo", TControlKind::Edit, "", {});
  preview.MultiLine = true;
  preview.ReadOnly = true;
  spec.Controls = {
      platform::FormControl("EncodingLbl", TControlKind::Label, TextEncodingPrompts[saving ? 1 : 0].data(), {}),
      encodings,
      platform::FormControl("LineEndLbl", TControlKind::Label, "&End lines with:", {}),
      lineEnds,
      platform::FormControl("PreviewLbl", TControlKind::Label, "Pre&view:", {}),
      preview,
  };
  return spec;
}

// UTF-16 from bytes in either order; an odd last byte is left out.
String DecodeUtf16(std::string_view bytes, bool bigEndian) {
  String text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Goes through uint8_t because char may be signed: a byte such as 0xE9 would otherwise be
    // widened with its upper bits set and spoil the combined unit.
    const auto first = uint8_t(bytes[i]), second = uint8_t(bytes[i + 1]);
    // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order. Surrogate
    // halves pass through one at a time and still form their pair.
    text.push_back(char16_t(bigEndian ? (first << 8 | second) : (second << 8 | first)));
  }
  return text;
}

// A byte-order mark says nothing the preview should show.
String WithoutByteOrderMark(String text) {
  if (!text.empty() && text.front() == u'\xFEFF') text.erase(0, 1);
  return text;
}

// The plain-text reader asks through this while the windowed program runs.
class TWindowedTextConversionDialog final : public ITextConversionDialog {
 public:
  bool Execute(TTextConversionOptions& options) override {
    // The form only looks at these bytes, which is enough because it is gone before this call
    // returns.
    TFileConversionForm form(options.Bytes, options.Encoding, options.FontName);
    if (form.ShowModal() != platform::FormResult::OK) return false;
    options.Encoding = form.Encoding();
    return true;
  }
};

// And the plain-text writer, when the user keeps the choice open for every save.
class TWindowedTextSaveConversionDialog final : public ITextSaveConversionDialog {
 public:
  bool Execute(TTextSaveConversion& conversion) override {
    TFileConversionForm form(conversion.Preview, conversion.Encoding, conversion.LineEnds, conversion.FontName);
    if (form.ShowModal() != platform::FormResult::OK) return false;
    // The record is written only after OK; a cancelled dialog leaves the proposal as it was.
    conversion.Encoding = form.Encoding();
    conversion.LineEnds = form.LineEnds();
    return true;
  }
};

// Static objects, because the reader and writer are given bare pointers to them and may use these
// until RemoveFileConversionDialogs.
TWindowedTextConversionDialog gWindowedTextConversion;
TWindowedTextSaveConversionDialog gWindowedTextSaveConversion;

}  // namespace

// Goes through the text once and stops when the preview is full, so a long text isn't read to its
// end. For example, LF CR between a and b gives one break, while LF LF gives two, because only an
// unlike neighbour is swallowed.
String FileConversionPreviewLines(StringView text) {
  String lines;
  lines.reserve(std::min(text.size(), kFileConversionPreviewLimit) + 16);
  for (size_t i = 0; i < text.size() && lines.size() < kFileConversionPreviewLimit; ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') {
      lines.push_back(c);
      continue;
    }
    // The other one of the pair belongs to the same break.
    if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c) ++i;
    // A break that no longer fits is left out whole, never shown as a lone CR.
    if (lines.size() + 2 > kFileConversionPreviewLimit) break;
    lines += u"\r\n";
  }
  if (lines.size() > kFileConversionPreviewLimit) lines.resize(kFileConversionPreviewLimit);
  return lines;
}

// Encodings that are neither UTF-16 nor in the code-page range are read as UTF-8, a number out of
// range included.
String FileConversionOpenPreview(std::string_view bytes, int encoding) {
  String text;
  if (encoding == kTextEncodingUtf16Le || encoding == kTextEncodingUtf16Be)
    text = DecodeUtf16(bytes, encoding == kTextEncodingUtf16Be);
  else if (encoding >= kTextEncodingFirstCodePage && encoding <= kTextEncodingLastCodePage)
    text = platform::DecodeCodePage(CodePageOfTextEncoding(encoding), bytes);
  else
    text = platform::DecodeCodePage(platform::kCodePageUtf8, bytes);
  // The mark goes before the lines are cut to length, so it doesn't use up a place in the preview.
  return FileConversionPreviewLines(WithoutByteOrderMark(std::move(text)));
}

String FileConversionSavePreview(StringView text, int encoding) {
  // Unicode encodings can hold the text as it is, so only code pages need the way to bytes and
  // back that shows what gets replaced.
  if (encoding < kTextEncodingFirstCodePage || encoding > kTextEncodingLastCodePage)
    return FileConversionPreviewLines(text);
  const int codePage = CodePageOfTextEncoding(encoding);
  // Kept in a named variable because the view passed to the decoder points into it.
  const Bytes bytes = platform::EncodeCodePage(codePage, text);
  return FileConversionPreviewLines(
      platform::DecodeCodePage(codePage, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

// The part both modes share. It neither arranges nor previews, since the bytes or the text are
// still unset here; the two public constructors do that once they have stored theirs.
TFileConversionForm::TFileConversionForm(bool saving, int encoding, StringView face)
    : TStdDlgForm(FileConversionSpec(saving)), Saving(saving) {
  platform::SetControlFace(Form(), "PreviewMemo", face);
  // A number that isn't a known encoding selects UTF-8, as Encoding does for an unusable
  // selection.
  Form().SetValue("EncodingLstBx", IsTextEncoding(encoding) ? encoding : kTextEncodingUtf8);
  Form().SetVisible("LineEndLbl", saving);
  Form().SetVisible("LineEndCmbBx", saving);
}

TFileConversionForm::TFileConversionForm(std::string_view bytes, int encoding, StringView face)
    : TFileConversionForm(false, encoding, face) {
  // Stores a view, not a copy: the caller's buffer must outlive the form, since ShowPreview reads
  // it again at each change of encoding.
  Bytes = bytes;
  Arrange();
  ShowPreview();
}

TFileConversionForm::TFileConversionForm(String text, int encoding, uint8_t lineEnds, StringView face)
    : TFileConversionForm(true, encoding, face) {
  Text = std::move(text);
  // Set before Arrange attaches the change handler, as is the encoding; the first preview
  // therefore comes from the explicit call below.
  Form().SetValue("LineEndCmbBx", std::min<int>(lineEnds, kLastLineEnds));
  Arrange();
  ShowPreview();
}

// Attaches the handlers as well as placing the controls. The left column is laid out first, and
// its lower edge decides how tall the preview on the right becomes.
void TFileConversionForm::Arrange() {
  platform::TForm& f = Form();
  // A double click on an encoding confirms it; a new encoding shows the preview again.
  f.OnDoubleClick = [this](const std::string& name) {
    if (name == "EncodingLstBx") Confirm();
  };
  f.OnChange = [this](const std::string& name) {
    if (name == "EncodingLstBx") ShowPreview();
  };
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap();
  TDialogMeasure measure;
  const std::vector<std::string> names(TextEncodingNames.begin(), TextEncodingNames.end());
  // Room for the widest name and the list's scroll bar.
  const int32_t listWidth = std::max(layout.Width("EncodingLbl"), ScaleDesignPixels(measure.Widest(names) + 30));
  const int32_t previewWidth = std::max(ScaleDesignPixels(320), layout.Width("PreviewLbl"));
  int32_t y = layout.PlaceLabel("EncodingLbl", m, m, listWidth);
  const int32_t listHeight = measure.ListHeight(int32_t(TextEncodingNames.size()));
  layout.Place("EncodingLstBx", m, y, listWidth, listHeight);
  int32_t bottom = y + listHeight;
  // When opening, the hidden line-end controls take no room and the preview ends level with the
  // list.
  if (Saving) {
    int32_t row = layout.PlaceLabel("LineEndLbl", m, bottom + gap, listWidth);
    layout.Place("LineEndCmbBx", m, row, listWidth, layout.EditHeight());
    bottom = row + layout.EditHeight();
  }
  const int32_t right = m + listWidth + 2 * gap;
  const int32_t memoTop = layout.PlaceLabel("PreviewLbl", right, m, previewWidth);
  layout.Place("PreviewMemo", right, memoTop, previewWidth, bottom - memoTop);
  f.SetClientSize({right + previewWidth + m, bottom + 2 * gap + layout.ButtonHeight() + m});
  DlgButtons().CreateButtons();
}

// The line-end choice has no part in this: the preview writes each break as CR LF, so only the
// encoding list triggers a refresh.
void TFileConversionForm::ShowPreview() {
  const int encoding = Encoding();
  const String preview = Saving ? FileConversionSavePreview(Text, encoding) : FileConversionOpenPreview(Bytes, encoding);
  Form().SetText("PreviewMemo", platform::Utf16ToUtf8(preview));
}

int TFileConversionForm::Encoding() const {
  const int32_t chosen = Form().Value("EncodingLstBx");
  return IsTextEncoding(chosen) ? chosen : kTextEncodingUtf8;
}

uint8_t TFileConversionForm::LineEnds() const {
  // Clamped before the narrowing: a missing selection of -1 would otherwise turn into 255.
  return uint8_t(std::clamp(Form().Value("LineEndCmbBx"), 0, kLastLineEnds));
}

void InstallFileConversionDialogs() {
  SetTextConversionDialog(&gWindowedTextConversion);
  InstallTextSaveConversionDialog(&gWindowedTextSaveConversion);
}

// Clears both pointers, so neither side can call the adapters afterwards.
void RemoveFileConversionDialogs() {
  SetTextConversionDialog(nullptr);
  InstallTextSaveConversionDialog(nullptr);
}

}  // namespace qlx
