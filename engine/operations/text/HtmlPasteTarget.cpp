/*
 * Keeps one unowned pointer that the setter replaces and the getter returns, null until first set.
 */
#include "engine/operations/text/HtmlPasteTarget.h"

namespace qlx {

namespace {
const THtmlPasteTarget* gCurrentHtmlPasteTarget = nullptr;
}  // namespace

void SetHtmlPasteTarget(const THtmlPasteTarget* target) { gCurrentHtmlPasteTarget = target; }

const THtmlPasteTarget* CurrentHtmlPasteTarget() { return gCurrentHtmlPasteTarget; }

}  // namespace qlx
