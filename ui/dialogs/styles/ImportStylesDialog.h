// Import Styles: the user picks a template or another open document and the styles to take
// from it; the import then adds them to a working style list (with their base and
// next-paragraph styles), asking before a style of the same name is replaced.
#pragma once

#include "foundation/controls/ListBoxControl.h"
#include "foundation/forms/FormBase.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace qlx {

class TDoc;
class TFormatStyleListInfo;
class TStyleList;
struct TImportStylesInfo;

// The entry of the style sources that stands for the Scrapo Bank's document.
inline constexpr std::u16string_view kScrapoBankStyleSource = u"Scrapo Bank";

// The source a template path stands for: the open document of that path, the template
// loaded hidden (kept in `owned`), or the Scrapo Bank's document for its entry. Null when it
// cannot be read.
TDoc* LoadStyleSource(const String& path, std::unique_ptr<TDoc>& owned);
// The candidates of the template dialogs: the templates, then the open documents, less the
// target's own path, then the Scrapo Bank (once it exists).
std::vector<String> StyleSourceCandidates(const TDoc* target);
// "Template \"Letters/Memo.rtf\"" for a template, the file name for any other document.
std::string StyleSourceCaption(const String& path);

class TImportStylesForm : public TStdDlgForm {
 public:
  TImportStylesForm(const TDoc& target, TImportStylesInfo& info);
  ~TImportStylesForm() override;

  void ButtonClick(const TDlgButton* button, TDlgButtonKind kind) override;
  // The source chosen (owned by the form unless it is an open document).
  TDoc* Source() const { return FSource; }

 private:
  void Arrange();
  void ChooseSource(int32_t item);

  TImportStylesInfo& Info;
  std::vector<String> Paths;
  std::unique_ptr<TDoc> Owned;
  TDoc* FSource = nullptr;
  std::unique_ptr<TCheckListBoxControl> Styles;
};

// The import of the Style dialog and the styles panel into the working list: the dialog, the
// questions on names already there, and a copy of each list definition the imported styles
// use, added to the document's list table (the step that installs the list records them). The
// index of the first style imported, or -1 when nothing was.
int32_t ImportStylesIntoList(TDoc& doc, TFormatStyleListInfo& info);
// Every style of the source into the working list of the target without questions, replacing
// those of the same name, with a copy in the target of each list definition they use. True
// when something was imported.
bool ImportAllStyles(TFormatStyleListInfo& info, TDoc& source, TDoc& target);

}  // namespace qlx
