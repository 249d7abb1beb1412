// The Control Board's Sections panel: the active document's sections as "Section n" rows, one
// of them highlighted, and below them the highlighted section's description whose links
// change it (break type, page settings, columns, numbering, line numbers, notes, and its six
// headers and footers). The highlighted section and where the rows and the description were
// scrolled are kept per document; with hover previews on the row under the pointer shows its
// section's text in the document. The description's menu expands or collapses all groups.
#pragma once

#include "engine/model/document/DocObjectTable.h"
#include "foundation/controls/ListBoxControl.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

namespace qlx {

class TDoc;
class TSection;
class THyperBoxWindow;
class TControlText;
struct THyperBoxHLink;
class TSectionListBox;

class TSectionPanel final : public platform::TWindow {
 public:
  explicit TSectionPanel(platform::TWindow& host);
  ~TSectionPanel() override;

  // The content update: the rows follow the document's sections, the description the
  // highlighted one; both are rebuilt only when they changed.
  void UpdateContent();
  TListBoxControl& List();
  THyperBoxWindow& Description() { return *Box_; }
  // Acts on a link of the description as a click does; `screen` is where the click was.
  void LinkClicked(const THyperBoxHLink& link, TPoint screen);
  // Forces the next update to rebuild the rows (the colours changed).
  void ForceRebuild() { Rebuild = true; }

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;

 private:
  friend class TSectionListBox;
  void Arrange();
  void RowHighlighted(int32_t row);
  void ShowDescriptionMenu(TPoint screen);
  void RememberScrolling();
  bool LinkHint(const THyperBoxHLink& link, std::string& text);

  std::unique_ptr<TSectionListBox> List_;
  std::unique_ptr<THyperBoxWindow> Box_;
  std::unique_ptr<TControlText> Text;
  int32_t LabelTop = 0;
  bool LayoutPending = false;
  bool Rebuild = true;
  bool Updating = false;
  TDoc* Shown = nullptr;  // the document whose scrolling the rows and the description show
};

// The section the panel highlights in the document, or null when none is (or it is gone).
TSection* HighlightedPanelSection(TDoc& doc);
void SetHighlightedPanelSection(TDoc& doc, const TSection* section);

// Offers the panel to the Control Board and installs the section commands of its bar (start-up).
void RegisterSectionPanel();
TSectionPanel* SectionPanelIfMade();

}  // namespace qlx
