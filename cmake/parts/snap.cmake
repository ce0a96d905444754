# The headless snapshot tool. Scenarios register themselves from static
# initialisers, so they are an object library (nothing may drop them).
file(GLOB QV_SNAP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/snap/*.cpp)
list(REMOVE_ITEM QV_SNAP_SOURCES ${CMAKE_SOURCE_DIR}/tools/snap/snap_main.cpp)
add_library(qv_snap OBJECT ${QV_SNAP_SOURCES})
target_link_libraries(qv_snap PUBLIC qv_game)
target_include_directories(qv_snap PUBLIC ${CMAKE_SOURCE_DIR}/tools/snap)

add_executable(quorvane-snap ${CMAKE_SOURCE_DIR}/tools/snap/snap_main.cpp)
target_link_libraries(quorvane-snap PRIVATE qv_snap)
add_dependencies(quorvane-snap data)
