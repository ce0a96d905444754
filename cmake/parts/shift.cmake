# The night's simulation: its tuning tool, its golden test at two optimisation
# levels and its benchmarks.
if(NOT DEFINED QV_ROOT)
  set(QV_ROOT ${CMAKE_SOURCE_DIR})
endif()

add_executable(quorvane-autoplay ${QV_ROOT}/tools/autoplay/autoplay.cpp)
target_link_libraries(quorvane-autoplay PRIVATE qv_shift)
target_compile_definitions(quorvane-autoplay PRIVATE QV_SOURCE_DIR="${QV_ROOT}")
set_target_properties(quorvane-autoplay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
