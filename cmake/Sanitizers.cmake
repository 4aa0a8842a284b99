# Sanitizer builds compile the whole product (JUCE included) with the sanitizer, so that every
# frame the tests and fuzzers reach is instrumented.
if(TAMBRIX_SANITIZE AND TAMBRIX_THREAD_SANITIZE)
    message(FATAL_ERROR "Choose one of TAMBRIX_SANITIZE and TAMBRIX_THREAD_SANITIZE per build folder")
endif()

if(TAMBRIX_SANITIZE OR TAMBRIX_THREAD_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "Sanitizer builds need clang (configure with CXX=clang++-14 CC=clang-14)")
    endif()

    # Their debug information names paths relative to the checkout, not where it happens to be:
    # the compiler cache then serves a clone at another path from the same entries, and reports
    # name files as they lie in any checkout. A build folder inside the checkout is covered by it.
    # DWARF 4, because llvm-symbolizer 14 puts a relative compilation folder twice in front of
    # DWARF 5 file names (./build-asan/./build-asan/../source/...), a file nobody can open.
    add_compile_options("-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=." -gdwarf-4)
    file(RELATIVE_PATH build_from_source "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")

    if(build_from_source MATCHES "^\\.\\./")
        add_compile_options("-fdebug-prefix-map=${CMAKE_BINARY_DIR}=${build_from_source}")
    endif()
endif()

if(TAMBRIX_SANITIZE)
    set(TAMBRIX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                                -fno-omit-frame-pointer -fsanitize=fuzzer-no-link)
    add_compile_options(${TAMBRIX_SANITIZER_FLAGS} -g -O1)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TAMBRIX_THREAD_SANITIZE)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g -O1)
    add_link_options(-fsanitize=thread)
endif()

# The folder where the sanitized plug-in module's debug information is kept, by build id.
set(TAMBRIX_MODULE_DEBUG_DIR "${CMAKE_BINARY_DIR}/module-debug")

# A process holds one sanitizer runtime. Clang links it statically into executables (the test
# host and tambrix-host), which export its interface, and never into a shared module: the
# sanitized plug-in module therefore leaves its __asan_*, __ubsan_* and __sanitizer_cov_*
# references (the product library is instrumented for the fuzzers' coverage) to the host that
# loads it, so it must not be linked with --no-undefined. It only loads into a sanitized host;
# Release modules keep the check.
#
# It is also never unmapped (-z nodelete), so that a leak report made at exit, after the host has
# closed the module, can still name the module's frames. And it is kept small: the host kit reads
# and scans the whole bundle on every load, which for the 100 MB that instrumentation and debug
# information make takes over ten seconds under the sanitizers. Its relocations are packed and its
# debug information moves to TAMBRIX_MODULE_DEBUG_DIR, where the symbolizer finds it by build id
# (LLVM_SYMBOLIZER_OPTS=--debug-file-directory=...).
function(tambrix_sanitize_plugin_module target)
    get_target_property(link_options ${target} LINK_OPTIONS)

    if(NOT link_options)
        set(link_options)
    endif()

    list(REMOVE_ITEM link_options "-Wl,--no-undefined")
    list(APPEND link_options "-Wl,-z,nodelete" "-Wl,-z,pack-relative-relocs")
    set_target_properties(${target} PROPERTIES LINK_OPTIONS "${link_options}")

    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DMODULE=$<TARGET_FILE:${target}>" "-DDEBUG_DIR=${TAMBRIX_MODULE_DEBUG_DIR}"
                "-DOBJCOPY=${CMAKE_OBJCOPY}" "-DREADELF=${CMAKE_READELF}"
                -P "${CMAKE_SOURCE_DIR}/cmake/SplitModuleDebugInfo.cmake"
        VERBATIM)
endfunction()
