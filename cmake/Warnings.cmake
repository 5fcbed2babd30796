# Every target of ours compiles with the same warnings. The developers' and CI's presets turn
# them into errors, so none are left; a user's own build with a newer compiler still builds.
option(MURVIK_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(murvik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                         $<$<BOOL:${MURVIK_WARNINGS_AS_ERRORS}>:-Werror>)
endfunction()
