#include "engine/model/fields/FieldCodes.h"

#include "engine/model/formats/CharFormat.h"

#include <algorithm>
#include <limits>

namespace qlx {

namespace {

bool IsQuote(char16_t c) { return c == u'"' || c == 0x201C || c == 0x201D; }
bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Pieces of text between line breaks; CR, LF and CR LF each end a piece.
std::vector<String> SplitLines(const String& text) {
  std::vector<String> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsLineBreak(text[i])) continue;
    pieces.emplace_back(text, start, i - start);
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) pieces.emplace_back(text, start);
  return pieces;
}

void ReplaceAll(String& text, StringView from, StringView to) {
  if (text.find(from) == String::npos) return;
  String out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != String::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text, pos);
  text = std::move(out);
}

String Trim(StringView text) {
  std::size_t first = 0, last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return String(text.substr(first, last - first));
}

bool StartsWith(StringView text, StringView prefix) { return text.substr(0, prefix.size()) == prefix; }
bool Contains(StringView text, StringView part) { return text.find(part) != StringView::npos; }

String Quoted(StringView text) { return u"\"" + EscapeFieldCodeText(text) + u"\""; }

String Decimal(int64_t value) {
  const std::string digits = std::to_string(value);
  return String(digits.begin(), digits.end());
}

// A whole token as a decimal integer with an optional sign; fallback for anything else,
// values outside 32 bits included.
int32_t TokenToInt(StringView text, int32_t fallback) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == text.size()) return fallback;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return fallback;
    value = value * 10 + (text[i] - u'0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return fallback;
  }
  value = negative ? -value : value;
  if (value > std::numeric_limits<int32_t>::max()) return fallback;
  return static_cast<int32_t>(value);
}

// Walks the tokens of a code; a switch that takes an argument takes the token after it.
class TTokenWalk {
 public:
  explicit TTokenWalk(StringView code) : Tokens_(TokenizeFieldCode(code)) {}
  bool Next() { return ++Index_ < Tokens_.size(); }
  const String& Token() const { return Tokens_[Index_]; }
  bool Is(StringView name) const { return Token() == name; }
  bool HasArgument() const { return Index_ + 1 < Tokens_.size(); }
  // The argument of the current switch, consumed; empty when the code ends here.
  String TakeArgument() {
    if (Index_ + 1 >= Tokens_.size()) return {};
    return Tokens_[++Index_];
  }

 private:
  std::vector<String> Tokens_;
  std::size_t Index_ = static_cast<std::size_t>(-1);
};

bool IsTwoCharSwitch(StringView token) { return token.size() == 2 && token[0] == u'\\'; }

}  // namespace

std::vector<String> TokenizeFieldCode(StringView code) {
  // Blanks outside quotes and the end of every quoted part become line breaks, so that the
  // pieces between line breaks are the tokens.
  String text;
  text.reserve(code.size() + code.size() / 4 + 1);
  bool quoted = false;
  std::size_t backslashes = 0;  // run of backslashes just before the current character
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char16_t c = code[i];
    // An escaped backslash ("\\") must not escape the quote after it, so only an odd run
    // of backslashes makes a quote literal.
    if (IsQuote(c) && backslashes % 2 == 0) {
      quoted = !quoted;
      text += c;
      if (!quoted && !(i + 1 < code.size() && IsLineBreak(code[i + 1]))) text += u'\n';
    } else if (c == u' ' && !quoted) {
      text += u'\n';
    } else {
      text += c;
    }
    backslashes = c == u'\\' ? backslashes + 1 : 0;
  }
  ReplaceAll(text, u"\\\\", u"\\");

  std::vector<String> tokens;
  for (String& piece : SplitLines(text)) {
    const bool wasQuoted = piece.size() >= 2 && IsQuote(piece.front()) && IsQuote(piece.back());
    if (wasQuoted) {
      piece = piece.substr(1, piece.size() - 2);
    } else if (piece.empty()) {
      continue;  // blanks between tokens
    }
    if (piece.find(u'\\') != String::npos) {
      ReplaceAll(piece, u"\\\"", u"\"");
      ReplaceAll(piece, u"\\\u201C", u"\u201C");
      ReplaceAll(piece, u"\\\u201D", u"\u201D");
    }
    tokens.push_back(std::move(piece));
  }
  if (!tokens.empty()) tokens.erase(tokens.begin());  // the keyword
  return tokens;
}

