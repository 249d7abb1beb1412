// The catalogue of optional messages: the questions and notices a user may switch off with
// the "do not ask again" box. Each has a fixed identifier (its index, also the index of its
// recorded answer in the general options), a fixed button set and its text for the Optional
// Messages list of the options; callers pass the formatted text themselves.
#pragma once

#include "foundation/forms/MessageDialogs.h"
#include "foundation/settings/OptionRecords.h"

#include <array>
#include <cstdint>
#include <span>

namespace qlx {

struct TOptionalMessage {
  uint16_t Buttons = 0;
  const char* Text = "";  // UTF-8, "\r" between paragraphs, format placeholders as the caller fills them
};

std::span<const TOptionalMessage> OptionalMessageCatalogue();
// The button set of (id & 0x7F); OK alone for an identifier beyond the catalogue.
uint16_t OptionalMessageButtons(uint8_t id);
const char* OptionalMessageText(uint8_t id);

}  // namespace qlx
