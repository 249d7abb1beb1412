// The Control Board's Styles panel: the active document's paragraph styles as a gallery, each
// drawn in its own formatting by the document painters, or as a tree by base style. A click
// highlights a style for the panel's commands, a double click applies it, and with hover
// previews on, the paragraphs of the style under the pointer are previewed in the document.
// With pop-up descriptions on, the style under the pointer is described in its hint. In the
// tree, a style dragged onto another takes it as its base.
#pragma once

#include "foundation/controls/ListBoxControl.h"
#include "platform/Forms.h"
#include "platform/Surface.h"
#include "platform/Window.h"
#include "ui/dialogs/styles/StyleTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TDoc;
class TStyle;
class TCompoundFragment;
class TStyleGalleryBox;

// General settings ("Flags"): the panel shows the gallery (else the tree); pop-up descriptions.
inline constexpr uint32_t kGeneralFlagsStylePanelList = 0x10000;
inline constexpr uint32_t kGeneralFlagsStylePopups = 0x800;

// One gallery item as the painters draw it: the text laid out as the one paragraph of a
// hidden document in the style's resolved formats (the size kept within 4 to 14 points; of
// the paragraph only the indents, tabs, list and level, borders and shading; the list copied
// from the style's document, so its label shows), framed, the line vertically centred 10
// pixels in and moved left as far as it would start beyond 80 % of the width.
void PaintStyleGalleryItem(platform::TSurface& bitmap, TDoc& styleDoc, const TStyle& style, const String& text, bool selected);
// The text of a gallery item: the name, with the hot key in brackets when it has one.
String StyleGalleryText(const TStyle& style);

class TStylePanel final : public platform::TWindow {
 public:
  explicit TStylePanel(platform::TWindow& host);
  ~TStylePanel() override;

  // The refresh pass: the rows of the active document's styles, rebuilt when they changed.
  void UpdateContent();
  platform::TForm& Form() { return *Form_; }
  TListBoxControl& Gallery();
  // The colours changed: every gallery row is drawn again.
  void RedrawGallery();
  const std::vector<TStyleRow>& Rows() const { return Rows_; }
  // The style of a row in the active document, or null.
  const TStyle* StyleOfRow(int32_t row) const;
  // A row was clicked or double-clicked (applies the style), or is hovered (-1 none).
  void RowChosen(int32_t row);
  void RowApplied(int32_t row);
  void RowHovered(int32_t row);
  void ShowMode();

 protected:
  void OnResize(TSize clientSize) override;

 private:
  void Arrange();
  void Refill(TDoc& doc);
  bool ListMode() const;
  // A style's description for its hint while pop-up descriptions are on (empty otherwise),
  // in lines no wider than 1.5 times the panel.
  std::string PopupDescription(const TStyle* style) const;
  void DescribeTreeRows();

  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<TStyleGalleryBox> Gallery_;
  std::vector<TStyleRow> Rows_;
  std::string Signature;
  std::string TreeHintsKey;  // what the tree rows' hints were made for
  const TDoc* ShownDoc = nullptr;
  bool Updating = false;
};

// Offers the panel to the Control Board (start-up).
void RegisterStylePanel();
TStylePanel* StylePanelIfMade();

}  // namespace qlx
