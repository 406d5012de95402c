# Runs the factory tool into OUT and fails unless OUT and EXPECTED hold the same files, byte for byte.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${TOOL}" "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vantor_factory failed: ${rc}")
endif()

file(GLOB_RECURSE written RELATIVE "${OUT}" "${OUT}/*")
file(GLOB_RECURSE expected RELATIVE "${EXPECTED}" "${EXPECTED}/*")
list(SORT written)
list(SORT expected)
if(NOT written STREQUAL expected)
    message(FATAL_ERROR "The tool writes [${written}] but the library holds [${expected}]; run vantor_factory")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/CompareFiles.cmake")
expect_same_files("${OUT}" "${EXPECTED}" ${expected}) # a difference: run vantor_factory
message(STATUS "${CMAKE_CURRENT_LIST_FILE}: ${OUT} matches")
