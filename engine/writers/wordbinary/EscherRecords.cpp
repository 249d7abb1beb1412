/*
 * Builds drawing records as a tree and works out their lengths only at writing time, so bytes,
 * properties and children can be added at any moment before WriteTo.
 */
#include "engine/writers/wordbinary/EscherRecords.h"

#include "engine/writers/wordbinary/WordBinarySprms.h"

namespace qlx {

TEscherRecord& TEscherRecord::AddChild(uint16_t verInst, uint16_t type) {
  Children.push_back(std::make_unique<TEscherRecord>(verInst, type));
  return *Children.back();
}

void TEscherRecord::AddProperty(uint16_t id, uint32_t value) {
  AppendWordU16(Data, id);
  AppendWordU32(Data, value);
  // The low four bits hold the version and the rest the count: 0x0003 becomes 0x0013 after one
  // property.
  const uint16_t count = static_cast<uint16_t>((VerInst >> 4) + 1);
  VerInst = static_cast<uint16_t>(3 | (count << 4));
}

size_t TEscherRecord::TotalSize() const {
  size_t size = 8 + Data.size();
  for (const auto& child : Children) size += child->TotalSize();
  return size;
}

void TEscherRecord::WriteTo(Bytes& out) const {
  AppendWordU16(out, VerInst);
  AppendWordU16(out, RecType);
  AppendWordU32(out, static_cast<uint32_t>(TotalSize() - 8));
  out += Data;
  for (const auto& child : Children) child->WriteTo(out);
}

}  // namespace qlx
