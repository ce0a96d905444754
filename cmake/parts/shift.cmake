# The night's simulation: its tuning tool, the daily board's verifier, its
# golden test at two optimisation levels and its benchmarks. Needs only the
# core libraries, so it is part of the verifier-only build too.

add_executable(quorvane-autoplay ${QV_ROOT}/tools/autoplay/autoplay.cpp)
target_link_libraries(quorvane-autoplay PRIVATE qv_daily)
target_compile_definitions(quorvane-autoplay PRIVATE QV_SOURCE_DIR="${QV_ROOT}")
set_target_properties(quorvane-autoplay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The daily board's verifier: re-runs a recorded daily trace, no display needed.
add_executable(quorvane-replay ${QV_ROOT}/tools/replay/replay.cpp)
target_link_libraries(quorvane-replay PRIVATE qv_daily)
set_target_properties(quorvane-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(QV_GAME)
  add_dependencies(quorvane-replay data)  # its default configuration is the data tree's
endif()

# The golden night, compiled from the simulation's own source lists twice: the
# hash of every step must not depend on the optimiser.
set(qv_golden_sources ${QV_ROOT}/tools/golden/golden_shift.cpp)
foreach(lib qv_core qv_shift qv_daily)
  get_target_property(srcs ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  foreach(s ${srcs})
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} OUTPUT_VARIABLE abs)
    list(APPEND qv_golden_sources ${abs})
  endforeach()
endforeach()
foreach(level O0 O2)
  add_executable(golden_shift_${level} ${qv_golden_sources})
  target_include_directories(golden_shift_${level} PRIVATE ${QV_ROOT}/src)
  target_link_libraries(golden_shift_${level} PRIVATE nlohmann_json::nlohmann_json qv_determinism)
  target_compile_options(golden_shift_${level} PRIVATE -${level})
  add_test(NAME golden_shift_${level} COMMAND golden_shift_${level} ${QV_ROOT}/tests/fixtures/golden)
endforeach()

if(QV_GAME AND benchmark_FOUND)
  add_executable(bench_shift ${QV_ROOT}/bench/shift_bench.cpp)
  target_link_libraries(bench_shift PRIVATE qv_daily benchmark::benchmark)
  target_compile_definitions(bench_shift PRIVATE QV_SOURCE_DIR="${QV_ROOT}")
endif()
