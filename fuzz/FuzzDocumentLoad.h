// What every document-loading target does with its input: load it from memory into a fresh
// complete document, in the given format, and stop the run when the load broke the rules a
// load must keep, failed or not.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/TaggedText.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace qlx::fuzz {

// Each paragraph's tagged text is well formed.
inline bool AllParagraphsWellFormed(const TDoc& doc) {
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& par = doc.Paragraph(i);
    if (!IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()})) return false;
  }
  return true;
}

// Aborts when a failed load left more than the one empty paragraph of a new document, or when
// any paragraph is left malformed.
inline void LoadAndCheckDocument(std::string_view bytes, int32_t format) {
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  options.Format = format;
  const bool loaded = LoadDocument(*doc, options);
  if (!loaded && (doc->ParagraphCount() != 1 || doc->Paragraph(0).Length != 0)) std::abort();
  if (!AllParagraphsWellFormed(*doc)) std::abort();
}

}  // namespace qlx::fuzz
