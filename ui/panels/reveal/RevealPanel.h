// The Control Board's Reveal Formatting panel: the report of what the scope's text is
// formatted with, the scope chooser (the caret's place or the selection, or the whole
// document), and the actions behind the report's links: selecting the fragments reported,
// the font, paragraph, style and language dialogs on them, removing direct formatting, and
// the steps of comparing the formatting of two fragments (the Compare Formatting command).
#pragma once

#include "platform/Forms.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TDoc;
class THyperBoxWindow;
struct THyperBoxHLink;

class TRevealPanel final : public platform::TWindow {
 public:
  explicit TRevealPanel(platform::TWindow& host);
  ~TRevealPanel() override;

  // The content update: the scope's items and the report, laid out again only when changed.
  void UpdateContent();
  platform::TForm& Form() { return *Form_; }
  THyperBoxWindow& Report() { return *Report_; }
  // Acts on a link of the report as a click does.
  void LinkClicked(const THyperBoxHLink& link, bool ctrl);

 protected:
  void OnResize(TSize clientSize) override;

 private:
  void Arrange();
  void ScopeChanged();
  bool LinkHint(const THyperBoxHLink& link, std::string& text);
  void HoverLink(const THyperBoxHLink* link);
  // The box's menu: Expand All and Collapse All of the report's groups.
  void ShowReportMenu(TPoint screen);

  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<THyperBoxWindow> Report_;
  bool Ready = false;
  bool Comparing = false;
  std::vector<int64_t> BuiltFor;
};

// Offers the panel to the Control Board and installs the Compare Formatting command (start-up).
void RegisterRevealPanel();
TRevealPanel* RevealPanelIfMade();
// A selection change made anywhere but by the panel's own links: the panel's working fragment
// (the one its link selected) goes, so the next click on that link selects it again.
void ForgetRevealWorkingFragment(TDoc& doc);

// The Compare Formatting command's step: two ranges selected are compared at once, one is
// recorded as the first fragment, else the panel asks for the first.
void StartComparingFormatting(TDoc& doc);

}  // namespace qlx
