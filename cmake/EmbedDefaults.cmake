# Turns every file under DEFAULTS_DIR into a C++ table of (relative path, bytes).
# Run as: cmake -DDEFAULTS_DIR=... -DOUTPUT=... -P EmbedDefaults.cmake
file(GLOB_RECURSE files RELATIVE ${DEFAULTS_DIR} ${DEFAULTS_DIR}/*)
list(SORT files)
set(body "")
set(index 0)
foreach(rel IN LISTS files)
  file(READ ${DEFAULTS_DIR}/${rel} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char kFile${index}[] = {${bytes} 0};\n")
  string(APPEND entries "        {\"${rel}\", std::string(reinterpret_cast<const char*>(kFile${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(content "// Generated from resources/defaults; do not edit.
#include \"platform/paths.h\"

namespace {
${body}}  // namespace

namespace platform::paths {

const std::vector<DefaultFile>& DefaultFiles() {
    static const std::vector<DefaultFile> files = {
${entries}    };
    return files;
}

}  // namespace platform::paths
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT "${old}" STREQUAL "${content}")
  file(WRITE ${OUTPUT} "${content}")
endif()
