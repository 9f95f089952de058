# The sanitized suite: this same source configured again under the build
# folder with ZELK_SANITIZE, built as one step of this build, its tests (each
# named "sanitized." + the test's own name) run by CTest with this build's.
# One configure preset thus builds and tests both.
include(ExternalProject)

set(ZELK_SANITIZED_DIR "${CMAKE_BINARY_DIR}/sanitized")
ExternalProject_Add(zelk_sanitized
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${ZELK_SANITIZED_DIR}"
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
        -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
        -DZELK_SANITIZE=ON
        -DZELK_SANITIZED_SUITE=OFF
        -DZELK_BUILD_TESTS=ON
        -DZELK_BUILD_BENCH=OFF
        -DZELK_BUILD_FUZZ=${ZELK_BUILD_FUZZ}
        -DZELK_FUZZ_RUNS=${ZELK_FUZZ_RUNS}
        # The copy this build fetched and checked; the sub-build patches it itself.
        -DRAKNET_SOURCE_DIR=${RAKNET_ORIGIN_DIR}
    INSTALL_COMMAND ""
    # Sources are the same as this build's: the sub-build decides what is stale.
    BUILD_ALWAYS ON
    USES_TERMINAL_CONFIGURE OFF)

# CTest reads the sub-build's tests once it exists.
set(_zelk_sanitized_tests "${CMAKE_BINARY_DIR}/SanitizedTests.cmake")
file(WRITE "${_zelk_sanitized_tests}"
     "if(EXISTS \"${ZELK_SANITIZED_DIR}/CTestTestfile.cmake\")\n    subdirs(\"${ZELK_SANITIZED_DIR}\")\nendif()\n")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY TEST_INCLUDE_FILES "${_zelk_sanitized_tests}")
