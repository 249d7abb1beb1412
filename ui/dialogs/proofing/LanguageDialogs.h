// The two language dialogs: the chooser that marks text (or a run's unlabelled text) with a
// language, and "Default Language", the language a document gives new text. Both list the
// recently used languages first and show which languages have a spelling checker.
#pragma once

#include "foundation/forms/FormBase.h"
#include "platform/Surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

namespace ChooseLangFlag {
inline constexpr uint32_t RecentFirst = 1;     // bit 1: the recently used languages come first
inline constexpr uint32_t EvenUnchanged = 2;   // bit 2: true even when the language stays
}  // namespace ChooseLangFlag

class TChooseLangForm final : public TStdDlgForm {
 public:
  TChooseLangForm(int32_t language, uint32_t flags, const std::string& caption, int32_t helpContext);
  // The selected language; 0x80000000 when none is selected.
  int32_t Chosen() const;
  const std::vector<int32_t>& Languages() const { return Listed; }

 private:
  std::vector<int32_t> Listed;
};

// True when a language was chosen (and changed, unless flag EvenUnchanged); it is stored in
// `language` and becomes the most recently used one.
bool ExecuteChooseLangDialog(int32_t& language, uint32_t flags, const std::string& caption, int32_t helpContext);

class TDefLangForm final : public TStdDlgForm {
 public:
  explicit TDefLangForm(TDoc& doc);
  // The chosen language: the selected one while the box is checked, else 0.
  int32_t Chosen() const;

 protected:
  void ControlClick(const std::string& name) override;

 private:
  void Arrange();
  TDoc& Doc;
  std::vector<int32_t> Listed;
};

// Command 12445: the target document's default language, one undoable step on OK.
bool ExecuteDefaultLanguageDialog(TDoc& doc);

// The small picture beside a language of a list: a spelling-checker mark when a checker
// exists for it, else blank.
std::vector<platform::TSurface> LanguageCheckerPictures(const std::vector<int32_t>& languages, int32_t height);

}  // namespace qlx
