// The find panel: a second face of the search state, one of the Control Board's panels.
// Besides Find what and
// Replace with it searches the current, the selected or all open documents at once and
// lists every match with its context; a click on a match selects it, the pointer resting on
// one shows it in its document, and Select All and Replace All act on every match of every
// searched document. The collapsed parts the search passed over are named, with links that
// select them or expand them to be searched too. Its options menu applies and
// saves searches and runs batch find and replace. Results are collected in slices of 100 ms
// from the main window's idle pass, so large documents fill the list as they go.
#pragma once

#include "platform/Forms.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qlx {

class TCompoundFragment;
class TDoc;
class THyperBoxWindow;
struct THyperBoxHLink;

namespace FindPanelScope {
inline constexpr int32_t CurrentDocument = 0;
inline constexpr int32_t SelectedDocuments = 1;
inline constexpr int32_t AllDocuments = 2;
}  // namespace FindPanelScope

class TFindPanel final : public platform::TWindow {
 public:
  explicit TFindPanel(platform::TWindow& host);
  ~TFindPanel() override;

  platform::TForm& Form() { return *Form_; }
  THyperBoxWindow& Results() { return *Results_; }

  // The documents of the scope: the active one, the ones selected in the document bar (only
  // when more than one is), or every open one.
  std::vector<TDoc*> GetSearchDocuments() const;
  int32_t Scope() const { return Scope_; }
  // Checks the panel's Find what: the message to show, empty when it compiled.
  String CompilePanelPattern();
  // The content update: mirrors the search state, shows the results caption and text, and
  // enables the buttons.
  void Refresh();
  // One slice of result collection (the idle pass): the first document of the scope whose
  // collection is not complete.
  void CollectResults();
  void FocusFindBox();
  // Whether the panel lists results of the document (the find results layer then tints them).
  bool ShowsResultsOf(TDoc& doc) const;
  // A panel edit or option change: results wait a second before they are listed again.
  void NoteChange();

  void ResultLinkClick(const THyperBoxHLink& link);
  bool ResultLinkHint(const THyperBoxHLink& link, std::string& text);
  // The pointer came onto a link (null: off the links): with hover previews on, a match
  // shows in its document, and so do the collapsed parts the search passed over.
  void ResultLinkHover(const THyperBoxHLink* link);
  void SelectAll();
  void ReplaceAll();

 protected:
  void OnResize(TSize clientSize) override;

 private:
  void ArrangeControls(int32_t width, int32_t height);
  void OnClick(const std::string& name);
  void OnChange(const std::string& name);
  void ShowOptionsMenu();
  void MirrorSession();
  void EnterPressed();
  void SetControlsEnabled(bool enabled);
  // The document and the part of it a results link stands for; false for other links.
  bool LinkedPart(const THyperBoxHLink& link, TDoc*& doc, TCompoundFragment& part) const;
  void SelectSkippedParts(TDoc& doc, bool expand);

  std::unique_ptr<platform::TForm> Form_;
  std::unique_ptr<THyperBoxWindow> Results_;
  int32_t Scope_ = FindPanelScope::CurrentDocument;
  bool PatternReady = false;
  bool Ready = false;
  bool Updating = false;
  std::chrono::steady_clock::time_point LastChange{};
  bool ChangePending = false;
  String ShownFindText;
  std::vector<String> ShownFindHistory;
  std::vector<String> ShownReplaceHistory;
  int32_t ArrangedLayout = -1;
  int32_t AnimationStep = 0;
  std::chrono::steady_clock::time_point LastAnimation{};
};

// The panel (made by the board the first time it shows it), or null.
TFindPanel* FindPanelIfMade();
// Brings the panel forward on its board with Find what focused; for Replace in the Less
// state the More state comes on so that Replace with shows.
void ShowFindPanel(bool replace);
bool FindPanelShown();
// Offers the panel to the Control Board (the find commands' start-up).
void RegisterFindPanel();
// The idle pass's step of the panel: a slice of collection and the content update.
void RunFindPanelStep();
// Every document drops its find results (the pattern or its options changed).
void ClearAllFindHighlights();

}  // namespace qlx
