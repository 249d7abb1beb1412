// A scroll bar with a proportional thumb: the page size tells the toolkit how much of the
// range one view shows, and scrolling takes the full 32-bit thumb position. The rules here
// are toolkit-free; a form's scroll bar shows them through SetScrollPage and SetValue.
#pragma once

#include <cstdint>
#include <functional>

namespace qlx {

enum class TScrollCode : uint8_t {
  LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll,
};

class TScrollBar95 {
 public:
  int32_t Min = 0;
  int32_t Max = 100;
  int32_t SmallChange = 1;
  int32_t LargeChange = 1;

  int32_t Position() const { return FPosition; }
  // Clamped to Min..Max; fires OnChange when the position moves.
  void SetPosition(int32_t position);
  int32_t PageSize() const { return FPageSize; }
  void SetPageSize(int32_t pageSize);
  // A scroll request; `trackPosition` is the thumb's position for the thumb codes.
  void Scroll(TScrollCode code, int32_t trackPosition = 0);

  std::function<void()> OnChange;
  // The toolkit's scroll bar takes the page (for instance TForm::SetScrollPage).
  std::function<void(int32_t pageSize)> OnPageSize;

 private:
  int32_t FPosition = 0;
  int32_t FPageSize = 18;
};

}  // namespace qlx
