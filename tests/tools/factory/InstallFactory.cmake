# Runs the install script into a fresh VANTOR_ROOT holding a file of the user's: every factory
# file must arrive unchanged and the user's file must stay.
file(REMOVE_RECURSE "${ROOT}")
set(public "${ROOT}/share/Brackvane/Vantor")
file(WRITE "${public}/Instruments/Mine.vantor2inst" "mine")

execute_process(COMMAND ${CMAKE_COMMAND} -E env "VANTOR_ROOT=${ROOT}" bash "${SCRIPT}" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install-factory.sh failed: ${rc}")
endif()
if(NOT out MATCHES "${public}/Instruments")
    message(FATAL_ERROR "install-factory.sh does not say where it installed: ${out}")
endif()

file(READ "${public}/Instruments/Mine.vantor2inst" mine)
if(NOT mine STREQUAL "mine")
    message(FATAL_ERROR "install-factory.sh changed a file of the user's")
endif()

file(GLOB_RECURSE expected RELATIVE "${FACTORY}" "${FACTORY}/*")
include("${CMAKE_CURRENT_LIST_DIR}/CompareFiles.cmake")
expect_same_files("${FACTORY}" "${public}" ${expected})
