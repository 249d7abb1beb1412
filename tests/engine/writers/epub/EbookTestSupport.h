// What a reader of an eBook should find of a document: each paragraph's text of the main
// text and the notes as the chapters show it, for the tests that read books back with
// readers of their own.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/model/fields/Field.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "platform/Unicode.h"

#include <regex>
#include <string>
#include <vector>

namespace qlx::test {

inline std::string CollapseBlanks(const std::string& text) {
  return std::regex_replace(std::regex_replace(text, std::regex("\\s+"), " "), std::regex("^ | $"), "");
}

// Every paragraph but the row ends, blanks collapsed: breaks and tabs as blanks; note marks,
// symbol-font characters (they become pictures) and objects left out; a list label in front
// only when every list is written as text.
inline std::vector<std::string> EbookParagraphTexts(TDoc& doc, bool manualLists) {
  std::vector<std::string> texts;
  doc.RefreshListNumbering();
  const auto add = [&](const TPar& par, bool withObjects, String& text) {
    int32_t skipped = 0;
    int32_t font = kNoFont;
    const uint8_t* data = par.Text.Data();
    ForEachTextItem(
        data, par.Text.Size(),
        [&](size_t offset, size_t units, int32_t) {
          if (skipped > 0 || (font != kNoFont && font != kUndefined32 && doc.IsSymbolFont(font))) return true;
          for (size_t k = 0; k < units; ++k) text += ReadUnitAt(data, offset + 2 * k);
          return true;
        },
        [&](size_t, const TTag& tag, int32_t) {
          if (tag.Kind == static_cast<uint8_t>(TCharProp::Font)) font = tag.Value;
          if (withObjects && IsRangeTag(tag.Kind)) {
            const TField* field = doc.RangeObjectOf(tag.Value);
            const bool hidden = field && (field->Kind == TRangeKind::NoteReference || field->Kind == TRangeKind::NoteOwnMark ||
                                          (field->Kind == TRangeKind::Field && field->FieldType() == TFieldType::Symbol));
            if (hidden) skipped += tag.Kind == static_cast<uint8_t>(TTagKind::RangeBegin) ? 1 : -1;
          }
          if (tag.Kind == static_cast<uint8_t>(TTagKind::Special) && skipped == 0) {
            const char16_t c = static_cast<char16_t>(tag.Value & 0xFF);
            if (c == SpecialChar::Tab || c == SpecialChar::NonBreakingSpace || c == SpecialChar::PageBreak ||
                c == SpecialChar::LineBreak || c == SpecialChar::ColumnBreak)
              text += u' ';
            else if (c == SpecialChar::NonBreakingHyphen)
              text += u'\u2011';
          }
          return true;
        });
  };
  for (int32_t p = 0; p <= doc.GetStoryEnd(TStory::Endnotes); ++p) {
    const TPar& par = doc.Paragraph(p);
    if (par.Length == 1 && par.GetLastChar() == SpecialChar::RowEnd) continue;
    String text;
    if (manualLists && par.Label()) add(*par.Label(), false, text);
    add(par, true, text);
    const std::string collapsed = CollapseBlanks(platform::Utf16ToUtf8(text));
    if (!collapsed.empty()) texts.push_back(collapsed);
  }
  return texts;
}

}  // namespace qlx::test
