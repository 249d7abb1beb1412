/*
 * Holds the settings of a search and turns them into what the matcher needs. The texts, options
 * and formats are compiled into FindRoot and ReplaceRoot, and SearchContextFor joins them with a
 * document's search state. The find pattern has to be compiled before the replace pattern, which
 * refers to its groups, and BeginSearch has to lower the cancel flag before a TSearchRun is used.
 * Messages and focus changes go through the installed host.
 */
#include "engine/find/FindSession.h"

#include "engine/find/PatternCompiler.h"
#include "engine/model/document/Doc.h"
#include "engine/model/document/DocSearchState.h"
#include "engine/operations/selection/CollapsedHeadings.h"
#include "platform/Locale.h"

#include <algorithm>

namespace qlx {

// Host_ is set from Headless, which works because Headless is declared first in the class. The
// callback keeps this, which stays valid since a session cannot be copied.
TFindSession::TFindSession() : Headless(std::make_unique<THeadlessFindHost>()), Host_(Headless.get()) {
  Cancel.Pump = [this]() {
    // The window's buttons are refused while messages are handled inside a search.
    Busy = true;
    Host().Pump();
    Busy = false;
  };
}

// Host_ is never null after this, so Host() can dereference it unchecked.
void TFindSession::SetHost(IFindHost* host) { Host_ = host != nullptr ? host : Headless.get(); }

// With the box unchecked an undefined format is returned, while FindFormat keeps its contents for
// when the box is checked again.
const TFindFormat& TFindSession::ActiveFindFormat() const {
  static const TFindFormat empty;
  return FindFormatOn ? FindFormat : empty;
}

const TFindFormat& TFindSession::ActiveReplaceFormat() const {
  static const TFindFormat empty;
  return ReplaceFormatOn ? ReplaceFormat : empty;
}

bool TFindSession::ReplacesFormatOnly() const { return ReplaceText.empty() && !IsFindFormatEmpty(ActiveReplaceFormat()); }

namespace {

String InvalidPatternMessage(bool replaceBox, const String& error) {
  String message = replaceBox ? u"The \"Replace with\" pattern is invalid." : u"The \"Find what\" pattern is invalid.";
  if (!error.empty()) message += u"\r\r" + error;
  return message;
}

// Starts from the current general pattern settings and overrides only what the session decides
// itself.
TPatternSettings SettingsOf(const TFindSession& s) {
  TPatternSettings settings = CurrentPatternSettings();
  settings.Wildcards = s.Wildcards();
  settings.WholeWords = (s.Options & FindOption::WholeWords) != 0;
  settings.FindFormatHasParagraphPart = HasParagraphPart(s.ActiveFindFormat());
  return settings;
}

}  // namespace

String MissingFindTextMessage(const TFindSession& s) {
  if (!s.More) return u"Please specify text to find.";
  if (s.FindFormatOn)
    return u"Please either specify text to find, or use the buttons below the \"Find what\" box to specify a format "
           u"pattern to search for.";
  return u"Please either specify text to find, or check \"Format\" below the \"Find what\" box and specify a format "
         u"pattern to search for.";
}

// More than a check: a successful call leaves FindRoot holding the pattern of the given text,
// which need not be FindText. Empty text passes only with a find format, from which a pattern is
// generated.
String TFindSession::CheckFindPattern(StringView text) {
  if (text.empty() && IsFindFormatEmpty(ActiveFindFormat())) return MissingFindTextMessage(*this);
  String error;
  if (qlx::CompileFindPattern(FindRoot, text, SettingsOf(*this), error)) return {};
  return InvalidPatternMessage(false, error);
}

bool TFindSession::CompileFindPattern(bool quiet) {
  const String message = CheckFindPattern(FindText);
  if (message.empty()) return true;
  // The box gets the focus even for a quiet compile; only the message is held back.
  Host().FocusPatternBox(false);
  if (!quiet) Host().ShowMessage(message);
  return false;
}

// Needs a compiled FindRoot, as the replace text can name its groups. Success also marks the find
// tree with the references used, and since resetting a tree clears those marks, a new find compile
// calls for a new replace compile.
bool TFindSession::CompileReplacePattern() {
  TPatternSettings settings = SettingsOf(*this);
  settings.FindRoot = &FindRoot;
  String error;
  if (qlx::CompileReplacePattern(ReplaceRoot, ReplaceText, settings, error)) {
    MarkReplaceReferences(FindRoot, ReplaceRoot);
    return true;
  }
  Host().FocusPatternBox(true);
  Host().ShowMessage(InvalidPatternMessage(true, error));
  return false;
}

// The text must not be an element of the same history, because the erase moves the elements before
// the insert reads it. With Exact off, adding "Cat" removes "cat"; with Exact on both stay.
void TFindSession::AddToHistory(std::vector<String>& history, const String& text) {
  const bool exact = Exact();
  history.erase(std::remove_if(history.begin(), history.end(),
                               [&](const String& item) {
                                 return exact ? item == text : platform::CompareStrings(item, text, true) == 0;
                               }),
                history.end());
  history.insert(history.begin(), text);
  // With a limit of 10 and ten other entries, the new text makes eleven and the oldest drops out.
  // A negative limit counts as 0 and empties the list.
  if (StartupFinished && static_cast<int32_t>(history.size()) > std::max(HistoryLimit, 0))
    history.resize(static_cast<std::size_t>(std::max(HistoryLimit, 0)));
}

void TFindSession::BeginSearch() {
  // A flag left from an earlier cancelled search would otherwise make TSearchRun report itself
  // cancelled at once.
  Cancel.Cancelled = false;
  Cancel.Restart();
}

TFindSession& FindSession() {
  static TFindSession session;
  return session;
}

// The context points into the document's state and the session instead of copying them, so both
// must outlive whatever uses it.
TSearchContext SearchContextFor(TFindSession& session, TDoc& doc) {
  TSearchContext context;
  context.Doc = &doc;
  context.Exact = session.Exact();
  context.Backward = !session.IsForward();
  SetContextFormat(context, doc, session.ActiveFindFormat());
  TDocSearchState& state = SearchStateOf(doc);
  // Positions are checked against the fragment only when it is not simply the whole text.
  if (state.Mode != SearchMode::WholeDocument || !CollapsedRanges(doc).empty()) context.Scope = &state.SearchFragment;
  context.Cancel = &session.Cancel;
  return context;
}

TSearchRun::TSearchRun(TFindSession& session, TDoc& doc)
    : Session(session), Doc(doc), Matcher(std::make_unique<TPatternMatcher>(session.FindRoot, SearchContextFor(session, doc))) {}

// Direction and fragment are read anew on each call, so a scope moved on between two searches is
// followed.
TFindResult TSearchRun::Search(const TDocPos& start, const TDocPos& backwardLimit,
                               std::optional<std::chrono::steady_clock::time_point> deadline,
                               std::function<void(int32_t)> progress) {
  TSearchRequest request;
  request.Start = start;
  request.Backward = !Session.IsForward();
  request.Fragment = &SearchStateOf(Doc).SearchFragment;
  request.Deadline = deadline;
  request.Progress = std::move(progress);
  Matcher->SetBackward(request.Backward, backwardLimit);
  TFindResult result = SearchFrom(*Matcher, request);
  // Remembers the whole match with its context, which can be wider than the FoundPart that Find
  // Next selects.
  if (result.Found) SearchStateOf(Doc).LastMatch = result.WholeMatch;
  return result;
}

}  // namespace qlx
