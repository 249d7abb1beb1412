/*
 * Creates, changes and deactivates hyperlink fields from one dialog. The constructor looks for a
 * link to edit, and Open fills the controls from it or from the selection, adjusting the
 * document's selection on the way. The buttons put a file or bookmark address into the address
 * box; OK runs CheckAndApply, which asks about doubtful addresses and passes the split address to
 * Apply, where the document operations run. The selection is shared state: Open leaves it on what
 * the link is to cover, and Run tidies it after a cancel. The result of a run is whether the
 * document changed, not which button closed the dialog.
 */
#include "ui/dialogs/insert/HyperlinkDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/fields/Field.h"
#include "engine/model/fields/FieldCodes.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/objects/FieldEvaluation.h"
#include "engine/operations/objects/HyperlinkOperations.h"
#include "engine/operations/objects/RangeObjects.h"
#include "engine/operations/selection/SelectionModel.h"
#include "engine/operations/selection/SelectionQueries.h"
#include "engine/operations/text/TextBoundaries.h"
#include "engine/operations/text/TextEditing.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "foundation/environment/LinkLaunching.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/FileDialog.h"
#include "platform/FormControls.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "ui/dialogs/insert/BookmarkChooser.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/document/commands/RangeObjectCommands.h"
#include "ui/document/files/DocDispatcher.h"

#include <algorithm>

namespace qlx {

namespace {

using platform::TControlKind;

constexpr int32_t kHyperlinkHelp = 8150;
// The field type by which existing links are looked up, both at the caret and in the selection.
constexpr uint8_t kHyperlinkType = 88;
constexpr uint8_t kFormatHyperlinksUndoName = 43;
constexpr uint8_t kMissingBookmarkMessage = 26;
// Shown in the disabled text box only. Apply tests TextLocked before it uses the box's text, so
// these words do not end up in the document.
constexpr const char* kLockedText = "(Current document selection)";
constexpr const char* kHashQuestion =
    "This hyperlink targets what looks like a filename. The target name contains the character \"#\" which is "
    "reserved by hyperlinks to flag bookmarks. Accordingly, any string of text following this \"#\" will be treated "
    "by Quillora as a bookmark within a document.\r\rIs it your intention to create a hyperlink to a bookmark named "
    "\"%s\" within a document called \"%s\"?";
constexpr const char* kEscapeQuestion =
    "This hyperlink targets what looks like a filename containing characters encoded in a hexadecimal format "
    "(\"%s\"). Hyperlinks to such files might not work correctly.\r\rAre you sure that you want to create this "
    "hyperlink?";
constexpr const char* kNoBookmarks = "This document contains no bookmarks.";
constexpr const char* kDocumentFilter = "Documents|*.rtf;*.doc;*.docx;*.odt;*.cod;*.wri;*.txt|All files|*";

// The document whose bookmark "Bookmark from another document" took last, for the run.
String& LastBookmarkDocument() {
  static String path;
  return path;
}

// The form's texts are UTF-8 and the document's strings UTF-16; these two convert between them.
std::string LinkUtf8(const String& text) { return platform::Utf16ToUtf8(text); }
String LinkUtf16(const std::string& text) { return platform::Utf8ToUtf16(text); }

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// The one selected range, or none when there are several.
std::optional<TDocRange> SingleRange(TDoc& doc) {
  // With no selection the result is an empty range at the caret, so callers have to tell "nothing
  // selected" (an empty range) from "several ranges" (no value).
  const TCompoundFragment& selection = doc.Selection();
  if (selection.GetCount() > 1) return std::nullopt;
  if (selection.GetCount() == 1) return selection.GetRange(0);
  return TDocRange{doc.Caret, doc.Caret};
}

String RangePlainText(TDoc& doc, const TDocRange& range) { return GetFullRangeText(doc, range, 0); }

// The selection must stay the link's text when it holds what typing cannot give back: tabs,
// objects and field marks (units below U+0020) or more than one character format.
bool SelectionMustStayText(TDoc& doc, const TDocRange& range) {
  const String text = RangePlainText(doc, range);
  // Paragraph marks are let through, as plain text can carry them.
  if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c < u' ' && c != u'\r'; })) return true;
  // A property that comes back as kUndefined32 has no single value over the range, which means
  // that typing the text anew would lose formatting.
  const TCharFormat common = GetCommonCharFormat(doc, nullptr, &range);
  for (int p = 0; p < kCharPropCount; ++p)
    if (common[static_cast<TCharProp>(p)] == kUndefined32) return true;
  return false;
}

