// "Thesaurus": the meanings and synonyms of a word in its language, with entries that share
// its first characters beside them; synonyms that are entries themselves are links to follow
// (with a way back), and "Insert" hands the looked-up word to the caller.
#pragma once

#include "foundation/controls/HyperBox.h"
#include "foundation/forms/FormBase.h"
#include "platform/Window.h"
#include "proofing/thesaurus/ThesData.h"

#include <memory>
#include <vector>

namespace qlx {

// The definitions: the rich text of the looked-up word, scrolled by the wheel.
class TThesDefinitionsBox final : public platform::TWindow {
 public:
  TThesDefinitionsBox();
  THyperBox& Box() { return FBox; }
  // New text at a scroll position (lines from the top), laid out for the current width.
  void ShowText(const String& text, int32_t topLine);

 protected:
  void OnPaint(platform::TCanvas& canvas, const TRect& updateRect) override;
  void OnResize(TSize clientSize) override;
  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseUp(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;

 private:
  void Relayout();
  THyperBox FBox;
};

class TThesForm : public TStdDlgForm {
 public:
  TThesForm(TThesData& data, const String& word, int32_t language);
  ~TThesForm() override;

  // Looks up the word in the edit, the list and the definitions.
  void UpdateLookup();
  // Follows a synonym link (entry index) or "<-- Go back" (kThesaurusBackLink) as a click does.
  void FollowLink(int32_t linkId);
  const String& LookupWord() const { return LookupWord_; }
  const std::vector<String>& History() const { return History_; }
  TThesDefinitionsBox& Definitions() { return *Definitions_; }

 private:
  void Arrange();
  void Changed(const std::string& name);
  void LookUp(const String& word, bool remember);

  TThesData& Data;
  String StartWord;
  String LookupWord_;
  std::vector<String> History_;
  std::vector<std::size_t> SuggestionIndexes;
  bool Updating = false;
  std::unique_ptr<TThesDefinitionsBox> Definitions_;
};

// Runs the dialog on the word; the replacement is the looked-up word, trimmed, when the user
// chose "Insert", else empty.
void ExecuteThesaurusDialog(const String& word, int32_t language, String& replacement);

}  // namespace qlx
