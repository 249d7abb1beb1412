/*
 * Finds documents that can lend their styles, lets the user choose among those styles, and imports
 * them into a working style list. StyleSourceCandidates gives the paths, LoadStyleSource turns one
 * into a document, and the form fills a queue of style indexes that the working list then imports.
 * List definitions are carried over afterwards, because an imported style still names its list by
 * the source document's handle. The source document has to stay alive until that last step is
 * done, so the form that may own it outlives the import.
 */
#include "ui/dialogs/styles/ImportStylesDialog.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/AutoList.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/undo/SubOperation.h"
#include "foundation/environment/DocTemplates.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/units/Scaling.h"
#include "platform/FormControls.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Unicode.h"
#include "ui/dialogs/layout/DialogMeasure.h"
#include "ui/dialogs/layout/MeasuredLayout.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/dialogs/styles/StyleTree.h"
#include "ui/document/clipboard/ClipboardManager.h"
#include "ui/document/clipboard/ScrapoBank.h"
#include "ui/document/files/DocDispatcher.h"

#include <algorithm>
#include <map>

namespace qlx {

namespace {

using platform::TControlKind;

// The path chosen last in the Import Styles dialog, while the program runs.
String& LastImportSourcePath() {
  static String path;
  return path;
}

platform::TFormSpec ImportStylesSpec() {
  platform::TFormSpec spec;
  spec.Name = "ImportStylesForm";
  spec.Caption = "Import Styles";
  spec.HelpContext = 214200;  // the page on styles
  spec.ClientSize = {520, 320};
  auto control = [](const char* name, TControlKind kind, const char* caption) {
    return platform::FormControl(name, kind, caption, {});
  };
  spec.Controls = {
      control("DocLbl", TControlKind::Label, "&Documents && templates to import from:"),
      control("DocLstBx", TControlKind::ListBox, ""),
      control("StyleLbl", TControlKind::Label, "&Styles to import:"),
      control("StyleLstBx", TControlKind::Custom, ""),
      control("SelAllChkBx", TControlKind::CheckBox, "Select &all"),
  };
  return spec;
}

// The Scrapo Bank, once it was made or its file holds a bank from an earlier run: a source
// of styles like the open documents.
TScrapoBank* ScrapoBankAsStyleSource() {
  // The bank is fetched only after one of the two checks shows that it exists, so listing the
  // style sources does not create one.
  TClipboardManager* manager = GetClipboardManager();
  if (!manager || (!manager->ScrapoBankExists() && !platform::FileExists(ScrapoBankFileName()))) return nullptr;
  return &manager->GetScrapoBank();
}

// Brings the list definitions that imported styles name from the source document into the
// target's list table: each source list once (styles that shared one share its copy), with
// the list it counts on with, and the levels' linked styles found again by name in the
// working list. The copies are added to the target, so the step that installs the styles
// records them for Undo.
class TImportedStyleLists {
 public:
  TImportedStyleLists(TDoc& target, TDoc& source, const TStyleList& styles)
      : Target(target), Source(source), Styles(styles) {}

  // The target's handle for a source list; kNoObject when the source has no such list.
  TObjHandle Map(TObjHandle sourceList) {
    // Valid handles run from 1 to the count: with 5 lists, 0 and 6 are turned away and 1 to 5 are
    // looked up.
    if (sourceList <= 0 || sourceList > Source.ListHandleCount()) return kNoObject;
    if (const auto known = Copies.find(sourceList); known != Copies.end()) return known->second;
    const TAutoList* list = Source.ListInDocument(sourceList);
    if (!list) return kNoObject;
    std::unique_ptr<TAutoList> copy = ListCopyForDocument(*list, Source, Target);
    // Done before the copy is handed over, since its levels still carry style indexes of the
    // source.
    for (TListLevel& level : copy->Levels) level.LinkedStyle = LinkedStyleInTarget(level.LinkedStyle);
    const TObjHandle made = Target.AddList(std::move(copy));
    // Recorded before the recursion below. If list 3 counts with 4 and 4 with 3, Map(3) stores its
    // copy and calls Map(4), which finds the copy of 3 here and returns.
    Copies[sourceList] = made;
    // An override numbers on with its definition: the definition comes along (after the
    // copy is known, so lists that count with each other end).
    if (list->CountsWith != 0 && list->CountsWith != sourceList)
      if (TAutoList* copied = Target.List(made)) copied->CountsWith = Map(list->CountsWith);
    return made;
  }

 private:
  // An index means different styles in the two lists, so the name links them: source style 7 may
  // be style 2 of the working list. Gives -1 when the source has no such style.
  int32_t LinkedStyleInTarget(int32_t sourceStyle) const {
    const TStyle* style = Source.Styles.At(sourceStyle);
    return style ? Styles.IndexOfStyleName(style->Name) : -1;
  }

