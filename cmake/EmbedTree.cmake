# parcelot_embed_tree(<library> DIR <folder> ROOT_NAME <name> [DEPENDS <targets...>])
# A static library whose embeddedFiles() holds every file below <folder>, named <name>/<path>.
# The generator runs on every build and rewrites its outputs only when the folder changed.
set(PARCELOT_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_tree_gen.cmake")

function(parcelot_embed_tree library)
  cmake_parse_arguments(ARG "" "DIR;ROOT_NAME" "DEPENDS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${library}")
  set(args -DDIR=${ARG_DIR} -DROOT_NAME=${ARG_ROOT_NAME} -DOUT=${out} -DPREFIX=${library}_asset)
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${PARCELOT_EMBED_SCRIPT})
  add_custom_target(${library}_generate
    COMMAND ${CMAKE_COMMAND} ${args} -P ${PARCELOT_EMBED_SCRIPT}
    BYPRODUCTS ${out}/tree.S ${out}/tree_table.cpp
    COMMENT "Embedding ${ARG_DIR}"
    VERBATIM)
  if(ARG_DEPENDS)
    add_dependencies(${library}_generate ${ARG_DEPENDS})
  endif()
  add_library(${library} STATIC ${out}/tree.S ${out}/tree_table.cpp)
  add_dependencies(${library} ${library}_generate)
  target_include_directories(${library} PRIVATE ${PROJECT_SOURCE_DIR}/launcher)
endfunction()
