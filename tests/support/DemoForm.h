// The demonstration form the form tests and the screenshot test share: a small dialog with
// one control of each kind, described as data.
#pragma once

#include "platform/Forms.h"

namespace qlx::test {

platform::TFormSpec DemoFormSpec();

}  // namespace qlx::test
