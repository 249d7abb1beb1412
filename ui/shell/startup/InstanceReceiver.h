// This copy's end of the hand-over: it listens for copies of the program that the same user
// starts with files, answers their questions from the main window's and the documents'
// state, and opens (or prints) the files they hand over.
#pragma once

#include <memory>

namespace qlx {

class TMainForm;
class TDocDispatcher;
struct TCmdLineResult;

class TInstanceReceiver {
 public:
  ~TInstanceReceiver();
  TInstanceReceiver(const TInstanceReceiver&) = delete;
  TInstanceReceiver& operator=(const TInstanceReceiver&) = delete;

 private:
  friend std::unique_ptr<TInstanceReceiver> StartInstanceReceiver(TMainForm&, TDocDispatcher&,
                                                                   const TCmdLineResult&);
  struct TImpl;
  explicit TInstanceReceiver(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> Impl;
};

// Null when there is no private runtime folder to listen in; the copy then simply runs alone.
std::unique_ptr<TInstanceReceiver> StartInstanceReceiver(TMainForm& mainForm, TDocDispatcher& documents,
                                                         const TCmdLineResult& commandLine);

}  // namespace qlx
