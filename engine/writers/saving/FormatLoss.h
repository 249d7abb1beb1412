// Whether saving a document (or part of it) in a format drops formatting that the format
// cannot hold, and the question that warns about it before a save. Only the formats that
// keep text alone (plain text, and the read-only ODT and Write codes) can lose anything.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>

namespace qlx {

class TDoc;

// Document mode flags through which the save commands remember what was asked.
namespace SaveMode {
inline constexpr uint8_t FormatLossAsked = 190;        // the format-loss question came once
inline constexpr uint8_t FormatChosenAfterLoss = 191;  // Save As runs with the default format preset
inline constexpr uint8_t PropsNotAsked = 192;          // a new document whose properties were not offered
}  // namespace SaveMode

// True when writing the range (whole paragraphs; the main text when null) in `format` loses
// formatting: paragraph properties other than widow control or character properties other
// than the language differ within it, or it holds special characters, objects or fields.
bool WouldLoseFormatting(TDoc& doc, const TDocRange* range, int32_t format);

// Asks, once per document for whole-document saves, whether formatting may be lost. True
// when the user answered that another format should be chosen; false to go on saving.
bool ConfirmFormatLoss(TDoc& doc, const TDocRange* range, int32_t format);

}  // namespace qlx
