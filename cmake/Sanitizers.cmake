# Sanitizer builds compile the whole product (JUCE included) with the sanitizer, so that every
# frame the tests and fuzzers reach is instrumented.
if(TAMBRIX_SANITIZE AND TAMBRIX_THREAD_SANITIZE)
    message(FATAL_ERROR "Choose one of TAMBRIX_SANITIZE and TAMBRIX_THREAD_SANITIZE per build folder")
endif()

if(TAMBRIX_SANITIZE OR TAMBRIX_THREAD_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "Sanitizer builds need clang (configure with CXX=clang++-14 CC=clang-14)")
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
