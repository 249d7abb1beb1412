// The search state of the program: what the Find and Replace window and the find panel show
// and every search reads (the "Find what" and "Replace with" texts and their histories, the
// options, the two formats, the More state, the last action), the two compiled pattern
// roots, and the cancel flag of a running search. The window and the panel are views of this
// one session; what a search needs of them (messages, questions, the busy state, progress,
// scrolling) it asks through IFindHost, which the windows install. Without windows the
// session answers alone: no question is asked (the answer is No) and messages are kept.
#pragma once

#include "engine/find/FindFormat.h"
#include "engine/find/FindToken.h"
#include "engine/find/PatternMatcher.h"
#include "engine/find/SearchLoop.h"
#include "platform/Types.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qlx {

class TDoc;

// The option byte ("FindTextFlags").
namespace FindOption {
inline constexpr uint8_t ExactMatch = 1;
inline constexpr uint8_t WholeWords = 2;
inline constexpr uint8_t Backward = 4;
inline constexpr uint8_t Wildcards = 8;
}  // namespace FindOption

// Which action ran last (the repeat commands read it).
namespace FindAction {
inline constexpr uint8_t FindNext = 0;
inline constexpr uint8_t Replace = 1;
inline constexpr uint8_t ReplaceAll = 3;
inline constexpr uint8_t None = 4;
}  // namespace FindAction

// Numbers of the optional messages the searches ask.
inline constexpr int32_t kAskRelaunchAtOtherEnd = 14;
inline constexpr int32_t kAskSearchRemainder = 30;

class IFindHost {
 public:
  virtual ~IFindHost() = default;
  virtual void ShowMessage(const String& text) = 0;
  // An optional message with Yes and No (the user may have switched it off); true for Yes.
  virtual bool AskOptional(int32_t number, const String& text) = 0;
  virtual bool Confirm(const String& text) = 0;
  // A pattern did not compile: the window or the panel comes forward with the box focused.
  virtual void FocusPatternBox(bool replaceBox) = 0;
  // A long search runs: every window is disabled and Esc cancels (the pump notes it).
  virtual void EnterSearchMode() = 0;
  virtual void LeaveSearchMode() = 0;
  // Lets waiting messages through during a search; sets the session's cancel flag on Esc.
  virtual void Pump() = 0;
  virtual void BeginProgress(int32_t total) = 0;
  virtual void Progress(int32_t done) = 0;
  virtual void EndProgress() = 0;
  // The document's caret and selection changed: place the caret, scroll to it, repaint.
  virtual void ShowSelection(TDoc& doc) = 0;
  virtual void PlayFoundSound() = 0;
  // The window's scope choice: true while shown, with whether "whole document" is chosen.
  virtual bool ScopeChoiceShown(bool& wholeDocument) = 0;
  virtual void ScopeChanged(TDoc& doc) = 0;
};

// The host of a session without windows: it records the messages and answers every
// question with Answer.
class THeadlessFindHost : public IFindHost {
 public:
  std::vector<String> Messages;
  bool Answer = false;
  void ShowMessage(const String& text) override { Messages.push_back(text); }
  bool AskOptional(int32_t, const String& text) override {
    Messages.push_back(text);
    return Answer;
  }
  bool Confirm(const String& text) override {
    Messages.push_back(text);
    return Answer;
  }
  void FocusPatternBox(bool) override {}
  void EnterSearchMode() override {}
  void LeaveSearchMode() override {}
  void Pump() override {}
  void BeginProgress(int32_t) override {}
  void Progress(int32_t) override {}
  void EndProgress() override {}
  void ShowSelection(TDoc&) override {}
  void PlayFoundSound() override {}
  bool ScopeChoiceShown(bool&) override { return false; }
  void ScopeChanged(TDoc&) override {}
};

class TFindSession {
 public:
  TFindSession();
  TFindSession(const TFindSession&) = delete;
  TFindSession& operator=(const TFindSession&) = delete;

  // --- the state the window shows ---
  String FindText;
  String ReplaceText;
  std::vector<String> FindHistory;   // most recent first
  std::vector<String> ReplaceHistory;
  uint8_t Options = 0;
  bool More = false;
  bool FindFormatOn = false;
  bool ReplaceFormatOn = false;
  TFindFormat FindFormat;
  TFindFormat ReplaceFormat;
  uint8_t LastAction = FindAction::None;
  bool FindRan = false;
  bool ReplaceRan = false;
  // Questions to continue answered in the current command.
  int32_t WrapCounter = 0;
  // Set while a search lets messages through: the window's buttons do nothing then.
  bool Busy = false;
  // The browse commands search without messages and leave the caret alone on failure.
  bool Quiet = false;
  // "Histories" of the general options; the lists are cut only once start-up is over.
  int32_t HistoryLimit = 10;
  bool StartupFinished = false;

  TToken FindRoot;
  TToken ReplaceRoot;
  TSearchCancel Cancel;

  IFindHost& Host() { return *Host_; }
  // Installs the windows' host (nullptr: the headless one again).
  void SetHost(IFindHost* host);

  bool IsForward() const { return (Options & FindOption::Backward) == 0; }
  bool Exact() const { return (Options & FindOption::ExactMatch) != 0; }
  bool Wildcards() const { return (Options & FindOption::Wildcards) != 0; }
  // The format the find uses: the find format while its Format box is checked.
  const TFindFormat& ActiveFindFormat() const;
  const TFindFormat& ActiveReplaceFormat() const;
  // Only the formatting changes: Replace with is empty and a replace format is set.
  bool ReplacesFormatOnly() const;

  // Compiles Find what into the find root; on failure the host shows why (unless quiet) and
  // false comes back. The text compiled is `text` when given (the find panel's own box).
  bool CompileFindPattern(bool quiet);
  // The message a failed compile of the text gives (empty when it compiled).
  String CheckFindPattern(StringView text);
  bool CompileReplacePattern();

  // Puts the text at the top of a history: removed where it stood (compared ignoring case
  // unless Exact match is on), inserted first, and the list cut to HistoryLimit once
  // start-up is over.
  void AddToHistory(std::vector<String>& history, const String& text);

  // A fresh search: cancel flag down, the pump timer restarted.
  void BeginSearch();

 private:
  std::unique_ptr<THeadlessFindHost> Headless;
  IFindHost* Host_;
};

TFindSession& FindSession();

// One command's searches in one document: the matcher made once for the command, over the
// document's search fragment, with the session's options and find format.
class TSearchRun {
 public:
  TSearchRun(TFindSession& session, TDoc& doc);
  TFindResult Search(const TDocPos& start, const TDocPos& backwardLimit,
                     std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                     std::function<void(int32_t)> progress = {});
  // After an edit of the document (the cached text goes, the scope is read again).
  void DocumentChanged() { Matcher->DocumentChanged(); }
  bool Cancelled() const { return Matcher->Cancelled() || Session.Cancel.Cancelled.load(); }
  TPatternMatcher& PatternMatcher() { return *Matcher; }

 private:
  TFindSession& Session;
  TDoc& Doc;
  std::unique_ptr<TPatternMatcher> Matcher;
};

// What the user is told when Find what is empty and no find format is set (the text
// depends on whether the More part is shown and its Format box checked).
String MissingFindTextMessage(const TFindSession& s);

// The search context a session's options and find format give for a document.
TSearchContext SearchContextFor(TFindSession& session, TDoc& doc);

}  // namespace qlx
