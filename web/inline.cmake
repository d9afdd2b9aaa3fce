# Makes the web edition's one file: the page PAGE with the game's script
# SCRIPT in place of {{{ SCRIPT }}} and its WebAssembly WASM, in base64, in
# place of {{{ WASM }}}; written to OUT.
# Usage: cmake -DPAGE=... -DSCRIPT=... -DWASM=... -DOUT=... -P inline.cmake
file(READ ${PAGE} page)
file(READ ${SCRIPT} script)
execute_process(COMMAND base64 -w 0 ${WASM} OUTPUT_VARIABLE wasm
  COMMAND_ERROR_IS_FATAL ANY)
string(FIND "${script}" "</script" closes)
if(NOT closes EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script and cannot go inside the page")
endif()
string(REPLACE "{{{ SCRIPT }}}" "<script>\n${script}</script>" page "${page}")
string(REPLACE "{{{ WASM }}}" "${wasm}" page "${page}")
file(WRITE ${OUT} "${page}")
