// The AutoCorrect rules that run when a typed paragraph ends: a typed bullet, picture or
// number becomes an automatic list (rule 11), a row of "+" or "|" separated tabs a table
// (rule 15), a short row of dashes a horizontal line (rule 16).
#pragma once

#include "proofing/autocorrect/AutocorrectRules.h"

#include <functional>
#include <memory>

namespace qlx {

class TAutoList;

void RuleAutomaticList(TRuleContext& ctx);
void RuleTableFromRow(TRuleContext& ctx);
void RuleHorizontalLine(TRuleContext& ctx);

// What the paragraph rules need from the windows: the list gallery's bullet (kind 0) and
// numbered (kind 1) lists. The shell installs it; without it no list is made.
struct TParagraphRuleServices {
  std::function<std::unique_ptr<TAutoList>(int kind)> GalleryList;
};
TParagraphRuleServices& ParagraphRuleServices();

}  // namespace qlx