String EscapeFieldCodeText(StringView text) {
  String out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // Typographic quotes delimit quoted parts as well, so they are escaped like '"'.
    if (IsQuote(c) || c == u'\\') out += u'\\';
    out += c;
  }
  return out;
}

THyperlink ParseHyperlinkFieldCode(StringView code) {
  THyperlink link;
  bool haveTarget = false;
  for (TTokenWalk walk(code); walk.Next();) {
    if (walk.Is(u"\\l")) {
      link.Bookmark = walk.TakeArgument();
    } else if (walk.Is(u"\\o")) {
      // Always consumed, so a tooltip before the target is never taken for the target.
      link.Tooltip = walk.TakeArgument();
    } else if (!haveTarget) {
      link.Target = walk.Token();
      haveTarget = true;
    }
  }
  if (link.Bookmark.empty() && StartsWith(link.Target, u"#")) {
    link.Bookmark = link.Target.substr(1);
    link.Target.clear();
  }
  return link;
}

String BuildHyperlinkFieldCode(StringView target, StringView bookmark, StringView tooltip) {
  String fullTarget(target);
  if (Contains(target, u"@") && !Contains(target, u"//") && !Contains(target, u"mailto:"))
    fullTarget = u"mailto:" + fullTarget;
  String code = u"HYPERLINK ";
  if (!bookmark.empty()) {
    if (!fullTarget.empty()) code += Quoted(fullTarget) + u" ";
    code += u"\\l " + Quoted(bookmark);
  } else {
    code += Quoted(fullTarget);
  }
  if (!tooltip.empty()) code += u" \\o " + Quoted(tooltip);
  return code;
}

TTOC_Options ParseTOCFieldCode(StringView code) {
  TTOC_Options options;
  bool separatorGiven = false;
  for (TTokenWalk walk(code); walk.Next();) {
    const String& token = walk.Token();
    if (walk.Is(u"\\b")) {
      options.Bookmark = walk.TakeArgument();
    } else if (walk.Is(u"\\e")) {
      options.Separator = walk.TakeArgument();
      options.HasSeparator = 1;
    } else if (walk.Is(u"\\n")) {
      options.PageNumbers = 0;
    } else if (walk.Is(u"\\o")) {
      // "1-N": the levels are the last digit of the range.
      const String range = walk.TakeArgument();
      if (StartsWith(range, u"1")) options.Levels = static_cast<uint8_t>(std::clamp(range.back() - u'0', 1, 9));
    } else if (walk.Is(u"\\p")) {
      walk.TakeArgument();
      separatorGiven = true;
    } else if (token.size() == 3 && StartsWith(token, u"\\r")) {
      options.RightAligned = 1;
      options.Leader = static_cast<uint8_t>(std::clamp(token[2] - u'0' - 1, 0, 3));
    } else if (walk.Is(u"\\t")) {
      options.StyleList = walk.TakeArgument();
    } else if (walk.Is(u"\\u")) {
      options.UseOutlineLevels = 1;
    }
  }
  // The codes this program writes always say how page numbers follow the entries (\n, \rN or
  // \p); a code written elsewhere that says nothing means what the field means there: page
  // numbers at a right tab with a dotted leader.
  if (options.PageNumbers && !options.RightAligned && !separatorGiven) {
    options.RightAligned = 1;
    options.Leader = 1;
  }
  return options;
}

