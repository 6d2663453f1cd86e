# One static library per source folder. A folder declares itself with a one-line CMakeLists.txt:
#
#   zuva_library(DEPENDS kit/platform kit/text LIBS CURL::libcurl)
#
# The target is the folder's path with '/' and '-' turned into '_' (kit/net -> kit_net); its sources are the
# folder's own .cpp files (subfolders are libraries of their own). A library links only what it declares, so an
# include that points up or sideways fails to link.

function(zuva_target_name out path)
  string(REPLACE "/" "_" name "${path}")
  string(REPLACE "-" "_" name "${name}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# Turns on moc for a target whose sources were globbed from `folder`. Ninja runs the moc step again only when a
# file it scanned before changes, so a class added in a new file would link without its moc code. The folder's
# file list is kept in the build tree; when it changes, the moc step's stamp goes and the step runs again.
function(zuva_automoc target folder)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  file(GLOB inputs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(list_file ${binary_dir}/${target}-moc-inputs.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${inputs}")
    file(WRITE ${list_file} "${inputs}")
    file(REMOVE ${binary_dir}/${target}_autogen/timestamp)
  endif()
endfunction()

function(zuva_library)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  zuva_target_name(target "${path}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR})
  # Only the Qt layers run moc; kit/ and core/ never include Qt.
  if(path MATCHES "^(kit-ui|app)(/|$)")
    zuva_automoc(${target} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  foreach(dependency IN LISTS ARG_DEPENDS)
    zuva_target_name(dependency_target "${dependency}")
    target_link_libraries(${target} ${scope} ${dependency_target})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(${target} ${scope} ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZUVA_LIBRARIES ${target})
  set(ZUVA_LIBRARY_TARGET ${target} PARENT_SCOPE)
endfunction()

# Adds every folder below `root` that has a CMakeLists.txt, parents before children, so a new library folder
# needs no edit anywhere else.
function(zuva_add_library_folders root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(folder ${list_file} DIRECTORY)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${folder})
    add_subdirectory(${folder} ${CMAKE_BINARY_DIR}/${relative})
  endforeach()
endfunction()
