// Font files for embedding, read from the pinned Liberation and DejaVu files, from
// collections built here out of them, and from damaged copies.
#include "engine/model/fonts/FontFileScan.h"

#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qlx {
namespace {

const String kLiberation = u"/usr/share/fonts/truetype/liberation2/";
const String kDejaVu = u"/usr/share/fonts/truetype/dejavu/";

// ASSERT macros can't be used in a function that returns a value, so a failed read is recorded
// with EXPECT and an empty string comes back.
std::string ReadFile(const String& path) {
  auto data = platform::ReadWholeFile(path);
  EXPECT_TRUE(data) << platform::Utf16ToUtf8(path);
  return data ? *data : std::string();
}

String WriteScratch(const std::string& folder, const std::string& name, const std::string& data) {
  const String path = platform::Utf8ToUtf16(folder + "/" + name);
  EXPECT_TRUE(platform::ReplaceFileAtomically(path, data));
  return path;
}

// Font files store numbers with the high byte first. The cast to uint8_t matters where char is
// signed: a byte of 0x80 would otherwise widen to 0xFFFFFF80 and spoil the higher bits. Four bytes
// must exist from the given position on.
uint32_t U32(const std::string& d, size_t at) {
  return (uint32_t(uint8_t(d[at])) << 24) | (uint32_t(uint8_t(d[at + 1])) << 16) | (uint32_t(uint8_t(d[at + 2])) << 8) |
         uint8_t(d[at + 3]);
}
void PutU32(std::string& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + size_t(i)] = char(v >> (24 - 8 * i));
}

// A collection of whole fonts: each font's table offsets move by where the font now starts.
std::string MakeCollection(const std::vector<std::string>& fonts) {
  // The header is a 4-byte tag, a 4-byte version, a 4-byte count and one 4-byte offset per font,
  // so 20 bytes for two fonts. The version needs its explicit length because the literal contains
  // zero bytes, at which a plain conversion would stop.
  std::string out = std::string("ttcf") + std::string("\x00\x01\x00\x00", 4) + std::string(4 + 4 * fonts.size(), '\0');
  PutU32(out, 8, uint32_t(fonts.size()));
  for (size_t i = 0; i < fonts.size(); ++i) {
    while (out.size() % 4) out += '\0';
    // Taken after the padding, so each font starts on a multiple of four.
    const size_t base = out.size();
    PutU32(out, 12 + 4 * i, uint32_t(base));
    std::string font = fonts[i];
    // The table count is a 16-bit number at byte 4 of the font, again high byte first.
    const size_t tables = (uint8_t(font[4]) << 8) | uint8_t(font[5]);
    // Table records are 16 bytes each after a 12-byte header, with the offset 8 bytes in. Offsets
    // count from the start of the file, not of the font: with a base of 16, a table at 300 must be
    // listed at 316.
    for (size_t t = 0; t < tables; ++t) PutU32(font, 12 + t * 16 + 8, U32(font, 12 + t * 16 + 8) + uint32_t(base));
    out += font;
  }
  return out;
}


TEST(FontFileScan, FacesGetAllFourStylesFromTheirFiles) {
  // The order is mixed on purpose, since the faces must come out sorted by name and then style
  // whatever the input order. DejaVu Sans gets no italic files here, so its styles 2 and 3 have to
  // be filled from another file; bold italic takes the regular one although a bold one is present.
  const std::vector<String> paths = {kLiberation + u"LiberationSans-Regular.ttf", kLiberation + u"LiberationSans-Bold.ttf",
                                     kDejaVu + u"DejaVuSans.ttf", kDejaVu + u"DejaVuSans-Bold.ttf",
                                     kLiberation + u"LiberationSans-Italic.ttf",
                                     kLiberation + u"LiberationSans-BoldItalic.ttf"};
  std::vector<TFontFileFace> faces;
  std::vector<TFontFileEntry> files;
  ScanFontFileList(paths, faces, files);
  struct Expected {
    const char16_t* Name;
    String Path;
    uint8_t Style;
  } expected[] = {
      {u"DejaVu Sans", paths[2], 0},     {u"DejaVu Sans", paths[3], 1},
      {u"DejaVu Sans", paths[2], 2},     {u"DejaVu Sans", paths[2], 3},  // stand-ins: the regular file
      {u"Liberation Sans", paths[0], 0}, {u"Liberation Sans", paths[1], 1},
      {u"Liberation Sans", paths[4], 2}, {u"Liberation Sans", paths[5], 3},
  };
  ASSERT_EQ(faces.size(), std::size(expected));
  for (size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(faces[i].Name, expected[i].Name);
    // Stops the test before a bad index is used below. A negative File turns into a huge size_t
    // and fails here too.
    ASSERT_LT(size_t(faces[i].File), files.size());
    EXPECT_EQ(files[size_t(faces[i].File)].Path, expected[i].Path);
    EXPECT_EQ(files[size_t(faces[i].File)].Style, expected[i].Style);
    EXPECT_EQ(files[size_t(faces[i].File)].FaceIndex, 0);
  }
}

