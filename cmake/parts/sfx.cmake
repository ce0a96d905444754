# The short sound samples (audio/<key>.wav), synthesised from the recipes in
# assets/sfx/recipes.json by tools/sfx. A change of a recipe or of the tool
# bakes them again.
add_executable(qv-sfx ${CMAKE_SOURCE_DIR}/tools/sfx/sfx.cpp)
target_link_libraries(qv-sfx PRIVATE nlohmann_json::nlohmann_json)

set(qv_sfx_recipes ${CMAKE_SOURCE_DIR}/assets/sfx/recipes.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qv_sfx_recipes})
file(READ ${qv_sfx_recipes} qv_sfx_text)
string(JSON qv_sfx_count LENGTH "${qv_sfx_text}")
math(EXPR qv_sfx_last "${qv_sfx_count} - 1")
set(qv_sfx_outputs)
foreach(i RANGE ${qv_sfx_last})
  string(JSON key MEMBER "${qv_sfx_text}" ${i})
  list(APPEND qv_sfx_outputs ${QV_DATA_DIR}/audio/${key}.wav)
endforeach()

add_custom_command(OUTPUT ${qv_sfx_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_DATA_DIR}/audio
  COMMAND qv-sfx ${qv_sfx_recipes} ${QV_DATA_DIR}/audio
  DEPENDS qv-sfx ${qv_sfx_recipes} COMMENT "Baking the sound samples" VERBATIM)
add_custom_target(sfx DEPENDS ${qv_sfx_outputs})
