# Build settings that make the program the same on every target it runs on.

# 64-bit file offsets and times on 32-bit targets as well (32-bit ARM, say):
# without them readdir fails with EOVERFLOW on a large file system, so the
# letter-case lookup would find no file at all, and dates end in 2038.
# On 64-bit targets both are already so.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

# Warnings as errors for the project's own code; GoogleTest's headers come
# in as system headers and are not affected. On in the presets that CI runs.
option(VANTOR_WERROR "Treat compiler warnings as errors" OFF)
if(VANTOR_WERROR)
  add_compile_options(-Werror)
endif()

# clang writes DWARF 5 by default, which valgrind 3.19 cannot read; its
# debug information is made DWARF 4, as far as it is made at all.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fdebug-default-version=4)
endif()
