# Makes the web edition's one file: the page PAGE with the game's
# WebAssembly WASM, in base64, in place of {{{ WASM }}}; written to OUT.
# Usage: cmake -DPAGE=... -DWASM=... -DOUT=... -P inline.cmake
file(READ ${PAGE} page)
execute_process(COMMAND base64 -w 0 ${WASM} OUTPUT_VARIABLE wasm COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "{{{ WASM }}}" "${wasm}" page "${page}")
file(WRITE ${OUT} "${page}")
