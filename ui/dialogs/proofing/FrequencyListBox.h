// The Overused Words window's frequency list: one line per word or phrase, the entry at the
// left cut with "..." before its number of occurrences, which stands bold at the right, an
// unwanted entry in red. A line cut that way shows whole in a hint laid over it, in the
// tooltip colours, while the mouse rests on it; the hint goes when the mouse moves to a line
// shown whole or leaves the list, and when the list is clicked, scrolled or typed into.
#pragma once

#include "foundation/controls/ListBoxControl.h"
#include "proofing/overused/FrequencyList.h"

#include <memory>
#include <vector>

namespace qlx {

class TListRowHint;

class TFrequencyListBox final : public TListBoxControl {
 public:
  // `entries`: the window's list, which this one shows line by line.
  explicit TFrequencyListBox(const std::vector<TFrequencyEntry>& entries);
  ~TFrequencyListBox() override;

  // Whether the line of the entry needs more than the row's width to show whole.
  bool LineIsCut(int32_t index) const;
  // The hint shown now; null when none shows.
  const TListRowHint* ShownRowHint() const;
  // The line the hint shows (-1 when none shows).
  int32_t HintedLine() const { return ShownRowHint() ? HintLine : -1; }
  void HideRowHint();

  void OnMouseDown(platform::TMouseButton button, platform::TShiftState shift, TPoint point) override;
  void OnMouseMove(platform::TShiftState shift, TPoint point) override;
  void OnMouseLeave() override;
  void OnMouseWheel(int32_t delta, int32_t linesPerNotch, platform::TShiftState shift, TPoint point) override;
  bool OnKeyDown(const platform::TMappedKey& key, platform::TShiftState shift, bool autoRepeat) override;

 private:
  void UpdateRowHint(TPoint point);

  const std::vector<TFrequencyEntry>& Entries;
  std::unique_ptr<TListRowHint> RowHint;
  int32_t HintLine = -1;
};

}  // namespace qlx