  TDoc& Target;
  TDoc& Source;
  const TStyleList& Styles;
  // Source handle to target handle, kept for one import so that styles sharing a list go on
  // sharing it.
  std::map<TObjHandle, TObjHandle> Copies;
};

// Rewrites the list handle of each imported style from source to target. `imported` holds indexes
// into `styles`, not into the source. It must run once per import: a second pass would read the
// new target handles as source handles.
void BringImportedStyleLists(TDoc& target, TDoc& source, TStyleList& styles, const std::vector<int32_t>& imported) {
  TImportedStyleLists lists(target, source, styles);
  for (int32_t index : imported) {
    TStyle* style = styles.At(index);
    if (!style) continue;
    const int32_t list = GetParFormatField(style->ParFormat, TParProp::List);
    // An undefined field or a 0 refers to no list, so the style keeps it unchanged.
    if (list == kUndefined32 || list == 0) continue;
    const TObjHandle copy = lists.Map(list);
    // Without a copy the field becomes undefined; the old handle left in place could point at an
    // unrelated list of the target. The level goes with it, as it has no meaning without a list.
    SetParFormatField(style->ParFormat, TParProp::List, copy == kNoObject ? kUndefined32 : copy);
    if (copy == kNoObject) SetParFormatField(style->ParFormat, TParProp::ListLevel, kUndefined32);
  }
}

}  // namespace

TDoc* LoadStyleSource(const String& path, std::unique_ptr<TDoc>& owned) {
  // Destroys the document loaded before, so a caller must give up its pointer to that one first.
  // `owned` stays empty for the Scrapo Bank, whose document belongs to the bank.
  owned.reset();
  if (path == kScrapoBankStyleSource) {
    TScrapoBank* bank = ScrapoBankAsStyleSource();
    return bank ? &bank->Doc() : nullptr;
  }
  TDoc* open = nullptr;
  owned = OpenTemplateDoc(path, &open);
  // A document already open under this path is preferred to the hidden copy; with neither, the
  // result is null.
  return open ? open : owned.get();
}

std::vector<String> StyleSourceCandidates(const TDoc* target) {
  TScrapoBank* bank = ScrapoBankAsStyleSource();
  const TDoc* bankDoc = bank ? &bank->Doc() : nullptr;
  std::vector<String> open;
  // The bank's window shows under the bank's own entry, not under its file's path.
  if (TDocDispatcher* dispatcher = GetDocDispatcher())
    for (const TDoc* doc : dispatcher->Documents())
      if (doc != target && doc != bankDoc && !doc->FileName.empty()) open.push_back(doc->FileName);
  std::vector<String> paths = ListTemplatesAndOpenDocuments(open);
  // Removed after the lists are merged, because the target can itself be one of the templates.
  if (target && !target->FileName.empty()) std::erase(paths, target->FileName);
  // The bank is not offered as a source for its own document.
  if (bankDoc && bankDoc != target) paths.push_back(String(kScrapoBankStyleSource));
  return paths;
}

std::string StyleSourceCaption(const String& path) {
  // The bank's entry is a plain title rather than a path, so it is answered before the path tests.
  if (path == kScrapoBankStyleSource) return platform::Utf16ToUtf8(path);
  if (IsInTemplatesFolder(path) || IsStandardTemplatePath(path))
    return "Template \"" + platform::Utf16ToUtf8(TemplateNameRelativeToFolder(path)) + "\"";
  return platform::Utf16ToUtf8(platform::NamePart(path));
}

TImportStylesForm::TImportStylesForm(const TDoc& target, TImportStylesInfo& info)
    : TStdDlgForm(ImportStylesSpec()), Info(info), Paths(StyleSourceCandidates(&target)) {
  platform::TForm& f = Form();
  TDialogMeasure measure;
  // Created and attached before Arrange, which places the control, and before ChooseSource, which
  // resets its check marks.
  Styles = std::make_unique<TCheckListBoxControl>(measure.LineHeight() + 3);
  Styles->Attach(f, "StyleLstBx");
  Arrange();
  Styles->AttachSelectAllBox("SelAllChkBx");
  std::vector<std::string> captions;
  for (const String& path : Paths) captions.push_back(StyleSourceCaption(path));
  f.SetItems("DocLstBx", captions);
  f.OnChange = [this](const std::string& name) {
    if (name == "DocLstBx") ChooseSource(Form().Value("DocLstBx"));
  };
  const auto last = std::find(Paths.begin(), Paths.end(), LastImportSourcePath());
  // Position of the source used last: found as the third path it gives 2, not found it gives 0,
  // and an empty list gives -1.
  const int32_t first = Paths.empty() ? -1 : (last == Paths.end() ? 0 : int32_t(last - Paths.begin()));
  f.SetValue("DocLstBx", first);
  ChooseSource(first);
  f.FocusControl("DocLstBx");
}

TImportStylesForm::~TImportStylesForm() = default;

void TImportStylesForm::Arrange() {
  platform::TForm& f = Form();
  TMeasuredLayout layout(f);
  const int32_t m = layout.Margin(), gap = layout.Gap(), h = layout.ButtonHeight();
  // Both columns share one width: at least 240 design pixels, more if either label needs it.
  const int32_t width = std::max({ScaleDesignPixels(240), layout.Width("DocLbl"), layout.Width("StyleLbl")});
  const int32_t height = ScaleDesignPixels(220);
  const int32_t right = m + width + 2 * gap;
  layout.PlaceLabel("StyleLbl", right, m, width);
  const int32_t y = layout.PlaceLabel("DocLbl", m, m, width);
  layout.Place("DocLstBx", m, y, width, height);
  layout.Place("StyleLstBx", right, y, width, height);
  // The select-all box goes under the style list when it is attached.
  const int32_t bottom = y + height + gap + layout.Height("SelAllChkBx") + 2 * gap;
  layout.Place("SelAllChkBx", right, y + height + gap, width);
  f.SetClientSize({right + width + m, bottom + h + m});
  DlgButtons().CreateButtons();
}

void TImportStylesForm::ChooseSource(int32_t item) {
  // Cleared first because loading another source destroys the document that `Owned` held, and
  // FSource may point to it.
  FSource = nullptr;
  std::vector<std::string> names;
  if (item >= 0 && std::size_t(item) < Paths.size()) FSource = LoadStyleSource(Paths[std::size_t(item)], Owned);
  // Row i stands for style i of the source; ButtonClick relies on this when it turns checked rows
  // into style indexes. An unreadable source leaves the names empty and so clears the list.
  if (FSource)
    for (int32_t i = 0; i < FSource->Styles.Count(); ++i) names.push_back(StyleRowName(FSource->Styles[i]));
  Form().SetItems("StyleLstBx", names);
  for (int32_t i = 0; i < int32_t(names.size()); ++i) Styles->Checks().SetState(i, CheckState::Unchecked);
  Styles->Checks().UpdateSelectAllBox();
}

void TImportStylesForm::ButtonClick(const TDlgButton* button, TDlgButtonKind kind) {
  TStdDlgForm::ButtonClick(button, kind);
  // Any other outcome leaves `Info` as it was, so the caller finds no source in it.
  if (ModalResult() != platform::FormResult::OK) return;
  Info.Queue.clear();
  if (FSource)
    for (int32_t i = 0; i < FSource->Styles.Count(); ++i)
      if (Styles->Checks().GetState(i) == CheckState::Checked) Info.Queue.push_back(i);
  if (Info.Queue.empty()) {
    ShowWarning("Please select the styles to be imported.");
    // Resetting the result keeps the dialog open for another choice.
    SetModalResult(platform::FormResult::None);
    return;
  }
  // Points into a document the form may own, so it must not be used after the form is gone.
  Info.Source = &FSource->Styles;
  // The index is in range here: a queue with entries needs a loaded source, and ChooseSource loads
  // one only for a valid item.
  LastImportSourcePath() = Paths[std::size_t(Form().Value("DocLstBx"))];
}

bool ImportAllStyles(TFormatStyleListInfo& info, TDoc& source, TDoc& target) {
  TImportStylesInfo import;
  import.Options = kImportReplaceSameName;
  import.Source = &source.Styles;
  for (int32_t i = 0; i < source.Styles.Count(); ++i) import.Queue.push_back(i);
  TStyleStepSink sink(info);
  // The last argument is false here and true in ImportStylesIntoList, which is where the user is
  // asked about names already present.
  if (!info.Styles.ImportStyles(import, &sink, false) || import.Result.empty()) return false;
  // Within one document the handles already name the right lists, so nothing is copied.
  if (&source != &target) BringImportedStyleLists(target, source, info.Styles, import.Result);
  return true;
}

int32_t ImportStylesIntoList(TDoc& doc, TFormatStyleListInfo& info) {
  TImportStylesInfo import;
  import.Options = kImportReplaceSameName;
  // Lives to the end of the function, which keeps a source it owns valid for the import and for
  // the copying of lists.
  TImportStylesForm form(doc, import);
  if (form.ShowModal() != platform::FormResult::OK || !import.Source || !form.Source()) return -1;
  TStyleStepSink sink(info);
  if (!info.Styles.ImportStyles(import, &sink, true) || import.Result.empty()) return -1;
  if (form.Source() != &doc) BringImportedStyleLists(doc, *form.Source(), info.Styles, import.Result);
  return import.Result.front();
}

}  // namespace qlx
