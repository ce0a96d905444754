# The soak run: scripted nights back to back under the playback switch, with the
# resident memory sampled (tools/soak/run).
add_executable(quorvane-soak ${CMAKE_SOURCE_DIR}/tools/soak/soak.cpp)
target_link_libraries(quorvane-soak PRIVATE qv_game)
add_dependencies(quorvane-soak data)
