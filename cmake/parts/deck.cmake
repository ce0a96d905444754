# Battlefield benchmark: the CPU cost of one frame of the busiest night, with
# its GL draw calls. It reads the config and art of the data tree.
if(benchmark_FOUND)
  add_executable(bench_deck ${CMAKE_SOURCE_DIR}/bench/bench_deck.cpp)
  target_link_libraries(bench_deck PRIVATE qv_game benchmark::benchmark)
  target_compile_definitions(bench_deck PRIVATE QV_DATA="${QV_DATA_DIR}")
  add_dependencies(bench_deck data)
endif()
