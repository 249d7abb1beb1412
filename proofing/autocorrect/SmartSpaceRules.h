// The smart-space rules of the AutoCorrect engine: spare spaces removed (rule 5), missing
// spaces added (rule 6) and ordinary spaces made no-break where punctuation needs them
// (rule 7), by the character sets and options of the language.
#pragma once

#include "proofing/autocorrect/AutocorrectRules.h"

namespace qlx {

void RuleRemoveSpareSpaces(TRuleContext& ctx);
void RuleAddMissingSpaces(TRuleContext& ctx);
void RuleNoBreakSpaces(TRuleContext& ctx);

}  // namespace qlx
