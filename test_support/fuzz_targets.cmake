# snapduel_fuzz_target(name SOURCES files... LIBS libraries... CORPUS folder)
# Every build makes <name>_replay, which runs the target on each file of its corpus
# folder (seeds and the inputs that once found a fault) as the test <name>_corpus.
# With SNAPDUEL_FUZZERS (clang) it also makes the libFuzzer program <name>; scripts/fuzz.sh
# builds those in a tree whose libraries are instrumented as well.
function(snapduel_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${F_SOURCES}
                 ${CMAKE_SOURCE_DIR}/test_support/fuzz_replay_main.cpp)
  target_link_libraries(${name}_replay PRIVATE ${F_LIBS} test_support)
  add_test(NAME ${name}_corpus COMMAND ${name}_replay ${F_CORPUS})
  if(SNAPDUEL_FUZZERS)
    add_executable(${name} ${F_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${F_LIBS} test_support)
  endif()
endfunction()
