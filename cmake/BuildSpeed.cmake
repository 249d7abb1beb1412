# What keeps a clean build cheap as the code grows: unity (jumbo) batches, precompiled headers
# and lighter debug information. QLX_UNITY and QLX_PCH can be turned off to check that every
# unit still compiles on its own (missing includes hide inside a batch).
option(QLX_UNITY "Compile each folder's units in small batches" ON)
option(QLX_PCH "Precompile the standard library, GoogleTest and the most included headers" ON)
set(QLX_UNITY_BATCH_SIZE 8 CACHE STRING "Units per unity batch")

# The standard headers nearly every unit includes. Heavier ones (<regex>, <filesystem>,
# <iostream>) stay out: a unit that needs them pays for them alone.
set(QLX_PCH_STD <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <functional>
    <limits> <map> <memory> <optional> <set> <span> <string> <string_view> <utility> <vector>)

# qlx_unity_batches(OUT_VAR NAME SOURCES...)
# Returns the sources to compile: each folder's units grouped into batches of
# QLX_UNITY_BATCH_SIZE, each batch one generated file that includes its units by their path
# below the source tree. The paths are relative on purpose: the compiler cache keys on the
# batch file's text, so a batch from another checkout folder still hits the cache. Batching
# per folder keeps a new unit from reshuffling the batches of other folders; a unit whose
# source has the SKIP_UNITY_BUILD_INCLUSION property compiles alone.
function(qlx_unity_batches OUT_VAR NAME)
  set(SOURCES ${ARGN})
  if(NOT QLX_UNITY OR QLX_UNITY_BATCH_SIZE LESS 2)
    set(${OUT_VAR} ${SOURCES} PARENT_SCOPE)
    return()
  endif()
  list(SORT SOURCES)
  set(RESULT)
  set(GROUPS)
  foreach(SOURCE ${SOURCES})
    get_source_file_property(SKIP ${SOURCE} SKIP_UNITY_BUILD_INCLUSION)
    file(RELATIVE_PATH RELATIVE ${PROJECT_SOURCE_DIR} ${SOURCE})
    if(SKIP OR RELATIVE MATCHES "^\\.\\.")
      list(APPEND RESULT ${SOURCE})
      continue()
    endif()
    get_filename_component(FOLDER ${RELATIVE} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${FOLDER}" GROUP)
    if(NOT GROUP IN_LIST GROUPS)
      list(APPEND GROUPS ${GROUP})
      set(GROUP_${GROUP})
    endif()
    list(APPEND GROUP_${GROUP} ${RELATIVE})
  endforeach()
  set(BATCH_DIR ${CMAKE_CURRENT_BINARY_DIR}/unity/${NAME})
  foreach(GROUP ${GROUPS})
    set(INDEX 0)
    set(COUNT 0)
    set(TEXT "")
    list(LENGTH GROUP_${GROUP} TOTAL)
    set(SEEN 0)
    foreach(RELATIVE ${GROUP_${GROUP}})
      string(APPEND TEXT "#include \"${RELATIVE}\"\n")
      math(EXPR COUNT "${COUNT} + 1")
      math(EXPR SEEN "${SEEN} + 1")
      if(COUNT EQUAL QLX_UNITY_BATCH_SIZE OR SEEN EQUAL TOTAL)
        set(BATCH ${BATCH_DIR}/${GROUP}_${INDEX}.cpp)
        qlx_write_if_changed(${BATCH} "// Generated: one unity batch.\n${TEXT}")
        list(APPEND RESULT ${BATCH})
        math(EXPR INDEX "${INDEX} + 1")
        set(COUNT 0)
        set(TEXT "")
      endif()
    endforeach()
  endforeach()
  # Batches left over from a folder that lost units would linger unused; that is harmless.
  set(${OUT_VAR} ${RESULT} PARENT_SCOPE)
endfunction()

# Rewriting an unchanged batch would touch it and rebuild it on every configure.
function(qlx_write_if_changed PATH TEXT)
  if(EXISTS ${PATH})
    file(READ ${PATH} OLD)
    if(OLD STREQUAL TEXT)
      return()
    endif()
  endif()
  file(WRITE ${PATH} "${TEXT}")
endfunction()

# qlx_fast_target(TARGET [HEADERS...])
# Precompiles the common standard headers and the given project headers (written as
# <folder/Name.h>, found through the source-tree include path, so the generated header reads
# the same in every checkout and the compiler cache shares it).
function(qlx_fast_target TARGET)
  if(QLX_PCH)
    target_precompile_headers(${TARGET} PRIVATE ${QLX_PCH_STD} ${ARGN})
  endif()
endfunction()

# The sanitizer build exists to run tests: line tables are all a sanitizer report needs, and
# full debug information would multiply the compiler's and the linker's work.
if(QLX_SANITIZE)
  set(CMAKE_CXX_FLAGS_DEBUG "-g1")
endif()
