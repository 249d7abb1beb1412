// Reads arbitrary bytes as an address book and as a CSV file of addresses, as the address-book
// editor and the CSV import do: the text is decoded and split with the files' limits, the book
// parsed and normalised and written again, the CSV table read with its first choice of
// columns, and every record turned into an address. Nothing may crash or hang.
#include "foundation/addresses/AddressBook.h"
#include "foundation/addresses/CsvAddresses.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const qlx::TAddressFileLines book = qlx::SplitAddressFileText(bytes, qlx::AddressBookFileLimits());
  if (book.Ok()) (void)qlx::FormatAddressBook(qlx::ParseAddressBook(book.Lines));

  // The first byte stands for the user's list separator.
  const char16_t separator = data[0] < 0x80 ? char16_t(data[0]) : char16_t(0x2000 + data[0]);
  const qlx::TCsvRead csv =
      qlx::ParseCsvAddressFile(qlx::SplitAddressFileText(bytes, qlx::CsvFileLimits()), u"fuzz.csv", separator);
  if (!csv.Ok()) return 0;
  qlx::TCsvSelection selection = qlx::InitialCsvSelection(csv.Table, {}, {});
  if (selection.Columns.empty()) {
    std::vector<int32_t> all;
    for (size_t i = 0; i < csv.Table.Columns.size() && i < 12; ++i) all.push_back(int32_t(i));
    selection = qlx::SelectionOfTickedColumns(all);
  }
  (void)qlx::CsvAddresses(csv.Table, selection);
  selection = qlx::MoveCsvItem(selection, data[0] % selection.Columns.size(), data[0] % 7, data[0] % 5);
  (void)qlx::FormatCsvRecord(csv.Table, 0, selection);
  return 0;
}
