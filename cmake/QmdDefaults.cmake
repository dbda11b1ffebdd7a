# Compiler settings shared by every target of the project.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-Wall -Wextra -Wno-unused-parameter)
endif()

if(QMD_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(QMD_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    # The suppressions are built into every test executable, so a child a
    # test starts with an environment of its own is judged by them too.
    set(tsan_suppressions ${PROJECT_SOURCE_DIR}/tests/update/tsan.supp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tsan_suppressions})
    file(READ ${tsan_suppressions} QMD_TSAN_SUPPRESSIONS)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/TsanSuppressions.cpp.in ${PROJECT_BINARY_DIR}/TsanSuppressions.cpp @ONLY)
    set(QMD_TSAN_SOURCES ${PROJECT_BINARY_DIR}/TsanSuppressions.cpp)
endif()

# Every test runs with the temporary folder (TMPDIR) and Qt's runtime folder
# (XDG_RUNTIME_DIR, which Qt would otherwise make as "runtime-USER" in the
# temporary folder) in a folder of the run: "qmd-tests-ID" in the temporary
# folder, ID a digest of the build folder's path. It is short and every user
# reaches it, wherever the checkout lies (a long path, spaces, below a folder
# only its owner may enter), so a test's child that runs as another user
# reaches its own folder, and the same for every run of this build folder,
# so a run stopped midway is found by the next. The build folder records
# where it is (QMD_TEST_RUN_RECORD). The CTest fixture test_run_folder
# (tests/CMakeLists.txt, scripts/test-run-folder) makes it before the first
# test, ending what a stopped run left running and removing its folder,
# and, after the last, fails when anything is left in it, naming what, and
# removes it: each test removes what it made, and a run leaves the
# temporary folder as it found it.
#
# The temporary folder is $TMPDIR when cmake runs, if every user may pass
# through each folder on its way (a private one, as libpam-tmpdir gives each
# login, would shut out the tests' children that run as another user) and
# its path can be written where the tests' environment and the test
# server's configuration take it (no ";", quote, "$", backslash or line
# break); otherwise, and without TMPDIR, /tmp.

# Whether every user may pass through each folder on the way to folder (an
# absolute path without links): its "x" for others is set.
function(qmd_reached_by_everyone folder result)
    set(${result} FALSE PARENT_SCOPE)
    set(path "${folder}")
    while(TRUE)
        execute_process(COMMAND stat -c %a "${path}" OUTPUT_VARIABLE mode
                        RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(failed OR NOT mode MATCHES "[1357]$")
            return()
        endif()
        if(path STREQUAL "/")
            break()
        endif()
        get_filename_component(path "${path}" DIRECTORY)
    endwhile()
    set(${result} TRUE PARENT_SCOPE)
endfunction()

set(qmd_temporary_base /tmp)
set(qmd_requested_base "$ENV{TMPDIR}")
if(NOT qmd_requested_base STREQUAL "")
    string(REGEX MATCH "[;\"$\\\n]" qmd_unwritable "${qmd_requested_base}")
    if(qmd_unwritable STREQUAL "" AND IS_ABSOLUTE "${qmd_requested_base}" AND IS_DIRECTORY "${qmd_requested_base}")
        get_filename_component(qmd_requested_base "${qmd_requested_base}" REALPATH)
        qmd_reached_by_everyone("${qmd_requested_base}" qmd_reached)
        if(qmd_reached)
            set(qmd_temporary_base "${qmd_requested_base}")
        endif()
    endif()
    if(NOT qmd_temporary_base STREQUAL qmd_requested_base)
        message(STATUS "The tests' temporary files go to /tmp: TMPDIR (${qmd_requested_base}) is not a folder "
                       "that every user may enter whose path the tests can carry")
    endif()
endif()
get_filename_component(qmd_temporary_base "${qmd_temporary_base}" REALPATH)
string(SHA256 qmd_build_id "${PROJECT_BINARY_DIR}")
string(SUBSTRING "${qmd_build_id}" 0 12 qmd_build_id)
set(QMD_TEST_RUN_FOLDER "${qmd_temporary_base}/qmd-tests-${qmd_build_id}")
set(QMD_TEST_RUN_RECORD ${PROJECT_BINARY_DIR}/test-run-folder)
set(QMD_TEST_RUN_FIXTURE test_run_folder)
set(QMD_TEST_ENVIRONMENT TMPDIR=${QMD_TEST_RUN_FOLDER}/tmp XDG_RUNTIME_DIR=${QMD_TEST_RUN_FOLDER}/runtime)

# qmd_test_in_run(<test>... [ENVIRONMENT ...] [FIXTURES ...])
# Tests added with add_test run in the run's folder: its environment, with
# ENVIRONMENT's variables beside it, and its fixture before FIXTURES.
function(qmd_test_in_run)
    cmake_parse_arguments(ARG "" "" "ENVIRONMENT;FIXTURES" ${ARGN})
    set(environment ${QMD_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
    set(fixtures ${QMD_TEST_RUN_FIXTURE} ${ARG_FIXTURES})
    set_tests_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES
        ENVIRONMENT "${environment}" FIXTURES_REQUIRED "${fixtures}")
endfunction()

# A test executable that knows where the sources and the test data are.
function(qmd_add_test_executable name)
    add_executable(${name} ${ARGN} ${QMD_TSAN_SOURCES})
    # The code under test is optimised in its libraries; the tests themselves
    # (GoogleTest's templates above all) compile three times faster without
    # full optimisation and full debug information, which keeps CI short.
    target_compile_options(${name} PRIVATE
        $<$<CONFIG:RelWithDebInfo>:-Og> $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
    target_compile_definitions(${name} PRIVATE
        QMD_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
        QMD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# qmd_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...] [FIXTURES ...] [OWN_MAIN])
# One GoogleTest executable; each test case becomes a CTest test. FIXTURES:
# CTest fixtures every case needs; OWN_MAIN: the sources bring main().
function(qmd_add_gtest name)
    cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LIBS;LABELS;ENVIRONMENT;FIXTURES" ${ARGN})
    qmd_add_test_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
    # The run's environment and fixtures, lists that the discovery cannot
    # pass on, set on the tests it found (${name}_TESTS) once CTest has read
    # them.
    set(environment ${QMD_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
    set(fixtures ${QMD_TEST_RUN_FIXTURE} ${ARG_FIXTURES})
    set(run_properties ${CMAKE_CURRENT_BINARY_DIR}/${name}_run_properties.cmake)
    file(CONFIGURE OUTPUT ${run_properties} CONTENT [=[
if(@name@_TESTS)
    set_tests_properties(${@name@_TESTS} PROPERTIES
        ENVIRONMENT [==[@environment@]==] FIXTURES_REQUIRED [==[@fixtures@]==])
endif()
]=] @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${run_properties})
endfunction()

# qmd_add_qtest(<name> SOURCES ... LIBS ... [LABELS ...] [FIXTURES ...])
# One Qt Test executable, run by CTest as one test on Qt's offscreen platform.
# FIXTURES: CTest fixtures it needs.
function(qmd_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS Test)
    qmd_add_test_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    qmd_test_in_run(${name} ENVIRONMENT QT_QPA_PLATFORM=offscreen FIXTURES ${ARG_FIXTURES})
endfunction()
