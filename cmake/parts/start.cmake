# Start-up and footprint of the whole program: first frame, a rendered night's peak
# memory, the idle title screen's CPU. It runs beside the data tree like the game.
add_executable(bench_start ${CMAKE_SOURCE_DIR}/bench/bench_start.cpp)
target_link_libraries(bench_start PRIVATE qv_game)
add_dependencies(bench_start data)
