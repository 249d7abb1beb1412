#include "engine/model/paragraphs/ParChangeLog.h"

#include <algorithm>
#include <deque>

namespace qlx {

namespace {

// Enough for every keystroke between two refreshes of a panel, and far less than a document
// load notes: a reader that missed that many starts over anyway.
constexpr std::size_t kParChangeLogLimit = 4096;

struct TParChangeLogStore {
  std::deque<const TPar*> Noted;
  uint64_t End = 0;  // the number of every note ever made; the log holds the last ones
  int Readers = 0;
  uint64_t Start() const { return End - Noted.size(); }
};

// Never destroyed: paragraphs of documents that outlive the statics still note their end.
TParChangeLogStore& ParChangeLogStore() {
  static TParChangeLogStore* store = new TParChangeLogStore();
  return *store;
}

}  // namespace

void NoteParChanged(const TPar* par) {
  TParChangeLogStore& log = ParChangeLogStore();
  ++log.End;
  if (log.Readers == 0) return;
  if (log.Noted.size() >= kParChangeLogLimit) log.Noted.pop_front();
  log.Noted.push_back(par);
}

TParChangeReader::TParChangeReader() {
  TParChangeLogStore& log = ParChangeLogStore();
  // Notes made while no one read were not kept.
  if (log.Readers++ == 0) log.Noted.clear();
  ReadUpTo = log.End;
}

TParChangeReader::~TParChangeReader() {
  TParChangeLogStore& log = ParChangeLogStore();
  if (--log.Readers == 0) log.Noted.clear();
}

bool TParChangeReader::TakeChanged(std::vector<const TPar*>& changed) {
  TParChangeLogStore& log = ParChangeLogStore();
  const bool reaches = ReadUpTo >= log.Start();
  if (reaches)
    changed.insert(changed.end(), log.Noted.begin() + static_cast<std::ptrdiff_t>(ReadUpTo - log.Start()), log.Noted.end());
  ReadUpTo = log.End;
  return reaches;
}

}  // namespace qlx
