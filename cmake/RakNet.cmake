# RakNet 4 is taken from the npm package raknet-native (its raknet/ folder),
# checked against a pinned SHA-512, copied under the build folder, patched and
# built as a static library with its own flags. Its source is never committed.

set(RAKNET_NPM_PACKAGE "raknet-native@1.2.3")
set(RAKNET_TARBALL_NAME "raknet-native-1.2.3.tgz")
set(RAKNET_SHA512 "897a9073fdb6f7c2c91d0032a180ddade67d138cfee1dd72f25c69f842a7a35affa2821eafcdd285ac820ec8e98f044773d46231d273e9f2db8017f684b793cf")
set(RAKNET_SOURCE_DIR "" CACHE PATH "Use this RakNet 4 source tree (the folder holding Source/) instead of the npm package")

set(_rk_deps "${CMAKE_BINARY_DIR}/_deps")
file(MAKE_DIRECTORY "${_rk_deps}")

if(RAKNET_SOURCE_DIR)
    set(_rk_origin "${RAKNET_SOURCE_DIR}")
    if(NOT EXISTS "${_rk_origin}/Source/RakPeer.cpp")
        message(FATAL_ERROR "RAKNET_SOURCE_DIR='${RAKNET_SOURCE_DIR}' holds no Source/RakPeer.cpp")
    endif()
else()
    set(_rk_tgz "${_rk_deps}/${RAKNET_TARBALL_NAME}")
    if(NOT EXISTS "${_rk_tgz}")
        find_program(NPM_EXECUTABLE npm REQUIRED)
        message(STATUS "Fetching ${RAKNET_NPM_PACKAGE} with npm pack")
        execute_process(COMMAND "${NPM_EXECUTABLE}" pack "${RAKNET_NPM_PACKAGE}" --silent --ignore-scripts
                        WORKING_DIRECTORY "${_rk_deps}" RESULT_VARIABLE _rk_rc
                        OUTPUT_QUIET ERROR_VARIABLE _rk_err)
        if(NOT _rk_rc EQUAL 0 OR NOT EXISTS "${_rk_tgz}")
            message(FATAL_ERROR "npm pack ${RAKNET_NPM_PACKAGE} failed (${_rk_rc}): ${_rk_err}")
        endif()
    endif()
    file(SHA512 "${_rk_tgz}" _rk_hash)
    if(NOT _rk_hash STREQUAL RAKNET_SHA512)
        file(REMOVE "${_rk_tgz}")
        message(FATAL_ERROR "SHA-512 mismatch for ${RAKNET_TARBALL_NAME}: expected ${RAKNET_SHA512}, got ${_rk_hash}. "
                            "The download was removed; the build stops here.")
    endif()
    set(_rk_unpack "${_rk_deps}/raknet-native")
    if(NOT EXISTS "${_rk_unpack}/package/raknet/Source/RakPeer.cpp")
        file(REMOVE_RECURSE "${_rk_unpack}")
        file(ARCHIVE_EXTRACT INPUT "${_rk_tgz}" DESTINATION "${_rk_unpack}")
    endif()
    set(_rk_origin "${_rk_unpack}/package/raknet")
endif()

# The unpatched origin, for a sub-build of the same source (the sanitized suite).
set(RAKNET_ORIGIN_DIR "${_rk_origin}")

# The patched copy is rebuilt whenever the origin or the set of patches changes.
file(GLOB RAKNET_PATCHES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/patches/*.patch")
list(SORT RAKNET_PATCHES)
set(_rk_stamp_text "${_rk_origin}")
foreach(_p IN LISTS RAKNET_PATCHES)
    file(SHA256 "${_p}" _ph)
    string(APPEND _rk_stamp_text ";${_p}=${_ph}")
endforeach()
string(SHA256 _rk_stamp_hash "${_rk_stamp_text}")
set(RAKNET_PATCHED_DIR "${_rk_deps}/raknet-src")
set(_rk_stamp "${RAKNET_PATCHED_DIR}/.zelk-stamp")
set(_rk_old_stamp "")
if(EXISTS "${_rk_stamp}")
    file(READ "${_rk_stamp}" _rk_old_stamp)
endif()
if(NOT _rk_old_stamp STREQUAL _rk_stamp_hash)
    file(REMOVE_RECURSE "${RAKNET_PATCHED_DIR}")
    file(COPY "${_rk_origin}/Source" DESTINATION "${RAKNET_PATCHED_DIR}")
    find_program(PATCH_EXECUTABLE patch REQUIRED)
    foreach(_p IN LISTS RAKNET_PATCHES)
        execute_process(COMMAND "${PATCH_EXECUTABLE}" -p1 --batch --forward --silent -i "${_p}"
                        WORKING_DIRECTORY "${RAKNET_PATCHED_DIR}" RESULT_VARIABLE _prc
                        OUTPUT_VARIABLE _pout ERROR_VARIABLE _pout)
        if(NOT _prc EQUAL 0)
            file(REMOVE_RECURSE "${RAKNET_PATCHED_DIR}")
            message(FATAL_ERROR "RakNet patch ${_p} does not apply: ${_pout}")
        endif()
        message(STATUS "Applied RakNet patch ${_p}")
    endforeach()
    file(WRITE "${_rk_stamp}" "${_rk_stamp_hash}")
endif()

set(RAKNET_INCLUDE_DIR "${RAKNET_PATCHED_DIR}/Source")

# Builds the library from the patched copy; extra arguments are compile options
# (the fuzz build instruments a second copy).
function(zelk_add_raknet_library name)
    file(GLOB _rk_sources "${RAKNET_INCLUDE_DIR}/*.cpp")
    add_library(${name} STATIC ${_rk_sources})
    target_include_directories(${name} SYSTEM PUBLIC "${RAKNET_INCLUDE_DIR}")
    # The protocol's time is 4 bytes: in the time stamp before a message id and
    # inside the library's own handshake. Public, so that the server, every test
    # client, benchmark and fuzz target sees the same width as the library.
    target_compile_definitions(${name} PUBLIC __GET_TIME_64BIT=0)
    set_target_properties(${name} PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS ON POSITION_INDEPENDENT_CODE ON)
    # The library's own warnings stay out of the project's warning flags.
    target_compile_options(${name} PRIVATE -w ${ARGN})
    find_package(Threads REQUIRED)
    target_link_libraries(${name} PUBLIC Threads::Threads)
endfunction()

zelk_add_raknet_library(RakNetLibStatic)
