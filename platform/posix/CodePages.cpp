#include "platform/CodePages.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <string>
#include <unordered_map>

namespace qlx::platform {

namespace {

int gAnsiCodePage = 1252;

constexpr char16_t kReplacement = 0xFFFD;

// glibc's name for each code page that goes through iconv.
const char* IconvName(int codePage) {
  switch (codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case kCodePageMacRoman: return "MACINTOSH";
    // The Mac pages of the East Asian scripts extend the same national standards as their
    // Windows counterparts; glibc has them under those names only.
    case 10001: return "SHIFT_JIS";
    case 10002: return "BIG5";
    case 10003: return "EUC-KR";
    case 10007: return "MAC-CYRILLIC";
    case 10008: return "EUC-CN";
    case 10017: return "MACUKRAINIAN";
    case 10029: return "MAC-CENTRALEUROPE";
    case 10079: return "MAC-IS";
    // The ISO pages and KOI8, in which the desktop's older dictionaries are written.
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    default: return nullptr;
  }
}

enum class Direction { Decode, Encode };

// Opening a converter loads a gconv module, so each thread keeps the ones it used.
class TConverterCache {
 public:
  ~TConverterCache() {
    for (auto& [key, cd] : Converters) ::iconv_close(cd);
  }

  // The converter reset to its initial state, or nullptr when glibc lacks the code page.
  iconv_t Get(int codePage, Direction direction) {
    const int key = codePage * 2 + (direction == Direction::Encode ? 1 : 0);
    auto found = Converters.find(key);
    if (found == Converters.end()) {
      const char* name = IconvName(codePage);
      if (!name) return nullptr;
      iconv_t cd = direction == Direction::Decode ? ::iconv_open("UTF-16LE", name) : ::iconv_open(name, "UTF-16LE");
      if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
      found = Converters.emplace(key, cd).first;
    }
    ::iconv(found->second, nullptr, nullptr, nullptr, nullptr);
    return found->second;
  }

 private:
  std::unordered_map<int, iconv_t> Converters;
};

iconv_t Converter(int codePage, Direction direction) {
  thread_local TConverterCache cache;
  return cache.Get(codePage, direction);
}

void SetFlag(bool* flag, bool value) {
  if (flag) *flag = value;
}

// UTF-16LE bytes as iconv writes them, appended as code units whatever the host order.
void AppendUtf16Le(String& out, const char* bytes, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2)
    out += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
}

std::string ToUtf16LeBytes(StringView text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

String DecodeSymbol(std::string_view bytes) {
  String out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const auto value = static_cast<uint8_t>(b);
    out += static_cast<char16_t>(value < 0x20 ? value : 0xF000 + value);
  }
  return out;
}

Bytes EncodeSymbol(StringView text, bool* unmappable) {
  Bytes out;
  for (char16_t c : text) {
    if (c < 0x20 || (c >= 0xF020 && c <= 0xF0FF)) {
      out += static_cast<char>(c & 0xFF);
    } else {
      out += '?';
      SetFlag(unmappable, true);
    }
  }
  return out;
}

// Runs the whole input through the converter and flushes it, handing each piece of output to
// `append`. Where the converter stops at input it cannot take, `skipBad` writes what stands
// for it and says how many input bytes it covers; conversion goes on after them. Any other
// failure ends the run with what was converted so far.
template <class TAppend, class TSkipBad>
void RunConverter(iconv_t cd, char* in, size_t inLeft, TAppend append, TSkipBad skipBad) {
  char buffer[4096];
  bool flushing = false;
  for (;;) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = flushing ? ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                   : ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const int code = result == static_cast<size_t>(-1) ? errno : 0;
    append(buffer, static_cast<size_t>(outPtr - buffer));
    if (code == E2BIG) continue;
    if (code == EILSEQ || code == EINVAL) {
      if (flushing || inLeft == 0) break;
      const size_t skip = std::min(inLeft, skipBad(static_cast<const char*>(in)));
      in += skip;
      inLeft -= skip;
      continue;
    }
    if (code != 0 || flushing) break;
    if (inLeft == 0) flushing = true;
  }
}

}  // namespace

bool IsSupportedCodePage(int codePage) {
  if (codePage == kCodePageUtf8 || codePage == kCodePageSymbol) return true;
  return Converter(codePage, Direction::Decode) != nullptr;
}

