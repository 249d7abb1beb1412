/*
 * Checks the reader for data plugin files, which hold a four-byte signature followed by sized,
 * named elements that may contain further elements. The helpers build such files byte by byte,
 * either well formed or with a false size, and the tests open them from disk or straight from
 * memory. A headless message box backend records what the user would have been told, so each test
 * can check both the result and the message. The last test covers where a plugin file is looked
 * for.
 */
#include "foundation/packages/DataPlugin.h"

#include "foundation/forms/MessageDialogs.h"
#include "platform/Files.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace qlx {
namespace {

constexpr uint32_t SchemeSignature = 0xAFE54C04;

// Writes the low byte first, whatever the byte order of the machine running the test.
Bytes Le32(uint32_t value) {
  Bytes out;
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
  return out;
}

// An element with the size the format asks for, or a given (possibly hostile) one.
Bytes Element(std::string_view name, std::string_view data, uint8_t kind = 1) {
  Bytes body;
  body += static_cast<char>(kind);
  body += static_cast<char>(name.size());
  body.append(name);
  body.append(data);
  return Le32(static_cast<uint32_t>(body.size())) + body;
}
// Builds a normal element, drops its correct four-byte size and puts the given one in front; the
// bytes after it stay as they were.
Bytes ElementWithSize(int32_t size, std::string_view name, std::string_view data) {
  return Le32(static_cast<uint32_t>(size)) + Element(name, data).substr(4);
}

Bytes SoundScheme() {
  return Le32(SchemeSignature) +
         Element("SOUND", Element("EVENT", "Open document") + Element("WAVE", Bytes("\x00\x01\x02wave", 7), 2)) +
         Element("SOUND", Element("EVENT", "Close document") + Element("WAVE", "zz")) + Element("", "");
}

class DataPluginTest : public ::testing::Test {
 protected:
  // The installed backend takes ownership of Boxes, and the raw pointer is kept only to read what
  // was shown. It must not be used once TearDown has put the previous backend back.
  void SetUp() override { Previous = InstallMessageBoxBackend(std::unique_ptr<IMessageBoxBackend>(Boxes)); }
  void TearDown() override { InstallMessageBoxBackend(std::move(Previous)); }
  THeadlessMessageBoxes* Boxes = new THeadlessMessageBoxes;
  std::unique_ptr<IMessageBoxBackend> Previous;
};

TEST_F(DataPluginTest, ReadsNestedElementsFromAFile) {
  const String path = platform::Utf8ToUtf16(test::MakeScratchFolder() + "/scheme.dat");
  ASSERT_TRUE(platform::ReplaceFileAtomically(path, SoundScheme()));
  TDataPlugin plugin;
  ASSERT_TRUE(plugin.Open(path, SchemeSignature));
  EXPECT_TRUE(Boxes->Shown.empty());
  const auto& top = plugin.Elements().Elements();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].Name, "SOUND");

  const auto first = TDPElementList::Nested(top[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ReadString("EVENT", "none"), "Open document");
  const TDPElement* wave = first->FindByName("WAVE");
  ASSERT_TRUE(wave);
  EXPECT_EQ(wave->Kind, 2);
  EXPECT_EQ(wave->DataSize(), 7u);
  EXPECT_EQ(wave->ReadDataAsString(), Bytes("\x00\x01\x02wave", 7));
  char part[16] = {};
  // Reading from offset 3 of 7 bytes leaves 4, although the buffer has room for 16. Offset 7 is
  // the end of the data and gives 0 bytes.
  EXPECT_EQ(wave->ReadDataAt(3, part, sizeof part), 4u);  // limited to the element's data
  EXPECT_EQ(std::string_view(part, 4), "wave");
  EXPECT_EQ(wave->ReadDataAt(7, part, 1), 0u);

  const auto second = TDPElementList::Nested(top[1]);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->ReadString("EVENT", ""), "Close document");
  // Names compare exactly: another case is not found and the default comes back.
  EXPECT_EQ(second->FindByName("event"), nullptr);
  EXPECT_EQ(second->ReadString("event", "default"), "default");
  // Size 2 with no name: no name, no data, and an empty name finds it.
  const TDPElement* empty = plugin.Elements().FindByName("");
  ASSERT_TRUE(empty);
  // The search returns a pointer to the element held in the plugin's list, not a copy, so the
  // result is good only while the plugin keeps that list.
  EXPECT_EQ(empty, &top[2]);
  EXPECT_EQ(empty->DataSize(), 0u);
}

