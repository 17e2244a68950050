# Under the fuzzers FriBidi is linked from its static archive with its malloc
# and free renamed, so that its blocks come from the C library's allocator
# (tests/fuzz/fribidi_heap.cpp) and not the sanitizer's. FriBidi builds a run
# list of small blocks for every paragraph it lays out; it is not
# instrumented, so the sanitizer learns nothing from those blocks, yet their
# quarantine and redzones were half of a harness's time.
find_library(FEHREST_FRIBIDI_ARCHIVE NAMES libfribidi.a REQUIRED)
find_program(FEHREST_OBJCOPY NAMES objcopy llvm-objcopy REQUIRED)
set(fehrest_fribidi_fuzz_archive ${CMAKE_BINARY_DIR}/fribidi/libfribidi_fuzz.a)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fribidi)
execute_process(
  COMMAND ${FEHREST_OBJCOPY} --redefine-sym malloc=fehrest_fribidi_malloc
          --redefine-sym free=fehrest_fribidi_free ${FEHREST_FRIBIDI_ARCHIVE}
          ${fehrest_fribidi_fuzz_archive}
  RESULT_VARIABLE fehrest_objcopy_status)
if(NOT fehrest_objcopy_status EQUAL 0)
  message(FATAL_ERROR "objcopy could not copy ${FEHREST_FRIBIDI_ARCHIVE}")
endif()
add_library(fehrest_fribidi_heap STATIC ${PROJECT_SOURCE_DIR}/tests/fuzz/fribidi_heap.cpp)
# It stands in for the C library's allocator, which is not instrumented
# either: its edges and comparisons are no part of the program.
target_compile_options(fehrest_fribidi_heap PRIVATE -fno-sanitize=fuzzer-no-link)
set_target_properties(PkgConfig::FRIBIDI PROPERTIES
  INTERFACE_LINK_LIBRARIES "${fehrest_fribidi_fuzz_archive};fehrest_fribidi_heap")
