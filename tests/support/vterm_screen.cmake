# libvterm as a second terminal for the screen writer, for the tests and the
# fuzz harness alike (the fuzz build adds tests/fuzz without tests/support).
if(NOT TARGET fehrest_vterm_screen)
  pkg_check_modules(VTERM REQUIRED vterm)
  add_library(fehrest_vterm_screen STATIC ${CMAKE_CURRENT_LIST_DIR}/vterm_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminal_description.cpp)
  fehrest_target_defaults(fehrest_vterm_screen)
  target_include_directories(fehrest_vterm_screen PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_include_directories(fehrest_vterm_screen PRIVATE ${TINFO_INCLUDE_DIRS} ${VTERM_INCLUDE_DIRS})
  target_link_libraries(fehrest_vterm_screen PUBLIC fehrest_terminal fehrest_core
    ${TINFO_LIBRARIES} ${VTERM_LIBRARIES})
  if(FEHREST_FUZZ)
    # The checker looks at every changed cell after every update. Its own
    # branches tell the fuzzer nothing about the writer, and its memory is the
    # asan preset's to check (it runs there under every libvterm test): under
    # the fuzzer it runs plain.
    target_compile_options(fehrest_vterm_screen PRIVATE -fno-sanitize=fuzzer-no-link,address,undefined)
  endif()
endif()
