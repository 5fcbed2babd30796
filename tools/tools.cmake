# Generators for the checked-in alarm sound and icon, the targets that
# rewrite those files, and the tests that hold the files to their layout and
# to their generators.
#
# Included from tests/CMakeLists.txt for native Linux builds, which has
# already found GTest, included GoogleTest and enabled testing. The
# reproducibility checks use sh.
#
#   cmake --build <dir> --target regenerate-alarm regenerate-icon

# Lets a scratch project include this file while still pointing at the
# real tree.
if(NOT DEFINED MURVIK_SOURCE_DIR)
  set(MURVIK_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
endif()

set(_murvik_resources "${MURVIK_SOURCE_DIR}/resources")

add_executable(make_alarm "${MURVIK_SOURCE_DIR}/tools/make_alarm.cpp")
add_executable(make_icon "${MURVIK_SOURCE_DIR}/tools/make_icon.cpp")

# Not part of the default build: the outputs are committed, and rewriting
# them is a deliberate step whose result should be reviewed in the diff.
add_custom_target(regenerate-alarm
  COMMAND make_alarm "${_murvik_resources}/alarm.wav"
  COMMENT "Regenerating resources/alarm.wav"
  VERBATIM)
add_custom_target(regenerate-icon
  COMMAND make_icon "${_murvik_resources}/murvik.ico"
                    "${_murvik_resources}/murvik.svg"
  COMMENT "Regenerating resources/murvik.ico and resources/murvik.svg"
  VERBATIM)

add_executable(test_resources_files
  "${MURVIK_SOURCE_DIR}/tests/unit/test_resources_files.cpp")
target_link_libraries(test_resources_files PRIVATE GTest::gtest_main)
target_compile_definitions(test_resources_files
  PRIVATE MURVIK_RESOURCE_DIR="${_murvik_resources}")
gtest_discover_tests(test_resources_files PROPERTIES LABELS unit)

# A checked-in file that its generator no longer reproduces means someone
# edited one without the other. The generators write to a directory of
# their own so nothing else in the build tree gets overwritten.
set(_murvik_reproduced_dir "${CMAKE_CURRENT_BINARY_DIR}/reproduced-resources")
file(MAKE_DIRECTORY "${_murvik_reproduced_dir}")

add_test(NAME alarm_wav_is_reproducible
  COMMAND sh -c "\"$1\" \"$2\" && \"$3\" -E compare_files \"$2\" \"$4\""
          sh
          $<TARGET_FILE:make_alarm>
          "${_murvik_reproduced_dir}/alarm.wav"
          "${CMAKE_COMMAND}"
          "${_murvik_resources}/alarm.wav")

add_test(NAME icon_is_reproducible
  COMMAND sh -c "\"$1\" \"$2\" \"$3\" && \"$4\" -E compare_files \"$2\" \"$5\" && \"$4\" -E compare_files \"$3\" \"$6\""
          sh
          $<TARGET_FILE:make_icon>
          "${_murvik_reproduced_dir}/murvik.ico"
          "${_murvik_reproduced_dir}/murvik.svg"
          "${CMAKE_COMMAND}"
          "${_murvik_resources}/murvik.ico"
          "${_murvik_resources}/murvik.svg")

set_tests_properties(alarm_wav_is_reproducible icon_is_reproducible
  PROPERTIES LABELS unit)

unset(_murvik_reproduced_dir)
unset(_murvik_resources)
