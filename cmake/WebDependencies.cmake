# The browser build's libraries (the web preset, em++). scripts/web.sh builds the ones that
# Debian has no WebAssembly form of from their Debian source packages, each into a prefix of
# its own in a cache outside the checkout, and links the header-only ones from Debian's
# /usr/include into one folder; it passes their places in these variables.
foreach(var GORVEX_WEB_SDL2 GORVEX_WEB_SQLITE GORVEX_WEB_RECAST GORVEX_WEB_IMGUI GORVEX_WEB_HEADERS)
  if(NOT ${var} OR NOT EXISTS "${${var}}")
    message(FATAL_ERROR "${var} is not set to a folder: configure the web preset through scripts/web.sh")
  endif()
endforeach()

function(gorvex_web_library target location include)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${location}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${include}")
endfunction()

gorvex_web_library(SDL2::SDL2 "${GORVEX_WEB_SDL2}/lib/libSDL2.a" "${GORVEX_WEB_SDL2}/include/SDL2")
gorvex_web_library(SQLite::SQLite3 "${GORVEX_WEB_SQLITE}/lib/libsqlite3.a" "${GORVEX_WEB_SQLITE}/include")

# ImGui's OpenGL 3 backend speaks OpenGL ES 3 (WebGL 2) here.
# Like Debian's imgui.pc, it brings stb's folder along (the renderer's PNG writer includes from it).
gorvex_web_library(PkgConfig::IMGUI "${GORVEX_WEB_IMGUI}/lib/libimgui.a"
                   "${GORVEX_WEB_IMGUI}/include;${GORVEX_WEB_HEADERS}/stb")
set_target_properties(PkgConfig::IMGUI PROPERTIES INTERFACE_COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_ES3
                                                  INTERFACE_LINK_LIBRARIES SDL2::SDL2)

add_library(recastnavigation INTERFACE)
target_include_directories(recastnavigation SYSTEM INTERFACE "${GORVEX_WEB_RECAST}/include/recastnavigation")
foreach(lib DetourCrowd Detour Recast)
  target_link_libraries(recastnavigation INTERFACE "${GORVEX_WEB_RECAST}/lib/lib${lib}.a")
endforeach()

# WebGL 2 comes with the link flags of the page's executable; nothing to link here.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)

add_library(gorvex_web_headers INTERFACE)
target_include_directories(gorvex_web_headers SYSTEM INTERFACE "${GORVEX_WEB_HEADERS}")
foreach(target nlohmann_json::nlohmann_json glm::glm CLI11::CLI11)
  add_library(${target} ALIAS gorvex_web_headers)
endforeach()
# spdlog and fmt in their header-only forms (Debian's spdlog headers expect an external fmt).
add_library(gorvex_web_spdlog INTERFACE)
target_link_libraries(gorvex_web_spdlog INTERFACE gorvex_web_headers)
target_compile_definitions(gorvex_web_spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
add_library(spdlog::spdlog ALIAS gorvex_web_spdlog)
add_library(tweeny ALIAS gorvex_web_headers)

# clang 14 finds the coroutine support in std::experimental (engine/scene/Coroutine.h) and
# says so at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# No threads in the browser build (the store checkpoints without one), and the engine's
# guards need exceptions that can be caught.
add_compile_definitions(GORVEX_NO_THREADS=1)
add_compile_options(-fexceptions)
# A routine that ends resumes the one awaiting it by a tail call (symmetric transfer), which
# WebAssembly has only with its tail-call feature (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