// Empty for a document without a file name; LinkPathOf then keeps the full path, having no folder
// to measure from.
String FolderOfDocument(TDoc& doc) { return doc.FileName.empty() ? String() : platform::FolderPart(doc.FileName); }

// A file chosen for a link, relative to the document's folder when the option says so.
String LinkPathOf(TDoc& doc, const String& path) {
  const String folder = FolderOfDocument(doc);
  if (!(LoadSaveOptions().Flags & kLoadSaveSuggestRelativePaths) || folder.empty()) return path;
  return platform::MakeRelativePath(path, folder);
}

// The question's two "%s", filled in order.
std::string FillTwoPlaceholders(const char* format, const String& first, const String& second) {
  std::string text = format;
  for (const String* part : {&first, &second})
    if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, LinkUtf8(*part));
  return text;
}

// The link the dialog edits: for Edit Hyperlink the first one at the selection, otherwise
// the one at the caret when a single range (or none) is selected.
TField* LinkToEdit(TDoc& doc, bool editing) {
  if (editing) {
    const std::vector<TField*> links = FieldsAtSelection(doc, kHyperlinkType);
    return links.empty() ? nullptr : links.front();
  }
  return SingleRange(doc) ? FindFieldOfTypeAt(doc, GetSelectionStartOrCaret(doc), kHyperlinkType) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------- target checks

THyperlinkTargetParts SplitHyperlinkTarget(StringView text) {
  // The first "#" divides the address and later ones stay in the bookmark: "a.rtf#x#y" gives
  // "a.rtf" and "x#y". "#intro" gives an empty target, which means a bookmark in this document.
  // HasBookmark is also set when nothing follows the "#".
  THyperlinkTargetParts parts;
  const size_t hash = text.find(u'#');
  if (hash == StringView::npos) {
    parts.Target = String(text);
    return parts;
  }
  parts.Target = String(text.substr(0, hash));
  parts.Bookmark = String(text.substr(hash + 1));
  parts.HasBookmark = true;
  return parts;
}

// Tells whether a "#" probably belongs to a file name, so that CheckAndApply asks before splitting
// there. It looks at what follows the last dot: "C#notes.txt" ends in "txt", three characters, and
// gives true, while "report.rtf#a" ends in "rtf#a" and gives true only if that were a listed
// extension. Addresses that start with "#" or look like a URL are not questioned.
bool HashLooksLikePartOfFileName(StringView text) {
  const size_t hash = text.find(u'#');
  if (hash == StringView::npos || hash == 0 || LooksLikeURL(text)) return false;
  const size_t folder = text.find_last_of(u"/\\");
  const size_t dot = text.find_last_of(u'.');
  // A dot in a folder name is no extension: in "v1.2/C#notes" the last dot stands before the last
  // separator.
  if (dot == StringView::npos || (folder != StringView::npos && dot < folder)) return false;
  const StringView extension = text.substr(dot + 1);
  if (!extension.empty() && extension.size() <= 3) return true;
  const std::vector<String>& known = GetOptionsHolder().Autocorrect.FileExts;
  return std::any_of(known.begin(), known.end(),
                     [extension](const String& e) { return platform::CompareStrings(e, extension, true) == 0; });
}

// Returns the escape found nearest the end, such as "%20" for "my%20file.txt", for the question to
// quote; an empty result means there is nothing to ask.
String EscapeInFileName(StringView target) {
  if (target.size() < 4 || LooksLikeURL(target)) return {};
  // Starting four units before the end keeps i + 2 inside the text, and the size test above keeps
  // the unsigned subtraction from wrapping. The loop leaves at 0 before --i could wrap as well.
  for (size_t i = target.size() - 4;; --i) {
    if (target[i] == u'%' && IsHexDigit(target[i + 1]) && IsHexDigit(target[i + 2])) return String(target.substr(i, 3));
    if (i == 0) break;
  }
  return {};
}

// ---------------------------------------------------------------------------- the form

platform::TFormSpec THyperlinkForm::Spec(bool editing) {
  platform::TFormSpec spec;
  spec.Name = "HyperlinkForm";
  spec.Caption = editing ? "Edit Hyperlink" : "Insert Hyperlink";
  spec.HelpContext = kHyperlinkHelp;
  // The choosing buttons are as wide as the longest caption; the note beside them keeps a
  // column wide enough for its lines.
  TDialogMeasure measure;
  const int32_t noteWidth = 232;
  const int32_t buttonWidth = std::max({220, measure.ButtonWidth("&File..."),
                                        measure.ButtonWidth("&Bookmark from the active document..."),
                                        measure.ButtonWidth("Book&mark from another document...")});
  // Margins and the gap between the columns are 8 each. With buttons 220 wide the form is 476
  // wide, the buttons run from 248 to 468 and the note ends at 240.
  const int32_t width = std::max(426, 8 + noteWidth + 8 + buttonWidth + 8);
  const int32_t right = width - 8, buttons = right - buttonWidth, note = 8 + noteWidth;
  spec.ClientSize = {width, 232};
  const auto c = [](const char* name, TControlKind kind, const char* caption, TRect bounds) {
    return platform::FormControl(name, kind, caption, bounds);
  };
  spec.Controls = {
      c("TextLbl", TControlKind::Label, "&Text to display:", {8, 12, 110, 26}),
      c("TextEdt", TControlKind::Edit, "", {112, 8, right, 29}),
      c("TipLbl", TControlKind::Label, "&ScreenTip:", {8, 40, 110, 54}),
      c("TipEdt", TControlKind::Edit, "", {112, 36, right, 57}),
      c("URLLbl", TControlKind::Label,
        "Enter the name of the &file, bookmark, or Internet address to create a hyperlink to:", {8, 60, right, 88}),
      c("URLEdt", TControlKind::Edit, "", {8, 90, right, 111}),
      c("NoteLbl", TControlKind::Label,
        "Or use the right-hand buttons to choose a file or document bookmark to create a hyperlink to.",
        {8, 118, note, 170}),
      c("FileBtn", TControlKind::Button, "&File...", {buttons, 116, right, 138}),
      c("BookmarkBtn", TControlKind::Button, "&Bookmark from the active document...", {buttons, 142, right, 164}),
      c("OtherBookmarkBtn", TControlKind::Button, "Book&mark from another document...", {buttons, 168, right, 190}),
      c("RelPathChkBx", TControlKind::CheckBox, "S&uggest relative file paths", {8, 172, note, 190}),
      c("RmvBtn", TControlKind::Button, "&Deactivate", {8, 202, 100, 224}),
  };
  // These two captions are meant to run over several lines within their bounds.
  for (platform::TControlSpec& control : spec.Controls)
    if (control.Name == "NoteLbl" || control.Name == "URLLbl") control.WordWrap = true;
  return spec;
}

// `editing` only decides how the link is searched for. Whether one was found decides the rest: the
// caption, the Deactivate button and what Apply does. So inserting with the caret in a link edits
// that link, and editing with none at the selection inserts. The handlers are attached after Open,
// so filling the controls does not trigger them.
THyperlinkForm::THyperlinkForm(TDoc& doc, bool editing)
    : Doc(doc), Link(LinkToEdit(doc, editing)), Form_(std::make_unique<platform::TForm>(Spec(Link != nullptr))) {
  Open();
  platform::TForm& f = *Form_;
  f.OnClick = [this](const std::string& name) { ControlClick(name); };
  f.OnValidate = [this] { return CheckAndApply(); };
}

THyperlinkForm::~THyperlinkForm() = default;

void THyperlinkForm::Open() {
  platform::TForm& f = *Form_;
  // Has to be read before the code below changes the selection; Run needs to know what the user
  // had selected.
  HadSelection = HasSelection(Doc);
  if (Link) {
    const TDocRange range = FieldRange(Doc, Doc.HandleOf(Link));
    // Selecting the whole link makes the text shown further down the link's own text.
    SetSelection(Doc, range.Start.Par, range.Start.Offset, 0, range.End.Offset, range.End.Par);
    const THyperlink parts = ParseHyperlinkFieldCode(Link->Code);
    f.SetText("TipEdt", LinkUtf8(parts.Tooltip));
    // Joins the parts the way SplitHyperlinkTarget takes them apart, so a link within the document
    // appears as "#name".
    f.SetText("URLEdt", LinkUtf8(parts.Bookmark.empty() ? parts.Target : parts.Target + u"#" + parts.Bookmark));
  } else {
    f.SetVisible("RmvBtn", false);
    if (std::optional<TDocRange> one = SingleRange(Doc)) {
      // A selection to the end of its paragraph leaves the paragraph mark out of the link.
      if (!IsRangeEmpty(*one) && one->End.Offset >= Doc.Paragraph(one->End.Par).Length && one->End.Offset > 0) {
        --one->End.Offset;
        // Only the paragraph mark was selected, so nothing is left to cover and the dialog goes on
        // as with a plain caret. In a paragraph of length 6 a selection from 0 to 6 ends at 5
        // instead.
        if (IsRangeEmpty(*one)) {
          ClearSelection(Doc, SelectFlag::NoUiRefresh);
          Doc.Caret = one->Start;
        } else {
          SetSelection(Doc, one->Start.Par, one->Start.Offset, 0, one->End.Offset, one->End.Par);
        }
      }
      const TDocPos at = IsRangeEmpty(*one) ? Doc.Caret : one->Start;
      TTextSpan span = GetUrlAtPos(Doc, at);
      // A file path is looked for only when no URL stands at the position.
      if (span.Length <= 0) span = GetFilePathAtPos(Doc, at);
      if (span.Length > 0) {
        const TDocRange found{{span.Par, span.Offset}, {span.Par, span.Offset + span.Length}};
        // With a bare caret the address found is selected and offered, and SelectedAddress lets
        // Run undo that selection on cancel. With a selection of the user's own, the selection
        // stays as it is, and its text becomes the address only if the address found begins
        // exactly where the selection does.
        if (IsRangeEmpty(*one)) {
          SetSelection(Doc, found.Start.Par, found.Start.Offset, 0, found.End.Offset, found.End.Par);
          SelectedAddress = true;
          f.SetText("URLEdt", LinkUtf8(GetSpanText(Doc, span, 0)));
        } else if (SamePos(found.Start, one->Start)) {
          f.SetText("URLEdt", LinkUtf8(RangePlainText(Doc, *one)));
        }
      }
    }
  }
  // The range is read again because the code above may have moved, cleared or made the selection.
  if (std::optional<TDocRange> one = SingleRange(Doc); one && HasSelection(Doc)) {
    TextLocked = SelectionMustStayText(Doc, *one);
    if (TextLocked) {
      f.SetText("TextEdt", kLockedText);
      f.SetEnabled("TextEdt", false);
    } else {
      String shown = RangePlainText(Doc, *one);
      if (Link) {
        const THyperlink parts = ParseHyperlinkFieldCode(Link->Code);
        // Text that merely repeats the address is shown as blank. CheckAndApply fills a blank text
        // from the address, so editing the address then changes the displayed text with it.
        if (shown == parts.Target || (parts.Target.empty() && shown == u"#" + parts.Bookmark)) shown.clear();
      }
      f.SetText("TextEdt", LinkUtf8(shown));
    }
  }
  f.SetEnabled("BookmarkBtn", !BookmarkNamesInOrder(Doc).empty());
  f.SetValue("RelPathChkBx", (LoadSaveOptions().Flags & kLoadSaveSuggestRelativePaths) ? 1 : 0);
  f.FocusControl("URLEdt");
}

void THyperlinkForm::ControlClick(const std::string& name) {
  if (name == "FileBtn") ChooseFile();
  else if (name == "BookmarkBtn") ChooseBookmarkHere();
  else if (name == "OtherBookmarkBtn") ChooseBookmarkElsewhere();
  else if (name == "RelPathChkBx") {
    // The option is changed at once and stays changed after Cancel; LinkPathOf reads it the next
    // time a file is chosen.
    if (Form_->Value("RelPathChkBx") == 1) LoadSaveOptions().Flags |= kLoadSaveSuggestRelativePaths;
    else LoadSaveOptions().Flags &= ~kLoadSaveSuggestRelativePaths;
  } else if (name == "RmvBtn" && Link) {
    // The operation gets no argument naming the link; Open has left the link's range selected.
    // Changed is set by hand because this way out does not go through Apply.
    SetPendingUndoName(Doc, kFormatHyperlinksUndoName);
    PerformOperation(Doc, OpCode::DeactivateHyperlink);
    Changed = true;
    Form_->EndModal(platform::FormResult::OK);
  }
}

void THyperlinkForm::ChooseFile() {
  platform::TFileDialogSpec spec;
  spec.Title = "Link to File";
  spec.Filter = "All files|*";
  spec.Folder = FolderOfDocument(Doc);
  spec.ShowPreview = false;
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  // Cancelling the file dialog leaves the address as it was.
  if (!result.Accepted || result.Files.empty()) return;
  Form_->SetText("URLEdt", LinkUtf8(LinkPathOf(Doc, result.Files.front())));
}

void THyperlinkForm::ChooseBookmarkHere() {
  String name;
  if (ExecuteBookmarkDialog(Doc, name)) Form_->SetText("URLEdt", "#" + LinkUtf8(name));
}

void THyperlinkForm::ChooseBookmarkElsewhere() {
  platform::TFileDialogSpec spec;
  spec.Title = "Open";
  spec.Filter = kDocumentFilter;
  spec.FileName = LastBookmarkDocument();
  spec.ShowPreview = false;
  const platform::TFileDialogResult result = platform::RunFileDialog(spec, nullptr);
  if (!result.Accepted || result.Files.empty()) return;
  const String path = result.Files.front();
  // A document that is already open is used as it stands. Otherwise the file is loaded into a
  // document that `loaded` owns, which is released on leaving this method, so nothing may keep a
  // pointer to `other`.
  TDoc* other = FindOpenDocument(path, true);
  std::unique_ptr<TDoc> loaded;
  if (!other) {
    loaded = NewDoc();
    TDocOpeningOptions opening;
    opening.FileName = path;
    if (!loaded->LoadDocument(opening)) return;  // the loader told the user
    other = loaded.get();
  }
  if (BookmarkNamesInOrder(*other).empty()) {
    ShowInformation(kNoBookmarks);
    return;
  }
  String name;
  if (!ExecuteBookmarkDialog(*other, name)) return;
  // Remembered only once a bookmark has been chosen, so a cancelled or failed attempt does not
  // change the file offered next time.
  LastBookmarkDocument() = path;
  Form_->SetText("URLEdt", LinkUtf8(LinkPathOf(Doc, path) + u"#" + name));
}

// OK: the checks in their order, each refusal keeping the dialog open on the address; then
// the link is made or changed.
bool THyperlinkForm::CheckAndApply() {
  platform::TForm& f = *Form_;
  const String address = LinkUtf16(f.Text("URLEdt"));
  const auto refuse = [&f] {
    f.FocusControl("URLEdt");
    return false;
  };
  if (address.empty()) {
    ShowWarning("This value cannot be blank.");
    return refuse();
  }
  THyperlinkTargetParts parts = SplitHyperlinkTarget(address);
  // Only an address that starts with "#" can be looked up here, as other bookmarks lie in another
  // document. Yes accepts the missing bookmark. No opens the chooser and still refuses, so the
  // user sees the new address and has to press OK again.
  if (!address.empty() && address.front() == u'#' && !FindBookmarkByName(Doc, parts.Bookmark)) {
    const int answer = OptionalMessageDlgFmtW(OptionalMessageText(kMissingBookmarkMessage), parts.Bookmark,
                                              TMsgDlgType::Confirm, kMissingBookmarkMessage);
    if (answer == ModalResult::No) ChooseBookmarkHere();
    if (answer != ModalResult::Yes) return refuse();
  }
  String text = LinkUtf16(f.Text("TextEdt"));
  // A blank text becomes the address, or the bare bookmark name for a link within the document:
  // "#intro" is displayed as "intro".
  if (!TextLocked && text.empty()) text = address.front() == u'#' ? parts.Bookmark : address;
  if (parts.HasBookmark && HashLooksLikePartOfFileName(address)) {
    // The order of the arguments follows the question, which names the bookmark first:
    // "C#notes.txt" asks about a bookmark "notes.txt" in a document "C".
    const std::string question = FillTwoPlaceholders(kHashQuestion, parts.Bookmark, parts.Target);
    if (MessageDlg(question, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) != ModalResult::Yes)
      return refuse();
  }
  // Only the target is searched for escapes; a bookmark may contain them without a question.
  if (const String escape = EscapeInFileName(parts.Target); !escape.empty()) {
    if (MessageDlgFmtW(kEscapeQuestion, escape, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) !=
        ModalResult::Yes)
      return refuse();
  }
  // The dialog closes after this whatever the operations return; Changed records whether they did
  // anything.
  Apply(parts.Target, parts.Bookmark, text);
  return true;
}

// For an existing link the code is replaced first and its text second, and the text only when it
// differs. Without a link a new one is inserted, with the code and, where allowed, the display
// text.
void THyperlinkForm::Apply(const String& target, const String& bookmark, const String& text) {
  const String code = BuildHyperlinkFieldCode(target, bookmark, LinkUtf16(Form_->Text("TipEdt")));
  if (Link) {
    const TObjHandle handle = Doc.HandleOf(Link);
    TSetFieldCodeArgs args;
    args.Object = handle;
    args.Text = code;
    SetPendingUndoName(Doc, kFormatHyperlinksUndoName);
    // Results are gathered with |=, so a later step that changes nothing does not hide an earlier
    // one that did.
    Changed |= PerformOperation(Doc, OpCode::SetFieldCode, args);
    // The range is read after the code has been set, through the handle taken before it.
    const TDocRange range = FieldRange(Doc, handle);
    if (!TextLocked && RangePlainText(Doc, range) != text) {
      // The new text goes inside the link, which keeps its place and its formatting.
      TReplaceTextArgs replace;
      replace.Start = range.Start;
      replace.End = range.End;
      replace.Text = text;
      // Both flags apply only to this replacement, and the count given to PopModeFlags must match
      // the number pushed.
      Doc.PushModeFlagOn(EditMode::KeepReplacedHyperlink);
      Doc.PushModeFlagOn(RangeMode::KeepExactCover);
      // Runs under the same undo name as the change of the code.
      Changed |= PerformChained(Doc, OpCode::ReplaceTextRange, replace, kFormatHyperlinksUndoName);
      Doc.PopModeFlags(2);
    }
    return;
  }
  TInsertHyperlinkArgs args;
  args.Code = code;
  // Display is left unset when the selected content must remain the link's text. The number of
  // ranges is tested as well because Open examines the text of a single range only; with several,
  // the box may hold nothing but the address that stood in for a blank text.
  if (!TextLocked && Doc.Selection().GetCount() <= 1) args.Display = text;
  Changed |= PerformOperation(Doc, OpCode::InsertHyperlink, args);
}

bool THyperlinkForm::Run() {
  const int result = Form_->ShowModal();
  // Cancel puts the caret after an address the dialog selected for itself.
  if (result != platform::FormResult::OK && SelectedAddress && !HadSelection && Doc.Selection().GetCount() == 1) {
    // The end is copied before the selection that holds it is cleared.
    const TDocPos end = Doc.Selection().GetRange(0).End;
    ClearSelection(Doc, SelectFlag::NoUiRefresh);
    Doc.Caret = end;
  }
  return Changed;
}

// Each call builds a new form, and constructing it may already move the selection, before the
// dialog is shown.
bool EditHyperlinkWithDialog(TDoc& doc, bool editing) {
  THyperlinkForm form(doc, editing);
  return form.Run();
}

}  // namespace qlx
