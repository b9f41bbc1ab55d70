# brevan_refuse_includes(WHAT PATTERN FILE...): stops the configuration when
# one of the files includes a header whose name starts with PATTERN (a regex
# that follows the opening < or "), naming the file. It keeps a layer's
# headers out of a layer below it.
function(brevan_refuse_includes what pattern)
  foreach(f ${ARGN})
    file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*${pattern}")
    if(hits)
      message(FATAL_ERROR "${what}: ${f}")
    endif()
  endforeach()
endfunction()
