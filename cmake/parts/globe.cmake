# The moon globe's meshes: a small tool builds them into the data tree from
# the route (station anchors under the markers) and the baked crust picture
# (vertex colours). They are art/moon28_*.mesh beside the pictures.
add_executable(qv-moon-meshes ${CMAKE_SOURCE_DIR}/tools/globe/moon_meshes.cpp)
target_link_libraries(qv-moon-meshes PRIVATE qv_platform)

set(qv_globe_route ${CMAKE_SOURCE_DIR}/data/config/moon_route.json)
set(qv_globe_crust ${QV_DATA_DIR}/art/moon_crust.png)
set(qv_globe_meshes)
foreach(name crust feet dial horns orbit aura digit0 digit1 digit2 digit3 digit4 digit5 digit6 digit7 digit8
        digit9)
  list(APPEND qv_globe_meshes ${QV_DATA_DIR}/art/moon28_${name}.mesh)
endforeach()
add_custom_command(OUTPUT ${qv_globe_meshes}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_DATA_DIR}/art
  COMMAND qv-moon-meshes ${qv_globe_route} ${qv_globe_crust} ${QV_DATA_DIR}/art
  DEPENDS qv-moon-meshes ${qv_globe_route} ${qv_globe_crust}
  COMMENT "Building the moon globe's meshes" VERBATIM)
add_custom_target(globe_meshes DEPENDS ${qv_globe_meshes})
add_dependencies(globe_meshes data_files)  # the crust picture is baked there
