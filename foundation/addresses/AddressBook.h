// Address books: plain-text files of named postal addresses kept in one folder (and its
// subfolders), one record per title line followed by the address lines, records separated
// by empty lines. This unit holds the address list, its normalisation (duplicates dropped,
// equal titles numbered "Home (2)", "Home (3)", title order), the books' file format and the
// list of books in the folder.
#pragma once

#include "foundation/addresses/AddressFiles.h"
#include "platform/Types.h"

#include <optional>
#include <string>
#include <vector>

namespace qlx {

inline constexpr size_t kMaxAddressTitleLength = 128;
inline constexpr size_t kMaxAddressTextLength = 512;

// One address: its title and its text, lines separated by CR LF. A line of the text that is
// empty is kept as a line holding one space, because an empty line ends a record in a book.
struct TEnvAddress {
  String Title;
  String Text;
  bool operator==(const TEnvAddress&) const = default;
};
using TAddressList = std::vector<TEnvAddress>;

// The first `limit` UTF-16 units, never ending inside a surrogate pair.
String CutAddressField(StringView text, size_t limit);

// Drops addresses whose title and text equal an earlier one's, numbers the titles that repeat
// an earlier title with other text ("Home (2)"), and sorts the list by title; titles and
// texts compare without regard to case in the user's collation. `origins`, when given, gets
// for each address of the result the index it had before, so a caller can find an address
// it added again.
void NormaliseAddressList(TAddressList& list, std::vector<size_t>* origins = nullptr);

// What the address dialog stores for a typed text: each empty line between two lines becomes
// a line holding one space, so the record reads back whole.
String KeepEmptyAddressLines(StringView text);

// The limits of a book's file: far beyond any real book, small enough to read at once.
const TAddressFileLimits& AddressBookFileLimits();

// The records of a book's lines: a title line, then the address lines up to an empty line.
// Titles and texts are cut to their lengths; a title without text is no record. Normalised.
TAddressList ParseAddressBook(const std::vector<String>& lines);
// The file's bytes: UTF-8 with CR LF line ends, marked as UTF-8 only when it holds a
// character outside ASCII; an empty line before every record but the first.
Bytes FormatAddressBook(const TAddressList& list);

// Reading a book. A missing book is an empty one; a book that cannot be read (or is not text)
// gives the message saying why and no list, so that it is never saved over.
struct TAddressBookRead {
  TAddressList Addresses;
  std::string Error;  // empty when the book was read (or does not exist)
  bool Ok() const { return Error.empty(); }
};
TAddressBookRead LoadAddressBook(const String& file);
// Replaces the file atomically; false (with the system's reason) when it could not.
bool SaveAddressBook(const String& file, const TAddressList& list, String* reason = nullptr);

// The books of the folder: the "*.txt" files below it, each subfolder's before the folder's
// own, in name order; and the name a book is shown by (file name without folder and ".txt").
std::vector<String> ListAddressBooks(const String& folder);
String AddressBookDisplayName(const String& file);

// An address's text as a multi-line box shows it (UTF-8, lines apart by LF), and a box's
// text as an address (lines apart by CR LF, whether the box gave LF, CR or CR LF).
std::string AddressTextForBox(StringView text);
String AddressTextFromBox(std::string_view boxText);

// The first line of an address text, for a title made from it.
String FirstAddressLine(StringView text);

}  // namespace qlx
