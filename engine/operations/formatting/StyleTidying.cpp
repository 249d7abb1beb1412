/*
 * Moves formatting applied directly to text into the style of its paragraph, and deletes styles by
 * name. Both functions edit the style list of a TFormatStyleListInfo, mark the styles concerned as
 * changed and hand the info to the FormatDocumentStyles code, which installs the list and
 * re-applies it. When nothing would change they return false before any operation is performed.
 */
#include "engine/operations/formatting/StyleTidying.h"

#include "engine/model/document/Doc.h"
#include "engine/model/formats/Style.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/operations/formatting/StyleOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"
#include "engine/operations/undo/SubOperation.h"

#include <memory>

namespace qlx {

namespace {

// Properties that belong to the place of the text rather than to how it looks.
bool StaysWithParagraph(int prop) {
  return prop == static_cast<int>(TParProp::Style) || prop == static_cast<int>(TParProp::List) ||
         prop == static_cast<int>(TParProp::ListLevel) || prop == static_cast<int>(TParProp::TableLevel) ||
         prop == static_cast<int>(TParProp::Collapsed);
}

// Language and character style are left out of the fold, so they stay with the text.
bool StaysWithCharacters(int prop) {
  return prop == static_cast<int>(TCharProp::Language) || prop == static_cast<int>(TCharProp::CharStyle);
}

// Compares against the document's style with its bases resolved, but writes to the working copy.
// If the whole fragment is bold and the style is not, bold goes into the style.
bool FoldCharacters(TDoc& doc, const TCompoundFragment& fragment, const TStyle& effective, TStyle& working) {
  const TCharFormat common = GetCommonCharFormat(doc, &fragment, nullptr);
  TCharFormat styleChars;
  ResolveStyleFormats(effective, &styleChars, nullptr, 0);
  bool folded = false;
  for (int p = 0; p < kCharPropCount; ++p) {
    // An undefined common value gives nothing definite to store, so the style keeps what it has
    // for that property.
    if (StaysWithCharacters(p) || common[p] == kUndefined32 || common[p] == styleChars[p]) continue;
    working.CharFormat[p] = common[p];
    folded = true;
  }
  return folded;
}

bool FoldParagraphs(TDoc& doc, const TCompoundFragment& fragment, const TStyle& effective, TStyle& working) {
  const TParFormat common = GetCommonParagraphFormat(doc, &fragment, nullptr);
  TParFormat stylePars;
  ResolveStyleFormats(effective, nullptr, &stylePars, 0);
  bool folded = false;
  for (int p = 0; p < kParPropCount; ++p) {
    if (StaysWithParagraph(p) || IsParFormatFieldUndefined(common, p) ||
        GetParFormatField(common, p) == GetParFormatField(stylePars, p))
      continue;
    CopyParFormatField(working.ParFormat, p, common);
    folded = true;
    // The stored left indent counts a negative first-line indent in, and a spacing means
    // nothing without its rule: each goes into the style with its partner.
    const int partner = p == static_cast<int>(TParProp::LeftIndent)  ? static_cast<int>(TParProp::FirstIndent)
                        : p == static_cast<int>(TParProp::LineSpacing) ? static_cast<int>(TParProp::LineSpacingMultiple)
                                                                       : -1;
    // The partner is copied even when it equals the style's value and the test above skipped it: a
    // differing left indent takes the first-line indent along.
    if (partner >= 0 && !IsParFormatFieldUndefined(common, partner)) CopyParFormatField(working.ParFormat, partner, common);
  }
  return folded;
}

}  // namespace

bool FoldDirectFormattingIntoStyle(TDoc& doc, const TCompoundFragment& fragment, TFoldedFormat kind) {
  if (fragment.GetCount() == 0) return false;
  // The paragraph where the first range starts decides which style is changed, even if the
  // fragment reaches into paragraphs of other styles.
  const int32_t par = fragment.GetRange(0).Start.Par;
  if (par < 0 || par >= doc.ParagraphCount()) return false;
  const int32_t index = GetParFormatField(doc.Paragraph(par).Format, TParProp::Style);
  const TStyle* effective = doc.Styles.At(index);
  if (!effective) return false;
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  TStyle& working = info->Styles[index];
  const bool folded = kind == TFoldedFormat::Characters ? FoldCharacters(doc, fragment, *effective, working)
                                                        : FoldParagraphs(doc, fragment, *effective, working);
  if (!folded) return false;
  // Without this mark the new definition would be installed but the paragraphs using it would not
  // be gone through.
  info->AddChangedStyle(index);
  TFormatDocumentStylesArgs args;
  args.Info = std::move(info);
  return PerformOperation(doc, OpCode::FormatDocumentStyles, args);
}

bool DeleteStylesByName(TDoc& doc, const std::vector<String>& names) {
  auto info = std::make_unique<TFormatStyleListInfo>(&doc);
  TStyleList& styles = info->Styles;
  bool deleted = false;
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    // Looked up afresh for each name, because an earlier deletion may have shifted the indexes.
    const int32_t index = styles.IndexOfStyleName(*name);
    const TStyle* style = styles.At(index);
    // Unknown names are passed over. Style 0 has to stay, as paragraphs of a deleted style fall
    // back to it when no style of their based-on chain is left.
    if (!style || index == 0 || style->StyleId == 0) continue;
    // Marked before it goes: the styles based on it change with it.
    info->AddChangedStyle(index);
    styles.DeleteStyle(index);
    deleted = true;
  }
  if (!deleted) return false;
  TFormatDocumentStylesArgs args;
  args.Info = std::move(info);
  // Re-applying moves the paragraphs of a deleted style to a surviving style it was based on, or
  // to style 0.
  return PerformOperation(doc, OpCode::FormatDocumentStyles, args);
}

}  // namespace qlx
