// The external spelling engine (the system's hunspell library, linked when the program is
// built, never loaded from a folder a user can write to): one instance per dictionary, which
// answers whether a word is correct and offers its own suggestions. Words go in and come out
// in the dictionary's own encoding, as bytes.
#pragma once

#include "platform/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qlx::platform {

class TSpellEngineImpl;

class TSpellEngine {
 public:
  // nullptr when either file is missing or the engine refuses them. Any thread may make an
  // engine (reading a large dictionary takes a good part of a second); each engine is then
  // used by one thread at a time.
  static std::unique_ptr<TSpellEngine> Create(const String& affixPath, const String& dictionaryPath);
  ~TSpellEngine();
  TSpellEngine(const TSpellEngine&) = delete;
  TSpellEngine& operator=(const TSpellEngine&) = delete;

  bool Spell(std::string_view word) const;
  std::vector<std::string> Suggest(std::string_view word) const;
  // The encoding the dictionary declares ("UTF-8", "ISO8859-1", ...).
  std::string Encoding() const;

 private:
  explicit TSpellEngine(std::unique_ptr<TSpellEngineImpl> impl);
  std::unique_ptr<TSpellEngineImpl> Impl;
};

}  // namespace qlx::platform
