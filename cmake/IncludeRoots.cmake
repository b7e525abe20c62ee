# Include roots: a folder in the build tree per library, holding links to the source folders
# that library may include from (its own and the ones below it). A library's include path is
# its root, never all of src/, so an include of a folder above it fails to compile.
#
# gorvex_include_root(target folder...): each folder is a path under src/; the link keeps its
# last name, so "engine" is included as "engine/...".
function(gorvex_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    get_filename_component(name ${folder} NAME)
    if(NOT IS_SYMLINK ${root}/${name})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
