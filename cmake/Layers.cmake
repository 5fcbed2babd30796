# Each layer of the program is a target that sees only the headers of the layers it links.
# Its public headers are linked into an include root of its own in the build tree, so an
# #include of a layer it does not depend on fails to compile instead of quietly working
# through a shared source folder.
#
#   murvik_layer_headers(TARGET header.h ...)   headers of the current source folder, or of
#                                               folders below it (x11/Xcb.h)

function(murvik_layer_headers target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS ARGN)
    get_filename_component(below ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${below})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
