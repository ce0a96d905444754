# The voice lines, the music and the impact sounds, baked into the data tree:
#  - audio/voices/lines.json and a clip per line and language, spoken by
#    tools/voices/bake_voices.py from assets/voices/lines.json and speakers.json;
#  - the 23 music tracks, rendered by tools/music/bake_music.py from the note data
#    in assets/music/tracks.json through a General MIDI soundfont;
#  - the 26 impact sounds (audio/impact/), synthesised by qv-sfx from
#    assets/impact/recipes.json.
# The two scripts keep a digest per clip and track under the build tree and make
# again only what changed, so an edit of one line speaks that line alone.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QV_SOUNDFONT /usr/share/sounds/sf2/FluidR3_GM.sf2 CACHE FILEPATH "General MIDI soundfont the music is rendered with")
foreach(tool espeak-ng text2wave fluidsynth sox oggenc)
  find_program(qv_tool_${tool} ${tool})
  if(NOT qv_tool_${tool})
    message(FATAL_ERROR "Baking the voices and music needs ${tool}: run tools/setup.sh")
  endif()
endforeach()
if(NOT EXISTS ${QV_SOUNDFONT})
  message(FATAL_ERROR "Soundfont ${QV_SOUNDFONT} not found: run tools/setup.sh (fluid-soundfont-gm)")
endif()

set(qv_voice_sources ${CMAKE_SOURCE_DIR}/assets/voices/lines.json ${CMAKE_SOURCE_DIR}/assets/voices/speakers.json)
set(qv_voice_stamp ${CMAKE_BINARY_DIR}/voice_stage/baked.stamp)
add_custom_command(OUTPUT ${qv_voice_stamp}
  BYPRODUCTS ${QV_DATA_DIR}/audio/voices/lines.json
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/voices/bake_voices.py ${qv_voice_sources}
    ${QV_DATA_DIR} ${CMAKE_BINARY_DIR}/voice_stage 4
  COMMAND ${CMAKE_COMMAND} -E touch ${qv_voice_stamp}
  DEPENDS ${qv_voice_sources} ${CMAKE_SOURCE_DIR}/tools/voices/bake_voices.py
  COMMENT "Speaking the voice lines" VERBATIM)

set(qv_music_source ${CMAKE_SOURCE_DIR}/assets/music/tracks.json)
set(qv_music_stamp ${CMAKE_BINARY_DIR}/music_stage/baked.stamp)
add_custom_command(OUTPUT ${qv_music_stamp}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/music/bake_music.py ${qv_music_source} ${QV_SOUNDFONT}
    ${QV_DATA_DIR} ${CMAKE_BINARY_DIR}/music_stage 4
  COMMAND ${CMAKE_COMMAND} -E touch ${qv_music_stamp}
  DEPENDS ${qv_music_source} ${CMAKE_SOURCE_DIR}/tools/music/bake_music.py
  COMMENT "Rendering the music" VERBATIM)

set(qv_impact_recipes ${CMAKE_SOURCE_DIR}/assets/impact/recipes.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qv_impact_recipes})
file(READ ${qv_impact_recipes} qv_impact_text)
string(JSON qv_impact_count LENGTH "${qv_impact_text}")
math(EXPR qv_impact_last "${qv_impact_count} - 1")
set(qv_impact_outputs)
foreach(i RANGE ${qv_impact_last})
  string(JSON key MEMBER "${qv_impact_text}" ${i})
  list(APPEND qv_impact_outputs ${QV_DATA_DIR}/audio/impact/${key}.wav)
endforeach()
add_custom_command(OUTPUT ${qv_impact_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_DATA_DIR}/audio/impact
  COMMAND qv-sfx ${qv_impact_recipes} ${QV_DATA_DIR}/audio/impact
  DEPENDS qv-sfx ${qv_impact_recipes} COMMENT "Baking the impact sounds" VERBATIM)

add_custom_target(voices DEPENDS ${qv_voice_stamp} ${qv_music_stamp} ${qv_impact_outputs})

# The radio's schedule over a scripted night, for review (reads the baked lines).
add_executable(qv-radio-schedule ${CMAKE_SOURCE_DIR}/tools/radio/radio_schedule.cpp)
target_link_libraries(qv-radio-schedule PRIVATE qv_story)
add_dependencies(qv-radio-schedule voices)

# The sound of a played night: peak memory with music, voices and impacts, and the
# audio update's time per frame (bench/bench_voice.cpp).
add_executable(bench_voice ${CMAKE_SOURCE_DIR}/bench/bench_voice.cpp)
target_link_libraries(bench_voice PRIVATE qv_game)
add_dependencies(bench_voice data)
