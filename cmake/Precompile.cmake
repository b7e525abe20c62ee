# Precompiled headers. Nearly every file reads the same standard headers, glm and the
# engine's scene, and parsing them is about a third of compiling such a file; each target
# below parses them once instead. GORVEX_PCH=OFF builds without (to check that every file
# includes what it uses).
option(GORVEX_PCH "Precompile the headers nearly every file includes" ON)

set(GORVEX_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstdint> <cstdlib> <filesystem> <fstream> <functional>
  <map> <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility>
  <vector>
  <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp>
  ${CMAKE_SOURCE_DIR}/src/engine/scene/Scene.h)

# gorvex_precompile(target [headers...]): the headers above and the extra ones, precompiled
# for the target.
function(gorvex_precompile target)
  if(GORVEX_PCH)
    target_precompile_headers(${target} PRIVATE ${GORVEX_PCH_HEADERS} ${ARGN})
    gorvex_pch_warnings(${target})
  endif()
endfunction()

# GCC 12 reports -Warray-bounds, -Wstringop-overflow and -Wstringop-overread inside
# libstdc++'s std::string (char_traits.h) for plain concatenations once <string> comes from
# a precompiled header; the same files compile clean without one. These accesses stay
# checked at run time by the asan preset.
function(gorvex_pch_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# gorvex_reuse_precompiled(target from): the target compiles with the same flags as `from`
# and reads its precompiled headers instead of making its own.
function(gorvex_reuse_precompiled target from)
  if(GORVEX_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
    gorvex_pch_warnings(${target})
  endif()
endfunction()
