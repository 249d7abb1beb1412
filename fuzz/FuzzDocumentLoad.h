// What every document-loading target does with its input: load it from memory into a fresh
// complete document, in the given format, stop the run when the load broke the rules a load
// must keep, failed or not, and lay out and paginate what loaded (a crash in layout after a
// clean load is the reader's fault too). The targets start the engine with
// fuzz::StartFuzzEngine first.
#pragma once

#include "engine/layout/pagination/Box.h"
#include "engine/layout/pagination/DocLayout.h"
#include "engine/layout/lines/Line.h"
#include "engine/layout/lines/LineFormatter.h"
#include "engine/layout/pagination/Pagination.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocumentLoading.h"
#include "engine/model/paragraphs/TaggedText.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace qlx::fuzz {

// Pages laid out per input: enough for sections, notes, tables and headers to interact,
// bounded so that a document of a million empty pages stays quick.
inline constexpr int32_t kMaxLaidOutPages = 20;

// Each paragraph's tagged text is well formed.
inline bool AllParagraphsWellFormed(const TDoc& doc) {
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
    const TPar& par = doc.Paragraph(i);
    if (!IsWellFormedTaggedText({par.Text.Data(), par.Text.Size()})) return false;
  }
  return true;
}

// The first pages laid out as the document window does; the lines and boxes go back to their
// pools with the document, and the pools are emptied, so nothing of one input outlives its run.
inline void LayOutAndFree(std::unique_ptr<TDoc>& doc) {
  Paginate(*doc, 0, kMaxLaidOutPages - 1);
  for (int32_t i = 0; i < doc->ParagraphCount(); ++i) ResetLines(doc->Paragraph(i), false, 0);
  doc.reset();
  ReleaseBoxPools();
  ReleaseLinePool();
}

// Aborts when a failed load left more than the one empty paragraph of a new document, or when
// any paragraph is left malformed; lays out what loaded.
inline void LoadAndCheckDocument(std::string_view bytes, int32_t format) {
  std::unique_ptr<TDoc> doc = NewDoc();
  doc->SetModeFlag(DocMode::CompleteDocument, true);
  TDocOpeningOptions options;
  InitMemoryOpeningOptions(options, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  options.Format = format;
  const bool loaded = LoadDocument(*doc, options);
  if (!loaded && (doc->ParagraphCount() != 1 || doc->Paragraph(0).Length != 0)) std::abort();
  if (!AllParagraphsWellFormed(*doc)) std::abort();
  if (loaded) LayOutAndFree(doc);
}

}  // namespace qlx::fuzz
