/*
 * Decides whether writing a range in a text-only format would drop formatting, and puts that
 * question to the user. The range is first widened to whole paragraphs, then tested for properties
 * that vary within it, and only then scanned paragraph by paragraph for tags. The question is
 * skipped when nothing would be lost or when the document's flag says it was already asked.
 */
#include "engine/writers/saving/FormatLoss.h"

#include "engine/model/document/Doc.h"
#include "engine/model/paragraphs/Par.h"
#include "engine/model/paragraphs/TaggedText.h"
#include "engine/operations/formatting/InsertionFormat.h"
#include "engine/writers/plaintext/PlainTextDocSource.h"
#include "foundation/environment/FileTypes.h"
#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/interface/UiTexts.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {
namespace {

constexpr uint8_t kFormatLossMessageId = 2;
constexpr int kWidowControlProperty = 9;
// Also the exclusive end of the character comparison: properties 0 to 21 count, this one and any
// after it do not.
constexpr int kLanguageProperty = 22;

// A code not listed here, even an unknown one, is treated as able to lose formatting.
bool KeepsAllFormatting(int32_t format) {
  return format == kFormatRtf || format == kFormatDoc || format == kFormatDocx || format == kFormatCod;
}

// The range widened to whole paragraphs.
TDocRange WholeParagraphsOf(TDoc& doc, const TDocRange* range) {
  if (!range) return WholeMainStoryRange(doc);
  TDocRange whole = *range;
  whole.Start.Offset = 0;
  // Needs at least one paragraph, or the clamp's bounds would cross; with 5 paragraphs an end of
  // 12 becomes 4.
  const int32_t last = std::clamp(whole.End.Par, 0, doc.ParagraphCount() - 1);
  whole.End = {last, doc.Paragraph(last).Length};
  return whole;
}

// A property is undefined in the common format where the range disagrees on it, so formatting that
// is uniform throughout does not count as a loss.
bool HasMixedProperties(TDoc& doc, const TDocRange& range) {
  const TParFormat par = GetCommonParagraphFormat(doc, nullptr, &range);
  for (int n = 0; n < kParPropCount; ++n)
    if (n != kWidowControlProperty && IsParFormatFieldUndefined(par, n)) return true;
  const TCharFormat chars = GetCommonCharFormat(doc, nullptr, &range);
  for (int n = 0; n < kLanguageProperty; ++n)
    if (chars.Props[static_cast<size_t>(n)] == kUndefined32) return true;
  return false;
}

// Special characters other than the paragraph mark, breaks, cell and row ends, objects and
// field bounds have no plain-text form.
bool HoldsObjectsOrFields(const TPar& par) {
  bool found = false;
  ForEachTextItem(
      par.Text.Data(), par.Text.Size(), [](size_t, size_t, int32_t) { return true; },
      [&](size_t, const TTag& tag, int32_t) {
        const bool mark = tag.Kind == static_cast<uint8_t>(TTagKind::Special) &&
                          (tag.Value & 0xFF) == SpecialChar::ParagraphMark;
        // The paragraph mark is exempt from the object test only; a range tag always counts.
        if ((IsObjectTag(tag.Kind) && !mark) || IsRangeTag(tag.Kind)) found = true;
        return !found;
      });
  return found;
}

std::string FormatNameForQuestion(int32_t format) {
  return format >= 0 && format < kFormatCount ? std::string(DocFormatNames[static_cast<size_t>(format)]) : "";
}

// "%s" then "%s", and "%1:s" again for the second argument.
std::string FillFormatLossText(const std::string& file, const std::string& format) {
  std::string text = OptionalMessageText(kFormatLossMessageId);
  const auto replace = [&](const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
  };
  // Each call fills the first match only, so the order decides which slot gets which text.
  replace("%s", file);
  replace("%s", format);
  replace("%1:s", format);
  return text;
}

}  // namespace

bool WouldLoseFormatting(TDoc& doc, const TDocRange* range, int32_t format) {
  if (KeepsAllFormatting(format) || doc.ParagraphCount() == 0) return false;
  const TDocRange whole = WholeParagraphsOf(doc, range);
  if (HasMixedProperties(doc, whole)) return true;
  const int32_t last = std::min(whole.End.Par, doc.ParagraphCount() - 1);
  // The widening leaves the start paragraph unclamped, so a negative one is raised to 0 here.
  for (int32_t par = std::max(0, whole.Start.Par); par <= last; ++par)
    if (HoldsObjectsOrFields(doc.Paragraph(par))) return true;
  return false;
}

bool ConfirmFormatLoss(TDoc& doc, const TDocRange* range, int32_t format) {
  if (doc.ModeFlag(SaveMode::FormatLossAsked) || !WouldLoseFormatting(doc, range, format)) return false;
  // Set before the dialog opens, so either answer silences later questions, including those for
  // partial ranges; a partial save never sets it.
  if (!range) doc.SetModeFlag(SaveMode::FormatLossAsked, true);
  const std::string text = FillFormatLossText(platform::Utf16ToUtf8(doc.FileName), FormatNameForQuestion(format));
  return OptionalMessageDlg(text, TMsgDlgType::Confirm, kFormatLossMessageId) == ModalResult::No;
}

}  // namespace qlx
