# neon_layer(NAME FOLDERS f... [USES layer...] [LINK lib...] [SOURCE_LIBS h...] [HEADER_LIBS h...]
#            [EXCLUDE file...])
# One static library made of the .cpp files directly in FOLDERS (paths from
# the project root). USES names the layers below it; their folders are the
# only project folders its files may include, and their libraries link in.
# LINK adds third-party libraries privately; SOURCE_LIBS are the third-party
# header prefixes its .cpp files may include, HEADER_LIBS those its headers
# may (glm/ everywhere). The include check runs before the library builds.
function(neon_layer NAME)
  cmake_parse_arguments(L "" "" "FOLDERS;USES;LINK;SOURCE_LIBS;HEADER_LIBS;EXCLUDE" ${ARGN})
  set(sources "")
  set(checked "")
  set(dirs "")
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB cpp CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB hdr CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(excluded IN LISTS L_EXCLUDE)
      list(REMOVE_ITEM cpp ${PROJECT_SOURCE_DIR}/${excluded})
    endforeach()
    list(APPEND sources ${cpp})
    list(APPEND checked ${cpp} ${hdr})
    list(APPEND dirs "${folder}/")
  endforeach()
  foreach(below IN LISTS L_USES)
    get_property(below_dirs GLOBAL PROPERTY NEON_LAYER_DIRS_${below})
    list(APPEND dirs ${below_dirs})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set_property(GLOBAL PROPERTY NEON_LAYER_DIRS_${NAME} ${dirs})

  if(sources)
    add_library(${NAME} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${NAME} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${NAME} ${scope} glm::glm ${L_USES})
  target_compile_definitions(${NAME} ${scope} GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
  if(sources)
    target_compile_options(${NAME} PRIVATE ${NEON_WARNINGS})
    if(L_LINK)
      target_link_libraries(${NAME} PRIVATE ${L_LINK})
    endif()
  endif()

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.layering)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${checked}" "-DALLOWED_DIRS=${dirs}" "-DSOURCE_LIBS=${L_SOURCE_LIBS}"
            "-DHEADER_LIBS=glm/;${L_HEADER_LIBS}" -DLAYER=${NAME} -DSTAMP=${stamp} -DROOT=${PROJECT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${checked} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of ${NAME}" VERBATIM)
  add_custom_target(${NAME}_layering DEPENDS ${stamp})
  add_dependencies(${NAME} ${NAME}_layering)
endfunction()
