# Makes the web edition's one file: the page PAGE with the game's
# WebAssembly WASM, in base64, in place of {{{ WASM }}}; the game's first
# screen, which NODE runs it for (first-screen.js), in place of
# {{{ FIRST SCREEN }}}; the page's script SCRIPT, which NODE checks parses,
# in place of {{{ SCRIPT }}}; and in its Content-Security-Policy the SHA-256
# hashes of its one script and its one style block, as they stand in the
# page, in place of {{{ SCRIPT HASH }}} and {{{ STYLE HASH }}}: only those
# exact texts may run or apply. Written to OUT.
# Usage: cmake -DPAGE=... -DSCRIPT=... -DWASM=... -DNODE=... -DOUT=... -P inline.cmake

# The base64 of the SHA-256 digest of TEXT, as a policy's 'sha256-...'
# source gives it, in the variable named RESULT.
function(sha256_base64 text result)
  string(SHA256 hex "${text}")
  set(digits ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/)
  # Eleven groups of three bytes, four digits each: the 32 bytes of the
  # digest and one zero byte, whose digit becomes the padding "=".
  string(APPEND hex 00)
  set(base64 "")
  foreach(at RANGE 0 60 6)
    string(SUBSTRING ${hex} ${at} 6 group)
    math(EXPR group "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR digit "(${group} >> ${shift}) & 63")
      string(SUBSTRING ${digits} ${digit} 1 character)
      string(APPEND base64 ${character})
    endforeach()
  endforeach()
  string(SUBSTRING ${base64} 0 43 base64)
  set(${result} "${base64}=" PARENT_SCOPE)
endfunction()

# The hash of what lies between the page's one element that starts exactly
# as OPEN and the next CLOSE, in the variable named RESULT.
function(hash_of_element page open close result)
  string(FIND "${page}" "${open}" start)
  string(FIND "${page}" "${open}" last REVERSE)
  if(start EQUAL -1 OR NOT start EQUAL last)
    message(FATAL_ERROR "the page must hold exactly one ${open}")
  endif()
  string(LENGTH "${open}" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${page}" ${start} -1 rest)
  string(FIND "${rest}" "${close}" end)
  string(SUBSTRING "${rest}" 0 ${end} content)
  sha256_base64("${content}" hash)
  set(${result} "${hash}" PARENT_SCOPE)
endfunction()

file(READ ${PAGE} page)
execute_process(COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/first-screen.js ${WASM}
  OUTPUT_VARIABLE first_screen COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "{{{ FIRST SCREEN }}}" "${first_screen}" page "${page}")
execute_process(COMMAND base64 -w 0 ${WASM} OUTPUT_VARIABLE wasm COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "{{{ WASM }}}" "${wasm}" page "${page}")
# The script goes in as it is, so it must parse, and hold nothing that would
# end its element early or change how the browser reads it.
execute_process(COMMAND ${NODE} --check ${SCRIPT} COMMAND_ERROR_IS_FATAL ANY)
file(READ ${SCRIPT} script)
string(TOLOWER "${script}" lower)
foreach(markup "</script" "<!--")
  string(FIND "${lower}" "${markup}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} must not hold ${markup}")
  endif()
endforeach()
string(REPLACE "{{{ SCRIPT }}}" "${script}" page "${page}")
hash_of_element("${page}" "<script>" "</script>" script_hash)
hash_of_element("${page}" "<style>" "</style>" style_hash)
string(REPLACE "{{{ SCRIPT HASH }}}" "sha256-${script_hash}" page "${page}")
string(REPLACE "{{{ STYLE HASH }}}" "sha256-${style_hash}" page "${page}")
file(WRITE ${OUT} "${page}")
