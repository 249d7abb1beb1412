// Counting words, sentences, characters, paragraphs, pictures and tables of a selection or of
// the whole text (main text, footnotes and endnotes), and the Word count message built from
// the counts. The quick modes count words and characters only, for callers that count often.
#pragma once

#include "engine/model/document/DocPos.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlx {

class TDoc;

struct TDocStatistics {
  int32_t Pages = 0;
  int32_t Words = 0;
  int32_t Sentences = 0;
  int32_t CharsWithoutSpaces = 0;
  int32_t CharsWithSpaces = 0;
  int32_t Paragraphs = 0;
  int32_t Lines = 0;
  int32_t Footnotes = 0;
  int32_t Endnotes = 0;
  int32_t Pictures = 0;
  int32_t Tables = 0;
  int32_t FileSize = 0;
  int32_t Format = 0;
};

enum class TStatisticsMode : uint8_t {
  Full,                // everything the message shows
  WordsAndCharacters,  // words, characters and pictures; word starts located once each
  Quick,               // words and characters, without the overlap test of cut words
};

// Counts the ranges (each from its start to its end, over every paragraph between).
// Ranges outside the document are clipped; overlapping ranges count a shared word once.
TDocStatistics ComputeStatistics(TDoc& doc, const std::vector<TDocRange>& ranges, TStatisticsMode mode);
// The same, telling the progress display of every paragraph visited: its index within the
// span from the first range's start paragraph to the last range's end paragraph.
using TStatisticsProgress = std::function<void(int32_t par, int32_t first, int32_t last)>;
TDocStatistics ComputeStatistics(TDoc& doc, const std::vector<TDocRange>& ranges, TStatisticsMode mode,
                                 const TStatisticsProgress& progress);
// The ranges of the selection, or the whole text when nothing is selected.
std::vector<TDocRange> StatisticsRanges(TDoc& doc);
// From (0, 0) to the end of the endnote story.
TDocRange WholeTextRange(const TDoc& doc);

// The Word count message: its caption and its lines joined with '\r'.
struct TStatisticsMessage {
  std::string Caption;
  std::string Text;
};
TStatisticsMessage BuildStatisticsMessage(TDoc& doc, const TDocStatistics& stats, int32_t selectedRanges);

}  // namespace qlx
