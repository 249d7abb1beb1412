# One warning set for all of our own targets.
add_library(qlx_warnings INTERFACE)
target_compile_options(qlx_warnings INTERFACE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
