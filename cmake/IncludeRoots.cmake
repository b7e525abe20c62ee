# Include roots: a folder in the build tree per library, holding links to the source folders
# that library may include from (its own and the ones below it). A library's include path is
# its root, never all of src/, so an include of a folder above it fails to compile.
#
# gorvex_include_root(target entry...): each entry is a folder under src/, or a header under
# src/ named without its extension (a layer that holds single files of another folder); the
# link keeps the entry's path, so "engine" is included as "engine/..." and
# "ui/common/BaseView" as "ui/common/BaseView.h". An entry inside another entry's folder needs
# no link of its own. Links that the list no longer names are removed, so a folder taken out
# of a library's reach stops being reachable without a fresh build tree.
function(gorvex_include_root target)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  set(wanted "")
  foreach(entry ${ARGN})
    set(covered FALSE)
    foreach(other ${ARGN})
      string(FIND "${entry}" "${other}/" at)
      if(at EQUAL 0 AND IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${other})
        set(covered TRUE)
      endif()
    endforeach()
    if(covered)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${entry})
      list(APPEND wanted ${entry})
    else()
      list(APPEND wanted ${entry}.h)
    endif()
  endforeach()
  # Without following links (CMP0009), so only the root's own entries are listed.
  file(GLOB_RECURSE present LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  foreach(path ${present})
    if(IS_SYMLINK ${root}/${path} AND NOT path IN_LIST wanted)
      file(REMOVE ${root}/${path})
    endif()
  endforeach()
  foreach(path ${wanted})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${path})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
