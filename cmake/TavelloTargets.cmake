# Shared helpers for the project's targets.
#
# tavello_library(<target> [DEPS ...] [PRIVATE_DEPS ...] [SUBDIRS ...] [SOURCES ...])
#   One static library per module folder, built from every .c/.cpp in the
#   folder and in the SUBDIRS named (not recursive). A module whose folder
#   has "include/" exposes only that: its users include its headers by module
#   path ("si/search.h"); the folder and its SUBDIRS hold private headers that
#   no other library sees. A source finds the private headers beside it by
#   their bare names; only a module with SUBDIRS puts its folders on its own
#   include path, so that a module folder holding another module's folder
#   (play/caption) does not open that module's private headers. A folder
#   without "include/" (the platform stand-ins) is itself on its users'
#   include path.
#   Tests, fuzz targets and benchmarks see every module's private headers
#   (tavello_private_headers below): they check the modules' insides.
function(tavello_library target)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;SOURCES;SUBDIRS" ${ARGN})
    set(dirs "${CMAKE_CURRENT_SOURCE_DIR}")
    foreach(sub IN LISTS ARG_SUBDIRS)
        list(APPEND dirs "${CMAKE_CURRENT_SOURCE_DIR}/${sub}")
    endforeach()
    if(ARG_SOURCES)
        set(sources ${ARG_SOURCES})
    else()
        set(sources "")
        foreach(dir IN LISTS dirs)
            file(GLOB found CONFIGURE_DEPENDS "${dir}/*.c" "${dir}/*.cpp")
            list(APPEND sources ${found})
        endforeach()
    endif()
    set(public_root "${CMAKE_CURRENT_SOURCE_DIR}")
    set(private_dirs "")
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/include")
        set(public_root "${CMAKE_CURRENT_SOURCE_DIR}/include")
        set(private_dirs ${dirs})
        set_property(GLOBAL APPEND PROPERTY TAVELLO_PRIVATE_INCLUDE_DIRS ${private_dirs})
    endif()
    add_library(${target} STATIC ${sources})
    set_property(GLOBAL APPEND PROPERTY TAVELLO_LIBRARIES ${target})
    target_include_directories(${target} PUBLIC "${public_root}")
    if(private_dirs AND ARG_SUBDIRS)
        target_include_directories(${target} PRIVATE ${private_dirs})
    endif()
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads)
    # A function defined without a declaration before it fails to compile: a
    # definition whose prototype drifted from its header, or whose file does
    # not include the header, cannot pass.
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU>:-Werror=missing-declarations>
        $<$<CXX_COMPILER_ID:Clang>:-Werror=missing-prototypes>)
    if(ARG_PRIVATE_DEPS)
        target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
endfunction()

# tavello_private_headers(<target>)
#   Puts every module's private header folders on the include path of a
#   test, fuzz or benchmark target (never of a product library).
function(tavello_private_headers target)
    get_property(dirs GLOBAL PROPERTY TAVELLO_PRIVATE_INCLUDE_DIRS)
    target_include_directories(${target} PRIVATE ${dirs})
endfunction()

# Where a test stands in a parallel run (ctest -j), given to the test
# helpers below and to tavello_schedule_tests:
#   PROCESSORS n: each test keeps that many processors busy (receiver
#   threads, decoders, child programs); ctest then runs fewer tests beside
#   it, so that its share of a busy machine is not cut further by the run
#   itself, and two such tests started together do not starve each other.
#   COST s: about how many seconds it takes under the sanitizers; ctest
#   starts the costly tests first, so that the longest one does not start
#   last and end the run alone (without it, a fresh build folder has no
#   times of an earlier run to order by).
#   RESOURCE_LOCK name: tests holding the same name never run together.
#   DEMO_BAND: it plays the demo band, made once per run before it by the
#   test demo_band (tests/support/demo_band), so that no test's time limit
#   runs while the encoder works.
set(TAVELLO_SCHEDULE_OPTIONS DEMO_BAND)
set(TAVELLO_SCHEDULE_VALUES PROCESSORS COST RESOURCE_LOCK)

# tavello_schedule_properties(<out-var> <arguments>...)
#   The CTest properties, as "NAME value" pairs, of the arguments above
#   among a helper's arguments (the others are left alone); PROCESSORS is 1
#   unless given.
function(tavello_schedule_properties out)
    cmake_parse_arguments(ARG "${TAVELLO_SCHEDULE_OPTIONS}" "${TAVELLO_SCHEDULE_VALUES}" ""
                          ${ARGN})
    if(NOT ARG_PROCESSORS)
        set(ARG_PROCESSORS 1)
    endif()
    set(properties PROCESSORS ${ARG_PROCESSORS})
    if(ARG_COST)
        list(APPEND properties COST ${ARG_COST})
    endif()
    if(ARG_RESOURCE_LOCK)
        list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(ARG_DEMO_BAND)
        list(APPEND properties FIXTURES_REQUIRED demo_band)
    endif()
    set(${out} ${properties} PARENT_SCOPE)
