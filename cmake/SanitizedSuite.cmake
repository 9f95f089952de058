# The sanitized suites: this same source configured twice more under the
# build folder with ZELK_SANITIZE, each built as one step of this build, their
# tests run by CTest with this build's. One configure preset thus builds and
# tests all three:
# - sanitized/: AddressSanitizer and UndefinedBehaviorSanitizer, fuzz targets
#   included; its tests are named "sanitized." + the test's own name;
# - tsan/: ThreadSanitizer, fuzz targets and benchmarks left out (the fuzz
#   targets carry AddressSanitizer, which ThreadSanitizer does not join); its
#   tests are named "tsan." + the test's own name.
include(ExternalProject)

set(_zelk_sanitized_tests "${CMAKE_BINARY_DIR}/SanitizedTests.cmake")
file(WRITE "${_zelk_sanitized_tests}" "")

function(zelk_add_sanitized_suite name dir sanitizer fuzz)
    ExternalProject_Add(${name}
        SOURCE_DIR "${CMAKE_SOURCE_DIR}"
        BINARY_DIR "${dir}"
        CMAKE_ARGS
            -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
            -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
            -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
            -DZELK_SANITIZE=ON
            -DZELK_SANITIZER=${sanitizer}
            -DZELK_SANITIZED_SUITE=OFF
            -DZELK_BUILD_TESTS=ON
            -DZELK_BUILD_BENCH=OFF
            -DZELK_BUILD_FUZZ=${fuzz}
            -DZELK_FUZZ_RUNS=${ZELK_FUZZ_RUNS}
            # The copy this build fetched and checked; the sub-build patches it itself.
            -DRAKNET_SOURCE_DIR=${RAKNET_ORIGIN_DIR}
        INSTALL_COMMAND ""
        # Sources are the same as this build's: the sub-build decides what is stale.
        BUILD_ALWAYS ON
        USES_TERMINAL_CONFIGURE OFF)
    # CTest reads the sub-build's tests once it exists.
    file(APPEND "${_zelk_sanitized_tests}"
         "if(EXISTS \"${dir}/CTestTestfile.cmake\")\n    subdirs(\"${dir}\")\nendif()\n")
endfunction()

zelk_add_sanitized_suite(zelk_sanitized "${CMAKE_BINARY_DIR}/sanitized" "address,undefined" ${ZELK_BUILD_FUZZ})
zelk_add_sanitized_suite(zelk_tsan "${CMAKE_BINARY_DIR}/tsan" "thread" OFF)

set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES "${_zelk_sanitized_tests}")
