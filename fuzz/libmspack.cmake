# The fuzz build's libmspack: the part the help reader uses, built from the
# checksummed copy beside, so that the fuzzer sees (and is guided by) the
# decompressor's own branches too. Only a build with BRIVEL_FUZZ includes this.
enable_language(C)
set(MSPACK_DIR ${CMAKE_CURRENT_LIST_DIR}/libmspack-0.11)
execute_process(COMMAND sha256sum --quiet -c SHA256SUMS WORKING_DIRECTORY ${MSPACK_DIR}
                RESULT_VARIABLE mspack_sums)
if(NOT mspack_sums EQUAL 0)
  message(FATAL_ERROR "fuzz/libmspack-0.11 does not match its SHA256SUMS")
endif()
add_library(fuzz_mspack STATIC
  ${MSPACK_DIR}/mspack/chmd.c ${MSPACK_DIR}/mspack/lzxd.c ${MSPACK_DIR}/mspack/system.c)
target_include_directories(fuzz_mspack SYSTEM PUBLIC ${MSPACK_DIR}/mspack)
# What its configure finds on Linux; its own warnings are not this project's.
# Upstream shifts signed ints past their width (lzxd.c: `(i << 16) | j` on a
# 16-bit read), harmless with the compilers it is built by and not ours to
# change: that one check is off for it, the rest of UBSan and ASan stay on.
target_compile_definitions(fuzz_mspack PRIVATE HAVE_FSEEKO=1 HAVE_TOWLOWER=1 _FILE_OFFSET_BITS=64)
target_compile_options(fuzz_mspack PRIVATE -w -fno-sanitize=shift)
