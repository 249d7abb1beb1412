// Seams a lower layer leaves for a higher one to fill (a service interface, a callback): each
// registers itself by name where it is declared, saying who fills it, so that the start-up
// tests walk the registry and fail on any seam the program's real start-up left at its empty
// default, without a list kept by hand beside the code.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace qlx {

// Who fills a seam.
enum class THookFiller : uint8_t {
  Engine,    // the engine's start-up (StartEngine): every tool that shows documents has it
  Program,   // the program's start-up: the shell, its windows and managers
  Optional,  // the empty default is the program's behaviour; tests fill it with stand-ins
  // The feature that fills it is not built yet: the seam waits, marked where it is declared
  // (the start-up test lists these, and fails once one is filled, so the mark goes).
  NotYetBuilt,
};

class THookBase {
 public:
  THookBase(const char* name, THookFiller filler);
  THookBase(const THookBase&) = delete;
  THookBase& operator=(const THookBase&) { return *this; }  // the name stays this seam's own
  virtual ~THookBase();
  const char* Name() const { return Name_; }
  THookFiller Filler() const { return Filler_; }
  virtual bool Installed() const = 0;

 private:
  const char* Name_;
  THookFiller Filler_;
};

// Every seam that exists now, in the order they came.
std::vector<const THookBase*> RegisteredHooks();

// A seam holding a callback (a std::function) or a service (an interface pointer): assigned,
// tested and called as the value it holds. It cannot be copied: a copy would be a second seam,
// and a std::function made from it would wrap the seam itself (never empty) instead of taking
// its callback, so code that wants the callback says Get().
template <typename T>
class THook final : public THookBase {
 public:
  THook(const char* name, THookFiller filler) : THookBase(name, filler) {}
  THook(const THook&) = delete;
  THook& operator=(const THook& other) {
    Value = other.Value;
    return *this;
  }
  THook& operator=(T value) {
    Value = std::move(value);
    return *this;
  }
  THook& operator=(std::nullptr_t) {
    Value = T{};
    return *this;
  }
  const T& Get() const { return Value; }
  // A service reads as its pointer; a callback tests as it does.
  operator T() const { return Value; }
  explicit operator bool() const
    requires(!std::is_pointer_v<T>)
  {
    return static_cast<bool>(Value);
  }
  bool Installed() const override { return static_cast<bool>(Value); }
  template <typename... TArgs>
  decltype(auto) operator()(TArgs&&... args) const {
    return Value(std::forward<TArgs>(args)...);
  }
  T operator->() const { return Value; }

 private:
  T Value{};
};

// A seam whose filling is a table (readers per format, operations per code): it answers
// through a question put where the table is declared.
class THookCheck final : public THookBase {
 public:
  THookCheck(const char* name, THookFiller filler, std::function<bool()> installed)
      : THookBase(name, filler), Question(std::move(installed)) {}
  bool Installed() const override { return Question && Question(); }

 private:
  std::function<bool()> Question;
};

}  // namespace qlx
