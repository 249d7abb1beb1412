// The names of field types: the keyword that opens a field's code and the display name that
// dialogs and panels show. Keywords come from the Word field-type table, indexed by type code.
#pragma once

#include "engine/model/document/ModelConstants.h"
#include "platform/Types.h"

#include <string_view>

namespace qlx {

// The keyword of a type code ("PAGE" for 33); "?" for codes without one and codes above 95.
std::string_view FieldTypeKeyword(uint8_t type);
inline std::string_view FieldTypeKeyword(TFieldType type) { return FieldTypeKeyword(static_cast<uint8_t>(type)); }

// The type code of a keyword, compared without regard to ASCII case; "E" and "EX" are also
// index entries. -1 when no type has the keyword.
int FieldTypeFromKeyword(StringView keyword);

// The display name of the types the program evaluates ("Current Page Number" for 33); empty
// for every other code.
std::string_view FieldTypeDisplayName(uint8_t type);

}  // namespace qlx
