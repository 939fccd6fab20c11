# The sanitizer build (-DQZ_SANITIZE=ON, a build folder of its own): every
# target with AddressSanitizer and UndefinedBehaviorSanitizer, undefined
# behaviour fatal. With clang and its libFuzzer the code is also built with
# coverage for the fuzz harnesses of tests/fuzz (QZ_HAVE_LIBFUZZER).
option(QZ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(QZ_HAVE_LIBFUZZER OFF)
if(QZ_SANITIZE)
  set(qz_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${qz_sanitize_flags})
  add_link_options(${qz_sanitize_flags})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer")
    check_cxx_source_compiles([[
      #include <cstddef>
      #include <cstdint>
      extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
    ]] QZ_LIBFUZZER_LINKS)
    unset(CMAKE_REQUIRED_FLAGS)
    if(QZ_LIBFUZZER_LINKS)
      set(QZ_HAVE_LIBFUZZER ON)
      add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
  endif()
endif()
