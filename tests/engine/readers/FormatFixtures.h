// Small files of every detected format, built byte by byte with their real signatures: a
// zip package (stored or deflated parts), a compound file with a "WordDocument" stream (in
// regular sectors or in the mini stream), a Windows Write header and an encrypted-document
// header. Shared by the detection tests.
#pragma once

#include "foundation/packages/Crc32.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qlx::test {

// Overwrites bytes that already exist and does not grow the string, so at + 1 must lie inside it;
// the Append functions below make room first.
inline void PutLe16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}
inline void PutLe32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void AppendLe16(std::string& s, uint16_t v) {
  s.append(2, '\0');
  PutLe16(s, s.size() - 2, v);
}
inline void AppendLe32(std::string& s, uint32_t v) {
  s.append(4, '\0');
  PutLe32(s, s.size() - 4, v);
}

struct TZipPart {
  std::string Name;
  std::string Data;
  bool Deflated = false;  // as one stored deflate block, which every inflater reads
};

// Each part is recorded twice in one pass: its local header, name and data go to out, and a
// matching record goes to directory, which is appended once the parts are done. Sizes, checksum
// and offset must agree between the two, since a zip reader normally finds the parts through the
// directory.
inline std::string MakeZip(const std::vector<TZipPart>& parts) {
  std::string out;
  std::string directory;
  for (const TZipPart& part : parts) {
    std::string packed = part.Data;
    if (part.Deflated) {
      // A stored block is one byte marking the final block, the length, its complement and the raw
      // bytes. The 13 bytes of "<w:document/>" become 01 0D 00 F2 FF and the text, 18 in total.
      // The length has 16 bits, so a deflated part can hold at most 65535 bytes.
      packed = std::string(1, '\x01');
      AppendLe16(packed, static_cast<uint16_t>(part.Data.size()));
      AppendLe16(packed, static_cast<uint16_t>(~part.Data.size()));
      packed += part.Data;
    }
    // Taken before the local header is appended, as the directory has to point at the header's
    // first byte.
    const auto offset = static_cast<uint32_t>(out.size());
    const uint16_t method = part.Deflated ? 8 : 0;
    AppendLe32(out, 0x04034B50);
    AppendLe16(out, 20);
    AppendLe16(out, 0);
    AppendLe16(out, method);
    AppendLe32(out, 0);  // time, date
    AppendLe32(out, Crc32(part.Data));  // checked by the readers, not by the probe
    AppendLe32(out, static_cast<uint32_t>(packed.size()));
    AppendLe32(out, static_cast<uint32_t>(part.Data.size()));
    AppendLe16(out, static_cast<uint16_t>(part.Name.size()));
    AppendLe16(out, 0);
    out += part.Name;
    out += packed;

    AppendLe32(directory, 0x02014B50);
    AppendLe16(directory, 20);
    AppendLe16(directory, 20);
    AppendLe16(directory, 0);
    AppendLe16(directory, method);
    AppendLe32(directory, 0);
    AppendLe32(directory, Crc32(part.Data));
    AppendLe32(directory, static_cast<uint32_t>(packed.size()));
    AppendLe32(directory, static_cast<uint32_t>(part.Data.size()));
    AppendLe16(directory, static_cast<uint16_t>(part.Name.size()));
    AppendLe16(directory, 0);
    AppendLe16(directory, 0);
    AppendLe16(directory, 0);
    AppendLe16(directory, 0);
    AppendLe32(directory, 0);
    AppendLe32(directory, offset);
    directory += part.Name;
  }
  // Must be read before the directory is appended, while the end of out is still where the
  // directory will start.
  const auto dirOffset = static_cast<uint32_t>(out.size());
  out += directory;
  AppendLe32(out, 0x06054B50);
  AppendLe16(out, 0);
  AppendLe16(out, 0);
  AppendLe16(out, static_cast<uint16_t>(parts.size()));
  AppendLe16(out, static_cast<uint16_t>(parts.size()));
  AppendLe32(out, static_cast<uint32_t>(directory.size()));
  AppendLe32(out, dirOffset);
  AppendLe16(out, 0);
  return out;
}

inline const std::string kDocxContentTypes =
    "<?xml version=\"1.0\"?><Types><Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";

inline std::string MakeDocx(bool deflated = true) {
  return MakeZip({{"[Content_Types].xml", kDocxContentTypes, deflated}, {"word/document.xml", "<w:document/>", true}});
}

inline std::string MakeOdt(const std::string& mimetype = "application/vnd.oasis.opendocument.text") {
  // The mimetype part comes first and is stored, so its text appears unpacked at byte 38, after a
  // 30-byte header and the 8-byte name.
  return MakeZip({{"mimetype", mimetype, false}, {"content.xml", "<office:document-content/>", true}});
}

