// What a paste tells the HTML reader about the place the copied page goes to: the format its
// text starts from, the size "rem" refers to and the room for pictures and tables. The paste
// sets it for the time of one read; the reader, a room above the operations, only reads it.
#pragma once

#include "engine/model/formats/CharFormat.h"

#include <cstdint>

namespace qlx {

// Sizes in half-points and twips. Without a target the engine's default format and a
// letter-size page are used.
struct THtmlPasteTarget {
  TCharFormat BaseFormat{};
  int32_t RootHalfPoints = 24;
  int32_t AvailableWidth = 12240;
  int32_t AvailableHeight = 15840;
};

// Set for the time of one paste (not owned); nullptr clears it.
void SetHtmlPasteTarget(const THtmlPasteTarget* target);
// The target of the paste under way, or nullptr.
const THtmlPasteTarget* CurrentHtmlPasteTarget();

}  // namespace qlx
