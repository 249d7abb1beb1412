// A desktop clipboard held in memory for tests: it keeps what it is given, in order, as
// another program would see it, and says whether this program owns what it holds.
#pragma once

#include "platform/Clipboard.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qlx::test {

class TMemoryClipboard final : public platform::IClipboard {
 public:
  explicit TMemoryClipboard(bool ownsContent = true) : Owns(ownsContent) {}

  std::vector<std::string> Formats() override {
    std::vector<std::string> out;
    for (const auto& item : Content) out.push_back(item.MimeType);
    return out;
  }
  bool Read(std::string_view mime, Bytes& out) override {
    for (const auto& item : Content)
      if (item.MimeType == mime) {
        out = item.Data;
        return true;
      }
    return false;
  }
  bool Write(const std::vector<platform::TClipboardData>& content) override {
    Content = content;
    return true;
  }
  void Clear() override { Content.clear(); }
  bool OwnsContent() override { return Owns; }
  std::string Data(std::string_view mime) {
    Bytes out;
    return Read(mime, out) ? out : std::string("<absent>");
  }
  void Put(std::vector<platform::TClipboardData> content) { Content = std::move(content); }

  std::vector<platform::TClipboardData> Content;
  bool Owns;
};

}  // namespace qlx::test
