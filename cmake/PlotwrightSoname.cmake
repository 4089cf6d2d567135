# pw_library_soname(<variable> <library file>...): the SONAME of the first of the files whose name
# matches `pattern`, for a program that opens that library itself when it first needs it.
function(pw_library_soname variable pattern)
    foreach(file IN LISTS ARGN)
        get_filename_component(name "${file}" NAME)
        if(name MATCHES "${pattern}")
            execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${file}"
                OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
            if(NOT failed AND dump MATCHES "SONAME +([^\n]+)")
                set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    message(FATAL_ERROR "No SONAME found for ${pattern} among: ${ARGN}")
endfunction()
