// A small tree of drawing records (the record format that Word binary files use for pictures
// and shapes): each record has a version and instance, a type, its own bytes and child
// records, and is written with its length filled in from what follows its header.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qlx {

class TEscherRecord {
 public:
  TEscherRecord(uint16_t verInst, uint16_t type) : VerInst(verInst), RecType(type) {}

  // Appends a child record and returns it.
  TEscherRecord& AddChild(uint16_t verInst, uint16_t type);
  // Appends a child record built on its own.
  void AdoptChild(std::unique_ptr<TEscherRecord> child) { Children.push_back(std::move(child)); }
  // Appends a 6-byte property entry; the record becomes version 3 and its instance counts
  // the properties.
  void AddProperty(uint16_t id, uint32_t value);
  // The header, the own bytes and the children.
  size_t TotalSize() const;
  void WriteTo(Bytes& out) const;

  uint16_t VerInst;
  uint16_t RecType;
  Bytes Data;

 private:
  std::vector<std::unique_ptr<TEscherRecord>> Children;
};

}  // namespace qlx
