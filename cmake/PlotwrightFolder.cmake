# One static library per source folder, built from every source file the folder holds.
#   pw_add_folder_library(<folder> [DEPENDS <folders or targets>...] [EXCLUDE <file names>...])
function(pw_add_folder_library folder)
    cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "/${excluded}$")
    endforeach()
    add_library(${folder} STATIC ${sources})
    target_include_directories(${folder} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${folder} PUBLIC ${ARG_DEPENDS})
endfunction()
