#include "ui/shell/help/ContactingHostWindow.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

TEST(ContactingHostWindow, NamesTheHostOfTheAddress) {
  const struct {
    const char* Address;
    const char* Host;
  } cases[] = {
      {"https://updates.example.org/quillora/update.txt", "updates.example.org"},
      {"https://127.0.0.1:8443/files/valid", "127.0.0.1"},
      {"https://example.org", "example.org"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressHostName(c.Address), c.Host) << c.Address;
}

// It stands while the fetch runs, with its whole text and a Cancel button below it; it
// waits until the fetch is done, and the close box (as Esc and Cancel) gives up the wait.
TEST(ContactingHostWindow, ShowsItsWholeTextAndWaitsUntilDoneOrCancelled) {
  TContactingHostWindow window("Check for Updates", "https://127.0.0.1:8443/files/valid");
  platform::TForm& form = window.Form();
  EXPECT_TRUE(form.IsOpen());
  EXPECT_EQ(form.Text("ContactingLbl"), "Contacting remote host 127.0.0.1. Please wait...");
  const TRect label = form.ControlBounds("ContactingLbl");
  EXPECT_GE(label.Width(), form.PreferredSize("ContactingLbl").Width);
  EXPECT_GT(label.Left, 0);
  EXPECT_LE(label.Right, form.ClientSize().Width - label.Left);
  const TRect cancel = form.ControlBounds("CancelBtn");
  EXPECT_GE(cancel.Top, label.Bottom);
  EXPECT_LE(cancel.Bottom, form.ClientSize().Height);
  int polls = 0;
  EXPECT_TRUE(window.WaitUntil([&] { return ++polls == 3; }));
  EXPECT_TRUE(form.IsOpen());
  form.CloseBox();
  EXPECT_FALSE(window.WaitUntil([] { return false; }));
}

}  // namespace
}  // namespace qlx
