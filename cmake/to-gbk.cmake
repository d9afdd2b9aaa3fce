# Writes a GBK copy of a UTF-8 source file, converted by iconv:
#   cmake -DFROM=file.cpp -DTO=gbk/file.cpp -P to-gbk.cmake
# A byte that GBK cannot hold stops the build.
execute_process(COMMAND iconv -f UTF-8 -t GBK "${FROM}" OUTPUT_FILE "${TO}.new"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${TO}.new")
  message(FATAL_ERROR "iconv could not convert ${FROM} to GBK")
endif()
file(RENAME "${TO}.new" "${TO}")
