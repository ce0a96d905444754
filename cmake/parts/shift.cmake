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

# The simulation's own source lists, for the programs below that compile it
# with flags of their own.
set(qv_sim_sources)
foreach(lib qv_core qv_shift qv_daily)
  get_target_property(srcs ${lib} SOURCES)
  get_target_property(dir ${lib} SOURCE_DIR)
  foreach(s ${srcs})
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${dir} OUTPUT_VARIABLE abs)
    list(APPEND qv_sim_sources ${abs})
  endforeach()
endforeach()

# Records the daily tickets that tools/fairplay replays on every target.
add_executable(quorvane-tickets ${QV_ROOT}/tools/tickets/make_tickets.cpp)
target_link_libraries(quorvane-tickets PRIVATE qv_daily)

# The golden night, compiled twice: the hash of every step must not depend on
# the optimiser.
set(qv_golden_sources ${QV_ROOT}/tools/golden/golden_shift.cpp ${qv_sim_sources})
foreach(level O0 O2)
  add_executable(golden_shift_${level} ${qv_golden_sources})
  target_include_directories(golden_shift_${level} PRIVATE ${QV_ROOT}/src)
  target_link_libraries(golden_shift_${level} PRIVATE nlohmann_json::nlohmann_json qv_determinism)
  target_compile_options(golden_shift_${level} PRIVATE -${level})
  add_test(NAME golden_shift_${level} COMMAND golden_shift_${level} ${QV_ROOT}/tests/fixtures/golden)
endforeach()
# The unoptimised one also runs the step's invariant checks: they read, never change.
target_compile_definitions(golden_shift_O0 PRIVATE QV_ASSERTS=1)

# A verifier built the way it must not be, fusing multiply-adds: its start-up
# check must refuse to run. Needs a CPU with FMA to have something to fuse.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT CMAKE_CROSSCOMPILING AND EXISTS /proc/cpuinfo)
  file(STRINGS /proc/cpuinfo qv_cpu_flags REGEX "^flags" LIMIT_COUNT 1)
  if(qv_cpu_flags MATCHES " fma ")
    add_executable(quorvane-replay-fused ${QV_ROOT}/tools/replay/replay.cpp ${qv_sim_sources})
    target_include_directories(quorvane-replay-fused PRIVATE ${QV_ROOT}/src)
    target_link_libraries(quorvane-replay-fused PRIVATE nlohmann_json::nlohmann_json)
    target_compile_options(quorvane-replay-fused PRIVATE -O2 -march=haswell -ffp-contract=fast)
    add_test(NAME reference_night_refuses_a_fused_build
      COMMAND quorvane-replay-fused --config ${QV_ROOT}/tests/fixtures/golden ${QV_ROOT}/tests/fixtures/golden/orbit.json)
    set_tests_properties(reference_night_refuses_a_fused_build PROPERTIES
      PASS_REGULAR_EXPRESSION "this build does not reproduce the reference night.*cmake -S")
  else()
    message(STATUS "No FMA on this CPU: the fused-build check of the verifier is not run")
  endif()
endif()

if(QV_GAME AND benchmark_FOUND)
  add_executable(bench_shift ${QV_ROOT}/bench/shift_bench.cpp)
  target_link_libraries(bench_shift PRIVATE qv_daily benchmark::benchmark)
  target_compile_definitions(bench_shift PRIVATE QV_SOURCE_DIR="${QV_ROOT}")
endif()
