// Reading the character formats of paragraph text for the formatting operations: the runs of
// one format inside a span of a paragraph, the format common to a set of ranges, the typing
// format at the caret and the word around a position.
#pragma once

#include "engine/model/formats/CharFormat.h"
#include "engine/model/document/DocPos.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qlx {

class TDoc;
class TPar;

// Calls fn(from, to, format) for each maximal run of characters of [from, to) that share one
// format. Formats are tracked from the engine's default format, as the text's tags change it.
using TFormatRunFn = std::function<void(int32_t from, int32_t to, const TCharFormat& format)>;
void ForEachFormatRun(const TPar& par, int32_t from, int32_t to, const TFormatRunFn& fn);

// Calls fn(paragraph, from, to) for each paragraph's part of a range: the first paragraph from
// the start offset, middle ones whole, the last one up to the end offset. Paragraphs outside
// the document are skipped.
using TRangePartFn = std::function<void(int32_t par, int32_t from, int32_t to)>;
void ForEachRangePart(const TDoc& doc, const TDocRange& range, const TRangePartFn& fn);

// The properties every character of the ranges shares; the others are undefined. Empty when
// the ranges hold no character.
std::optional<TCharFormat> CommonCharFormat(const TDoc& doc, const std::vector<TDocRange>& ranges);

// What the next typed character gets: the pending typing format when one was set, else the
// format of the character before the caret (of the first one at a paragraph start).
TCharFormat TypingFormatAt(const TDoc& doc);

// The word around a position (letters, digits and other word characters); nothing when the
// position touches no word character.
std::optional<TDocRange> WordAtPos(const TDoc& doc, const TDocPos& pos);

}  // namespace qlx
