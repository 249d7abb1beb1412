// The list dialog: edits one list definition, a simple bulleted, simple numbered or nine-level
// outline list, level by level (number style, start, positions, what follows the label), with
// a live preview and the List Gallery below to load ready-made definitions from. The dialog
// never changes a document: it hands back the edited definition, which the caller applies as
// one operation.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "engine/model/formats/AutoList.h"
#include "foundation/controls/ValEdit.h"
#include "foundation/forms/FormValEdits.h"
#include "platform/Forms.h"
#include "ui/dialogs/numbering/LevelTextEdit.h"
#include "ui/dialogs/numbering/ListGallery.h"
#include "ui/dialogs/numbering/ListPreview.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qlx {

class TDoc;
class TStyleList;
struct TFullListPreviewHit;
struct TFullListPreviewItem;

// Flags of ExecuteListDialog.
namespace ListDialogFlag {
inline constexpr uint32_t ShowGallery = 1;
inline constexpr uint32_t GalleryNoListItem = 2;
inline constexpr uint32_t OnlyGivenKind = 4;
inline constexpr uint32_t ShowScope = 8;
}  // namespace ListDialogFlag

// What the dialog opens on: no list, the selection's several lists (or listed and unlisted
// text), or one list.
enum class TListDialogSubject : uint8_t { NoList, Mixed, List };

// The scope the user chose under ShowScope.
enum class TListApplyScope : uint8_t { Selection = 0, WholeList = 1 };

struct TListDialogRequest {
  TListDialogSubject Subject = TListDialogSubject::NoList;
  const TAutoList* List = nullptr;  // with Subject List: the definition shown (not edited)
  int32_t Level = 0;
  uint32_t Flags = 0;
  std::string Caption = "List";
  // The scope box: the first item reads "selected paragraphs" with a selection; it is fixed
  // on the first item for a list a style uses, on "whole list" when every paragraph of the
  // list is selected.
  bool HasSelection = false;
  bool ListUsedByStyle = false;
  bool ListFullySelected = false;
  // Run for a paragraph style's list format: the style's name, the lists the document's other
  // styles use (the "Style-controlled list formats", a tab of the gallery pane when there are
  // any) and the one of them the style is associated with.
  std::string StyleName;
  std::vector<TObjHandle> StyleLinkedLists;
  TObjHandle AssociatedList = kNoObject;
};

struct TListDialogResult {
  std::unique_ptr<TAutoList> List;  // null: "no list"
  int32_t Level = 0;
  TListApplyScope Scope = TListApplyScope::Selection;
  // The style-controlled list format the style is associated with: the caller gives it the
  // returned definition (other styles follow) and binds the style to it.
  TObjHandle Associated = kNoObject;
};

// A paint box of the dialog: paints through the function it is given, and reports clicks.
class TListPaintBox : public platform::TWindow {
 public:
  std::function<void(platform::TCanvas&, TSize)> Paint;
  std::function<void(TPoint)> OnClick;
  std::function<void(TPoint)> OnDoubleClickAt;
  std::function<bool(platform::TVirtualKey)> OnKey;
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnDoubleClick(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;
};

class TListForm {
 public:
  TListForm(const TListDialogRequest& request, TDoc& doc);
  ~TListForm();
  platform::TForm& Form() { return *Form_; }
  static platform::TFormSpec Spec(uint32_t flags, bool styleTabs = false);
  // The result after OK.
  TListDialogResult TakeResult();

  // The gallery pane: its items (a null list stands for "(No list)") and the highlighted one.
  int32_t GalleryItemCount() const { return static_cast<int32_t>(GalleryItems.size()); }
  int32_t HighlightedGalleryItem() const { return Highlighted; }
  void HighlightGalleryItem(int32_t item);
  void LoadHighlightedGalleryItem();
  // The kind shown: 0-2, or -1 without a current list.
  int CurrentKind() const { return Current; }
  // The gallery pane's "Style-controlled list formats" tab and the list the style is
  // associated with there.
  bool StyleTabShown() const { return ShowingStyleTab; }
  TObjHandle AssociatedList() const { return Associated; }
  // The preview pane and the gallery's items offer what they cut off through the main
  // window's full-preview button: the hit tests (screen pixels) and the whole previews.
  platform::TWindow& PreviewPane() { return Preview; }
  platform::TWindow& GalleryBox() { return Gallery; }
  const TListPreviewMeasure& PreviewMeasure() const { return PreviewMeasure_; }
  bool CutOffPreviewAt(TPoint screen, TFullListPreviewHit& hit) const;
  bool CutOffGalleryItemAt(TPoint screen, TFullListPreviewHit& hit) const;
  void PaintWholePreview(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin);
  void PaintWholeGalleryItem(platform::TCanvas& canvas, const TFullListPreviewItem& item, TPoint origin);