String BuildTOCFieldCode(const TTOC_Options& options) {
  String code;
  if (!options.StyleList.empty()) {
    code = u"TOC \\h \\t " + Quoted(options.StyleList);
  } else {
    code = u"TOC \\h \\o \"1-" + Decimal(options.Levels) + u"\"";
    if (options.UseOutlineLevels) code += u" \\u";
  }
  if (!options.PageNumbers)
    code += u" \\n";
  else if (options.RightAligned)
    code += u" \\r" + Decimal(options.Leader + 1);
  else
    code += u" \\p \" \"";
  if (!options.Bookmark.empty()) code += u" \\b " + Quoted(options.Bookmark);
  if (options.HasSeparator && !options.Separator.empty()) code += u" \\e " + Quoted(options.Separator);
  return code;
}

TXEOptions ParseXEFieldCode(StringView code) {
  TXEOptions options;
  for (TTokenWalk walk(code); walk.Next();) {
    const String& token = walk.Token();
    if (!IsTwoCharSwitch(token)) {
      options.Entry = token;
      continue;
    }
    switch (token[1]) {
      case u'b': options.Bold = 1; break;
      case u'i': options.Italic = 1; break;
      case u'f': options.EntryType = walk.TakeArgument(); break;
      case u'r': options.Bookmark = walk.TakeArgument(); break;
      case u't': options.CrossReference = walk.TakeArgument(); break;
      case u'y': walk.TakeArgument(); break;
      default: break;
    }
  }
  options.Entry = Trim(options.Entry);
  options.Bookmark = Trim(options.Bookmark);
  return options;
}

TIndexOptions ParseIndexFieldCode(StringView code) {
  TIndexOptions options;
  for (TTokenWalk walk(code); walk.Next();) {
    const String& token = walk.Token();
    if (walk.Is(u"\\b")) {
      options.Bookmark = walk.TakeArgument();
    } else if (walk.Is(u"\\c")) {
      options.Columns = std::clamp(TokenToInt(walk.TakeArgument(), 0), 0, 4);
    } else if (walk.Is(u"\\e")) {
      const String separator = walk.TakeArgument();
      if (separator.empty() || separator == u"\t") options.TabSeparator = 1;
    } else if (walk.Is(u"\\f")) {
      options.EntryType = walk.TakeArgument();
    } else if (walk.Is(u"\\h")) {
      options.Headings = 1;
    } else if (walk.Is(u"\\r")) {
      options.RunIn = 1;
    } else if (token.size() == 3 && StartsWith(token, u"\\y") && token[2] >= u'0' && token[2] <= u'9') {
      // Tab leaders are 0-3; "\y0" or a digit above 4 would name no leader.
      options.Leader = static_cast<uint8_t>(std::clamp(token[2] - u'0' - 1, 0, 3));
    } else if (walk.Is(u"\\z")) {
      options.Language = TokenToInt(walk.TakeArgument(), 0);
    }
  }
  if (options.Language == 0) options.Language = DefaultCharFormat()[TCharProp::Language];
  return options;
}

String MacroButtonDisplayText(StringView code) {
  auto skipBlanks = [&](std::size_t at) {
    while (at < code.size() && (code[at] == u' ' || code[at] == u'\t')) ++at;
    return at;
  };
  auto skipWord = [&](std::size_t at) {
    while (at < code.size() && code[at] != u' ' && code[at] != u'\t') ++at;
    return at;
  };
  const std::size_t name = skipBlanks(skipWord(skipBlanks(0)));
  std::size_t from = skipBlanks(skipWord(name));
  std::size_t to = code.size();
  // The general switches (\* MERGEFORMAT) are not shown.
  if (const std::size_t general = code.find(u"\\*", from); general != StringView::npos) to = general;
  while (to > from && (code[to - 1] == u' ' || code[to - 1] == u'\t')) --to;
  if (from >= to) return {};
  return String(code.substr(from, to - from));
}

