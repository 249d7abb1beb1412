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

// It stands while the fetch runs: the close box and Esc do not take it away, and its text is
// shown whole.
TEST(ContactingHostWindow, StaysOpenWithItsWholeTextUntilItGoes) {
  TContactingHostWindow window("Check for Updates", "https://127.0.0.1:8443/files/valid");
  platform::TForm& form = window.Form();
  EXPECT_TRUE(form.IsOpen());
  EXPECT_EQ(form.Text("ContactingLbl"), "Contacting remote host 127.0.0.1. Please wait...");
  form.CloseBox();
  EXPECT_TRUE(form.IsOpen());
  const TRect label = form.ControlBounds("ContactingLbl");
  EXPECT_GE(label.Width(), form.PreferredSize("ContactingLbl").Width);
  EXPECT_GT(label.Left, 0);
  EXPECT_LE(label.Right, form.ClientSize().Width - label.Left);
}

}  // namespace
}  // namespace qlx
