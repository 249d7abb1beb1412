// Adds an envelope for "Jane Roe" at the end of a document's main text, as the Envelopes
// dialog's Add to Document does, for tests that need envelope pages after the text.
#pragma once

#include "engine/model/document/Doc.h"
#include "engine/operations/formatting/EnvelopeOperations.h"
#include "engine/operations/undo/OperationDispatcher.h"

#include <gtest/gtest.h>

namespace qlx::test {

inline void AddEnvelopeAtEnd(TDoc& doc, bool reuseSection = false) {
  doc.Selection().Clear();
  const int32_t last = doc.GetStoryEnd(TStory::Main);
  doc.Caret = TDocPos{last, doc.Paragraph(last).Length - 1};
  TEnvelopeArgs args;
  args.Delivery = u"Jane Roe\r\n1 Main St";
  args.Return = String(u"Me");
  args.ReuseSection = reuseSection;
  args.Layout = TEnvelopeLayout{};
  ASSERT_TRUE(PerformOperation(doc, OpCode::CreateEnvelope, args));
}

}  // namespace qlx::test
