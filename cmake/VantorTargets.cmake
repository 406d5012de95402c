# Helpers that give every project target the same flags and layout.

set(VANTOR_WARNING_FLAGS -Wall -Wextra)

# A static library made of every source in a subsystem folder.
#   vantor_add_subsystem(name DEPENDS lib... [EXCLUDE subfolder...])
# EXCLUDE leaves out subfolders that are libraries of their own.
function(vantor_add_subsystem name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(sub ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
        list(FILTER headers EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
    endforeach()
    if(NOT sources)
        # Headers only so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE vantor_juce ${ARG_DEPENDS})
        return()
    endif()
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC vantor_juce ${ARG_DEPENDS})
    target_compile_options(${name} PRIVATE ${VANTOR_WARNING_FLAGS})
endfunction()

# A test executable made of every source in a tests/ subfolder, registered with CTest.
#   vantor_add_test_suite(name DEPENDS lib... [EXCLUDE subfolder...] [DISPLAY])
# DISPLAY runs the tests on a virtual X display of their own (xvfb-run) when it is installed;
# without it the tests that need a display skip with a message.
find_program(VANTOR_XVFB_RUN xvfb-run)
function(vantor_add_test_suite name)
    cmake_parse_arguments(ARG "DISPLAY" "" "DEPENDS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(sub ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} vantor_test_support GTest::gtest)
    target_compile_options(${name} PRIVATE ${VANTOR_WARNING_FLAGS})
    if(ARG_DISPLAY AND VANTOR_XVFB_RUN)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${VANTOR_XVFB_RUN};-a;-s;-screen 0 1280x1024x24")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "VANTOR_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()
