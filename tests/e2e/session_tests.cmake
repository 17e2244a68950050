# The whole session in tmux under three terminal types.
foreach(term xterm-256color screen-256color linux)
  add_test(NAME session_${term}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/session_test.sh $<TARGET_FILE:fehrest>
      $<TARGET_FILE:fehrest-build> $<TARGET_FILE:fehrest-dump>
      ${PROJECT_SOURCE_DIR}/data/sample/index.tsv ${term})
  set_tests_properties(session_${term} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
endforeach()
