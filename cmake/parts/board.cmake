# The loopback daily board (tools/board): the board protocol over cpp-httplib,
# verifying every trace with the verifier's code. A library for the board
# client's tests, and quorvane-board to try the daily by hand.
add_library(qv_board STATIC ${QV_ROOT}/tools/board/board.cpp)
target_include_directories(qv_board PUBLIC ${QV_ROOT}/tools/board)
target_link_libraries(qv_board PUBLIC qv_daily PkgConfig::HTTPLIB)

add_executable(quorvane-board ${QV_ROOT}/tools/board/main.cpp)
target_link_libraries(quorvane-board PRIVATE qv_board)
set_target_properties(quorvane-board PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(quorvane-board data)
