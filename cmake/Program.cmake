# The program as an executable, written once for both backends.
#
#   murvik_program_resources(TARGET FORM_DIR)
#       adds to TARGET what the executable carries besides its code: FORM_DIR/Unit1.dfm as the
#       form description, the alarm and the icon (Qt: a resource collection; Win32: a resource
#       script with the version and manifest), made from resources/murvik.qrc.in or .rc.in.
#   murvik_add_program(TARGET FORM_DIR)
#       the executable: the entry (src/program), the program's unit and the one backend, with
#       those resources. The backend is linked only: the entry sees none of its headers.

function(murvik_program_resources target form_dir)
  set(MURVIK_FORM_DESCRIPTION ${form_dir}/Unit1.dfm)
  if(MURVIK_BACKEND STREQUAL "qt")
    set(collection ${CMAKE_CURRENT_BINARY_DIR}/${target}.qrc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/murvik.qrc.in ${collection} @ONLY)
    # rcc outright: the program links Qt only through the backend, where AUTORCC cannot see it.
    find_package(Qt6 REQUIRED COMPONENTS Core)
    qt6_add_resources(resources ${collection})
  else()
    set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/murvik.rc.in ${resources} @ONLY)
    # windres does not say which files a script reads.
    set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS
      "${MURVIK_FORM_DESCRIPTION};${PROJECT_SOURCE_DIR}/resources/alarm.wav;${PROJECT_SOURCE_DIR}/resources/murvik.ico;${MURVIK_GENERATED_DIR}/murvik.manifest;${MURVIK_GENERATED_DIR}/MurvikVersion.h")
  endif()
  target_sources(${target} PRIVATE ${resources})
endfunction()

function(murvik_add_program target form_dir)
  add_executable(${target} WIN32 ${PROJECT_SOURCE_DIR}/src/program/Murvik.cpp)
  # At the top of the build, where the Linux program finds its sound player beside it and the
  # README and scripts look for it.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  murvik_program_resources(${target} ${form_dir})
  target_link_libraries(${target} PRIVATE murvik_form $<LINK_ONLY:murvik_backend>)
  murvik_warnings(${target})
endfunction()