String DecodeCodePage(int codePage, std::string_view bytes, bool* unmappable) {
  SetFlag(unmappable, false);
  if (codePage == kCodePageSymbol) return DecodeSymbol(bytes);
  if (codePage == kCodePageUtf8) {
    String text = Utf8ToUtf16(bytes);
    // The UTF-8 decoder replaces bad bytes silently; only well-formed input comes back
    // unchanged from the way back.
    if (unmappable) *unmappable = Utf16ToUtf8(text) != bytes;
    return text;
  }
  String out;
  if (bytes.empty()) return out;
  iconv_t cd = Converter(codePage, Direction::Decode);
  if (!cd) {
    if (!bytes.empty()) {
      out += kReplacement;
      SetFlag(unmappable, true);
    }
    return out;
  }
  out.reserve(bytes.size());
  // Every page here keeps ASCII as it is, and readers hand over mostly ASCII runs: those skip
  // the converter.
  if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<uint8_t>(b) < 0x80; })) {
    for (const char b : bytes) out += static_cast<char16_t>(b);
    return out;
  }
  RunConverter(
      cd, const_cast<char*>(bytes.data()), bytes.size(),
      [&](const char* piece, size_t size) { AppendUtf16Le(out, piece, size); },
      [&](const char*) {
        // A byte the code page does not define, or a lead byte cut off by the end of the
        // input: one replacement character for it, then carry on after it.
        out += kReplacement;
        SetFlag(unmappable, true);
        return size_t{1};
      });
  return out;
}

Bytes EncodeCodePage(int codePage, StringView text, bool* unmappable) {
  SetFlag(unmappable, false);
  if (codePage == kCodePageSymbol) return EncodeSymbol(text, unmappable);
  if (codePage == kCodePageUtf8) {
    // A lone surrogate has no UTF-8 form: '?' as for any other code page.
    String clean(text);
    for (size_t i = 0; i < clean.size(); ++i) {
      if (IsHighSurrogate(clean[i]) && i + 1 < clean.size() && IsLowSurrogate(clean[i + 1])) {
        ++i;
      } else if (IsHighSurrogate(clean[i]) || IsLowSurrogate(clean[i])) {
        clean[i] = u'?';
        SetFlag(unmappable, true);
      }
    }
    return Utf16ToUtf8(clean);
  }
  Bytes out;
  if (text.empty()) return out;
  iconv_t cd = Converter(codePage, Direction::Encode);
  if (!cd) {
    out.assign(text.size(), '?');
    SetFlag(unmappable, !text.empty());
    return out;
  }
  std::string source = ToUtf16LeBytes(text);
  RunConverter(
      cd, source.data(), source.size(), [&](const char* piece, size_t size) { out.append(piece, size); },
      [&](const char* at) {
        // The character at `at` has no byte form here (or is a lone surrogate): a '?' for the
        // whole character, a pair of surrogates counting as one.
        const size_t unit = static_cast<size_t>(at - source.data()) / 2;
        const bool pair = unit + 1 < text.size() && IsHighSurrogate(text[unit]) && IsLowSurrogate(text[unit + 1]);
        out += '?';
        SetFlag(unmappable, true);
        return size_t{pair ? 4u : 2u};
      });
  return out;
}

int SystemAnsiCodePage() { return gAnsiCodePage; }

void SetSystemAnsiCodePage(int codePage) {
  if (codePage != kCodePageSymbol && IsSupportedCodePage(codePage)) gAnsiCodePage = codePage;
}

int CodePageFromCharsetName(std::string_view name) {
  std::string upper;
  for (const char c : name) {
    if (c == ' ' || c == '\t' || c == '\r') continue;
    upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  if (upper == "UTF-8" || upper == "UTF8") return kCodePageUtf8;
  if (upper == "KOI8-R") return 20866;
  if (upper == "KOI8-U") return 21866;
  for (const std::string_view prefix : {"MICROSOFT-CP", "CP", "WINDOWS-"}) {
    if (upper.rfind(prefix, 0) != 0) continue;
    const int number = std::atoi(upper.c_str() + prefix.size());
    return number >= 1250 && number <= 1258 ? number : 0;
  }
  for (const std::string_view prefix : {"ISO8859-", "ISO-8859-"}) {
    if (upper.rfind(prefix, 0) != 0) continue;
    const int part = std::atoi(upper.c_str() + prefix.size());
    const int page = 28590 + part;
    return IconvName(page) ? page : 0;
  }
  return 0;
}

int CodePageFromCharset(int charset) {
  switch (charset) {
    case 0: return 1252;
    case 1: return SystemAnsiCodePage();
    case 2: return kCodePageSymbol;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

int MacCodePageFromCharset(int charset) {
  switch (charset) {
    case 77: return kCodePageMacRoman;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 88: return 10029;
    case 89: return 10007;
    default: return 0;
  }
}

bool IsMacCodePage(int codePage) { return codePage >= kCodePageMacRoman && codePage < 10100; }

}  // namespace qlx::platform