 private:
  void Refresh();
  void RefillGallery();
  void OnControlChange(const std::string& name);
  void ChooseKind(int kind);
  void SetNumberStyle(int32_t style);
  void SetLevelType(bool bullet);
  void TakePosition(const std::string& name);
  bool PositionEditsValid();
  void ChooseBulletSymbol();
  void ChooseBulletPicture();
  void EditBulletPictureSize();
  std::pair<String, TColor> PlaceholderDisplay(char16_t placeholder) const;
  void LevelTextChanged();
  void InsertLevelNumber(char16_t placeholder);
  void EditLabelFont();
  TAutoList* CurrentList() const;
  int CurrentLevelIndex() const;
  void PaintPreview(platform::TCanvas& canvas, TSize size);
  void PaintBullet(platform::TCanvas& canvas, TSize size);
  void PaintGallery(platform::TCanvas& canvas, TSize size);
  TListPreviewRequest PreviewRequest() const;
  TListPreviewRequest GalleryRequest(int32_t item) const;
  TDoc& GalleryDocument() const;
  int32_t GalleryItemAt(TPoint point) const;
  int32_t GalleryCellWidth() const;
  bool GalleryKey(platform::TVirtualKey key);
  std::optional<TGalleryPlace> HighlightedPlace() const;
  void HighlightPlace(const TGalleryPlace& place);
  void UpdateGalleryButtons();
  void GalleryCommand(const std::string& name);
  void GalleryChanged(const std::optional<TGalleryPlace>& highlight);
  void RunNestedGalleryDialog(const std::optional<TGalleryPlace>& place);
  void TakeOutlineTemplates(const TAutoList& list);
  void ActivateHighlightedItem();
  void AssociateHighlightedList();
  void DissociateList();
  void ShowStyleTab(bool shown);

  std::unique_ptr<platform::TForm> Form_;
  TDoc& Doc;
  TObjHandle FirstNewShape;  // shapes from here on were made while the dialog ran
  std::vector<TObjHandle> HandedOutPictures;
  TListDialogRequest Request;
  std::array<std::unique_ptr<TAutoList>, 3> Working;
  int Current = -1;  // the kind shown; -1: no list
  int32_t Level = 0;
  bool Mixed = false;
  // Each outline level's other type, so that switching a level's type back restores it.
  std::array<TListLevel, kListLevelCount> BulletTemplates, NumberTemplates;
  std::vector<const TAutoList*> GalleryItems;
  int32_t Highlighted = -1;
  int32_t GalleryScroll = 0;
  TListPaintBox Preview, Bullet, Gallery;
  // What the last painting measured: the preview pane, and each gallery column.
  TListPreviewMeasure PreviewMeasure_;
  std::vector<TListPreviewMeasure> GalleryMeasures;
  TLevelTextEdit LevelText;
  uint16_t Language = 0;
  TValEdit StartEdit, BulletAtEdit, TextAtEdit, NumberAtEdit, ParTextAtEdit;
  TFormValEdits Bound;
  bool Updating = false;
  bool ShowingStyleTab = false;
  TObjHandle Associated = kNoObject;
  std::vector<TObjHandle> StyleItems;  // the style tab's items, as lists of the document
};

// The lists of the document the other paragraph styles of `styles` (the document's list or
// a working copy of it) use, each once, in style order: the style-controlled list formats the
// style `styleIndex` may be associated with.
std::vector<TObjHandle> StyleLinkedLists(TDoc& doc, const TStyleList& styles, int32_t styleIndex);

// A list of the document equal to the definition (picture bullets compared by their
// pictures), else a new copy of it added to the document: what a list chosen in the dialog
// becomes. Picture copies the definition made are freed when an equal list is found.
TObjHandle ListForDefinition(TDoc& doc, const TAutoList& definition);

// Runs the dialog modally; true on OK with the result filled.
bool ExecuteListDialog(const TListDialogRequest& request, TDoc& doc, TListDialogResult& result);

}  // namespace qlx
