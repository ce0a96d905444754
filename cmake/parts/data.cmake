# The data tree beside the executables (${QV_DATA_DIR}): the authored config,
# the two fonts and the art baked from the SVG sources in assets/art/.
# The target `data` (the top CMakeLists.txt) gathers this, the sounds and the
# globe's meshes. Every output is its own custom command depending on its source, so a change
# re-copies or re-bakes only that file.

find_program(QV_RSVG rsvg-convert)
find_program(QV_CWEBP cwebp)
if(NOT QV_RSVG OR NOT QV_CWEBP)
  message(FATAL_ERROR "Baking the art needs rsvg-convert (librsvg2-bin) and cwebp (webp)")
endif()

set(qv_data_outputs)

# Config: copied as authored.
file(GLOB qv_config_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/config/*.json)
foreach(src ${qv_config_sources})
  get_filename_component(name ${src} NAME)
  set(out ${QV_DATA_DIR}/config/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_DATA_DIR}/config
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
    DEPENDS ${src} COMMENT "Copying config/${name}" VERBATIM)
  list(APPEND qv_data_outputs ${out})
endforeach()

# Fonts: Noto Sans CJK from the system, under the names the game opens.
set(QV_FONT_SOURCE_DIR /usr/share/fonts/opentype/noto)
foreach(pair "NotoSansCJK-Bold.ttc=quorvane.ttf" "NotoSansCJK-Regular.ttc=locale_jp.ttf")
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 font)
  list(GET pair 1 name)
  set(src ${QV_FONT_SOURCE_DIR}/${font})
  if(NOT EXISTS ${src})
    message(FATAL_ERROR "Font ${src} not found: install fonts-noto-cjk")
  endif()
  set(out ${QV_DATA_DIR}/fonts/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_DATA_DIR}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
    DEPENDS ${src} COMMENT "Copying fonts/${name}" VERBATIM)
  list(APPEND qv_data_outputs ${out})
endforeach()

# Art: one manifest line per picture, "key format width height"; the source is
# assets/art/<key>.svg. WebP goes through a PNG rendered beside the build.
set(QV_ART_SOURCE_DIR ${CMAKE_SOURCE_DIR}/assets/art)
set(qv_art_manifest ${QV_ART_SOURCE_DIR}/manifest.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qv_art_manifest})
file(STRINGS ${qv_art_manifest} qv_art_lines)
set(qv_art_stage ${CMAKE_BINARY_DIR}/art_stage)
set(qv_art_keys)
foreach(line ${qv_art_lines})
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z0-9_]+)[ \t]+(png|webp)[ \t]+([1-9][0-9]*)[ \t]+([1-9][0-9]*)$")
    message(FATAL_ERROR "assets/art/manifest.txt: cannot read \"${line}\" (want: key png|webp width height)")
  endif()
  set(key ${CMAKE_MATCH_1})
  set(format ${CMAKE_MATCH_2})
  set(width ${CMAKE_MATCH_3})
  set(height ${CMAKE_MATCH_4})
  if(key IN_LIST qv_art_keys)
    message(FATAL_ERROR "assets/art/manifest.txt: key ${key} is listed twice")
  endif()
  list(APPEND qv_art_keys ${key})
  set(src ${QV_ART_SOURCE_DIR}/${key}.svg)
  if(NOT EXISTS ${src})
    message(FATAL_ERROR "assets/art/manifest.txt: ${key} has no source ${src}")
  endif()
  set(out ${QV_DATA_DIR}/art/${key}.${format})
  if(format STREQUAL "png")
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_DATA_DIR}/art
      COMMAND ${QV_RSVG} -w ${width} -h ${height} -o ${out} ${src}
      DEPENDS ${src} COMMENT "Baking art/${key}.png" VERBATIM)
  else()
    set(png ${qv_art_stage}/${key}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_DATA_DIR}/art ${qv_art_stage}
      COMMAND ${QV_RSVG} -w ${width} -h ${height} -o ${png} ${src}
      COMMAND ${QV_CWEBP} -quiet -lossless -exact ${png} -o ${out}
      DEPENDS ${src} COMMENT "Baking art/${key}.webp" VERBATIM)
  endif()
  list(APPEND qv_data_outputs ${out})
endforeach()

add_custom_target(data_files DEPENDS ${qv_data_outputs})
