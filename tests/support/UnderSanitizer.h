#pragma once

// Plain C++ on purpose: the plug-in tests include this without the product code.

/*  TAMBRIX_TEST_UNDER_SANITIZER is 1 when this code is built with a sanitizer that owns the
    allocator (address, thread or memory; GCC names them with macros, clang with __has_feature),
    else 0. Such builds run several times slower, keep freed memory back and map far more address
    space than they use. */

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define TAMBRIX_TEST_UNDER_SANITIZER 1
 #endif
#endif

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TAMBRIX_TEST_UNDER_SANITIZER 1
#endif

#ifndef TAMBRIX_TEST_UNDER_SANITIZER
 #define TAMBRIX_TEST_UNDER_SANITIZER 0
#endif
