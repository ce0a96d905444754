# Helpers that every CMakeLists.txt of the tree uses, so a folder's file says
# only what it builds and what that needs.

# qv_library(NAME SOURCES a.cpp ... [LINK target ...])
# One folder of src/, one library. A folder with no source file yet (only
# headers) is an interface library, so adding its first .cpp to the list is
# all it takes.
function(qv_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINK")
  if(arg_SOURCES)
    add_library(${name} STATIC ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_LINK})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_LINK})
  endif()
endfunction()

# qv_test(NAME SOURCES a.cpp ... LINK target ... [LABEL core|device] [DATA] [NEEDS target ...])
# A GoogleTest program linking exactly what it names. DATA makes it wait for
# the baked data tree; NEEDS for other programs it runs. LABEL "device" marks
# programs that open GL or audio drivers: those load and unload at run time,
# so the leak checker cannot read what they keep.
function(qv_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "DATA" "LABEL" "SOURCES;LINK;NEEDS")
  if(NOT arg_LABEL)
    set(arg_LABEL core)
  endif()
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LINK} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE QV_FIXTURES="${QV_ROOT}/tests/fixtures"
    QV_DATA="${QV_DATA_DIR}" QV_SOURCE_DIR="${QV_ROOT}")
  if(arg_DATA)
    add_dependencies(${name} data)
  endif()
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy"
    LABELS ${arg_LABEL})
endfunction()

# Fails the configuration when a .cpp under src/ or tests/ is in no target's
# list: with explicit lists, a forgotten file would otherwise just not build.
function(qv_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qv_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(qv_check_sources_listed)
  qv_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(listed)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(tdir ${t} SOURCE_DIR)
    foreach(s ${srcs})
      cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${tdir} NORMALIZE OUTPUT_VARIABLE abs)
      list(APPEND listed ${abs})
    endforeach()
  endforeach()
  file(GLOB_RECURSE present ${QV_ROOT}/src/*.cpp ${QV_ROOT}/tests/*.cpp)
  set(missing)
  foreach(f ${present})
    if(NOT f IN_LIST listed)
      file(RELATIVE_PATH rel ${QV_ROOT} ${f})
      list(APPEND missing ${rel})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "These sources are in no CMakeLists.txt source list (add each to its folder's list):\n  ${text}")
  endif()
endfunction()
