# Renderer benchmark: the CPU cost of recording and submitting a busy frame.
if(benchmark_FOUND)
  add_executable(bench_render ${CMAKE_SOURCE_DIR}/bench/bench_render.cpp)
  target_link_libraries(bench_render PRIVATE qv_platform benchmark::benchmark)
endif()
