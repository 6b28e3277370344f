# Warnings for our own targets; foreign code (the SDK) is compiled without them.
function(bf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow=local
                                           -Wno-unused-parameter)
  if(BF_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