endfunction()

# tavello_schedule_tests(<test>... [PROCESSORS n] [COST s] [RESOURCE_LOCK name]
#                        [DEMO_BAND])
#   The same for tests added by name (add_test).
function(tavello_schedule_tests)
    cmake_parse_arguments(ARG "${TAVELLO_SCHEDULE_OPTIONS}" "${TAVELLO_SCHEDULE_VALUES}" ""
                          ${ARGN})
    tavello_schedule_properties(properties ${ARGN})
    set_tests_properties(${ARG_UNPARSED_ARGUMENTS} PROPERTIES ${properties})
endfunction()

# tavello_test(<name> LABELS ... SOURCES ... DEPS ... [TIMEOUT s] [RUN_SERIAL]
#              [PROCESSORS n] [COST s] [RESOURCE_LOCK name] [DEMO_BAND])
#   A GoogleTest program; every test runs in its own process with a time-out,
#   so a deadlock fails instead of stalling the run.
#   RUN_SERIAL: the tests decode and present on wall time and check that
#   sound and pictures keep pace with it; they run alone, because a test
#   beside them can starve the decoders (an audio underrun beside another
#   playback test has been seen to fail the sound's clock check).
#   The others place its tests in a parallel run (above); every test of the
#   program gets them.
function(tavello_test name)
    cmake_parse_arguments(ARG "RUN_SERIAL;${TAVELLO_SCHEDULE_OPTIONS}"
                          "TIMEOUT;${TAVELLO_SCHEDULE_VALUES}" "LABELS;SOURCES;DEPS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set(serial FALSE)
    if(ARG_RUN_SERIAL)
        set(serial TRUE)
    endif()
    tavello_schedule_properties(schedule_properties ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tavello_private_headers(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        TAVELLO_TESTDATA="${TAVELLO_TESTDATA}"
        TAVELLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    # ctest lists a program's tests before the run (PRE_TEST); on a loaded
    # machine a sanitized program may take longer than the default 5 s to
    # list them, and ctest then stops before it runs anything.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL ${serial}
                   ${schedule_properties})
endfunction()

# tavello_test_library(<name> [SOURCES ...] DEPS ...)
#   A rig, recorder or fixture of the tests (tests/support/): a static
#   library, or a header-only one without SOURCES. Its folder is its users'
#   include root; like the tests it sees every module's private headers.
function(tavello_test_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SOURCES)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARG_DEPS} GTest::gtest)
        return()
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
    tavello_private_headers(${name})
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest)
    target_compile_definitions(${name} PRIVATE
        TAVELLO_TESTDATA="${TAVELLO_TESTDATA}"
        TAVELLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# tavello_qtest(<name> LABELS ... SOURCES ... DEPS ... [TIMEOUT s] [XVFB]
#               [PROCESSORS n] [COST s] [RESOURCE_LOCK name] [DEMO_BAND])
#   A QtTest program of the user interface or the application shell, one
#   CTest test, run without a display (offscreen platform); with XVFB on a
#   virtual X server of its own instead, for tests that need a native window
#   (real drags, screenshots). Those run without a D-Bus session bus
#   ("disabled:"): otherwise the first widget change starts Qt's
#   accessibility bridge, whose libdbus finds no session bus and forks to
#   launch one; the child of a process whose other threads (the receiver's)
#   hold the sanitizer's allocator lock at the fork waits for that lock for
#   ever, and the GUI thread waits for the child. The place in a parallel
#   run as for tavello_test. The X server never resets (-noreset): by default it resets
#   whenever its last client leaves, and a client that connects during the
#   reset is refused, which on a loaded machine happens to a program started
#   right after another one ended. CTest's time-out is the program's limit:
#   QtTest's watchdog gets it too (QTEST_FUNCTION_TIMEOUT), because the
#   watchdog thread, starved on a busy machine, can miss the ends of test
#   functions and then aborts a program that has run its five minutes in
#   all, in whichever function it is.
function(tavello_qtest name)
    cmake_parse_arguments(ARG "XVFB;${TAVELLO_SCHEDULE_OPTIONS}"
                          "TIMEOUT;${TAVELLO_SCHEDULE_VALUES}" "LABELS;SOURCES;DEPS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    find_package(Qt5 COMPONENTS Core Test REQUIRED)
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    tavello_private_headers(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt5::Test)
    target_compile_definitions(${name} PRIVATE
        TAVELLO_TESTDATA="${TAVELLO_TESTDATA}"
        TAVELLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(ARG_XVFB)
        add_test(NAME ${name}
                 COMMAND /bin/sh "${CMAKE_SOURCE_DIR}/tests/support/on_virtual_display.sh"
                         $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES
            LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=xcb;DBUS_SESSION_BUS_ADDRESS=disabled:;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan_system_libraries.supp")
    else()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES
            LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
        QTEST_FUNCTION_TIMEOUT=${ARG_TIMEOUT}000)
    tavello_schedule_properties(schedule_properties ${ARGN})
    set_tests_properties(${name} PROPERTIES ${schedule_properties})
endfunction()

# tavello_fuzz_target(<name> SOURCES ... DEPS ... [CAPTURES ...] [PES_CAPTURES ...])
#   The sources define LLVMFuzzerTestOneInput. The fuzz preset (clang) builds
#   a libFuzzer program; the test build links the same function into a replay
#   program that ctest runs over the committed corpus fuzz/corpus/<name>/.
#   CAPTURES and PES_CAPTURES name real captures under TAVELLO_TESTDATA's
#   streams folder that a second test (fuzz_replay_captures.<name>) replays:
#   CAPTURES whole, PES_CAPTURES (a PES file, or <file.ts>:<pid>) through
#   fuzz_capture_inputs, which cuts their PES packets into inputs of the
#   target in the build tree. It is skipped when the captures are missing.
function(tavello_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;CAPTURES;PES_CAPTURES" ${ARGN})
    if(TAVELLO_BUILD_FUZZ)
        add_executable(fuzz_${name} ${ARG_SOURCES})
        tavello_private_headers(fuzz_${name})
        target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address)
    endif()
    if(NOT TAVELLO_BUILD_TESTS)
        return()
    endif()
    add_executable(replay_${name} ${ARG_SOURCES} "${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp")
    tavello_private_headers(replay_${name})
    target_link_libraries(replay_${name} PRIVATE ${ARG_DEPS})
    add_test(NAME fuzz_replay.${name}
             COMMAND replay_${name} "${CMAKE_SOURCE_DIR}/fuzz/corpus/${name}")
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS fuzz-replay TIMEOUT 600)
    if(NOT ARG_CAPTURES AND NOT ARG_PES_CAPTURES)
        return()
    endif()
    string(REPLACE ";" "|" whole "${ARG_CAPTURES}")
    string(REPLACE ";" "|" pes "${ARG_PES_CAPTURES}")
    add_test(NAME fuzz_replay_captures.${name}
             COMMAND "${CMAKE_COMMAND}"
                     "-DREPLAY=$<TARGET_FILE:replay_${name}>"
                     "-DCONVERT=$<TARGET_FILE:fuzz_capture_inputs>"
                     "-DTARGET=${name}"
                     "-DSTREAMS=${TAVELLO_TESTDATA}/streams"
                     "-DWHOLE=${whole}"
                     "-DPES=${pes}"
                     "-DINPUTS=${CMAKE_BINARY_DIR}/fuzz-capture-inputs/${name}"
                     -P "${CMAKE_SOURCE_DIR}/fuzz/replay_captures.cmake")
    set_tests_properties(fuzz_replay_captures.${name} PROPERTIES
        LABELS fuzz-replay TIMEOUT 600 SKIP_REGULAR_EXPRESSION "captures not found")
endfunction()

# tavello_bench(<name> SOURCES ... DEPS ... [SMOKE_ARGS ...]
#               [PROCESSORS n] [COST s] [RESOURCE_LOCK name] [DEMO_BAND]): a
# benchmark program. With the tests it also runs as the test
# bench_smoke.<name>, with TAVELLO_BENCH_SMOKE set (and SMOKE_ARGS), which
# only checks that it measures something; the place in a parallel run as
# for tavello_test. One that links the demo multiplex maker
# (tools_demo_mux, or bench_player with it) makes its band from the build's
# encoder cache: its smoke test waits for the test demo_band (DEMO_BAND).
function(tavello_bench name)
    cmake_parse_arguments(ARG "${TAVELLO_SCHEDULE_OPTIONS}"
                          "${TAVELLO_SCHEDULE_VALUES}" "SOURCES;DEPS;SMOKE_ARGS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    tavello_private_headers(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} bench_rounds benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE TAVELLO_TESTDATA="${TAVELLO_TESTDATA}")
    if(TAVELLO_BUILD_TESTS)
        add_test(NAME bench_smoke.${name} COMMAND ${name} ${ARG_SMOKE_ARGS})
        # The graph's tasks run until the process ends, as in the program.
        set_tests_properties(bench_smoke.${name} PROPERTIES LABELS bench-smoke TIMEOUT 900
            ENVIRONMENT "TAVELLO_BENCH_SMOKE=1;ASAN_OPTIONS=detect_leaks=0;QT_QPA_PLATFORM=offscreen")
        set(band "")
        if(tools_demo_mux IN_LIST ARG_DEPS OR bench_player IN_LIST ARG_DEPS)
            set(band DEMO_BAND)
        endif()
        tavello_schedule_properties(schedule_properties ${band} ${ARGN})
        set_tests_properties(bench_smoke.${name} PROPERTIES ${schedule_properties})
    endif()
endfunction()
