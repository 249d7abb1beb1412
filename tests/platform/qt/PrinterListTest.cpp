// The printers a print dialog lists: the system's as its print service answers, the PDF
// printer last and a default among them, while the print service's client libraries stay out
// of the program, so that printing to the PDF printer never carries them.
#include "platform/Printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <dlfcn.h>

namespace qlx::platform {
namespace {

// Each case runs in a fresh start of the test program: another test may have opened a system
// printer in this one.
TEST(PrinterListDeathTest, ListingThePrintersLeavesThePrintServiceOutOfTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct TCase {
    const char* Name;
    bool (*Ask)();
  };
  const TCase cases[] = {
      {"printers and default together",
       [] {
         const TPrinterList list = PrintersAndDefault();
         return !list.Names.empty() && list.Names.back() == kPdfPrinterName &&
                std::find(list.Names.begin(), list.Names.end(), list.Default) != list.Names.end();
       }},
      {"printers, then the default",
       [] {
         const std::vector<String> names = PrinterNames();
         const String chosen = DefaultPrinterName();
         return !names.empty() && names.back() == kPdfPrinterName &&
                std::find(names.begin(), names.end(), chosen) != names.end();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EXIT(
        {
          const bool answered = c.Ask();
          void* loaded = ::dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
          std::_Exit(!answered ? 2 : loaded ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// Once the program holds the print service's libraries (a job on a system printer opened
// them), the answer is the same as the copy of the program gave.
TEST(PrinterListDeathTest, TheCopysAnswerIsTheServicesOwn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const TPrinterList asked = PrintersAndDefault();
        void* service = ::dlopen("libcups.so.2", RTLD_LAZY);
        const TPrinterList here = PrintersAndDefault();
        std::_Exit(!service ? 3 : asked.Names == here.Names && asked.Default == here.Default ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qlx::platform