// A compound file with 512-byte sectors: FAT in sector 0, directory in sector 1, then the
// mini FAT and the mini stream when the Word stream is small, then the regular streams.
// The root has two children, "1Table" and "WordDocument", linked as a tiny tree.
inline std::string MakeCompoundFile(const std::string& wordStream, const std::string& streamName = "WordDocument") {
  constexpr uint32_t kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD;
  const bool mini = wordStream.size() < 4096;
  std::vector<std::string> sectors;
  std::vector<uint32_t> fat;
  // Cuts the data into 512-byte sectors, zero-fills the last one, links them in fat and returns
  // the first sector's number. Both vectors grow together, so fat[i] belongs to sectors[i]. The
  // 600-byte table stream takes two sectors, and empty data still takes one.
  auto addChain = [&](const std::string& data) -> uint32_t {
    const auto first = static_cast<uint32_t>(sectors.size());
    const size_t count = data.empty() ? 1 : (data.size() + 511) / 512;
    for (size_t i = 0; i < count; ++i) {
      std::string s = data.substr(std::min(data.size(), i * 512), 512);
      s.resize(512, '\0');
      sectors.push_back(s);
      fat.push_back(i + 1 < count ? first + static_cast<uint32_t>(i) + 1 : kEnd);
    }
    return first;
  };
  sectors.emplace_back(512, '\0');  // FAT, filled at the end
  fat.push_back(kFatSect);
  sectors.emplace_back(512, '\0');  // directory
  fat.push_back(kEnd);

  uint32_t miniFatStart = kEnd, miniStreamStart = kEnd, miniStreamSize = 0, wordStart = 0;
  if (mini) {
    std::string miniFat;
    // A stream of 100 bytes takes two 64-byte mini sectors. The longest one handled here, 4095
    // bytes, needs 64 entries or 256 bytes, so the mini FAT fits in one sector, which is the count
    // the header gives.
    const size_t miniSectors = (wordStream.size() + 63) / 64;
    for (size_t i = 0; i < miniSectors; ++i) AppendLe32(miniFat, i + 1 < miniSectors ? static_cast<uint32_t>(i + 1) : kEnd);
    miniFatStart = addChain(miniFat);
    std::string ministream = wordStream;
    ministream.resize(miniSectors * 64, '\0');
    miniStreamSize = static_cast<uint32_t>(ministream.size());
    miniStreamStart = addChain(ministream);
    // This counts in mini sectors from the start of the mini stream; the regular sector where that
    // stream begins goes into the root entry instead.
    wordStart = 0;
  } else {
    wordStart = addChain(wordStream);
  }
  const uint32_t tableStart = addChain(std::string(600, 't'));

  auto entry = [](const std::u16string& name, uint8_t type, uint32_t left, uint32_t right, uint32_t child,
                  uint32_t start, uint32_t size) {
    std::string e(128, '\0');
    for (size_t i = 0; i < name.size(); ++i) PutLe16(e, i * 2, name[i]);
    // The length is in bytes and includes the closing zero, so "Root Entry" gives 22.
    PutLe16(e, 0x40, static_cast<uint16_t>((name.size() + 1) * 2));
    e[0x42] = static_cast<char>(type);
    e[0x43] = 1;
    PutLe32(e, 0x44, left);
    PutLe32(e, 0x48, right);
    PutLe32(e, 0x4C, child);
    PutLe32(e, 0x74, start);
    PutLe32(e, 0x78, size);
    return e;
  };
  std::u16string wordName(streamName.begin(), streamName.end());
  // This refers into sectors, so no sector may be added while it is in use: growing the vector
  // could leave it dangling. Four entries of 128 bytes fill the sector exactly.
  std::string& dir = sectors[1];
  dir = entry(u"Root Entry", 5, kFree, kFree, 1, miniStreamStart, miniStreamSize) +
        entry(u"1Table", 2, kFree, 2, kFree, tableStart, 600) +
        entry(wordName, 2, kFree, kFree, kFree, wordStart, static_cast<uint32_t>(wordStream.size())) +
        std::string(128, '\0');
  // One FAT sector has 128 entries, so the file can describe at most 128 sectors, the FAT and the
  // directory among them.
  for (size_t i = 0; i < 128; ++i) PutLe32(sectors[0], i * 4, i < fat.size() ? fat[i] : kFree);

  std::string header(512, '\0');
  const std::string signature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  header.replace(0, 8, signature);
  PutLe16(header, 0x18, 0x3E);
  PutLe16(header, 0x1A, 3);
  PutLe16(header, 0x1C, 0xFFFE);
  PutLe16(header, 0x1E, 9);
  PutLe16(header, 0x20, 6);
  PutLe32(header, 0x2C, 1);
  PutLe32(header, 0x30, 1);
  PutLe32(header, 0x38, 4096);
  PutLe32(header, 0x3C, miniFatStart);
  PutLe32(header, 0x40, mini ? 1 : 0);
  PutLe32(header, 0x44, kEnd);
  // The first of 109 slots names sector 0 as the FAT; the others are marked free and run to the
  // end of the 512-byte header.
  PutLe32(header, 0x4C, 0);
  for (size_t i = 1; i < 109; ++i) PutLe32(header, 0x4C + i * 4, kFree);
  std::string out = header;
  for (const std::string& s : sectors) out += s;
  return out;
}

// The file information block's first words: the identifier and the version.
inline std::string MakeWordFib(uint16_t ident, uint16_t version, size_t size = 4096) {
  // The default size of 4096 is the smallest that MakeCompoundFile puts in regular sectors; a
  // shorter block goes to the mini stream.
  std::string fib(size, '\0');
  PutLe16(fib, 0, ident);
  PutLe16(fib, 2, version);
  return fib;
}

inline std::string MakeWrite(size_t size = 256, uint16_t ident = 0xBE31, uint16_t pages = 2) {
  // The filler is not zero, so fields that must be zero are written explicitly. The last field
  // ends at byte 98, which is the least size that works.
  std::string out(size, 'w');
  PutLe16(out, 0, ident);
  PutLe16(out, 2, 0);
  PutLe16(out, 4, 0xAB00);
  PutLe16(out, 96, pages);
  return out;
}

inline std::string MakeEncrypted(size_t size = 59) {
  std::string out = "987D Ttcad";
  // The filler follows the ten prefix characters; a size under ten would cut the prefix.
  out.resize(size, '\x5A');
  return out;
}

}  // namespace qlx::test
