#include "foundation/text/XkbLayouts.h"

#include "foundation/interface/Resources.h"
#include "foundation/packages/XmlTree.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_map>

namespace qlx {

namespace {

// The largest symbols file of the data is about 120 KB and the rules about 250 KB: anything
// far beyond is not keyboard data.
constexpr uint64_t kMaxSymbolsFileBytes = 1u << 20;
constexpr uint64_t kMaxRulesFileBytes = 8u << 20;
// Include chains in the data are three or four deep and a layout reads a handful of files.
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxFilesPerLayout = 64;
constexpr std::size_t kMaxLayouts = 1000;
constexpr std::size_t kMaxNameLength = 64;

// XKB's names of the character keys, in the order of the layout tables.
constexpr std::array<std::string_view, kLayoutKeyCount> kXkbKeyNames = {
    "TLDE", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10", "AE11",
    "AE12", "AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10", "AD11",
    "AD12", "BKSL", "AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08", "AC09", "AC10",
    "AC11", "AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10"};

int XkbKeyIndex(std::string_view name) {
  for (std::size_t i = 0; i < kXkbKeyNames.size(); ++i)
    if (kXkbKeyNames[i] == name) return static_cast<int>(i);
  return -1;
}

// A dead key types its accent: the spacing form stands for it, as on the key's cap.
constexpr std::pair<std::string_view, char16_t> kDeadKeyAccents[] = {
    {"dead_grave", u'`'},       {"dead_acute", 0x00B4},     {"dead_circumflex", u'^'},  {"dead_tilde", u'~'},
    {"dead_macron", 0x00AF},    {"dead_breve", 0x02D8},     {"dead_abovedot", 0x02D9},  {"dead_diaeresis", 0x00A8},
    {"dead_abovering", 0x00B0}, {"dead_doubleacute", 0x02DD}, {"dead_caron", 0x02C7}, {"dead_cedilla", 0x00B8},
    {"dead_ogonek", 0x02DB},    {"dead_iota", 0x037A},      {"dead_belowdot", u'.'}};

const std::unordered_map<std::string_view, char16_t>& KeysymNames() {
  static const std::unordered_map<std::string_view, char16_t> names = [] {
    std::unordered_map<std::string_view, char16_t> table;
    const std::optional<std::string_view> data = FindResource("KEYSYMS", "KEYSYMNAMES");
    if (!data) return table;
    std::string_view rest = *data;
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      const std::string_view line = rest.substr(0, end);
      rest.remove_prefix(std::min(end + 1, rest.size()));
      const std::size_t space = line.find(' ');
      if (space == std::string_view::npos) continue;
      unsigned code = 0;
      const std::string_view hex = line.substr(space + 1);
      if (std::from_chars(hex.data(), hex.data() + hex.size(), code, 16).ec != std::errc() || code > 0xFFFF) continue;
      table.emplace(line.substr(0, space), static_cast<char16_t>(code));
    }
    return table;
  }();
  return names;
}

// A hexadecimal number of at most eight digits; -1 otherwise.
int64_t HexValue(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return -1;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

char16_t BmpCharacter(int64_t code) {
  const bool usable = code >= 0x20 && code <= 0xFFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0x7F &&
                      !(code >= 0x80 && code < 0xA0) && code != kNoLayoutCharacter;
  return usable ? static_cast<char16_t>(code) : kNoLayoutCharacter;
}

std::optional<String> ReadBoundedFile(const String& path, uint64_t limit) {
  const std::optional<uint64_t> size = platform::FileSizeOf(path);
  if (!size || *size > limit) return std::nullopt;
  std::optional<Bytes> bytes = platform::ReadWholeFile(path);
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return platform::Utf8ToUtf16(*bytes);
}

// The names an include statement may give: a file and a variant of letters, digits, '_' and
// '-', never a path.
bool IsSafeXkbName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The text of a symbols file without its comments ("//" and "#" to the end of the line),
// in bytes: the data is ASCII outside comments and strings.
std::string WithoutXkbComments(const String& text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!inString && (c == u'#' || (c == u'/' && i + 1 < text.size() && text[i + 1] == u'/'))) {
      while (i < text.size() && text[i] != u'\n') ++i;
      out += '\n';
      continue;
    }
    if (c == u'"') inString = !inString;
    if (c == u'\n') inString = false;
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

bool IsXkbIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view TrimXkb(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The position just after the brace that closes the one at `open`; npos when unbalanced.
std::size_t AfterClosingBrace(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    else if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return std::string_view::npos;
}

struct TXkbBlock {
  std::string_view Name;
  std::string_view Body;
  bool Default = false;
};

// The file's xkb_symbols blocks with their names and bodies.
std::vector<TXkbBlock> XkbSymbolBlocks(std::string_view text) {
  std::vector<TXkbBlock> blocks;
  std::size_t at = 0, previousEnd = 0;
  while ((at = text.find("xkb_symbols", at)) != std::string_view::npos) {
    const std::size_t open = text.find('{', at);
    const std::size_t quote = text.find('"', at);
    if (open == std::string_view::npos) break;
    TXkbBlock block;
    if (quote < open) {
      const std::size_t close = text.find('"', quote + 1);
      if (close == std::string_view::npos || close > open) break;
      block.Name = text.substr(quote + 1, close - quote - 1);
    }
    // The flags before the keyword ("default partial alphanumeric_keys") say which is the default.
    block.Default = text.substr(previousEnd, at - previousEnd).find("default") != std::string_view::npos;
    const std::size_t end = AfterClosingBrace(text, open);
    if (end == std::string_view::npos) break;
    block.Body = text.substr(open + 1, end - open - 2);
    blocks.push_back(block);
    at = previousEnd = end;
  }
  return blocks;
}

// Symbols files without their comments, by name; a file that does not read is kept empty.
using TXkbFileCache = std::unordered_map<std::string, std::string>;

class TXkbSymbolsReader {
 public:
  TXkbSymbolsReader(const String& root, TXkbFileCache& files, TKeyboardLayout& layout)
      : Root(root), Files(files), Layout(layout) {}

  bool ReadBlock(std::string_view file, std::string_view variant, int depth, bool onlyMissing) {
    if (depth > kMaxIncludeDepth || ++FilesRead > kMaxFilesPerLayout) return false;
    if (!IsSafeXkbName(file) || (!variant.empty() && !IsSafeXkbName(variant))) return false;
    auto [cached, added] = Files.try_emplace(std::string(file));
    if (added)
      if (const std::optional<String> raw = ReadBoundedFile(Root + u"/symbols/" + platform::Utf8ToUtf16(file), kMaxSymbolsFileBytes))
        cached->second = WithoutXkbComments(*raw);
    const std::string& text = cached->second;
    const std::vector<TXkbBlock> blocks = XkbSymbolBlocks(text);
    const TXkbBlock* chosen = nullptr;
    for (const TXkbBlock& block : blocks)
      if (variant.empty() ? block.Default : block.Name == variant) {
        chosen = &block;
        break;
      }
    if (!chosen && variant.empty() && !blocks.empty()) chosen = &blocks.front();
    if (!chosen) return false;
    ReadStatements(chosen->Body, depth, onlyMissing);
    return true;
  }

 private:
  // Statements end with ';' outside braces.
  void ReadStatements(std::string_view body, int depth, bool onlyMissing) {
    std::size_t start = 0;
    int braces = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '{') ++braces;
      else if (body[i] == '}') braces = std::max(0, braces - 1);
      else if (body[i] == ';' && braces == 0) {
        ReadStatement(TrimXkb(body.substr(start, i - start)), depth, onlyMissing);
        start = i + 1;
      }
    }
    // An include may stand without its ';' at the end of a block.
    ReadStatement(TrimXkb(body.substr(start)), depth, onlyMissing);
  }

  void ReadStatement(std::string_view statement, int depth, bool onlyMissing) {
    for (;;) {
      std::string_view word = statement.substr(0, statement.find_first_of(" \t\r\n\"<{"));
      const bool merge = word == "include" || word == "augment" || word == "override" || word == "replace";
      if (!merge) {
        if (word == "key") ReadKey(statement, onlyMissing);
        return;
      }
      const std::size_t quote = statement.find('"');
      if (quote == std::string_view::npos || statement.find_first_not_of(" \t\r\n", word.size()) != quote) {
        // "replace key <...>", "override key <...>", "augment key <...>".
        const bool augmentKey = word == "augment";
        statement = TrimXkb(statement.substr(word.size()));
        if (statement.substr(0, statement.find_first_of(" \t\r\n<")) == "key") ReadKey(statement, onlyMissing || augmentKey);
        return;
      }
      const std::size_t close = statement.find('"', quote + 1);
      if (close == std::string_view::npos) return;
      Include(statement.substr(quote + 1, close - quote - 1), depth, onlyMissing || word == "augment");
      // Includes end without ';': what follows on the next lines is a statement of its own.
      statement = TrimXkb(statement.substr(close + 1));
    }
  }

  // "pc+us(basic)|level3(ralt_switch)": each part in turn, its keys over the ones before.
  void Include(std::string_view spec, int depth, bool onlyMissing) {
    std::size_t start = 0;
    while (start <= spec.size()) {
      const std::size_t end = std::min(spec.find_first_of("+|", start), spec.size());
      std::string_view part = spec.substr(start, end - start);
      // A ":2" after a part places it in another group, which this reader leaves out.
      if (part.find(':') == std::string_view::npos) {
        std::string_view variant;
        if (const std::size_t open = part.find('('); open != std::string_view::npos) {
          const std::size_t close = part.find(')', open);
          if (close == std::string_view::npos) return;
          variant = part.substr(open + 1, close - open - 1);
          part = part.substr(0, open);
        }
        ReadBlock(part, variant, depth + 1, onlyMissing);
      }
      start = end + 1;
    }
  }

  // key <AE01> { [ 1, exclam, ... ] }, or with type[Group1]=..., symbols[Group1]= [ ... ].
  void ReadKey(std::string_view statement, bool onlyMissing) {
    const std::size_t open = statement.find('<'), close = statement.find('>');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
    const int key = XkbKeyIndex(statement.substr(open + 1, close - open - 1));
    if (key < 0) return;
    const std::optional<std::string_view> list = FirstGroupSymbols(statement.substr(close + 1));
    if (!list) return;
    std::array<std::string_view, 2> levels{};
    std::size_t given = 0, start = 0;
    while (given < levels.size() && start <= list->size()) {
      const std::size_t comma = std::min(list->find(',', start), list->size());
      levels[given++] = TrimXkb(list->substr(start, comma - start));
      start = comma + 1;
    }
    const std::size_t k = static_cast<std::size_t>(key);
    if (onlyMissing && (Layout.Plain[k] != kNoLayoutCharacter || Layout.Shifted[k] != kNoLayoutCharacter)) return;
    // NoSymbol leaves the level as the keys read before defined it.
    const auto level = [](char16_t& slot, std::string_view name) {
      if (!name.empty() && name != "NoSymbol") slot = KeysymCharacter(name);
    };
    level(Layout.Plain[k], levels[0]);
    // A key of one level gives its character with Shift too.
    if (given == 1) Layout.Shifted[k] = Layout.Plain[k];
    else level(Layout.Shifted[k], levels[1]);
  }

  // The first group's list of keysyms in a key's braces: a bare "[ ... ]", or the one after
  // "symbols[Group1] =". Lists of other groups and of actions are passed over.
  static std::optional<std::string_view> FirstGroupSymbols(std::string_view body) {
    std::string_view identifier, index;
    for (std::size_t i = 0; i < body.size(); ++i) {
      const char c = body[i];
      if (IsXkbIdentifierChar(c)) {
        const std::size_t start = i;
        while (i < body.size() && IsXkbIdentifierChar(body[i])) ++i;
        identifier = body.substr(start, i - start);
        index = {};
        --i;
        continue;
      }
      if (c != '[') {
        if (c == ',' || c == '{') identifier = index = {};
        continue;
      }
      const std::size_t close = body.find(']', i);
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view inside = body.substr(i + 1, close - i - 1);
      std::size_t before = i;
      while (before > 0 && static_cast<unsigned char>(body[before - 1]) <= ' ') --before;
      const char previous = before > 0 ? body[before - 1] : '{';
      if (IsXkbIdentifierChar(previous)) {
        index = TrimXkb(inside);  // "symbols[Group1]": the group of what follows
      } else if (previous == '=') {
        const bool firstGroup = index.empty() || index == "Group1" || index == "group1";
        if (identifier == "symbols" && firstGroup) return inside;
        identifier = index = {};
      } else {
        return inside;
      }
      i = close;
    }
    return std::nullopt;
  }

  const String& Root;
  TXkbFileCache& Files;
  TKeyboardLayout& Layout;
  int FilesRead = 0;
};

// ISO 639-2 codes of the rules' language lists to the two-letter codes of locale names.
constexpr std::pair<std::string_view, std::string_view> kIso639Codes[] = {
    {"amh", "am"}, {"ara", "ar"}, {"aze", "az"}, {"bam", "bm"}, {"bel", "be"}, {"ben", "bn"}, {"bos", "bs"},
    {"bul", "bg"}, {"ces", "cs"}, {"cze", "cs"}, {"dan", "da"}, {"deu", "de"}, {"ger", "de"}, {"div", "dv"},
    {"dzo", "dz"}, {"ell", "el"}, {"gre", "el"}, {"eng", "en"}, {"epo", "eo"}, {"est", "et"}, {"fao", "fo"},
    {"fas", "fa"}, {"per", "fa"}, {"fin", "fi"}, {"fra", "fr"}, {"fre", "fr"}, {"heb", "he"}, {"hin", "hi"},
    {"hrv", "hr"}, {"hun", "hu"}, {"hye", "hy"}, {"arm", "hy"}, {"ind", "id"}, {"isl", "is"}, {"ice", "is"},
    {"ita", "it"}, {"jav", "jv"}, {"jpn", "ja"}, {"kat", "ka"}, {"geo", "ka"}, {"kaz", "kk"}, {"khm", "km"},
    {"kir", "ky"}, {"kor", "ko"}, {"lao", "lo"}, {"lav", "lv"}, {"lit", "lt"}, {"mkd", "mk"}, {"mac", "mk"},
    {"mlt", "mt"}, {"mon", "mn"}, {"mri", "mi"}, {"mao", "mi"}, {"mya", "my"}, {"bur", "my"}, {"nep", "ne"},
    {"nld", "nl"}, {"dut", "nl"}, {"nor", "nb"}, {"nob", "nb"}, {"pol", "pl"}, {"por", "pt"}, {"ron", "ro"},
    {"rum", "ro"}, {"rus", "ru"}, {"sin", "si"}, {"slk", "sk"}, {"slo", "sk"}, {"slv", "sl"}, {"spa", "es"},
    {"sqi", "sq"}, {"alb", "sq"}, {"srp", "sr"}, {"swa", "sw"}, {"swe", "sv"}, {"tgk", "tg"}, {"tha", "th"},
    {"tsn", "tn"}, {"tuk", "tk"}, {"tur", "tr"}, {"ukr", "uk"}, {"urd", "ur"}, {"uzb", "uz"}, {"vie", "vi"},
    {"wol", "wo"}, {"zho", "zh"}, {"chi", "zh"}};

// The layout's language: its first language code with the layout's name as the country
// ("de" of German gives de_DE, "at" gives de_AT), else the language's main country.
uint16_t XkbLayoutLanguage(std::string_view layout, std::string_view iso639) {
  std::string_view language;
  for (const auto& [three, two] : kIso639Codes)
    if (three == iso639) language = two;
  if (language.empty()) return 0;
  std::string country(layout);
  for (char& c : country) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (country.size() == 2)
    if (const uint16_t id = platform::LanguageIdFromLocaleName(std::string(language) + "_" + country)) return id;
  return platform::LanguageIdFromLocaleName(language);
}

}  // namespace