TEST(FontFileScan, InstalledFilesGiveEveryFaceFourStyles) {
  std::vector<TFontFileFace> faces;
  std::vector<TFontFileEntry> files;
  ScanFontFiles(faces, files);
  // Other fonts may be installed as well, so styles are gathered per name and only the families
  // listed below are checked.
  std::map<String, std::set<uint8_t>> styles;
  for (const TFontFileFace& face : faces) styles[face.Name].insert(files.at(size_t(face.File)).Style);
  for (const char16_t* name : {u"Liberation Sans", u"Liberation Serif", u"Liberation Mono", u"DejaVu Sans",
                               u"DejaVu Sans Mono", u"DejaVu Serif"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(name));
    EXPECT_EQ(styles[name], (std::set<uint8_t>{0, 1, 2, 3}));
  }
  // Neighbours may be equal because one name appears once for each of its styles. The comparison
  // ignores case, as the sorting does.
  for (size_t i = 1; i < faces.size(); ++i)
    EXPECT_LE(platform::ToLower(faces[i - 1].Name), platform::ToLower(faces[i].Name));
}

TEST(FontFileScan, CollectionsListEachFontWithItsIndex) {
  const std::string folder = test::MakeScratchFolder();
  const std::string serif = ReadFile(kLiberation + u"LiberationSerif-Bold.ttf");
  const std::string mono = ReadFile(kDejaVu + u"DejaVuSansMono.ttf");
  // The serif font is bold and the mono font regular, so each family has a single real style and
  // the other three must be filled from it, with the same file and the same face index.
  const String path = WriteScratch(folder, "pair.ttc", MakeCollection({serif, mono}));
  std::vector<TFontFileFace> faces;
  std::vector<TFontFileEntry> files;
  ScanFontFileList({path}, faces, files);
  std::map<String, std::map<uint8_t, TFontFileEntry>> byName;
  for (const TFontFileFace& face : faces) {
    const TFontFileEntry& file = files.at(size_t(face.File));
    byName[face.Name][file.Style] = file;
  }
  ASSERT_EQ(byName.size(), 2u);
  EXPECT_EQ(byName[u"Liberation Serif"][1].FaceIndex, 0);
  EXPECT_EQ(byName[u"Liberation Serif"][0].FaceIndex, 0);  // stands in from the bold font
  EXPECT_EQ(byName[u"Liberation Serif"][0].Path, path);
  EXPECT_EQ(byName[u"DejaVu Sans Mono"][0].FaceIndex, 1);
  EXPECT_EQ(byName[u"DejaVu Sans Mono"][3].FaceIndex, 1);
}

TEST(FontFileScan, DamagedFilesAreSkippedWithoutReadingPastTheirEnd) {
  const std::string folder = test::MakeScratchFolder();
  const std::string font = ReadFile(kLiberation + u"LiberationMono-Regular.ttf");
  // Guarantees that every fixed length below really cuts the file and that the header bytes read
  // later exist.
  ASSERT_GT(font.size(), 4000u);
  std::vector<String> paths;
  // The lengths fall on and around the edges of the structure: 3 and 4 around the tag, 11 and 12
  // around the end of the header. A length of 100 ends inside the table record that starts at 12 +
  // 5 * 16 = 92.
  for (size_t length : {size_t(0), size_t(3), size_t(4), size_t(11), size_t(12), size_t(100), size_t(400), size_t(1000),
                        font.size() / 2, font.size() - 1})
    paths.push_back(WriteScratch(folder, "cut" + std::to_string(length) + ".ttf", font.substr(0, length)));
  // A collection that claims far more fonts than it holds, and one whose offset points away.
  std::string huge = MakeCollection({font});
  // Byte 8 holds the font count. Only one real offset follows, so a reader that believes the count
  // goes on to take font data for offsets.
  PutU32(huge, 8, 0xFFFFFFFF);
  paths.push_back(WriteScratch(folder, "huge.ttc", huge));
  std::string away = MakeCollection({font});
  // Byte 12 holds the first font's offset. Adding as little as 16 to 0xFFFFFFF0 wraps to 0 in 32
  // bits, so a bounds check that adds first would let it through.
  PutU32(away, 12, 0xFFFFFFF0);
  paths.push_back(WriteScratch(folder, "away.ttc", away));
  // A directory entry whose table runs past the end.
  std::string longTable = font;
  const size_t tables = (uint8_t(font[4]) << 8) | uint8_t(font[5]);
  // The table length lies 12 bytes into the record. Only the name table is altered, which leaves
  // the font without a readable name.
  for (size_t t = 0; t < tables; ++t)
    if (font.substr(12 + t * 16, 4) == "name") PutU32(longTable, 12 + t * 16 + 12, 0x7FFFFFFF);
  paths.push_back(WriteScratch(folder, "longname.ttf", longTable));
  paths.push_back(platform::Utf8ToUtf16(folder + "/missing.ttf"));

  std::vector<TFontFileFace> faces;
  std::vector<TFontFileEntry> files;
  ScanFontFileList(paths, faces, files);
  // Only the copy short of its last byte (its name and head tables lie before the cut) and
  // the huge collection still hold a real font; the collection's bogus offsets that happen
  // to point at that font again do not list it twice.
  std::set<String> names;
  for (const TFontFileFace& face : faces) names.insert(face.Name);
  EXPECT_EQ(names, (std::set<String>{u"Liberation Mono"}));
  std::set<std::pair<String, int32_t>> regular;
  for (const TFontFileEntry& file : files)
    if (file.Style == 0) regular.insert({file.Path, file.FaceIndex});
  const String cutByOne = platform::Utf8ToUtf16(folder + "/cut" + std::to_string(font.size() - 1) + ".ttf");
  // The last four paths are huge.ttc, away.ttc, longname.ttf and missing.ttf, so size() - 4 is the
  // huge collection. Adding another path at the end shifts this index.
  EXPECT_EQ(regular, (std::set<std::pair<String, int32_t>>{{cutByOne, 0}, {paths[paths.size() - 4], 0}}));
}

}  // namespace
}  // namespace qlx
