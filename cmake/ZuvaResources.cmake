# The programs find their resources at <prefix>/share/zuvatable beside their bin/ folder. The build tree mirrors
# that: build/share/zuvatable links to each entry of the source tree's resources/, and programs built for the
# resources (the duckdb stand-in) go to its bin/ folder, so the build never writes into the source tree.
set(ZUVA_BUILD_RESOURCES_DIR ${CMAKE_BINARY_DIR}/share/zuvatable)
file(MAKE_DIRECTORY ${ZUVA_BUILD_RESOURCES_DIR}/bin)
file(GLOB ZUVA_RESOURCE_ENTRIES LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
foreach(entry IN LISTS ZUVA_RESOURCE_ENTRIES)
  get_filename_component(name ${entry} NAME)
  if(NOT name STREQUAL "bin" AND NOT EXISTS ${ZUVA_BUILD_RESOURCES_DIR}/${name})
    file(CREATE_LINK ${entry} ${ZUVA_BUILD_RESOURCES_DIR}/${name} SYMBOLIC)
  endif()
endforeach()
