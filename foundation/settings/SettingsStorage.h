// The one abstract settings store. Every setting of the program is read and written
// through a current key path and eight virtual operations; this base class is the null
// store (reads give the default, writes are ignored). The ini file store derives from it.
// Names, values and key paths are byte strings; UTF-16 text is stored as UTF-8.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlx {

class TSettingsStorage {
 public:
  TSettingsStorage() = default;
  virtual ~TSettingsStorage() = default;
  TSettingsStorage(const TSettingsStorage&) = delete;
  TSettingsStorage& operator=(const TSettingsStorage&) = delete;

  // The eight operations every kind of store overrides, in slot order.
  virtual bool KeyExists(const std::string& path) { return false; }
  virtual void OpenKey(const std::string& path) {}
  virtual bool ReadBool(const std::string& name, bool defaultValue) { return defaultValue; }
  virtual int32_t ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) {
    return defaultValue;
  }
  virtual std::string ReadString(const std::string& name, const std::string& defaultValue) {
    return defaultValue;
  }
  virtual void WriteBool(const std::string& name, bool value) {}
  virtual void WriteInteger(const std::string& name, int32_t value) {}
  virtual void WriteString(const std::string& name, const std::string& value) {}

  // The current key path; nested sub-keys push and pop their length.
  const std::string& KeyPath() const { return KeyPath_; }
  void SetKeyPath(std::string path) { KeyPath_ = std::move(path); }
  void OpenSubKey(const std::string& name) {
    SavedLengths_.push_back(KeyPath_.size());
    KeyPath_ += name;
  }
  void CloseSubKey() {
    if (SavedLengths_.empty()) return;
    KeyPath_.resize(SavedLengths_.back());
    SavedLengths_.pop_back();
  }

  // Typed operations built on the slots.
  int32_t ReadIntegerDef(const std::string& name, int32_t defaultValue);
  int32_t ReadIntegerOrZero(const std::string& name);
  void ReadPackedBytes(const std::string& name, uint8_t* b0, uint8_t* b1, uint8_t* b2, uint8_t* b3,
                       uint32_t min, uint32_t max, uint32_t defaultValue);
  std::string ReadStringOrEmpty(const std::string& name);
  String ReadWideString(const std::string& name, const String& defaultValue);
  String ReadWideStringOrEmpty(const std::string& name);
  String ReadRelocatablePath(const std::string& name);
  std::string ReadLongString(const std::string& name, const std::string& defaultValue);
  std::vector<uint8_t> ReadBinary(const std::string& name);
  void ReadBinaryFixed(const std::string& name, void* destination, size_t size, const void* defaultValue);
  void WriteIntegerIfChanged(const std::string& name, int32_t value, int32_t defaultValue);
  void WriteIntegerIfNonZero(const std::string& name, int32_t value);
  void WritePackedBytes(const std::string& name, const uint8_t* b0, const uint8_t* b1, const uint8_t* b2,
                        const uint8_t* b3, uint32_t defaultValue);
  void WriteWideString(const std::string& name, StringView value);
  void WriteStringIfChanged(const std::string& name, const std::string& value, const std::string& defaultValue);
  void WriteWideStringIfChanged(const std::string& name, StringView value, StringView defaultValue);
  void WriteStringIfNonEmpty(const std::string& name, const std::string& value);
  void WriteWideStringIfNonEmpty(const std::string& name, StringView value);
  void WriteRelocatablePath(const std::string& name, StringView path);
  void WriteBinary(const std::string& name, const void* data, size_t length);

  // Only a line break can end a value in a store, so a read never answers this text: the
  // typed operations pass it as the default to tell a missing value from an empty one.
  static const std::string& MissingMarker();

 private:
  std::string KeyPath_;
  std::vector<size_t> SavedLengths_;
};

// Stored UTF-16 text to UTF-16: UTF-8 from version 40200000 on (each UTF-16 unit may also
// stand alone in three bytes, as older writers stored surrogates), before that the ANSI code
// page of the user's locale.
String DecodeSettingsString(std::string_view bytes);

}  // namespace qlx
