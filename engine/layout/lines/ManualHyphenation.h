// Manual hyphenation: the document's hyphenation settings are stored (code 49), then the
// selection (or the current story) is walked line by line; each word that runs over a line
// end and has hyphenation points is offered to the manual hyphenation dialog, and the
// optional hyphen the user picks replaces those the word had. Every change of the run is
// chained to the settings step, so one Undo takes the whole run back.
#pragma once

#include "engine/operations/formatting/DocumentSettingsOperations.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace qlx {

class TDoc;

// What the user chose for one word.
struct TManualHyphenChoice {
  enum class TKind : uint8_t { Cancel, NoHyphen, AtPosition };
  TKind Kind = TKind::Cancel;
  int32_t Position = 0;  // characters of the word before the hyphen (AtPosition)
};

// The manual hyphenation dialog: shows the word of a language with its hyphenation points
// (characters before each allowed hyphen, ascending) and returns the choice. The user
// interface installs it.
class IManualHyphenationDialog {
 public:
  virtual ~IManualHyphenationDialog() = default;
  virtual TManualHyphenChoice Choose(const String& word, const std::vector<int32_t>& points, uint16_t language) = 0;
};
void SetManualHyphenationDialog(IManualHyphenationDialog* dialog);  // not owned; nullptr removes it

// The state of one run.
struct TManualHyphenationRun {
  bool HasStep = false;         // the run has recorded a step the next changes chain to
  int32_t SkippedParagraphs = 0;  // paragraphs passed over for their no-hyphenation property
};

// Stores the settings, hyphenates the selection's ranges (the current story without one),
// lays the document out again, puts the caret at the run's start and, unless the user
// cancelled, shows the closing message. False when cancelled.
bool HyphenateManually(TDoc& doc, const THyphenationArgs& settings);

// One paragraph from start to end offset; false when the user cancelled.
bool HyphenateParagraphManually(TDoc& doc, TManualHyphenationRun& run, int32_t par, int32_t start, int32_t end);

// The closing message of a run that skipped `skipped` paragraphs.
std::string ManualHyphenationMessage(int32_t skipped);

}  // namespace qlx