// A size counts from the end of its own field, so -4 leads back to the start of the same element.
// In the one-byte overrun, the body of B has 1 + 1 + 1 + 3 = 6 bytes and claims 7. Size 3 leaves a
// single byte for the four-letter name, and size 0 cannot hold even the kind and name length.
TEST_F(DataPluginTest, HostileSizesAreRejected) {
  const Bytes sig = Le32(SchemeSignature);
  const Bytes good = Element("A", "data");
  const struct {
    const char* Name;
    Bytes File;
    bool Valid;
  } cases[] = {
      {"signature only", sig, true},
      {"one good element", sig + good, true},
      {"wrong signature", Le32(0x12345678) + good, false},
      {"shorter than the signature", sig.substr(0, 3), false},
      {"negative size", sig + good + ElementWithSize(-6, "B", "x"), false},
      {"size -4 would loop on the same element", sig + ElementWithSize(-4, "", ""), false},
      {"largest size", sig + ElementWithSize(0x7FFFFFFF, "B", "x"), false},
      {"runs one byte past the end", sig + good + ElementWithSize(7, "B", "xxx"), false},
      {"size too small for its name", sig + ElementWithSize(3, "NAME", ""), false},
      {"size zero", sig + ElementWithSize(0, "", "") + good, false},
      {"size field cut off", sig + good + Bytes("\x02\x00", 2), false},
      {"element header cut off", sig + good + Le32(2) + "\x01", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    // The cases share one recorder, so messages from the case before must go or the count of one
    // would fail.
    Boxes->Shown.clear();
    TDataPlugin plugin;
    EXPECT_EQ(plugin.OpenBytes(u"/x/hostile.dat", test.File, SchemeSignature), test.Valid);
    if (test.Valid) {
      EXPECT_TRUE(Boxes->Shown.empty());
    } else {
      ASSERT_EQ(Boxes->Shown.size(), 1u);
      EXPECT_EQ(Boxes->Shown[0].Text, "File \"/x/hostile.dat\" is not a valid data plugin.");
      // Rejection covers the whole file: the good element that comes before a bad one in several
      // cases is not kept either.
      EXPECT_TRUE(plugin.Elements().Elements().empty());
    }
  }
}

TEST_F(DataPluginTest, NestedListsMustStayInsideTheirElement) {
  // The inner element claims more than its parent holds, though the file has the bytes.
  const Bytes inner = ElementWithSize(40, "IN", "abc");
  const Bytes file = Le32(SchemeSignature) + Element("OUTER", inner) + Element("PAD", Bytes(64, 'p'));
  TDataPlugin plugin;
  ASSERT_TRUE(plugin.OpenBytes(u"nested", file, SchemeSignature));
  EXPECT_FALSE(TDPElementList::Nested(plugin.Elements().Elements()[0]));
  // A data range that is text, not elements, is refused rather than misread.
  EXPECT_FALSE(TDPElementList::Nested(plugin.Elements().Elements()[1]));
}

TEST_F(DataPluginTest, MissingFileAndFolderFallback) {
  const std::string folder = test::MakeScratchFolder();
  const std::string documents = test::MakeScratchFolder();
  TDataPlugin plugin;
  const String missing = platform::Utf8ToUtf16(folder + "/missing.dat");
  EXPECT_FALSE(plugin.Open(missing, SchemeSignature));
  ASSERT_EQ(Boxes->Shown.size(), 1u);
  EXPECT_EQ(Boxes->Shown[0].Text, "Cannot open file \"" + folder + "/missing.dat\".");

  const String docs = platform::Utf8ToUtf16(documents + "/");
  // With the file in neither place, the path comes back unchanged.
  EXPECT_EQ(ResolveDataPluginPath(missing, docs), missing);
  ASSERT_TRUE(platform::ReplaceFileAtomically(docs + u"missing.dat", SoundScheme()));
  EXPECT_EQ(ResolveDataPluginPath(missing, docs), docs + u"missing.dat");
  // A file that exists where it was named is used as it is.
  ASSERT_TRUE(platform::ReplaceFileAtomically(missing, SoundScheme()));
  EXPECT_EQ(ResolveDataPluginPath(missing, docs), missing);
}

}  // namespace
}  // namespace qlx
