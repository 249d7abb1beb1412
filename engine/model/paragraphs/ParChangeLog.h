// The paragraphs whose text or format changed, that were made, went or moved, noted in order
// while some reader keeps results worked out from paragraphs (the Reveal Formatting analysis
// keeps one per stretch of paragraphs). A reader asks which paragraphs were noted since the place it
// read up to, so that it works out again only what an edit touched. The log holds a bounded
// stretch: a reader that fell behind it (a document loaded, a replace-all) is told so and
// starts over. GUI thread only, as the paragraphs are.
#pragma once

#include <cstdint>
#include <vector>

namespace qlx {

class TPar;

// TPar notes every change of its text (and of its format, through EditFormat), its making
// and its end; TDoc notes a paragraph put into its list or taken out.
void NoteParChanged(const TPar* par);

// Keeps the log while it lives, and reads it.
class TParChangeReader {
 public:
  TParChangeReader();
  ~TParChangeReader();
  TParChangeReader(const TParChangeReader&) = delete;
  TParChangeReader& operator=(const TParChangeReader&) = delete;

  // The paragraphs noted since the last call (or since the reader was made), in order, maybe
  // repeated; false when the log no longer reaches back that far (every paragraph may have
  // changed). Either way the reader is then at the log's end.
  bool TakeChanged(std::vector<const TPar*>& changed);

 private:
  uint64_t ReadUpTo;
};

}  // namespace qlx
