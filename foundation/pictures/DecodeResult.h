// What a picture decoder tells its caller: a whole picture, a picture cut short (what was
// read is kept), or input it refused, with the reason in words.
#pragma once

#include <string>
#include <utility>

namespace qlx {

enum class TDecodeStatus { Ok, Incomplete, Bad };

struct TDecodeResult {
  TDecodeStatus Status = TDecodeStatus::Ok;
  std::string Error;

  static TDecodeResult Fine() { return {}; }
  static TDecodeResult Truncated(std::string why) { return {TDecodeStatus::Incomplete, std::move(why)}; }
  static TDecodeResult Refused(std::string why) { return {TDecodeStatus::Bad, std::move(why)}; }
  bool Ok() const { return Status == TDecodeStatus::Ok; }
};

}  // namespace qlx
