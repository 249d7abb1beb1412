// Reading the clip reference typed before the caret: how many asterisks choose clips, folders
// or the current folder's clips, where the typed range starts, and the references too short or
// with too many asterisks to be one.
#include "platform/Unicode.h"
#include "ui/document/popups/ClipNamePopup.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

struct TReferenceCase {
  const char16_t* Typed;
  bool Found;
  TClipMatchMode Mode = TClipMatchMode::Files;
  const char16_t* Name = u"";
  int32_t Start = 0;
};

TEST(ClipReferenceTest, TheAsterisksBeforeTheCaretChooseWhatIsListed) {
  const TReferenceCase cases[] = {
      {u"Dear *reg", true, TClipMatchMode::Files, u"reg", 5},
      {u"Dear *re", false},                  // two letters are too few
      {u"**let", true, TClipMatchMode::Folders, u"let", 0},
      {u"**le", false},
      {u"x ***", true, TClipMatchMode::CurrentFolderFiles, u"", 2},  // the whole current folder
      {u"***ab", true, TClipMatchMode::CurrentFolderFiles, u"ab", 0},
      {u"****reg", false},                   // four asterisks are no reference
      {u"a*b *Kind regards", true, TClipMatchMode::Files, u"Kind regards", 4},  // the nearest asterisk counts
      {u"no reference", false},
      {u"", false},
  };
  for (const TReferenceCase& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.Typed));
    const std::optional<TClipReference> ref = ReadClipReference(c.Typed);
    ASSERT_EQ(ref.has_value(), c.Found);
    if (!ref) continue;
    EXPECT_EQ(ref->Mode, c.Mode);
    EXPECT_EQ(ref->Name, String(c.Name));
    EXPECT_EQ(ref->Start, c.Start);
  }
}

}  // namespace
}  // namespace qlx