int32_t ParseSymbolFieldCode(StringView code, String& fontName, const TSymbolFontTest& isSymbolFont) {
  const std::size_t blank = code.find(u' ');
  if (blank == StringView::npos) return u'?';
  // Saturates instead of overflowing: no character has such a code, and the caller shows
  // whatever the font has there.
  int32_t charCode = 0;
  for (std::size_t i = blank + 1; i < code.size() && code[i] >= u'0' && code[i] <= u'9'; ++i) {
    const int digit = code[i] - u'0';
    charCode = charCode > (std::numeric_limits<int32_t>::max() - digit) / 10
                   ? std::numeric_limits<int32_t>::max()
                   : charCode * 10 + digit;
  }
  if (const std::size_t f = code.find(u"\\f "); f != StringView::npos) {
    StringView rest = code.substr(f + 3);
    while (!rest.empty() && (rest.front() == u' ' || IsQuote(rest.front()))) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !IsQuote(rest[end])) ++end;
    fontName = Trim(rest.substr(0, end));
  }
  if (charCode > 0xEFFF && isSymbolFont && isSymbolFont(fontName)) charCode -= 0xF000;
  return charCode;
}

String BuildSymbolFieldCode(int32_t charCode, StringView fontName) {
  String code = u"SYMBOL " + Decimal(charCode) + u" \\f \"" + String(fontName) + u"\"";
  if (charCode >= 128) code += u" \\u";
  return code;
}

TStyleRef ParseStyleRefFieldCode(const TStyleNameLookup& styles, StringView code) {
  TStyleRef ref;
  bool haveName = false;
  for (TTokenWalk walk(code); walk.Next();) {
    const String& token = walk.Token();
    if (walk.Is(u"\\l")) {
      ref.FromBottom = true;
    } else if (walk.Is(u"\\n")) {
      ref.NoNumber = true;
    } else if (walk.Is(u"\\*")) {
      walk.TakeArgument();
    } else if (!haveName && !StartsWith(token, u"\\")) {
      ref.Name = token.substr(0, token.find(u','));
      haveName = true;
    }
  }
  if (ref.Name.empty()) return ref;
  ref.StyleIndex = styles.FindStyle(ref.Name);
  if (ref.StyleIndex < 0) ref.StyleIndex = styles.FindStyleByBuiltinName(ref.Name);
  if (ref.StyleIndex >= 0) ref.Name = styles.StyleName(ref.StyleIndex);
  return ref;
}

namespace {

// A reference to a bookmark: "\h" makes it a link, `ownSwitch` sets the field's own flag, and
// the first other token names the bookmark.
template <class TRef>
TRef ParseBookmarkReference(StringView code, StringView ownSwitch, bool TRef::*ownFlag) {
  TRef ref;
  bool haveBookmark = false;
  for (TTokenWalk walk(code); walk.Next();) {
    if (walk.Is(u"\\h")) {
      ref.Hyperlink = true;
    } else if (walk.Is(ownSwitch)) {
      ref.*ownFlag = true;
    } else if (!haveBookmark) {
      ref.Bookmark = walk.Token();
      haveBookmark = true;
    }
  }
  return ref;
}

}  // namespace

TPageRef ParsePageRefFieldCode(StringView code) {
  return ParseBookmarkReference(code, u"\\p", &TPageRef::Position);
}

TNoteRef ParseNoteRefFieldCode(StringView code) {
  return ParseBookmarkReference(code, u"\\f", &TNoteRef::MarkFormat);
}

int GetNumberStyleSwitch(StringView code, int defaultStyle) {
  static constexpr StringView kNames[] = {u"Arabic", u"alphabetic", u"ALPHABETIC", u"roman", u"ROMAN"};
  for (int style = 0; style < 5; ++style)
    if (Contains(code, kNames[style])) return style;
  return defaultStyle == FieldNumberStyle::Default ? FieldNumberStyle::Arabic : defaultStyle;
}

String GetDateFormatSwitch(StringView code) {
  String picture;
  for (TTokenWalk walk(code); walk.Next();) {
    if (walk.Is(u"\\@") && walk.HasArgument()) picture = walk.TakeArgument();
  }
  return picture;
}

}  // namespace qlx
