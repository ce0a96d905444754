# The night's simulation: its tuning tool, its golden test at two optimisation
# levels and its benchmarks.
if(NOT DEFINED QV_ROOT)
  set(QV_ROOT ${CMAKE_SOURCE_DIR})
endif()

add_executable(quorvane-autoplay ${QV_ROOT}/tools/autoplay/autoplay.cpp)
target_link_libraries(quorvane-autoplay PRIVATE qv_shift)
target_compile_definitions(quorvane-autoplay PRIVATE QV_SOURCE_DIR="${QV_ROOT}")
set_target_properties(quorvane-autoplay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The daily board's verifier: re-runs a recorded daily trace, no display needed.
add_executable(quorvane-replay ${QV_ROOT}/tools/replay/replay.cpp)
target_link_libraries(quorvane-replay PRIVATE qv_shift)
set_target_properties(quorvane-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(TARGET data)
  add_dependencies(quorvane-replay data)
endif()
if(TARGET test_shift)
  add_dependencies(test_shift quorvane-replay)
  target_compile_definitions(test_shift PRIVATE QV_REPLAY="$<TARGET_FILE:quorvane-replay>")
endif()

# The golden night, compiled from the model's sources twice: the hash of every
# step must not depend on the optimiser.
file(GLOB_RECURSE qv_golden_sources CONFIGURE_DEPENDS ${QV_ROOT}/src/shift/*.cpp)
list(APPEND qv_golden_sources ${QV_ROOT}/src/daily/orbit.cpp ${QV_ROOT}/src/platform/json_util.cpp ${QV_ROOT}/src/platform/rule_table.cpp ${QV_ROOT}/src/platform/pcg32.cpp
  ${QV_ROOT}/src/platform/det_math.cpp ${QV_ROOT}/tools/golden/golden_shift.cpp)
enable_testing()
foreach(level O0 O2)
  add_executable(golden_shift_${level} ${qv_golden_sources})
  target_include_directories(golden_shift_${level} PRIVATE ${QV_ROOT}/src)
  target_link_libraries(golden_shift_${level} PRIVATE nlohmann_json::nlohmann_json)
  target_compile_options(golden_shift_${level} PRIVATE -${level})
  add_test(NAME golden_shift_${level} COMMAND golden_shift_${level} ${QV_ROOT}/tests/fixtures/golden)
endforeach()

if(benchmark_FOUND)
  add_executable(bench_shift ${QV_ROOT}/bench/shift_bench.cpp)
  target_link_libraries(bench_shift PRIVATE qv_shift benchmark::benchmark)
  target_compile_definitions(bench_shift PRIVATE QV_SOURCE_DIR="${QV_ROOT}")
endif()
