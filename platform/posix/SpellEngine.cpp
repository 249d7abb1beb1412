#include "platform/SpellEngine.h"

#include "platform/Unicode.h"

#include <hunspell/hunspell.h>
#include <mutex>
#include <sys/stat.h>

namespace qlx::platform {

namespace {

// The library keeps tables that the first instance made and the last one frees: instances are
// made and destroyed one at a time, whichever thread makes them (a checker's dictionary is
// read on a worker thread ahead of opening it).
std::mutex& EngineLifetimeLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

class TSpellEngineImpl {
 public:
  explicit TSpellEngineImpl(Hunhandle* handle) : Handle(handle) {}
  ~TSpellEngineImpl() {
    const std::lock_guard<std::mutex> hold(EngineLifetimeLock());
    Hunspell_destroy(Handle);
  }
  Hunhandle* Handle;
};

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The engine takes zero-terminated words; a word with an embedded zero is never correct.
std::string EngineWord(std::string_view word) { return std::string(word.substr(0, word.find('\0'))); }

}  // namespace

std::unique_ptr<TSpellEngine> TSpellEngine::Create(const String& affixPath, const String& dictionaryPath) {
  const std::string aff = Utf16ToUtf8(affixPath);
  const std::string dic = Utf16ToUtf8(dictionaryPath);
  // The library prints to stderr and carries on with an empty dictionary when a file is
  // missing; a missing file is a failure here.
  if (!IsRegularFile(aff) || !IsRegularFile(dic)) return nullptr;
  Hunhandle* handle = nullptr;
  {
    const std::lock_guard<std::mutex> hold(EngineLifetimeLock());
    handle = Hunspell_create(aff.c_str(), dic.c_str());
  }
  if (!handle) return nullptr;
  return std::unique_ptr<TSpellEngine>(new TSpellEngine(std::make_unique<TSpellEngineImpl>(handle)));
}

TSpellEngine::TSpellEngine(std::unique_ptr<TSpellEngineImpl> impl) : Impl(std::move(impl)) {}
TSpellEngine::~TSpellEngine() = default;

bool TSpellEngine::Spell(std::string_view word) const {
  const std::string w = EngineWord(word);
  return (Hunspell_spell(Impl->Handle, w.c_str()) & 0xFF) != 0;
}

std::vector<std::string> TSpellEngine::Suggest(std::string_view word) const {
  const std::string w = EngineWord(word);
  char** list = nullptr;
  const int count = Hunspell_suggest(Impl->Handle, &list, w.c_str());
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(list[i] ? list[i] : "");
  if (list) Hunspell_free_list(Impl->Handle, &list, count);
  return out;
}

std::string TSpellEngine::Encoding() const {
  const char* e = Hunspell_get_dic_encoding(Impl->Handle);
  return e ? e : "";
}

}  // namespace qlx::platform
