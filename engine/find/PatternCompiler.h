// The pattern language of the "Find what" and "Replace with" boxes compiled into a token
// tree: caret codes everywhere; with "Use wildcards" also ? * @ {n,m} [sets] < > ( ) groups,
// the pipe signs that mark the found part and backslash escapes and back-references. A
// failed compile leaves the error text (possibly empty) and returns false; nothing else of
// it matters.
#pragma once

#include "engine/find/FindToken.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>

namespace qlx {

struct TPatternSettings {
  bool Wildcards = false;
  bool WholeWords = false;
  // An empty find pattern is generated from the find format: the whole paragraph when the
  // format has paragraph properties or a style, else any run of characters.
  bool FindFormatHasParagraphPart = false;
  // A replace pattern's back-references name groups of this compiled find pattern.
  const TToken* FindRoot = nullptr;
  // Separators of {n,m} beside , - : ; (the user's list separator).
  char16_t ListSeparator = u',';
  // "^0nnn" is a code of the ANSI code page, "^nnn" of the OEM one.
  int AnsiCodePage = 1252;
  int OemCodePage = 437;
};

// The settings the program uses now: the user's list separator and code pages.
TPatternSettings CurrentPatternSettings();

bool CompileFindPattern(TToken& root, StringView text, const TPatternSettings& settings, String& error);
bool CompileReplacePattern(TToken& root, StringView text, const TPatternSettings& settings, String& error);

// After the replace pattern compiled: marks the find groups it names and whether it uses
// "^&", clearing what an earlier replace pattern marked.
void MarkReplaceReferences(TToken& findRoot, const TToken& replaceRoot);

// One character or caret code of a pattern read at `pos` (advanced past it). Code 0 means
// failure: with a message in `error`, or without one for a control character.
struct TPatternChar {
  char16_t Code = 0;
  bool Strict = false;
};
TPatternChar ParsePatternChar(StringView text, std::size_t& pos, bool replaceBox, const TPatternSettings& settings,
                              bool& skipOptionalHyphens, String& error);

// The code page the "^nnn" codes use with an ANSI code page: the DOS page of its script
// where the program supports one, else the United States page 437.
int OemCodePageFor(int ansiCodePage);

}  // namespace qlx
