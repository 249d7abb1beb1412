// The settings store kept in an ini text file. In read mode the whole file is parsed once into
// sorted sections of sorted value names, found by binary search, byte by byte; in write mode
// the text is built in memory and replaces the file atomically when the store is destroyed.
// The reader keeps the program's own quirks: no trimming, no comments, short lines skipped.
#pragma once

#include "foundation/settings/SettingsStorage.h"

#include <memory>
#include <string_view>

namespace qlx {

// One section of a read-mode ini file: names sorted, each with the index of its value.
struct TIniFileGroup {
  struct TEntry {
    std::string Name;
    size_t ValueIndex = 0;
  };
  std::vector<TEntry> Names;        // sorted by name, byte order; equal names keep file order
  std::vector<std::string> Values;  // in file order

  const std::string* Find(const std::string& name) const;
};

class TIniFile : public TSettingsStorage {
 public:
  enum class Mode { Read, Write };

  // Read mode reads and parses the file at once (a missing file gives an empty store).
  // keepRawBytes keeps the bytes as they are; without it text without a UTF-8 byte order
  // mark is taken as ANSI text and converted to UTF-8.
  TIniFile(String fileName, bool keepRawBytes, Mode mode);
  // Write mode writes the file here; a failure is silent.
  ~TIniFile() override;

  // A read-mode store parsed from bytes in memory (the fuzz target and tests use it).
  static std::unique_ptr<TIniFile> FromBytes(std::string_view bytes, bool keepRawBytes);

  bool KeyExists(const std::string& path) override;
  void OpenKey(const std::string& path) override;
  bool ReadBool(const std::string& name, bool defaultValue) override;
  int32_t ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) override;
  std::string ReadString(const std::string& name, const std::string& defaultValue) override;
  void WriteBool(const std::string& name, bool value) override;
  void WriteInteger(const std::string& name, int32_t value) override;
  void WriteString(const std::string& name, const std::string& value) override;

  // Read mode: the names and values of a section in file order (empty when it is missing),
  // for a component that copies the sections it did not load.
  std::vector<std::pair<std::string, std::string>> SectionValues(const std::string& name) const;

  const String& FileName() const { return FileName_; }
  Mode GetMode() const { return Mode_; }
  // Write mode: the text built so far.
  const std::string& Text() const { return Text_; }
  // Write mode: true once a name, value or section name held a line break that was replaced.
  bool ReplacedLineBreaks() const { return ReplacedLineBreaks_; }

 private:
  TIniFile(String fileName, Mode mode) : FileName_(std::move(fileName)), Mode_(mode) {}
  void Parse(std::string_view bytes, bool keepRawBytes);
  const TIniFileGroup* FindSection(const std::string& name) const;
  std::string OneLine(std::string_view text);

  String FileName_;
  Mode Mode_;
  // Read mode: sections sorted by name, and the current one (none until OpenKey finds one).
  std::vector<std::pair<std::string, TIniFileGroup>> Sections_;
  const TIniFileGroup* Current_ = nullptr;
  // Write mode.
  std::string Text_;
  bool ReplacedLineBreaks_ = false;
  // The length of the section header written last while no value follows it; 0 otherwise.
  size_t EmptySectionHeader_ = 0;
};

// Parses the decimal text of ReadInteger: an optional sign and digits, nothing else, within
// the 32-bit range. False for anything else.
bool ParseIniInteger(std::string_view text, int32_t* value);

}  // namespace qlx
