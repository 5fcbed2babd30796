# Every target of ours compiles with the same warnings, and none are left.
function(murvik_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
