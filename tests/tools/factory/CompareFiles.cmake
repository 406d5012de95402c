# expect_same_files(<from> <to> <files...>): fails unless every file (relative path) is the same
# in both folders, byte for byte.
function(expect_same_files from to)
    foreach(f ${ARGN})
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${from}/${f}" "${to}/${f}" RESULT_VARIABLE differ)
        if(differ)
            message(FATAL_ERROR "${to}/${f} differs from ${from}/${f}")
        endif()
    endforeach()
endfunction()
