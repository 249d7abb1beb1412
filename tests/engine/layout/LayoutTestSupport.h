// Helpers for line-layout tests: a document with the pinned fonts and a private tab registry
// installed as the formatter's services, and a compact notation for paragraph text.
#pragma once

#include "engine/layout/LineFormatter.h"
#include "engine/model/Doc.h"
#include "engine/model/FontRegistry.h"
#include "foundation/TabTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qlx::test {

// Text notation: '\t' tab, '~' non-breaking space (object 11), '=' non-breaking hyphen (12),
// '^' optional hyphen (15), '/' line break, '#' page break, '|' column break, "[k:v]" a tag of
// kind k and value v; everything else literal.
void AppendNotation(TPar& par, std::u16string_view text);

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A paragraph of the main story in the given face and size (half-points), ended by its mark.
  TPar& AddParagraph(std::u16string_view text, StringView face = u"Liberation Mono", int32_t size = 20);
  int32_t Face(StringView face) { return Fonts.FindFont(face); }
  // The advance of one character in a face and size, in layout units.
  int32_t Advance(char16_t c, StringView face = u"Liberation Mono", int32_t size = 20);

  TFontManager Fonts;
  TTabManager Tabs;
  std::unique_ptr<TDoc> Doc;
};

}  // namespace qlx::test
