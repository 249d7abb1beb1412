#include "foundation/settings/IniFile.h"

#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/Unicode.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace qlx {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits at CR, LF or CR LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The last line of write-mode text that ends in CR LF.
}  // namespace

bool ParseIniInteger(std::string_view text, int32_t* value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

const std::string* TIniFileGroup::Find(const std::string& name) const {
  const auto it = std::lower_bound(Names.begin(), Names.end(), name,
                                   [](const TEntry& entry, const std::string& key) { return entry.Name < key; });
  if (it == Names.end() || it->Name != name) return nullptr;
  return &Values[it->ValueIndex];
}

TIniFile::TIniFile(String fileName, bool keepRawBytes, Mode mode) : FileName_(std::move(fileName)), Mode_(mode) {
  if (Mode_ == Mode::Write) return;
  if (std::optional<Bytes> bytes = platform::ReadWholeFile(FileName_)) Parse(*bytes, keepRawBytes);
}

std::unique_ptr<TIniFile> TIniFile::FromBytes(std::string_view bytes, bool keepRawBytes) {
  std::unique_ptr<TIniFile> file(new TIniFile(String(), Mode::Read));
  file->Parse(bytes, keepRawBytes);
  return file;
}

TIniFile::~TIniFile() {
  if (Mode_ != Mode::Write) return;
  std::string_view text = Text_;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  // Pure ASCII files stay free of a byte order mark, so older readers see plain text.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string data;
  data.reserve(text.size() + 3);
  if (!ascii) data += kByteOrderMark;
  data += text;
  platform::ReplaceFileAtomically(FileName_, data);
}

void TIniFile::Parse(std::string_view bytes, bool keepRawBytes) {
  std::string converted;
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
  } else if (!keepRawBytes) {
    converted = platform::Utf16ToUtf8(platform::DecodeCodePage(platform::SystemAnsiCodePage(), bytes));
    bytes = converted;
  }

  // Sections in file order first; a repeated header continues the earlier section. The map
  // keeps the names sorted byte by byte, as the binary search needs them.
  std::vector<std::vector<std::string_view>> lines;
  std::map<std::string, size_t> index;
  std::vector<std::string_view>* current = nullptr;
  for (std::string_view line : SplitLines(bytes)) {
    if (line.size() <= 2) continue;
    if (line.front() == '[') {
      const auto [it, added] = index.try_emplace(std::string(line.substr(1, line.size() - 2)), lines.size());
      if (added) lines.emplace_back();
      current = &lines[it->second];
      continue;
    }
    if (current) current->push_back(line);
  }

  Sections_.reserve(index.size());
  for (const auto& [name, position] : index) {
    TIniFileGroup group;
    for (std::string_view line : lines[position]) {
      const size_t equals = line.find('=');
      if (equals == std::string_view::npos) continue;
      group.Names.push_back({std::string(line.substr(0, equals)), group.Values.size()});
      group.Values.emplace_back(line.substr(equals + 1));
    }
    std::stable_sort(group.Names.begin(), group.Names.end(),
                     [](const TIniFileGroup::TEntry& a, const TIniFileGroup::TEntry& b) { return a.Name < b.Name; });
    Sections_.emplace_back(name, std::move(group));
  }
}

const TIniFileGroup* TIniFile::FindSection(const std::string& name) const {
  const auto it = std::lower_bound(Sections_.begin(), Sections_.end(), name,
                                   [](const auto& entry, const std::string& key) { return entry.first < key; });
  if (it == Sections_.end() || it->first != name) return nullptr;
  return &it->second;
}

bool TIniFile::KeyExists(const std::string& path) { return FindSection(KeyPath() + path) != nullptr; }

void TIniFile::OpenKey(const std::string& path) {
  if (Mode_ == Mode::Read) {
    Current_ = FindSection(KeyPath() + path);
    return;
  }
  // A section that got no value is dropped rather than left as an empty header.
  // The header written last is known by its length: a value line may look like a header.
  if (EmptySectionHeader_ > 0) {
    Text_.resize(Text_.size() - EmptySectionHeader_);
  } else if (!Text_.empty()) {
    Text_ += "\r\n";
  }
  const size_t before = Text_.size();
  Text_ += '[';
  Text_ += OneLine(KeyPath() + path);
  Text_ += "]\r\n";
  EmptySectionHeader_ = Text_.size() - before;
}

std::string TIniFile::ReadString(const std::string& name, const std::string& defaultValue) {
  if (!Current_) return defaultValue;
  const std::string* value = Current_->Find(name);
  return value ? *value : defaultValue;
}

int32_t TIniFile::ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) {
  const std::string text = ReadString(name, {});
  int32_t value = 0;
  if (text.empty() || !ParseIniInteger(text, &value)) return defaultValue;
  // The default is returned as it is even when it lies outside the bounds.
  if (value == defaultValue) return value;
  return std::clamp(value, min, std::max(min, max));
}

bool TIniFile::ReadBool(const std::string& name, bool defaultValue) {
  return ReadString(name, defaultValue ? "1" : "0").starts_with('1');
}

std::string TIniFile::OneLine(std::string_view text) {
  // Nothing is escaped in the file, so a line break inside a name or value would start a new
  // line that the reader takes as a value or section of its own. Each break becomes one blank.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') {
      out.push_back(text[i]);
      continue;
    }
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out.push_back(' ');
    ReplacedLineBreaks_ = true;
  }
  return out;
}

void TIniFile::WriteString(const std::string& name, const std::string& value) {
  if (Mode_ != Mode::Write) return;
  EmptySectionHeader_ = 0;
  Text_ += OneLine(name);
  Text_ += '=';
  Text_ += OneLine(value);
  Text_ += "\r\n";
}

void TIniFile::WriteInteger(const std::string& name, int32_t value) { WriteString(name, std::to_string(value)); }

void TIniFile::WriteBool(const std::string& name, bool value) { WriteString(name, value ? "1" : "0"); }

std::vector<std::pair<std::string, std::string>> TIniFile::SectionValues(const std::string& name) const {
  std::vector<std::pair<std::string, std::string>> values;
  const TIniFileGroup* group = FindSection(name);
  if (!group) return values;
  std::vector<const TIniFileGroup::TEntry*> inFileOrder;
  for (const TIniFileGroup::TEntry& entry : group->Names) inFileOrder.push_back(&entry);
  std::sort(inFileOrder.begin(), inFileOrder.end(),
            [](const auto* a, const auto* b) { return a->ValueIndex < b->ValueIndex; });
  for (const TIniFileGroup::TEntry* entry : inFileOrder) values.emplace_back(entry->Name, group->Values[entry->ValueIndex]);
  return values;
}

}  // namespace qlx
