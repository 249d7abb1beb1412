/*
 * Turns the text of a find or replace box into a tree of tokens. TPatternCompiler walks the text
 * once, leaving the reading of single characters and caret codes to ParsePatternChar, and a last
 * step checks the whole and adds what depends on it. The find pattern comes first: the replace
 * pattern checks its group numbers against the compiled find root, and MarkReplaceReferences then
 * notes in that root which groups the replacement uses. A refusal returns false with a message for
 * the user; in some cases that message is empty, so an empty message does not mean success.
 */
#include "engine/find/PatternCompiler.h"

#include "engine/find/CaretCodes.h"
#include "platform/CharClass.h"
#include "platform/CodePages.h"
#include "platform/Locale.h"

#include <string>

namespace qlx {
namespace {

String WidenAscii(std::string_view text) { return String(text.begin(), text.end()); }

String Quoted(StringView fragment) { return u"\"" + String(fragment) + u"\""; }

String NotAllowed(StringView fragment) { return Quoted(fragment) + u" is not allowed."; }

String MissingClosing(char16_t bracket) { return u"Missing closing bracket \"" + String(1, bracket) + u"\"."; }

String ClosingWithoutOpening(char16_t bracket) {
  return u"Closing bracket \"" + String(1, bracket) + u"\" with no opening bracket.";
}

String InvalidGroupNumber(int number) { return u"\"\\" + WidenAscii(std::to_string(number)) + u"\" is not a valid group number."; }

bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The document code a character typed into a box stands for (tabs, no-break characters and
// the control codes the clipboard uses for breaks); 0 for another control character.
char16_t TypedCharacterCode(char16_t c) {
  switch (c) {
    case 9: return PatternCode::Tab;
    case 0x00A0: return PatternCode::NonBreakingSpace;
    case 0x2011: case 16: return PatternCode::NonBreakingHyphen;
    case 0x00AD: case 31: return PatternCode::OptionalHyphen;
    case 11: return PatternCode::LineBreak;
    case 12: return PatternCode::PageBreak;
    case 15: return PatternCode::ColumnBreak;
    // A typed carriage return, 13, ends here too and gives 0, which makes the pattern fail without
    // a message.
    default: return c < 32 ? 0 : c;
  }
}

// A numeric code below 32 ("^13", "^u9" ...): what it stands for in the box, 0 when refused.
char16_t SmallNumericCode(uint32_t number, bool replaceBox) {
  switch (number) {
    case 1: return replaceBox ? 0 : PatternCode::Picture;
    case 2: return replaceBox ? 0 : PatternCode::NoteMark;
    case 9: return PatternCode::Tab;
    case 11: return PatternCode::LineBreak;
    case 12: return PatternCode::PageBreak;
    case 13: return PatternCode::ParagraphMark;
    case 14: return PatternCode::ColumnBreak;
    default: return 0;
  }
}

// One byte of a code page as UTF-16; 0 when it has no character there.
char16_t CodePageCharacter(int codePage, uint32_t byte) {
  const std::string bytes(1, static_cast<char>(byte));
  bool unmappable = false;
  const String text = platform::DecodeCodePage(codePage, bytes, &unmappable);
  return text.size() == 1 && !unmappable ? text[0] : 0;
}

bool IsWordCharacterCode(char16_t code) {
  // Relies on the order of the PatternCode values: the codes from AnyChar to AnyLower must stay
  // together, and a code put between them would count as a word character.
  if (code >= PatternCode::AnyChar && code <= PatternCode::AnyLower) return true;
  return code > 32 && platform::IsCharAlphaNumeric(code);
}

// Compiles one text and is then done with: Compile does not reset LastWasPipe. Settings and Error
// are references to the caller's objects. Pos, the next unit to read, is shared by the reading
// methods, which move it past what they accept.
class TPatternCompiler {
 public:
  TPatternCompiler(const TPatternSettings& settings, bool replaceBox, String& error)
      : Settings(settings), ReplaceBox(replaceBox), Error(error) {}

  bool Compile(TToken& root, StringView text) {
    root.ResetToGroup();
    Error.clear();
    Root = &root;
    bool wildcards = Settings.Wildcards;
    // Must live as long as the parsing below, since Text is only a view of it when the box is
    // empty.
    String generated;
    if (!ReplaceBox) {
      root.Generated = false;
      root.SkipOptionalHyphens = true;
      if (text.empty()) {
        // An empty box finds by format alone. With a paragraph part the pattern takes a run of
        // units other than ^p and ^b and then at most one of those two, so a match does not run on
        // past one; otherwise it takes any run of at least one character.
        generated = Settings.FindFormatHasParagraphPart ? u"[!^p^b]{0,}[^p^b]{0,1}" : u"?{1,}";
        text = generated;
        wildcards = true;
        root.Generated = true;
      }
    }
    Text = text;
    Wildcards = wildcards;
    Pos = 0;
    if (!CompileSequence(root, 0)) return false;
    return ReplaceBox ? FinishReplace(root) : FinishFind(root);
  }

 private:
  // --- reading elements ---
  bool CompileSequence(TToken& group, int depth) {
    while (Pos < Text.size()) {
      const char16_t c = Text[Pos];
      // Without wildcards only caret codes are special; in a replacement with wildcards the
      // backslash is as well, while brackets, braces and the rest are plain characters.
      if (!Wildcards || (ReplaceBox && c != u'\\')) {
        if (!AppendCharacter(group)) return false;
        continue;
      }
      switch (c) {
        case u'?': ++Pos; AppendAnyCharacter(group, 1, 1); break;
        case u'*': ++Pos; AppendAnyCharacter(group, 0, kUnlimitedCount); break;
        case u'@': if (!ApplyOneOrMore(group)) return false; break;
        case u'{': if (!ApplyBraces(group)) return false; break;
        case u'[': if (!AppendSet(group)) return false; break;
        case u'<': if (!AppendWordStart(group)) return false; break;
        case u'>': if (!AppendWordEnd(group)) return false; break;
        case u'(': if (!AppendGroup(group, depth)) return false; break;
        case u')':
          if (depth == 0) return Fail(ClosingWithoutOpening(u')'));
          ++Pos;
          return true;
        case u']': case u'}': return Fail(ClosingWithoutOpening(c));
        case u'|': if (!ReadPipe(group, depth)) return false; break;
        case u'\\': if (!ReadBackslash(group)) return false; break;
        default: if (!AppendCharacter(group)) return false; break;
      }
    }
    if (depth > 0) return Fail(MissingClosing(u')'));
    return true;
  }

  bool Fail(String message) {
    Error = std::move(message);
    return false;
  }

  TToken& Append(TToken& group, TTokenKind kind) {
    group.Items.push_back(std::make_unique<TToken>(kind));
    // The pipe flag falls as soon as an element follows, so a modifier may apply to it. The
    // returned reference stays valid when Items grows, because each token has its own allocation.
    LastWasPipe = false;
    return *group.Items.back();
  }

  bool AppendCharacter(TToken& group) {
    const TPatternChar pc = ParsePatternChar(Text, Pos, ReplaceBox, Settings, SkipHyphens(), Error);
    if (pc.Code == 0) return false;
    if (pc.Code == PatternCode::WhiteSpace) {
      AppendWhiteSpace(group);
      return true;
    }
    TToken& t = Append(group, TTokenKind::Char);
    t.Code = pc.Code;
    t.Strict = pc.Strict;
    return true;
  }

  void AppendAnyCharacter(TToken& group, int32_t minCount, int32_t maxCount) {
    TToken& t = Append(group, TTokenKind::Char);
    t.Code = PatternCode::AnyChar;
    t.MinCount = minCount;
    t.MaxCount = maxCount;
  }

  // "^w" alone: one or more white-space characters, as many as there are.
  void AppendWhiteSpace(TToken& group) {
    TToken& t = Append(group, TTokenKind::Set);
    AddWhiteSpaceEntries(t, true);
    t.MaxCount = kUnlimitedCount;
    t.Greedy = true;
  }

  // RangeStrict runs parallel to Ranges; whatever adds a range must add its flag as well.
  static void AddWhiteSpaceEntries(TToken& set, bool strict) {
    for (const TCodeRange& r : kWhiteSpaceRanges) {
      set.Ranges.push_back(TToken::PackRange(r.First, r.Last));
      set.RangeStrict.push_back(strict ? 1 : 0);
    }
  }

  bool& SkipHyphens() { return Root->SkipOptionalHyphens; }

  // The element a modifier applies to; nullptr (and the message) when there is none.
  TToken* ModifiedElement(TToken& group, char16_t modifier) {
    // Tested before the items, since "a|@" has an earlier element, but it lies on the other side
    // of the pipe.
    if (LastWasPipe) {
      Fail(NotAllowed(modifier == u'@' ? u"|@" : u"|{"));
      return nullptr;
    }
    if (group.Items.empty()) {
      Fail(Quoted(String(1, modifier)) + u" must be preceded by a character.");
      return nullptr;
    }
    return group.Items.back().get();
  }

  static bool AllItemsOptional(const TToken& group) {
    for (const auto& item : group.Items)
      if (item->MinCount != 0) return false;
    return true;
  }

  bool ApplyOneOrMore(TToken& group) {
    TToken* t = ModifiedElement(group, u'@');
    if (t == nullptr) return false;
    ++Pos;
    if (t->IsAnchor()) return true;
    // Such a group can match nothing, and repeating nothing without limit gets nowhere; it is
    // refused with an empty message.
    if (t->Kind == TTokenKind::Group && AllItemsOptional(*t)) return Fail({});
    // MinCount stays as it is, so "a{2}@" keeps its 2 and means two or more, taking as few as
    // possible.
    t->MaxCount = kUnlimitedCount;
    t->Greedy = false;
    return true;
  }

  void SkipBlanks() {
    while (Pos < Text.size() && Text[Pos] == u' ') ++Pos;
  }

  bool ReadNumber(int32_t& out) {
    if (Pos >= Text.size() || !IsDecimalDigit(Text[Pos])) return false;
    int64_t value = 0;
    while (Pos < Text.size() && IsDecimalDigit(Text[Pos])) {
      value = std::min<int64_t>(value * 10 + (Text[Pos] - u'0'), kUnlimitedCount);
      ++Pos;
    }
    out = static_cast<int32_t>(value);
    return true;
  }

  bool IsBraceSeparator(char16_t c) const {
    return c == u',' || c == u'-' || c == u':' || c == u';' || c == Settings.ListSeparator;
  }

  // The brace text as typed, for the message of a malformed repetition; the missing closing
  // brace has a message of its own.
  bool MalformedBraces(std::size_t open) {
    const std::size_t close = Text.find(u'}', open);
    if (close == StringView::npos) return Fail(MissingClosing(u'}'));
    return Fail(NotAllowed(Text.substr(open, close - open + 1)));
  }

  bool ApplyBraces(TToken& group) {
    TToken* t = ModifiedElement(group, u'{');
    if (t == nullptr) return false;
    const std::size_t open = Pos++;
    SkipBlanks();
    int32_t low = 0, high = 0;
    // The lower count is required: "{,5}" is refused, while "{2,}" leaves the upper one unlimited.
    // Blanks are allowed around both, as in "{ 2 , 5 }".
    if (!ReadNumber(low)) return MalformedBraces(open);
    SkipBlanks();
    if (Pos >= Text.size()) return Fail(MissingClosing(u'}'));
    bool single = false;
    if (Text[Pos] == u'}') {
      single = true;
      high = low;
      if (low < 1) return MalformedBraces(open);
    } else {
      if (!IsBraceSeparator(Text[Pos])) return MalformedBraces(open);
      ++Pos;
      SkipBlanks();
      if (!ReadNumber(high)) high = kUnlimitedCount;
      SkipBlanks();
      if (Pos >= Text.size()) return Fail(MissingClosing(u'}'));
      if (Text[Pos] != u'}') return MalformedBraces(open);
      if (low == 0 && high == 0) return Fail(NotAllowed(u"{0,0}"));
      if (high < low) return MalformedBraces(open);
    }
    ++Pos;
    if (t->IsAnchor()) {
      t->MinCount = t->MaxCount = 1;
      return true;
    }
    // An exact count ends by itself, so "{3}" may follow a group whose items are all optional.
    if (t->Kind == TTokenKind::Group && !single && AllItemsOptional(*t)) return Fail({});
    t->MinCount = low;
    t->MaxCount = high;
    t->Greedy = true;
    // A generated "?{1,}" is the exception and stays greedy, so it takes as long a run as it can.
    if (t->Kind == TTokenKind::Char && t->Code == PatternCode::AnyChar && high == kUnlimitedCount && !Root->Generated)
      t->Greedy = false;  // ?{n,} is lazy, like *
    if (t->Kind == TTokenKind::Group) {
      bool onlyAnchorsOrAny = true;
      for (const auto& item : t->Items)
        if (!item->IsAnchor() && !(item->Kind == TTokenKind::Char && item->Code == PatternCode::AnyChar))
          onlyAnchorsOrAny = false;
      // A group of nothing but ? and anchors is lazy whatever its counts: "(?){2,4}" takes as few
      // as it can, "(a?){2,4}" as many.
      t->Greedy = !onlyAnchorsOrAny;
    }
    return true;
  }

  // --- sets ---
  bool AppendSet(TToken& group) {
    ++Pos;  // [
    auto set = std::make_unique<TToken>(TTokenKind::Set);
    if (Pos < Text.size() && Text[Pos] == u'!') {
      set->Kind = TTokenKind::ExcludedSet;
      ++Pos;
    }
    // Set while a hyphen waits for the end of its range; the range starts at the last entry of
    // Ranges.
    bool lastWasHyphen = false;
    while (true) {
      if (Pos >= Text.size()) return Fail(MissingClosing(u']'));
      const char16_t c = Text[Pos];
      if (c == u']') {
        if (lastWasHyphen) return Fail(NotAllowed(u"...-]"));
        ++Pos;
        break;
      }
      if (c == u'-') {
        if (lastWasHyphen) return Fail(NotAllowed(u"[...--"));
        if (set->Ranges.empty()) return Fail(NotAllowed(u"[-"));
        lastWasHyphen = true;
        ++Pos;
        continue;
      }
      TPatternChar pc;
      bool classEntry = false;
      // A backslash takes the next character literally, which lets a set hold a hyphen, a closing
      // bracket or a caret.
      if (c == u'\\') {
        ++Pos;
        if (Pos >= Text.size()) return Fail(u"\"\\\" must be followed by a character.");
        if (Text[Pos] < 32) return Fail({});
        pc.Code = TypedCharacterCode(Text[Pos++]);
      } else {
        const bool caret = c == u'^';
        pc = ParsePatternChar(Text, Pos, false, Settings, SkipHyphens(), Error);
        if (pc.Code == 0) return false;
        if (caret && pc.Code == PatternCode::AnyChar) return Fail(NotAllowed(u"[...^?...]"));
        classEntry = caret && (pc.Code == PatternCode::WhiteSpace || (pc.Code >= PatternCode::AnyDigit && pc.Code <= PatternCode::AnyLower));
      }
      if (lastWasHyphen) {
        lastWasHyphen = false;
        const int32_t previous = set->Ranges.back();
        const char16_t first = TToken::RangeFirst(previous);
        // A range needs a single character on both sides. In "[a-f-k]" the second hyphen finds the
        // entry a-f, whose first and last differ, so the set is refused; so is one with a class
        // such as ^w as the end of a range.
        if (first != TToken::RangeLast(previous) || first < 32 || classEntry || pc.Code < 32)
          return Fail(NotAllowed(u"[^...-"));
        if (pc.Code < first) return Fail(NotAllowed(u"[...z-a..."));
        // The start was stored as an entry of its own and is widened in place, so the range keeps
        // the strict flag of its first character.
        set->Ranges.back() = TToken::PackRange(first, pc.Code);
        AddLigaturesOfRange(*set, first, pc.Code);
        continue;
      }
      if (pc.Code == PatternCode::WhiteSpace) {
        AddWhiteSpaceEntries(*set, pc.Strict);
        continue;
      }
      set->Ranges.push_back(TToken::PackRange(pc.Code, pc.Code));
      set->RangeStrict.push_back(pc.Strict ? 1 : 0);
    }
    if (set->Ranges.empty()) return Fail(NotAllowed(u"[]"));
    group.Items.push_back(std::move(set));
    LastWasPipe = false;
    return true;
  }

  // The letters of a-z and A-Z that the alphabet files under a and o: æ œ, Æ Œ.
  static void AddLigaturesOfRange(TToken& set, char16_t first, char16_t last) {
    const uint8_t strict = set.RangeStrict.back();
    auto add = [&](char16_t a, char16_t b) {
      set.Ranges.push_back(TToken::PackRange(a, a));
      set.RangeStrict.push_back(strict);
      set.Ranges.push_back(TToken::PackRange(b, b));
      set.RangeStrict.push_back(strict);
    };
    // Only the exact full range counts: "a-z" adds two entries, "a-y" none.
    if (first == u'a' && last == u'z') add(0x00E6, 0x0153);
    if (first == u'A' && last == u'Z') add(0x00C6, 0x0152);
  }

  // --- anchors, groups, the found part ---
  TTokenKind LastKind(const TToken& group) const {
    // Group here means that no anchor stands directly before, which also holds after a pipe: "<|<"
    // stays two word starts.
    return group.Items.empty() || LastWasPipe ? TTokenKind::Group : group.Items.back()->Kind;
  }

  bool AppendWordStart(TToken& group) {
    ++Pos;
    const TTokenKind last = LastKind(group);
    if (last == TTokenKind::WordEnd) return Fail(NotAllowed(u"><"));
    // A second "<" turns the word start into a paragraph start, and a third adds a word start
    // after it. A fourth finds that word start with the paragraph start before it and is refused.
    if (last == TTokenKind::WordStart) {
      const std::size_t n = group.Items.size();
      if (n >= 2 && group.Items[n - 2]->Kind == TTokenKind::ParagraphStart) return Fail(NotAllowed(u"<<<<"));
      group.Items.back()->Kind = TTokenKind::ParagraphStart;
      return true;
    }
    Append(group, TTokenKind::WordStart);
    return true;
  }

  bool AppendWordEnd(TToken& group) {
    ++Pos;
    const TTokenKind last = LastKind(group);
    if (last == TTokenKind::WordEnd) return Fail(NotAllowed(u">>"));
    if (last == TTokenKind::WordStart || last == TTokenKind::ParagraphStart) return Fail(NotAllowed(u"<>"));
    Append(group, TTokenKind::WordEnd);
    return true;
  }

  bool AppendGroup(TToken& group, int depth) {
    // Groups do not nest, which keeps each group a direct item of the root; GroupInFoundPart
    // depends on that.
    if (depth > 0) return Fail(NotAllowed(u"(...(...)...)"));
    ++Pos;
    auto inner = std::make_unique<TToken>(TTokenKind::Group);
    if (Pos >= Text.size()) return Fail(MissingClosing(u')'));
    if (!CompileSequence(*inner, 1)) return false;
    bool hasElement = false;
    for (const auto& item : inner->Items)
      if (!item->IsAnchor()) hasElement = true;
    if (!hasElement) return Fail({});
    TToken* added = inner.get();
    group.Items.push_back(std::move(inner));
    LastWasPipe = false;
    // The position in this list is the group's number less one. The group is added only after its
    // inside is compiled, so "(a\1)" is refused: group 1 does not exist yet. The pointer is
    // borrowed; Items owns the token.
    Root->Groups.push_back(added);
    return true;
  }

  bool ReadPipe(TToken& group, int depth) {
    if (depth > 0) return Fail(NotAllowed(u"(...|...)"));
    ++Pos;
    if (LastWasPipe) return Fail(NotAllowed(u"||"));
    // The pipes are kept as item indexes: in "ab|c|d" FoundFirst is 2 and FoundAfter is 3, so the
    // found part is item 2 alone. With one pipe it runs to the end.
    const auto count = static_cast<int32_t>(group.Items.size());
    if (group.FoundFirst == kNoPipe) {
      group.FoundFirst = count;
    } else if (group.FoundAfter == kNoPipe) {
      group.FoundAfter = count;
    } else {
      return Fail(NotAllowed(u"...|...|...|..."));
    }
    LastWasPipe = true;
    return true;
  }

  bool ReadBackslash(TToken& group) {
    const std::size_t start = Pos++;
    if (Pos >= Text.size()) return Fail(u"\"\\\" must be followed by a character.");
    const char16_t c = Text[Pos];
    if (c < 32) return Fail({});
    ++Pos;
    if (!IsDecimalDigit(c)) {
      TToken& t = Append(group, TTokenKind::Char);
      t.Code = TypedCharacterCode(c);
      return true;
    }
    // A group number is one digit: "\12" is group 1 followed by the character 2.
    const int number = c - u'0';
    if (ReplaceBox) {
      const TToken* find = Settings.FindRoot;
      const int groups = find ? static_cast<int>(find->Groups.size()) : 0;
      if (number == 0 || number > groups) return Fail(InvalidGroupNumber(number));
      if (!GroupInFoundPart(*find, number - 1)) return Fail(NotAllowed(Text.substr(start, 2)));
    } else if (number == 0 || number > static_cast<int>(Root->Groups.size())) {
      return Fail(InvalidGroupNumber(number));
    }
    TToken& t = Append(group, TTokenKind::BackReference);
    t.GroupIndex = number - 1;
    return true;
  }

  static bool GroupInFoundPart(const TToken& findRoot, int groupIndex) {
    const TToken* wanted = findRoot.Groups[static_cast<std::size_t>(groupIndex)];
    int32_t at = 0;
    while (at < static_cast<int32_t>(findRoot.Items.size()) && findRoot.Items[static_cast<std::size_t>(at)].get() != wanted) ++at;
    // In "(a)|(b)|(c)" the groups are items 0, 1 and 2 with FoundFirst 1 and FoundAfter 2, so only
    // \2 may be used in the replacement.
    if (findRoot.FoundFirst != kNoPipe && at < findRoot.FoundFirst) return false;
    if (findRoot.FoundAfter != kNoPipe && at >= findRoot.FoundAfter) return false;
    return true;
  }

  // --- the end ---
  bool FinishReplace(TToken& root) {
    bool foundText = false, groupReference = false;
    for (auto it = root.Items.rbegin(); it != root.Items.rend(); ++it) {
      TToken& t = **it;
      // The found-text code becomes a back-reference with a special index, so
      // MarkReplaceReferences handles it along with the group references. The two kinds cannot be
      // mixed, whatever their order.
      if (t.Kind == TTokenKind::Char && t.Code == PatternCode::FoundText) {
        t.Kind = TTokenKind::BackReference;
        t.GroupIndex = kWholeFoundText;
        foundText = true;
      } else if (t.Kind == TTokenKind::BackReference) {
        groupReference = true;
      }
    }
    if (foundText && groupReference) return Fail(NotAllowed(u"^&...\\n"));
    return true;
  }

  bool FinishFind(TToken& root) {
    bool hasElement = false;
    for (const auto& item : root.Items)
      if (!item->IsAnchor()) hasElement = true;
    // A pattern of anchors alone, such as "<", has no character to find and is refused with an
    // empty message.
    if (!hasElement) return Fail({});
    // "cat" gets an anchor at both ends, "cat." only at its start, since a full stop is no word
    // character. Inserting in front moves the item indexes, which needs no correction here,
    // because pipes are read only in wildcard text.
    if (Settings.WholeWords && !Settings.Wildcards) {
      const bool generated = root.Generated;
      if (generated || IsWordCharacterCode(root.Items.front()->Code))
        root.Items.insert(root.Items.begin(), std::make_unique<TToken>(TTokenKind::WordStart));
      if (generated || IsWordCharacterCode(root.Items.back()->Code))
        root.Items.push_back(std::make_unique<TToken>(TTokenKind::WordEnd));
    }
    return true;
  }

  const TPatternSettings& Settings;
  const bool ReplaceBox;
  String& Error;
  TToken* Root = nullptr;
  StringView Text;
  std::size_t Pos = 0;
  bool Wildcards = false;
  bool LastWasPipe = false;
};

}  // namespace

int OemCodePageFor(int ansiCodePage) {
  switch (ansiCodePage) {
    case 874: case 932: case 936: case 949: case 950: return ansiCodePage;
    default: return 437;
  }
}

TPatternSettings CurrentPatternSettings() {
  TPatternSettings settings;
  settings.ListSeparator = platform::ListSeparator();
  settings.AnsiCodePage = platform::SystemAnsiCodePage();
  settings.OemCodePage = OemCodePageFor(settings.AnsiCodePage);
  return settings;
}

TPatternChar ParsePatternChar(StringView text, std::size_t& pos, bool replaceBox, const TPatternSettings& settings,
                              bool& skipOptionalHyphens, String& error) {
  TPatternChar out;
  // The caller must make sure that pos is inside the text. A code of 0 means failure; for a plain
  // character error stays untouched.
  const char16_t c = text[pos];
  if (c != u'^') {
    ++pos;
    out.Code = TypedCharacterCode(c);
    return out;
  }
  const std::size_t start = pos++;
  if (pos >= text.size()) {
    error = u"\"^\" must be followed by a character to form a valid special character.";
    return out;
  }
  const char16_t letter = text[pos];
  // Quotes the text from the caret to pos, so pos has to be past the refused characters before the
  // call.
  auto refuse = [&]() {
    error = NotAllowed(text.substr(start, pos - start));
    return TPatternChar{};
  };
  bool numeric = false;
  uint32_t number = 0;
  if (IsDecimalDigit(letter)) {
    // "^nnn": an OEM code; with a leading zero an ANSI one.
    const bool ansi = letter == u'0';
    while (pos < text.size() && IsDecimalDigit(text[pos])) {
      // The cap prevents overflow and is still above 0xFFFF, so an oversized number is refused
      // further down.
      number = std::min<uint32_t>(number * 10 + (text[pos] - u'0'), 0x110000);
      ++pos;
    }
    numeric = true;
    if (number >= 32 && number <= 255) {
      // "^0233" with ANSI page 1252 and "^130" with OEM page 437 both give é. Numbers above 255
      // skip this and are taken as UTF-16 units.
      number = CodePageCharacter(ansi ? settings.AnsiCodePage : settings.OemCodePage, number);
      if (number == 0) return refuse();
    }
  } else if ((letter == u'u' && pos + 1 < text.size() && IsDecimalDigit(text[pos + 1])) ||
             (letter == u'x' && pos + 1 < text.size() && HexDigitValue(text[pos + 1]) >= 0)) {
    ++pos;
    if (letter == u'u') {
      while (pos < text.size() && IsDecimalDigit(text[pos])) {
        number = std::min<uint32_t>(number * 10 + (text[pos] - u'0'), 0x110000);
        ++pos;
      }
    } else {
      // At most four digits are read, so in "^x00E9F" the F is a character of its own; ^u reads
      // all the digits that follow.
      for (int digits = 0; digits < 4 && pos < text.size() && HexDigitValue(text[pos]) >= 0; ++digits)
        number = number * 16 + static_cast<uint32_t>(HexDigitValue(text[pos++]));
    }
    numeric = true;
  }
  if (numeric) {
    if (number > 0xFFFF) return refuse();
    if (number < 32) {
      out.Code = SmallNumericCode(number, replaceBox);
      if (out.Code == 0) return refuse();
    } else {
      out.Code = TypedCharacterCode(static_cast<char16_t>(number));
    }
  } else {
    ++pos;
    const TCaretCodeRow* row = letter < 0x80 ? FindCaretCodeRow(letter) : nullptr;
    if (row == nullptr || !CaretRowAllowed(*row, replaceBox)) return refuse();
    out.Code = row->Code;
  }
  out.Strict = out.Code != PatternCode::NonBreakingSpace;
  // A pattern that names an optional hyphen has to meet those in the document, so the search may
  // no longer pass over them.
  if (!replaceBox && out.Code == PatternCode::OptionalHyphen) skipOptionalHyphens = false;
  return out;
}

// The root is emptied first, so after a failure it holds an incomplete tree.
bool CompileFindPattern(TToken& root, StringView text, const TPatternSettings& settings, String& error) {
  return TPatternCompiler(settings, false, error).Compile(root, text);
}

// settings.FindRoot must point to the compiled find pattern when the text refers to groups.
bool CompileReplacePattern(TToken& root, StringView text, const TPatternSettings& settings, String& error) {
  return TPatternCompiler(settings, true, error).Compile(root, text);
}

void MarkReplaceReferences(TToken& findRoot, const TToken& replaceRoot) {
  // The marks of an earlier replace pattern are cleared first, as one find root can be marked
  // again.
  findRoot.UsesFoundText = false;
  for (TToken* group : findRoot.Groups) group->Referenced = false;
  for (const auto& item : replaceRoot.Items) {
    if (item->Kind != TTokenKind::BackReference) continue;
    if (item->GroupIndex == kWholeFoundText) {
      findRoot.UsesFoundText = true;
    } else if (item->GroupIndex >= 0 && item->GroupIndex < static_cast<int32_t>(findRoot.Groups.size())) {
      findRoot.Groups[static_cast<std::size_t>(item->GroupIndex)]->Referenced = true;
    }
  }
}

}  // namespace qlx