char16_t KeysymCharacter(std::string_view name) {
  if (name.empty() || name == "NoSymbol" || name == "VoidSymbol") return kNoLayoutCharacter;
  // "U20AC": the character itself.
  if (name.size() >= 5 && name[0] == 'U') {
    const int64_t code = HexValue(name.substr(1));
    if (code >= 0) return BmpCharacter(code);
  }
  // A keysym by number: Latin-1 keysyms are their characters, 0x01000000 + c is c.
  if (name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
    const int64_t value = HexValue(name.substr(2));
    if (value >= 0x01000000) return BmpCharacter(value - 0x01000000);
    if (value >= 0x20 && value <= 0xFF) return BmpCharacter(value);
    return kNoLayoutCharacter;
  }
  for (const auto& [dead, accent] : kDeadKeyAccents)
    if (dead == name) return accent;
  const auto& names = KeysymNames();
  const auto found = names.find(name);
  return found == names.end() ? kNoLayoutCharacter : BmpCharacter(found->second);
}

bool ReadXkbSymbols(const String& root, std::string_view file, std::string_view variant, TKeyboardLayout& layout) {
  TXkbFileCache files;
  TXkbSymbolsReader reader(root, files, layout);
  return reader.ReadBlock(file, variant, 0, false);
}

std::vector<TKeyboardLayout> ReadXkbLayouts(const String& root) {
  std::vector<TKeyboardLayout> layouts;
  std::optional<Bytes> rules;
  if (const std::optional<uint64_t> size = platform::FileSizeOf(root + u"/rules/evdev.xml"); size && *size <= kMaxRulesFileBytes)
    rules = platform::ReadWholeFile(root + u"/rules/evdev.xml");
  if (!rules || rules->size() > kMaxRulesFileBytes) return layouts;
  TXmlParseOptions options;
  options.TrimTexts = true;
  options.MaxNodes = 200'000;
  options.MaxDepth = 32;
  const TXmlParseResult parsed = ParseXml(std::move(*rules), options);
  if (parsed.Status != TXmlParseStatus::Ok) return layouts;
  const TXmlNode& list = parsed.Root->ChildByName("layoutList");
  TXkbFileCache files;
  for (const TXmlNode* entry : list.Children) {
    if (layouts.size() >= kMaxLayouts) break;
    if (entry->Name != "layout") continue;
    const TXmlNode& item = entry->ChildByName("configItem");
    TKeyboardLayout layout;
    layout.Name = platform::Utf16ToUtf8(item.ChildByName("name").Text);
    if (!IsSafeXkbName(layout.Name)) continue;
    layout.Caption = String(item.ChildByName("description").Text);
    if (layout.Caption.empty()) layout.Caption = platform::Utf8ToUtf16(layout.Name);
    const std::string iso = platform::Utf16ToUtf8(item.Descendant({"languageList", "iso639Id"}).Text);
    layout.Language = XkbLayoutLanguage(layout.Name, iso);
    TXkbSymbolsReader reader(root, files, layout);
    if (!reader.ReadBlock(layout.Name, "", 0, false)) continue;
    const bool anyKey = std::any_of(layout.Plain.begin(), layout.Plain.end(), [](char16_t c) { return c != kNoLayoutCharacter; });
    if (anyKey) layouts.push_back(std::move(layout));
  }
  return layouts;
}

String SystemXkbDataFolder() { return u"/usr/share/X11/xkb"; }

}  // namespace qlx
